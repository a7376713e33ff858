// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gnome/ShellOverlay.h"

#include "platform/gnome/ShellMonitors.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QRect>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace qm::platform::gnome {

namespace {

// How long a call may take before the program stops waiting for its answer. The shell answers
// in a frame or two; these bound what a hung shell can cost.
constexpr int kStartTimeoutMs = 2000;
constexpr int kCallTimeoutMs = 2000;
// The extension refuses places beyond this; so far out, nothing of the scene is on any monitor.
constexpr int kPlaceLimit = 30000;

QDBusMessage shellCall(const char* method) {
    return QDBusMessage::createMethodCall(QLatin1String(kShellService), QLatin1String(kShellPath),
                                          QLatin1String(kShellInterface), QLatin1String(method));
}

// The bounding box of the mask's 1 bits (Format_MonoLSB), empty where it has none.
QRect drawnBounds(const QImage& mask) {
    int left = mask.width(), right = -1, top = -1, bottom = -1;
    for (int y = 0; y < mask.height(); ++y) {
        const uchar* line = mask.constScanLine(y);
        int first = -1, last = -1;
        for (int byte = 0; byte < (mask.width() + 7) / 8; ++byte) {
            if (line[byte] == 0)
                continue;
            for (int bit = 0; bit < 8; ++bit) {
                const int x = byte * 8 + bit;
                if (x < mask.width() && (line[byte] >> bit) & 1) {
                    if (first < 0)
                        first = x;
                    last = x;
                }
            }
        }
        if (first < 0)
            continue;
        if (top < 0)
            top = y;
        bottom = y;
        left = std::min(left, first);
        right = std::max(right, last);
    }
    return top < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// The part of the scene within bounds as RGBA bytes, rows of 4 x width bytes, every pixel the
// mask does not set (a white one) fully transparent.
QByteArray pictureOf(const QImage& scene, const QImage& mask, const QRect& bounds) {
    QByteArray out(qsizetype(bounds.width()) * bounds.height() * 4, '\0');
    auto* to = reinterpret_cast<uchar*>(out.data());
    for (int y = bounds.top(); y <= bounds.bottom(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(scene.constScanLine(y));
        const uchar* bits = mask.constScanLine(y);
        for (int x = bounds.left(); x <= bounds.right(); ++x, to += 4) {
            if (!((bits[x >> 3] >> (x & 7)) & 1))
                continue;
            const QRgb p = from[x];
            to[0] = uchar(qRed(p));
            to[1] = uchar(qGreen(p));
            to[2] = uchar(qBlue(p));
            to[3] = 255;
        }
    }
    return out;
}

class ShellOverlay final : public OverlaySurface {
public:
    ShellOverlay(const QRect& monitor, QObject* parent);
    ~ShellOverlay() override;

    QSize deviceSize() const override { return monitor_.size(); }
    QImage& beginFrame(const QSize& size) override;
    void present(const QImage& mask) override;
    QImage presented() const override { return presented_; }
    void setShown(bool shown) override;
    quint32 moveTo(const QPoint& pos) override;
    bool moveDone(quint32 token) override;
    void waitMoveDone(quint32 token) override;
    void setOutput(const QString& name) override;
    QString outputName() const override { return output_; }
    // One part: the picture the extension holds, where it stands on the monitor.
    std::vector<QRect> shownParts() const override {
        if (!shown_ || pictureBounds_.isEmpty())
            return {};
        return {pictureBounds_.translated(place_)};
    }

    // The monitors, for the caller to keep; the overlay goes on using them.
    std::unique_ptr<ShellMonitors> handOverMonitors() { return std::move(ownMonitors_); }

private:
    // The scene goes to lie on monitor m (of monitors_).
    void cover(const Monitor& m);
    // The shell's monitors changed: the one covered is followed where it went, or left for the
    // primary one where it is gone.
    void followMonitors();
    QDBusMessage monitorCall() const;
    // Sends the newest picture, unless one is on its way (then it follows that one).
    void sendPicture();
    // Sends a call whose answer only matters if it is an error.
    void sendQuietly(const QDBusMessage& call);
    QDBusMessage moveCall() const;
    // The extension came (back): it holds nothing of this program's.
    void extensionStarted();
    void report(const QDBusError& error);

    QDBusConnection bus_ = QDBusConnection::sessionBus();
    QRect monitor_;
    // The shell's monitors (owned here until handed over) and the name of the one covered
    // (empty where the extension tells no list: the monitor it gave at the start is kept).
    std::unique_ptr<ShellMonitors> ownMonitors_;
    ShellMonitors* monitors_ = nullptr;
    QString output_;
    QImage frame_;
    QImage presented_;
    bool shown_ = false;
    QPoint place_;

    // The newest picture and where it lies in the scene.
    QByteArray picture_;
    QRect pictureBounds_;
    bool havePicture_ = false;
    // The extension holds a picture of this program's: moves and visibility go there too.
    bool extensionHolds_ = false;
    QDBusPendingCallWatcher* pictureCall_ = nullptr;
    bool pictureWaiting_ = false;

    quint32 lastToken_ = 0;
    quint32 moveToken_ = 0;
    QDBusPendingCall moveCall_ = QDBusPendingCall::fromCompletedCall(QDBusMessage());
    QString lastError_;
};

ShellOverlay::ShellOverlay(const QRect& monitor, QObject* parent)
    : OverlaySurface(parent), monitor_(monitor), ownMonitors_(std::make_unique<ShellMonitors>()),
      monitors_(ownMonitors_.get()) {
    // At the start the extension draws on the primary monitor, which GetMonitor told.
    for (const Monitor& m : monitors_->monitors())
        if (output_.isEmpty() && m.geometry == monitor_)
            output_ = m.name;
    connect(monitors_, &MonitorList::changed, this, &ShellOverlay::followMonitors);
    auto* watcher = new QDBusServiceWatcher(QLatin1String(kShellService), bus_,
                                            QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& owner) {
                extensionHolds_ = false;
                if (!owner.isEmpty())
                    extensionStarted();
            });
}

ShellOverlay::~ShellOverlay() {
    // The extension drops the reticle of a program that has left the bus anyway; this makes it
    // go at once.
    if (havePicture_)
        bus_.call(shellCall("Release"), QDBus::NoBlock);
}

QImage& ShellOverlay::beginFrame(const QSize& size) {
    if (frame_.size() != size)
        frame_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
    return frame_;
}

void ShellOverlay::present(const QImage& mask) {
    if (mask.size() != frame_.size())
        return;
    presented_ = frame_.copy();
    const QRect bounds = drawnBounds(mask);
    picture_ = bounds.isEmpty() ? QByteArray() : pictureOf(frame_, mask, bounds);
    pictureBounds_ = bounds;
    havePicture_ = true;
    sendPicture();
}

void ShellOverlay::sendPicture() {
    if (pictureCall_) {
        pictureWaiting_ = true;
        return;
    }
    pictureWaiting_ = false;
    // The first picture makes the reticle in the shell, on the primary monitor unless told
    // another (the extension may have come back since the choice, knowing nothing of it).
    if (!extensionHolds_ && monitors_->indexOf(output_) >= 0)
        sendQuietly(monitorCall());
    QDBusMessage call = shellCall("SetPicture");
    const QRect& b = pictureBounds_;
    call << picture_ << uint(b.width()) << uint(b.height()) << uint(b.width() * 4)
         << int(b.isEmpty() ? 0 : b.left()) << int(b.isEmpty() ? 0 : b.top());
    pictureCall_ = new QDBusPendingCallWatcher(bus_.asyncCall(call, kCallTimeoutMs), this);
    connect(pictureCall_, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* w) {
                if (w->isError())
                    report(w->error());
                w->deleteLater();
                pictureCall_ = nullptr;
                if (pictureWaiting_)
                    sendPicture();
            });
    // The first picture makes the reticle in the shell: its place and visibility follow it.
    if (!extensionHolds_) {
        extensionHolds_ = true;
        sendQuietly(moveCall());
        sendQuietly(shellCall("SetShown") << shown_);
    }
}

void ShellOverlay::sendQuietly(const QDBusMessage& call) {
    auto* w = new QDBusPendingCallWatcher(bus_.asyncCall(call, kCallTimeoutMs), this);
    connect(w, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        if (w->isError())
            report(w->error());
        w->deleteLater();
    });
}

