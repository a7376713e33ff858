// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace qm {

// A colour as 0x00BBGGRR (255 is pure red), plus the two toolkit specials below.
using Colour = std::uint32_t;

inline constexpr Colour clBlack = 0x000000;
inline constexpr Colour clRed = 0x0000FF;
inline constexpr Colour clWhite = 0xFFFFFF;
inline constexpr Colour clSilver = 0xC0C0C0;
// "No colour": anything that really draws with it draws pure white, which the overlay keys out.
inline constexpr Colour clNone = 0x1FFFFFFF;
// "The control's default colour" (window background, button face), resolved by the widget layer.
inline constexpr Colour clDefault = 0x20000000;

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
