// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where the reticle frame goes when the screen under the overlay changes size: it keeps its size
// and its offset from the screen's centre (a centred frame stays centred), and stays on the
// screen.

#include <QPoint>
#include <QRect>
#include <QSize>

namespace qm {

// The new top-left corner, in pixels of the new screen, of a frame that lay at frame on a screen
// of size from, now that the screen has size to. The frame's offset from the centre is measured
// as the centring rule places a frame (screen div 2 - frame div 2). On each axis the corner is
// then clamped so that the frame lies on the screen; a frame larger than the screen covers it.
QPoint frameAfterScreenChange(const QRect& frame, const QSize& from, const QSize& to);

// The same rule from one monitor to another: frame lies on the desktop (device pixels), from is
// the monitor it was on and to the monitor it goes to. Returns the new top-left corner in pixels
// of to, counted from to's corner.
QPoint frameAfterMonitorChange(const QRect& frame, const QRect& from, const QRect& to);

} // namespace qm
