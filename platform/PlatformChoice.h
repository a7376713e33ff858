// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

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
    // A picture drawn by GNOME Shell, through Quellmark's shell extension, on GNOME's Wayland
    // session (which offers no layer-shell); the control panel stays an ordinary window.
    ShellPicture,
};

// Decides what shows the overlay: a layer surface when a Wayland compositor is named
// (WAYLAND_DISPLAY), announces the layer-shell protocol and the user has not chosen a platform
// other than Wayland (QT_QPA_PLATFORM or -platform, e.g. xcb); on such a compositor without
// layer-shell, GNOME Shell's extension if it runs (createOverlaySurface() asks the session bus);
// an ordinary window otherwise.
// The connection the decision was made on is kept for the overlay. Call before the application
// object exists (and before preferXWayland(), which would read as the user's choice).
OverlayKind chooseOverlay(int argc, char** argv);

// The decision chooseOverlay() and createOverlaySurface() made (Window before they ran).
OverlayKind overlayKind();

// What the user can do to have clicks on the reticle's white reach Wayland programs, where the
// overlay had to be an ordinary window on a desktop that could do better (GNOME Shell on
// Wayland without Quellmark's extension turned on); empty elsewhere. Valid once
// createOverlaySurface() has run.
QString clickThroughAdvice();

} // namespace qm::platform