QDBusMessage ShellOverlay::moveCall() const {
    return shellCall("Move") << std::clamp(monitor_.x() + place_.x(), -kPlaceLimit, kPlaceLimit)
                             << std::clamp(monitor_.y() + place_.y(), -kPlaceLimit, kPlaceLimit);
}

void ShellOverlay::setShown(bool shown) {
    shown_ = shown;
    if (extensionHolds_)
        sendQuietly(shellCall("SetShown") << shown);
}

quint32 ShellOverlay::moveTo(const QPoint& pos) {
    place_ = pos;
    if (++lastToken_ == 0)
        ++lastToken_;
    if (!extensionHolds_) {
        // The place goes with the first picture.
        moveToken_ = 0;
        return lastToken_;
    }
    moveToken_ = lastToken_;
    moveCall_ = bus_.asyncCall(moveCall(), kCallTimeoutMs);
    auto* w = new QDBusPendingCallWatcher(moveCall_, this);
    connect(w, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        if (w->isError())
            report(w->error());
        w->deleteLater();
    });
    return lastToken_;
}

bool ShellOverlay::moveDone(quint32 token) {
    return token != moveToken_ || moveCall_.isFinished();
}

void ShellOverlay::waitMoveDone(quint32 token) {
    if (token == moveToken_)
        moveCall_.waitForFinished();
}

