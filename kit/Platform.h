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

// Keeps the window above every other window of the display (or lets it stack normally again),
// in place: the native window is not re-created, moved, resized or re-shaped.
bool setStayOnTop(QWindow* window, bool on);

// Raises the window to the top of the stack without activating it.
void raiseNative(QWindow* window);

} // namespace qm::kit::platform
