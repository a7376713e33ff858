// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The X11 helpers the platform files share. Include after every Qt header: Xlib-style headers
// define names (Status, Bool, None) that break Qt's.

#include <xcb/xcb.h>

namespace qm::platform::x11 {

// The application's connection to the X server; null when it does not run on X11.
xcb_connection_t* connection();

// The atom of name, interned on the server (one round trip).
xcb_atom_t atom(xcb_connection_t* c, const char* name);

// The root window of the default screen: the one DISPLAY names, where Qt puts every window.
xcb_window_t rootOf(xcb_connection_t* c);

// Whether the window bypasses the window manager.
bool isOverrideRedirect(xcb_connection_t* c, xcb_window_t w);

} // namespace qm::platform::x11
