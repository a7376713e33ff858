// SPDX-License-Identifier: GPL-3.0-or-later
// The choices of PlatformChoice.h on Windows: one window system, whose windows can do all the
// overlay needs, so the overlay is always an ordinary top-level window.
#include "platform/Monitors.h"
#include "platform/OverlaySurface.h"
#include "platform/PlatformChoice.h"

namespace qm::platform {

void preferXWayland() {}

OverlayKind chooseOverlay(int, char**) {
    return OverlayKind::Window;
}

OverlayKind overlayKind() {
    return OverlayKind::Window;
}

std::unique_ptr<OverlaySurface> createOverlaySurface(QObject*) {
    return nullptr;
}

std::unique_ptr<MonitorList> createMonitorList(OverlaySurface*, QObject* parent) {
    return createScreenMonitors(parent);
}

// Windows lets clicks through its layered windows' transparent pixels everywhere.
QString clickThroughAdvice() {
    return {};
}

} // namespace qm::platform
