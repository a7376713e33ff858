// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A coarse cover of a colour key's shown pixels: for each band of a few rows, the one rectangle
// from the band's first to its last row with a shown pixel and from the leftmost to the
// rightmost shown column. Where a compositor draws the keyed pixels transparent and the input
// shape carries the key, a window's bounding shape made of these few rectangles hides nothing
// that is drawn and takes no click the input shape would not, yet tells the compositor that
// the rest of the window is empty: it then neither blends it over what lies beneath each frame
// nor repaints it when the window moves.

#include <QImage>
#include <QRect>

#include <vector>

namespace qm::platform {

// Rows per band of the cover: a few dozen rectangles for a full screen, each close around what
// the band draws.
constexpr int kCoverBandRows = 32;

// The cover of the set bits of a 1-bit mask (Format_MonoLSB or Format_Mono), in the mask's
// pixels: one rectangle per band of bandRows rows that holds a set bit, none for empty bands.
std::vector<QRect> shapeCover(const QImage& mask, int bandRows = kCoverBandRows);

} // namespace qm::platform
