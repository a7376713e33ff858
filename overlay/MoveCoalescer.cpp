// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/MoveCoalescer.h"

#include "platform/OverlaySurface.h"
#include "platform/Platform.h"

#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <cmath>

namespace qm {

namespace {

class WindowLink final : public MoveCoalescer::Link {
public:
    explicit WindowLink(QWidget* w) : window_(w) {}
    bool available() override {
        return window_ && window_->windowHandle() && window_->windowHandle()->handle() &&
               platform::canMoveNative();
    }
    quint32 send(const QPoint& pos) override {
        return platform::moveNative(window_->windowHandle(), pos);
    }
    bool done(quint32 token) override { return platform::requestDone(token); }
    void wait(quint32 token) override { platform::waitRequestDone(token); }
    // Read at every move, so a window taken to another screen (or a screen given another mode)
    // is paced by what it is on now.
    qreal refreshRate() override {
        const QScreen* screen = window_ ? window_->screen() : nullptr;
        return MoveCoalescer::paceRate(screen ? screen->refreshRate() : 0.0);
    }

private:
    QPointer<QWidget> window_;
};

constexpr qint64 kMillisecond = 1000000;

class SurfaceLink final : public MoveCoalescer::Link {
public:
    explicit SurfaceLink(platform::OverlaySurface* s) : surface_(s) {}
    bool available() override { return surface_ != nullptr; }
    quint32 send(const QPoint& pos) override { return surface_->moveTo(pos); }
    bool done(quint32 token) override { return surface_->moveDone(token); }
    void wait(quint32 token) override { surface_->waitMoveDone(token); }

private:
    QPointer<platform::OverlaySurface> surface_;
};

} // namespace

MoveCoalescer::MoveCoalescer(std::unique_ptr<Link> link, QObject* parent, Clock clock)
    : QObject(parent), link_(std::move(link)), clock_(std::move(clock)) {
    elapsed_.start();
    // Woken for the next refresh, or, while the server is slower than the screen, every
    // millisecond to look whether it took the move in flight: a look into the connection's
    // buffer, not a round trip.
    poll_.setSingleShot(true);
    poll_.setTimerType(Qt::PreciseTimer);
    connect(&poll_, &QTimer::timeout, this, &MoveCoalescer::poll);
}

std::unique_ptr<MoveCoalescer::Link> MoveCoalescer::windowLink(QWidget* window) {
    return std::make_unique<WindowLink>(window);
}

qreal MoveCoalescer::paceRate(qreal reported) {
    // No display refreshes outside this range; a figure beyond it is the window system's way of
    // saying it does not know (a mode without timings, as Xvfb's, divides by zero).
    constexpr qreal kFallback = 60.0;
    if (!std::isfinite(reported) || reported < 20.0 || reported > 1000.0)
        return kFallback;
    return reported;
}

qint64 MoveCoalescer::now() const {
    return clock_ ? clock_() : elapsed_.nsecsElapsed();
}

qint64 MoveCoalescer::refreshInterval() const {
    const qreal rate = link_->refreshRate();
    return rate > 0 ? qint64(std::llround(1e9 / rate)) : 0;
}

std::unique_ptr<MoveCoalescer::Link> MoveCoalescer::surfaceLink(platform::OverlaySurface* surface) {
    return std::make_unique<SurfaceLink>(surface);
}

bool MoveCoalescer::moveTo(const QPoint& pos) {
    if (!link_->available())
        return false;
    // Kept as the newest wish; poll() sends it once nothing is in flight and the refresh has
    // come. Idle past the refresh, that is at once, even to the place last sent (Qt may
    // have placed the window itself since).
    target_ = pos;
    waiting_ = true;
    poll();
    return true;
}

void MoveCoalescer::send() {
    waiting_ = false;
    if (!link_->available())
        return;
    const qint64 t = now();
    const qint64 interval = refreshInterval();
    // The refreshes follow each other at the interval from the first move of a run, so a wake-up
    // that comes late does not slow the run down; after a pause the run starts anew.
    const bool onTime =
        interval > 0 && nextSlot_ != kNever && t >= nextSlot_ && t - nextSlot_ < interval;
    nextSlot_ = (onTime ? nextSlot_ : t) + interval;
    token_ = link_->send(target_);
    sentAt_ = t;
    sentPlace_ = target_;
    ++sent_;
}

void MoveCoalescer::poll() {
    if (token_ != 0 && link_->done(token_))
        taken();
    // A handler of placed() may have asked for (and sent) a move meanwhile.
    if (token_ == 0 && waiting_ && now() >= nextSlot_)
        send();
    schedule();
}

void MoveCoalescer::schedule() {
    if (token_ == 0 && !waiting_) {
        poll_.stop();
        return;
    }
    const qint64 t = now();
    const qint64 at = nextSlot_ > t ? nextSlot_ : t + kMillisecond;
    // A wake-up already due no later serves as well (restarting the timer at every tick of a
    // held button would cost a system call each).
    if (poll_.isActive() && wakeAt_ <= at)
        return;
    const qint64 ms = (at - t + kMillisecond - 1) / kMillisecond;
    wakeAt_ = t + ms * kMillisecond;
    poll_.start(int(ms));
}

void MoveCoalescer::flush() {
    for (;;) {
        if (token_ != 0) {
            link_->wait(token_);
            taken();
        } else if (waiting_) {
            send();
        } else {
            break;
        }
    }
    poll_.stop();
}

void MoveCoalescer::taken() {
    token_ = 0;
    ++taken_;
    inFlight_ += now() - sentAt_;
    // Wishes that went back to the place just taken cost nothing.
    if (waiting_ && target_ == sentPlace_)
        waiting_ = false;
    emit placed(sentPlace_);
}

void MoveCoalescer::reset() {
    token_ = 0;
    waiting_ = false;
    poll_.stop();
}

} // namespace qm
