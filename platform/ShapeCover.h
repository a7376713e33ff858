// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A coarse cover of a colour key's shown pixels: for each band of a few rows, the band's rows
// from its first to its last row with a shown pixel, cut into a few spans of columns, each from
// a shown column to a shown column, with no shown column between two spans. Where a compositor
// draws the keyed pixels transparent and the input shape carries the key, a window's bounding
// shape made of these rectangles hides nothing that is drawn and takes no click the input shape
// would not, yet tells the compositor that the rest of the window is empty: it then neither
// blends it over what lies beneath each frame nor repaints it when the window moves. The spans
// keep the empty columns between a reticle's lines (inside a frame or a circle) out of the
// cover, so the blended area is close to the lines' own.

#include <QImage>
#include <QRect>

#include <vector>

namespace qm::platform {

// Rows per band of the cover: a few dozen bands for a full screen, each close around what it
// draws.
constexpr int kCoverBandRows = 32;
// Fewer unshown columns than this between two runs of shown columns do not split a span: a
// hatch or a thick line stays one rectangle, and the count stays small.
constexpr int kCoverGapColumns = 32;
// Spans per band at most (the narrowest gaps are closed first). Rectangles cost a compositor
// per frame and the X server per move, so a screen's cover stays at a few hundred.
constexpr int kCoverSpans = 8;
// kwin_x11 (5.27, software OpenGL) pays for each rectangle of a window's shape on every frame
// more than for the area: there a band is one span. (Beneath a full-screen client at 3840x2160,
// what its threads and the X server spend per client frame over alone, Default at rest and held
// at "Fast": 8 spans a band 18-22 and 30-33 ms, one 4 and 15 ms.)
constexpr int kCoverSpansOnKWin = 1;

// The cover of the set bits of a 1-bit mask (Format_MonoLSB or Format_Mono), in the mask's
// pixels: for each band of bandRows rows that holds a set bit, up to maxSpans rectangles of the
// band's set rows, sorted by column (so the whole list is banded, top to bottom, left to right).
std::vector<QRect> shapeCover(const QImage& mask, int bandRows = kCoverBandRows,
                              int gapColumns = kCoverGapColumns, int maxSpans = kCoverSpans);

// The bounding shape beside an input key while the picture changes, in the window's pixels: each
// rectangle of own (the new key's cover, in the window's pixels) grown by grow on every side, and
// each of alsoCover (in the mask's pixels) where the window's part (part, in the mask's pixels)
// holds it; all cut to the window. Where the window held another part before (partBefore, not
// empty), alsoCover is also given as that part held it, cut to that part's size: a compositor
// that reads the new shape before it has taken in the window's new size and place shows the
// old picture through it, as it stood, and not a cover meant for the new one.
std::vector<QRect> changingCover(const std::vector<QRect>& own, int grow,
                                 const std::vector<QRect>& alsoCover, const QRect& part,
                                 const QRect& partBefore = {});

} // namespace qm::platform
