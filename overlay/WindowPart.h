// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Which part of the overlay's scene its native window holds. Beside an X11 compositor a
// screen-sized window costs the program beneath frames even where it shows nothing: kwin_x11
// reads the whole window's picture for every frame it composites, and xcompmgr repaints the
// window's whole extent each time it moves, whatever its shape. So there the window holds only
// the rectangle around what the scene draws, and moves with it; the rest of the scene is white,
// which the colour key would hide anyway.
//
// The part changes as seldom as it can: a resize of the native window cannot be made in one
// step with its new picture and shape, so it stands on a grid, keeps a slack around what is
// drawn, and shrinks only once it is much larger than needed, and only once the picture has
// rested: while the frame changes (a button clicked again and again, sizes switched back and
// forth) the window keeps every part it grew to. Moves of the reticle move the window and never
// change the part.

#include <QRect>
#include <QSize>

namespace qm {

// The grid the part's edges stand on, in scene pixels. A multiple of 8 keeps the part's first
// column on a byte of the 1-bit key, and of the brush patterns' period (the hatch), so the
// window draws them in the same phase as the whole scene would.
constexpr int kWindowPartGrid = 32;
// Pixels kept around what is drawn, beyond the pen's reach.
constexpr int kWindowPartMargin = 16;
// When the part must change, it is made this much larger on each side than needed, so that
// the next small change of the frame still fits.
constexpr int kWindowPartSlack = 64;

// How long the picture must have rested before the part may shrink, ms: longer than the pause
// between clicks of a button clicked again and again.
constexpr int kWindowPartRestMs = 300;

// How the part may change.
enum class PartFit {
    // The picture has rested: a part far larger than needed gives way to a smaller one.
    Resting,
    // The picture is changing: the part held is kept while it holds what is drawn, however
    // large, and a new one holds the old one as well, so that the next change back fits.
    Changing,
};

// The part of a scene of the given area that holds drawn (every pixel the scene may draw, in
// scene pixels; empty when it draws nothing), given the part held now (empty at first): the
// current part while it holds drawn (resting: and is not more than twice as large as a new
// one), else a new one: on the grid around drawn (changing: and the current part) with the
// margin and the slack. Always inside the area and never empty unless the area is.
QRect windowPart(const QRect& drawn, const QSize& area, const QRect& current,
                 PartFit fit = PartFit::Resting);

} // namespace qm
