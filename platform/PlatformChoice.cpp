// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PlatformChoice.h"

#include "platform/OverlaySurface.h"
#include "platform/wayland/WaylandDisplay.h"
#include "platform/wayland/LayerOverlay.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstring>

namespace qm::platform {

namespace {

OverlayKind chosen = OverlayKind::Window;

// The platform the user asked Qt for: Qt's -platform argument, else QT_QPA_PLATFORM; empty
// when neither names one.
QByteArray askedPlatform(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return QByteArray(argv[i + 1]);
    return qgetenv("QT_QPA_PLATFORM");
}

} // namespace

void preferXWayland() {
    // Qt treats an empty QT_QPA_PLATFORM as unset, and so does this.
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return;
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qEnvironmentVariableIsEmpty("DISPLAY"))
        return;
    // Qt tries the plugins in this order and takes the first that connects.
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb;wayland"));
}

OverlayKind chooseOverlay(int argc, char** argv) {
    chosen = OverlayKind::Window;
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return chosen;
    // A user who asked for X11 (or any platform but Wayland) gets the overlay as a window of it.
    const QByteArray asked = askedPlatform(argc, argv);
    if (!asked.isEmpty() && !asked.startsWith("wayland"))
        return chosen;
    if (wayland::WaylandDisplay::open() && wayland::WaylandDisplay::instance()->hasLayerShell())
        chosen = OverlayKind::LayerSurface;
    else
        wayland::WaylandDisplay::close();
    return chosen;
}

OverlayKind overlayKind() {
    return chosen;
}

std::unique_ptr<OverlaySurface> createOverlaySurface(QObject* parent) {
    if (chosen != OverlayKind::LayerSurface)
        return nullptr;
    return wayland::createLayerOverlay(parent);
}

} // namespace qm::platform
