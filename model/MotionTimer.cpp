// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/MotionTimer.h"

namespace qm {

MotionTimer::MotionTimer(QObject* parent, Clock clock) : QObject(parent), clock_(std::move(clock)) {
    elapsed_.start();
    waker_.setTimerType(Qt::PreciseTimer);
    connect(&waker_, &QTimer::timeout, this, &MotionTimer::wake);
}

qint64 MotionTimer::now() const {
    return clock_ ? clock_() : elapsed_.nsecsElapsed();
}

void MotionTimer::begin() {
    // The clock is read before the system timer starts, so no wake-up can come before the first
    // interval has ended by this clock.
    ++period_;
    pacer_.start(now(), interval_);
    waker_.start(std::max(1, interval_));
}

void MotionTimer::setInterval(int ms) {
    interval_ = std::max(0, ms);
    if (active_)
        begin();
}

void MotionTimer::setEnabled(bool on) {
    if (on == active_)
        return;
    // The intervals that ended before the stop still count: a wake-up held back by a busy
    // event loop must not shorten the run. Nothing ticks after it.
    if (!on)
        wake();
    active_ = on;
    if (on)
        begin();
    else
        waker_.stop();
}

int MotionTimer::remainingTime() const {
    if (!active_)
        return -1;
    return int((pacer_.untilNext(now()) + 999999) / 1000000);
}

void MotionTimer::wake() {
    if (!active_)
        return;
    // A handler may stop the timer or start a new period: the ticks still owed end there.
    const quint64 period = period_;
    for (qint64 n = pacer_.due(now()); n > 0 && active_ && period == period_; --n)
        emit timeout();
}

} // namespace qm
