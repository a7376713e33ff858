// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm::platform {

// Chooses X11 through XWayland on a session that offers both Wayland and X11 (WAYLAND_DISPLAY
// and DISPLAY set), because Wayland lets no client place or stack its own windows: the move
// buttons and Stay on top would do nothing there. Wayland stays the fallback should the X server
// not answer. A platform the user chose (QT_QPA_PLATFORM, or Qt's -platform argument) wins.
// Call before the application object exists.
void preferXWayland();

// What shows the overlay.
enum class OverlayKind {
    // An ordinary top-level window of the toolkit's platform (X11, or Wayland without
    // layer-shell).
    Window,
    // A layer surface on the compositor's overlay layer, on a Wayland connection of the
    // program's own; the control panel stays an ordinary window.
    LayerSurface,
};

// Decides what shows the overlay: a layer surface when a Wayland compositor is named
// (WAYLAND_DISPLAY), announces the layer-shell protocol and the user has not chosen a platform
// other than Wayland (QT_QPA_PLATFORM or -platform, e.g. xcb); an ordinary window otherwise.
// The connection the decision was made on is kept for the overlay. Call before the application
// object exists (and before preferXWayland(), which would read as the user's choice).
OverlayKind chooseOverlay(int argc, char** argv);

// The decision chooseOverlay() made (Window before it ran).
OverlayKind overlayKind();

} // namespace qm::platform
