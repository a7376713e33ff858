// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm::platform {

// Chooses X11 through XWayland on a session that offers both Wayland and X11 (WAYLAND_DISPLAY
// and DISPLAY set), because Wayland lets no client place or stack its own windows: the move
// buttons and Stay on top would do nothing there. Wayland stays the fallback should the X server
// not answer. A platform the user chose (QT_QPA_PLATFORM, or Qt's -platform argument) wins.
// Call before the application object exists.
void preferXWayland();

} // namespace qm::platform
