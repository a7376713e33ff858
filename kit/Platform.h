// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The window-system calls Qt does not offer, kept in one place. Only X11 has a real
// implementation; elsewhere the functions report that they did nothing so callers can fall back
// to Qt's portable (but limited) means.

#include <QtGlobal>

class QImage;
class QWindow;

namespace qm::kit::platform {

// Whether the application runs on an X11 display (xcb platform).
bool isX11();

// Sends a 1-bit bounding shape (bit 1 = shown and clickable) for the whole native window, in
// device pixels. Returns a token for shapeApplied(), or 0 when nothing was sent. The shape is
// sent as a bitmap, so it has no limit on how many rectangles it holds.
quint32 sendShapeMask(QWindow* window, const QImage& mask);

// Whether the display server has processed the request behind token (non-blocking).
bool shapeApplied(quint32 token);

// Blocks until the display server has processed the request behind token.
void waitShapeApplied(quint32 token);

// Keeps the window above every other window of the display (on), or lets it stack like any other
// window (off): a window another program raises or maps later then covers it. The change is made
// in place: the native window is not re-created, moved, resized, re-shaped, shown or hidden. A
// window that a window manager manages is put into (or out of) its "above" layer; a window that
// bypasses the manager, or any window when none runs, is restacked by the program itself whenever
// other windows restack, for as long as the application runs. Returns false where the window
// system offers no such means (nothing was changed).
bool setStayOnTop(QWindow* window, bool on);

// Raises the window to the top of the stack without activating it.
void raiseNative(QWindow* window);

} // namespace qm::kit::platform