void ShellOverlay::setOutput(const QString& name) {
    const std::vector<Monitor> list = monitors_->monitors();
    const Monitor* m = findMonitor(list, name);
    if (!m) {
        // None of that name: the primary one (the first where none is marked).
        const auto primary =
            std::find_if(list.begin(), list.end(), [](const Monitor& p) { return p.primary; });
        m = primary != list.end() ? &*primary : list.empty() ? nullptr : &list.front();
    }
    if (m)
        cover(*m);
}

QDBusMessage ShellOverlay::monitorCall() const {
    return shellCall("SetMonitor") << uint(std::max(0, monitors_->indexOf(output_)));
}

void ShellOverlay::cover(const Monitor& m) {
    const QSize before = monitor_.size();
    monitor_ = m.geometry;
    output_ = m.name;
    // A picture still to go was made for the monitor before.
    picture_.clear();
    pictureBounds_ = QRect();
    if (extensionHolds_) {
        // The extension drops the picture it holds, made for the monitor before; the next
        // scene brings the one for this monitor. The place is kept from the monitor's corner,
        // so it lies elsewhere on the desktop now.
        sendQuietly(monitorCall());
        sendQuietly(moveCall());
    }
    emit outputChanged();
    if (monitor_.size() != before)
        emit sizeChanged();
}

void ShellOverlay::followMonitors() {
    const std::vector<Monitor> list = monitors_->monitors();
    const Monitor* m = findMonitor(list, output_);
    if (m && m->geometry == monitor_)
        return;
    // Gone, moved or resized: the extension has let go of it and holds nothing shown there.
    setOutput(m ? m->name : QString());
}

void ShellOverlay::extensionStarted() {
    // Back after the screen was locked (GNOME turns extensions off meanwhile), or turned on
    // again: the reticle is shown again as it was.
    if (havePicture_)
        sendPicture();
}

void ShellOverlay::report(const QDBusError& error) {
    // A refusal repeats with every move: said once.
    const QString text = error.name() + QStringLiteral(": ") + error.message();
    if (text == lastError_)
        return;
    lastError_ = text;
    std::fprintf(stderr, "quellmark: GNOME Shell: %s\n", qPrintable(text));
}

} // namespace

bool shellRuns() {
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    return bus && bus->isServiceRegistered(QStringLiteral("org.gnome.Shell"));
}

std::unique_ptr<OverlaySurface> createShellOverlay(QObject* parent) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface() ||
        !bus.interface()->isServiceRegistered(QLatin1String(kShellService)))
        return nullptr;
    QDBusPendingReply<int, int, int, int, int> monitor =
        bus.asyncCall(shellCall("GetMonitor"), kStartTimeoutMs);
    monitor.waitForFinished();
    if (monitor.isError()) {
        std::fprintf(stderr, "quellmark: GNOME Shell's Quellmark extension does not answer: %s\n",
                     qPrintable(monitor.error().message()));
        return nullptr;
    }
    const QRect area(monitor.argumentAt<0>(), monitor.argumentAt<1>(), monitor.argumentAt<2>(),
                     monitor.argumentAt<3>());
    if (area.isEmpty())
        return nullptr;
    return std::make_unique<ShellOverlay>(area, parent);
}

std::unique_ptr<ShellMonitors> takeShellMonitors(OverlaySurface* surface) {
    auto* shell = dynamic_cast<ShellOverlay*>(surface);
    return shell ? shell->handOverMonitors() : nullptr;
}

} // namespace qm::platform::gnome
