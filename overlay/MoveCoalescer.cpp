// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/MoveCoalescer.h"

#include "platform/Platform.h"

#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace qm {

namespace {

class WindowLink final : public MoveCoalescer::Link {
public:
    explicit WindowLink(QWidget* w) : window_(w) {}
    bool available() override {
        return window_ && window_->windowHandle() && window_->windowHandle()->handle() &&
               platform::isX11();
    }
    quint32 send(const QPoint& pos) override {
        return platform::moveNative(window_->windowHandle(), pos);
    }
    bool done(quint32 token) override { return platform::requestDone(token); }
    void wait(quint32 token) override { platform::waitRequestDone(token); }

private:
    QPointer<QWidget> window_;
};

} // namespace

MoveCoalescer::MoveCoalescer(std::unique_ptr<Link> link, QObject* parent)
    : QObject(parent), link_(std::move(link)) {
    // While a move is in flight the server is asked every millisecond whether it is done; that
    // is a look into the connection's buffer, not a round trip.
    poll_.setInterval(1);
    poll_.setTimerType(Qt::PreciseTimer);
    connect(&poll_, &QTimer::timeout, this, &MoveCoalescer::poll);
}

std::unique_ptr<MoveCoalescer::Link> MoveCoalescer::windowLink(QWidget* window) {
    return std::make_unique<WindowLink>(window);
}

bool MoveCoalescer::moveTo(const QPoint& pos) {
    if (!link_->available())
        return false;
    target_ = pos;
    if (token_ != 0)
        poll();
    // Idle: sent at once, even to the place last sent (Qt may have placed the window
    // itself since). In flight: kept as the newest wish.
    if (token_ == 0)
        send();
    else
        waiting_ = true;
    return true;
}

void MoveCoalescer::send() {
    waiting_ = false;
    if (!link_->available())
        return;
    token_ = link_->send(target_);
    sentPlace_ = target_;
    ++sent_;
    poll_.start();
}

void MoveCoalescer::poll() {
    if (token_ == 0 || !link_->done(token_))
        return;
    taken();
}

void MoveCoalescer::flush() {
    while (token_ != 0) {
        link_->wait(token_);
        taken();
    }
}

void MoveCoalescer::taken() {
    token_ = 0;
    poll_.stop();
    emit placed(sentPlace_);
    // Only the newest wish is sent; wishes that went back to the place just taken cost nothing.
    if (waiting_ && target_ != sentPlace_)
        send();
    else
        waiting_ = false;
}

void MoveCoalescer::reset() {
    token_ = 0;
    waiting_ = false;
    poll_.stop();
}

} // namespace qm
