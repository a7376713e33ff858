// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The window-system calls Qt does not offer, kept in one place. X11 (x11/) and Windows (windows/)
// have real implementations; elsewhere the functions report that they did nothing so callers can
// fall back to Qt's portable (but limited) means.

#include <QtGlobal>
#include <QRect>

#include <vector>

class QImage;
class QPoint;
class QScreen;
class QSize;
class QWindow;

namespace qm::platform {

// Whether the application runs on an X11 display (xcb platform).
bool isX11();

// Whether the window system itself neither shows nor hit-tests the fully transparent pixels of a
// translucent top-level window (Windows' layered windows): the colour key is then carried by the
// scene's alpha alone, and no shape or mask is needed.
bool transparentPassesClicks();

// Whether moveNative() places the program's top-level windows.
bool canMoveNative();

// Whether the window system cuts a top-level window to a shape mask (sendShapeMask(): X11's
// SHAPE extension), so that the colour key can go there and a window shown without a compositor
// needs no alpha channel. Elsewhere the key is carried by the scene's transparent pixels or by
// an overlay surface.
bool shapesWindows();

// Whether a window that moves to another monitor and changes its size there had better be
// unmapped and mapped anew: an X11 compositor (xcompmgr, at least) leaves on the screen what
// the window showed where it was.
bool remapsToChangeMonitor(QWindow* window);

// Which of a window's shapes carries the colour key.
enum class KeyShape {
    // The bounding shape: keyed pixels are neither drawn nor clickable (no compositor needed).
    Bounding,
    // The input shape: keyed pixels are drawn transparent and a compositor shows what lies
    // beneath; the shape makes them click-through. Moving such a window costs the server a copy
    // instead of a clip recomputation over every edge of the shape. Its bounding shape is then
    // a few rectangles around every shown pixel (ShapeCover.h), so that the compositor blends
    // and repaints only where something is drawn, not the whole screen-sized window.
    Input,
};

// Sends a 1-bit shape (bit 1 = shown and clickable) for the native window, in device pixels, as
// the given kind of shape: the part of the mask the window holds (the whole mask where part is
// empty), that part's corner at the window's corner. Returns a token for shapeApplied(), or 0
// when nothing was sent. The shape is sent as a bitmap, so it has no limit on how many
// rectangles it holds.
//
// Beside an input key the bounding shape is the cover of the shown pixels. While the picture
// changes it may be made larger: each of its rectangles grown by `grow` pixels on every side, and
// alsoCover (rectangles in the mask's pixels) shown as well, and where the window held another
// part before (partBefore), shown as that part held them too (changingCover()). coverSent, where
// given, receives the cover of the mask alone, in the mask's pixels, for sendCover().
quint32 sendShapeMask(QWindow* window, const QImage& mask, KeyShape kind = KeyShape::Bounding,
                      const QRect& part = {}, const std::vector<QRect>& alsoCover = {},
                      int grow = 0, std::vector<QRect>* coverSent = nullptr,
                      const QRect& partBefore = {});

// Sets only the bounding shape beside an input key: the given cover (in the mask's pixels), of
// which the window holds part. Returns a token for shapeApplied(), or 0 when nothing was sent.
quint32 sendCover(QWindow* window, const std::vector<QRect>& cover, const QRect& part);

// Gives the window back the whole of its area as the given kind of shape.
void resetShape(QWindow* window, KeyShape kind);

// Whether the display server has processed the request behind token (non-blocking).
bool shapeApplied(quint32 token);

// Blocks until the display server has processed the request behind token.
void waitShapeApplied(quint32 token);

// Whether the display server has processed the request behind a token of moveNative() or
// sendShapeMask() (non-blocking), and the blocking wait for it.
inline bool requestDone(quint32 token) {
    return shapeApplied(token);
}
inline void waitRequestDone(quint32 token) {
    waitShapeApplied(token);
}

// Whether a compositing manager runs on the window's screen: the selection
// _NET_WM_CM_S<screen> has an owner. With no window (or one whose native window does not exist
// yet), the default screen is asked: the one DISPLAY names, where the program's windows go.
bool compositorRuns(QWindow* window = nullptr);

// Keeps the window above every other window of the display (on), or lets it stack like any other
// window (off): a window another program raises or maps later then covers it. The change is made
// in place: the native window is not re-created, moved, resized, re-shaped, shown or hidden. A
// window that a window manager manages is put into (or out of) its "above" layer; a window that
// bypasses the manager, or any window when none runs, is restacked by the program itself whenever
// other windows restack, for as long as the application runs. Other programs' windows that
// bypass the manager as well (menus, tooltips, other overlays) may lie above it, as the newest
// of several topmost windows does anywhere. Returns false where the window system offers no such
// means (nothing was changed).
bool setStayOnTop(QWindow* window, bool on);

// Raises the window to the top of the stack without activating it.
void raiseNative(QWindow* window);

// Holds the window system still while the window is given a new size, place, shape and picture,
// so that no compositor takes some of them without the others (X11: a server grab, and for a
// compositor that follows the window manager hints' frame synchronisation, mutter's, a frame
// begun, so that it shows none of them until the frame is complete; nothing elsewhere). Each
// hold is ended by releaseWindowSystem() for the same window; keep it short, every other
// program's requests wait meanwhile.
void holdWindowSystem(QWindow* window);
void releaseWindowSystem(QWindow* window);

// Asks the window manager to stack a managed top-level window above all others, as a pager asks
// on the user's behalf (EWMH _NET_RESTACK_WINDOW, source "pager"), without giving it the keyboard
// focus. A window manager honours an application's own raise only as far as its focus stealing
// prevention allows; KWin at its "High" level keeps every new window beneath the active one.
// Returns false where the window system offers no such means (nothing was sent).
bool raiseAsPager(QWindow* window);

// The screen's size in device pixels, as the display server counts them. On a screen that Qt
// scales, Qt's logical size is rounded, so logical size x ratio can be one pixel off; this asks
// the server instead. Returns an empty size where the platform cannot tell.
QSize screenDeviceSize(const QScreen* screen);

// Moves the native window so that its top-left corner lies at pos, in device pixels of the
// screen. Qt places windows by logical pixels, which on a scaled screen cannot express every
// device position (at 1.5 two logical steps are three device pixels). Returns a token for
// requestDone(), or 0 where the platform offers no such means (nothing was moved).
quint32 moveNative(QWindow* window, const QPoint& pos);

} // namespace qm::platform
