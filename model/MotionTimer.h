// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A timer with an enabled flag: enabling a running timer does not restart its period, and a
// tick never arrives after it was disabled. It ticks once per interval that has passed, by the
// clock: the system timer may wake it late or less often than asked (a 1 ms timer manages fewer
// than 900 wake-ups a second here), and every whole interval that passed meanwhile is delivered
// as a tick on the next wake-up.

#include "model/TickPacer.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>

namespace qm {

class MotionTimer : public QObject {
    Q_OBJECT
public:
    // A monotonic clock in nanoseconds; tests hand in a fake one.
    using Clock = std::function<qint64()>;

    explicit MotionTimer(QObject* parent = nullptr, Clock clock = {});

    // The interval in milliseconds. Changing it on a running timer starts a new period, as a
    // QTimer does.
    void setInterval(int ms);
    int interval() const { return interval_; }

    // Starts the ticks, unless they are already running; stops them at once, after delivering
    // the intervals that ended before the stop.
    void setEnabled(bool on);
    bool enabled() const { return active_; }
    bool isActive() const { return active_; }

    // Milliseconds until the next tick is due; -1 when stopped.
    int remainingTime() const;

    // Delivers the ticks that are due now (the wake-up; public so tests with a fake clock can
    // drive it).
    void wake();

signals:
    // One interval has passed.
    void timeout();

private:
    void begin();
    qint64 now() const;

    Clock clock_;
    QElapsedTimer elapsed_;
    QTimer waker_;
    TickPacer pacer_;
    int interval_ = 0;
    bool active_ = false;
    quint64 period_ = 0; // counts the periods begun, so a wake-up knows when one ended
};

} // namespace qm
