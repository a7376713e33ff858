// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where top-level windows go when they are shown. Centred on the desktop, a window taller or
// wider than the screen would have its title bar and menu bar (File > Exit) off the screen, out
// of the mouse's reach; such a window goes to the screen's top-left corner instead.

#include <QPoint>
#include <QRect>
#include <QRegion>

class QWidget;

namespace qm::platform {

// Moves the window so that it lies centred on the desktop (all monitors together), unless that
// leaves part of its title bar or menu bar off the screens (see reachableCorner); used each time
// a window that is placed that way goes from hidden to shown.
void centreOnDesktop(QWidget& window);

// Whether centreOnDesktop is still at work on a shown window: it waits for the window manager's
// frame (a second at most) and then moves the window by it. Until then the window may yet move.
bool placementPending(const QWidget& window);

// Moves a shown window to the primary screen's top-left corner when its title bar or menu bar is
// no longer wholly on the screens (after a screen shrank or went away); otherwise leaves it.
void keepReachable(QWidget& window);

// The top-left corner for a window's frame: wanted, when the strip of the frame that holds the
// title bar and the menu bar (width wide and band high from that corner) lies wholly inside
// reachable (the available areas of the screens); otherwise the top-left corner of fallback
// (the available area of the primary screen).
QPoint reachableCorner(const QPoint& wanted, int width, int band, const QRegion& reachable,
                       const QRect& fallback);

// The top-left corner for a window of the given size (frame included) beside window, so that it
// covers none of it: to its right, else its left, below, above (top or left edges aligned, at a
// small gap), the first place that lies wholly inside available; where none does, the corner of
// available farthest from the window's centre, clamped so that the note stays inside available.
QPoint besideCorner(const QRect& window, const QSize& size, const QRect& available);

// Moves a note (a top-level window about to be shown) beside window, on window's screen, by
// besideCorner: a note that says something about a window must not hide the controls it speaks
// of.
void placeBeside(QWidget& note, const QWidget& window);

} // namespace qm::platform
