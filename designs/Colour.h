// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace qm {

// A colour as 0x00BBGGRR (255 is pure red), plus the special values below that stand for "no
// colour" and "the control's own default colour".
using Colour = std::uint32_t;

namespace colours {
inline constexpr Colour black = 0x000000;
inline constexpr Colour red = 0x0000FF;
inline constexpr Colour white = 0xFFFFFF;
inline constexpr Colour silver = 0xC0C0C0;
// "No colour": anything that really draws with it draws pure white, which the overlay keys out.
inline constexpr Colour seeThrough = 0x1FFFFFFF;
// "The control's default colour" (window background, button face), resolved by the widget layer.
inline constexpr Colour windowDefault = 0x20000000;
} // namespace colours

// The 24-bit colour a pen or brush actually draws with: the low three bytes of the value.
constexpr std::uint32_t drawnRgb(Colour c) {
    return c & 0xFFFFFFu;
}

// Splits 0x00BBGGRR into its channels.
constexpr int redOf(Colour c) {
    return int(c & 0xFF);
}
constexpr int greenOf(Colour c) {
    return int((c >> 8) & 0xFF);
}
constexpr int blueOf(Colour c) {
    return int((c >> 16) & 0xFF);
}
// Builds 0x00BBGGRR from channels.
constexpr Colour colourFromRgb(int r, int g, int b) {
    return Colour(r & 0xFF) | (Colour(g & 0xFF) << 8) | (Colour(b & 0xFF) << 16);
}

} // namespace qm
