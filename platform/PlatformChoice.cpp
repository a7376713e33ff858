// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PlatformChoice.h"

#include "platform/Monitors.h"
#include "platform/OverlaySurface.h"
#include "platform/wayland/WaylandDisplay.h"
#include "platform/wayland/LayerOverlay.h"
#include "platform/wayland/OutputMonitors.h"
#include "platform/gnome/ShellMonitors.h"
#include "platform/gnome/ShellOverlay.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstring>

namespace qm::platform {

namespace {

OverlayKind chosen = OverlayKind::Window;
// A Wayland compositor without layer-shell, whose shell may draw the overlay.
bool shellCandidate = false;
QString advice;

// The platform the user asked Qt for: Qt's -platform argument, else QT_QPA_PLATFORM; empty
// when neither names one.
QByteArray askedPlatform(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return QByteArray(argv[i + 1]);
    return qgetenv("QT_QPA_PLATFORM");
}

} // namespace

std::unique_ptr<MonitorList> createMonitorList(OverlaySurface* surface, QObject* parent) {
    if (chosen == OverlayKind::LayerSurface)
        if (auto outputs = wayland::createOutputMonitors(parent))
            return outputs;
    if (chosen == OverlayKind::ShellPicture) {
        // The shell's overlay has asked for them already, and follows them.
        if (auto shared = gnome::takeShellMonitors(surface)) {
            shared->setParent(parent);
            return shared;
        }
        return std::make_unique<gnome::ShellMonitors>(parent);
    }
    return createScreenMonitors(parent);
}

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
    shellCandidate = false;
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
    shellCandidate = chosen == OverlayKind::Window;
    return chosen;
}

OverlayKind overlayKind() {
    return chosen;
}

QString clickThroughAdvice() {
    return advice;
}

std::unique_ptr<OverlaySurface> createOverlaySurface(QObject* parent) {
    advice.clear();
    if (chosen == OverlayKind::LayerSurface)
        return wayland::createLayerOverlay(parent);
    if (!shellCandidate)
        return nullptr;
    if (auto shell = gnome::createShellOverlay(parent)) {
        chosen = OverlayKind::ShellPicture;
        return shell;
    }
    // GNOME Shell draws windows of X11 programs above native ones only as they are: through
    // XWayland, clicks on the overlay's white do not reach native programs.
    if (gnome::shellRuns())
        advice = QStringLiteral(
                     "Clicks on the reticle's white do not reach Wayland programs here. To let "
                     "them through, turn on the Quellmark extension (Extensions, or: "
                     "gnome-extensions enable %1), then start Quellmark again. Installed while "
                     "you were logged in, the extension is found after you log out and in.")
                     .arg(QLatin1String(gnome::kExtensionUuid));
    return nullptr;
}

} // namespace qm::platform
