// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The X11 helpers the platform files share. Include after every Qt header: Xlib-style headers
// define names (Status, Bool, None) that break Qt's.

#include <xcb/xcb.h>

#include <string>

namespace qm::platform::x11 {

// The application's connection to the X server; null when it does not run on X11.
xcb_connection_t* connection();

// The atom of name, interned on the server (one round trip).
xcb_atom_t atom(xcb_connection_t* c, const char* name);

// The root window of the default screen: the one DISPLAY names, where Qt puts every window.
xcb_window_t rootOf(xcb_connection_t* c);

// Whether the window bypasses the window manager.
bool isOverrideRedirect(xcb_connection_t* c, xcb_window_t w);

// The running window manager's EWMH check window, or none when no EWMH window manager runs: the
// window the root names that names itself (a manager that died may leave the root naming a window
// that is gone, or one another program now holds). Two round trips.
xcb_window_t windowManagerCheck(xcb_connection_t* c);

// The name the running window manager gives itself (UTF-8, on its check window), empty when none
// runs or it gives none.
std::string windowManagerName(xcb_connection_t* c);

// Whether the compositor is KWin (which composites as its own window manager), cached: asked of
// the server again only after forgetCompositor(). Shapes are sent for every step of a held
// resize; this keeps their round trips off that path.
bool compositorIsKWin(xcb_connection_t* c);

// Called when a compositor starts or stops: the next compositorIsKWin() asks again.
void forgetCompositor();

} // namespace qm::platform::x11
