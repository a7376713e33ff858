// SPDX-License-Identifier: GPL-3.0-or-later
// The toolkit's screens as monitors: under X11, Qt's xcb plugin makes one screen of each RandR
// monitor (virtual ones included) and tells when one comes, goes or changes; on Windows, Qt's
// windows plugin one of each display monitor.
#include "platform/Monitors.h"

#include "platform/Platform.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

namespace qm::platform {

const Monitor* findMonitor(const std::vector<Monitor>& list, const QString& name) {
    for (const Monitor& m : list)
        if (m.name == name)
            return &m;
    return nullptr;
}

namespace {

class ScreenMonitors final : public MonitorList {
public:
    explicit ScreenMonitors(QObject* parent) : MonitorList(parent) {
        notice_.setSingleShot(true);
        notice_.setInterval(0);
        // Qt tells a change of set-up as several notices (a screen added, the primary one
        // changed, geometries): one notice for them all.
        connect(&notice_, &QTimer::timeout, this, &MonitorList::changed);
        connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* s) {
            watch(s);
            notice_.start();
        });
        connect(qGuiApp, &QGuiApplication::screenRemoved, this, [this] { notice_.start(); });
        connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, [this] { notice_.start(); });
        for (QScreen* s : QGuiApplication::screens())
            watch(s);
    }

    std::vector<Monitor> monitors() const override {
        std::vector<Monitor> out;
        const QScreen* primary = QGuiApplication::primaryScreen();
        for (const QScreen* s : QGuiApplication::screens()) {
            // Qt scales sizes around a screen's corner: the corner is in device pixels already,
            // the size is asked of the server where it can tell.
            QSize size = screenDeviceSize(s);
            if (size.isEmpty()) {
                const qreal r = s->devicePixelRatio();
                size = QSize(qRound(s->geometry().width() * r), qRound(s->geometry().height() * r));
            }
            out.push_back({s->name(), QRect(s->geometry().topLeft(), size), s == primary});
        }
        return out;
    }

private:
    void watch(QScreen* s) {
        connect(s, &QScreen::geometryChanged, &notice_, qOverload<>(&QTimer::start));
    }

    QTimer notice_;
};

} // namespace

std::unique_ptr<MonitorList> createScreenMonitors(QObject* parent) {
    return std::make_unique<ScreenMonitors>(parent);
}

} // namespace qm::platform
