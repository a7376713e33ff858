// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PrimaryScreenWatch.h"

#include <QGuiApplication>
#include <QScreen>

namespace qm::platform {

// Relays three Qt signals as changed(): the application's switch of primary screen, and the two
// geometry signals of whichever screen follow() is attached to.
PrimaryScreenWatch::PrimaryScreenWatch(QObject* parent) : QObject(parent) {
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, [this](QScreen* s) {
        follow(s);
        emit changed();
    });
    follow(QGuiApplication::primaryScreen());
}

void PrimaryScreenWatch::follow(QScreen* screen) {
    // Without this, a former primary screen would go on emitting changed(); screen_ is null once
    // that screen is destroyed.
    if (screen_)
        disconnect(screen_, nullptr, this, nullptr);
    screen_ = screen;
    if (!screen)
        return;
    connect(screen, &QScreen::geometryChanged, this, &PrimaryScreenWatch::changed);
    connect(screen, &QScreen::availableGeometryChanged, this, &PrimaryScreenWatch::changed);
}

} // namespace qm::platform
