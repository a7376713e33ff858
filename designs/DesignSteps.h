// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The design steps the painter dispatches to, and the small helpers they share. Internal to the
// painter library; the overlay only asks for reticleScene.

#include "designs/Arithmetic.h"
#include "designs/Painter.h"

#include <algorithm>

namespace qm::designs::detail {

// How far a tick reaches to either side of the line it crosses.
inline constexpr int kTickReach = 10;

// Frame centre. Each side is halved on its own, truncating, before the offset is added.
inline int centreX(const Frame& f) {
    return arith::div(f.width, 2) + f.left;
}
inline int centreY(const Frame& f) {
    return arith::div(f.height, 2) + f.top;
}

// R(v / 2): the offset that centres a shape of size v; an odd size's half goes to the even side.
inline int halfRounded(int v) {
    return int(arith::roundRatio(v, 2));
}

// A size as a shape holds it: a negative one is 0. Sizes that a later figure is measured from are
// taken as held, since that is what the shape draws.
inline int held(int size) {
    return std::max(size, 0);
}

// One stroke, from one end to the other.
inline void stroke(Scene& scene, int x1, int y1, int x2, int y2) {
    scene.strokes.push_back({x1, y1, x2, y2});
}

// A shape the design places and shows.
inline void showShape(Scene& scene, ShapeRole shape, Bounds bounds) {
    scene.placements.push_back({shape, bounds, true, std::nullopt});
}

// The Default design: centre lines, outer and inner circle, eight ticks, blank centre shown.
void drawDefault(const PaintInputs& in, Scene& scene);

// The two crosses, each with its optional central circle and the blank centre shown.
void drawSimpleCross(const PaintInputs& in, Scene& scene);
void drawDiagonalCross(const PaintInputs& in, Scene& scene);

// The thirds groups: two full-height lines at the thirds of the width with their ticks, and two
// full-width lines at the thirds of the height with theirs.
void drawVerticalThirds(const Frame& f, Scene& scene);
void drawHorizontalThirds(const Frame& f, Scene& scene);

// The golden-mean designs: four strokes and the hatch over the frame outside the golden
// rectangle.
void drawGoldenMeanLeft(const Frame& f, Scene& scene);
void drawGoldenMeanRight(const Frame& f, Scene& scene);
void drawGoldenMeanTop(const Frame& f, Scene& scene);
void drawGoldenMeanBottom(const Frame& f, Scene& scene);

// Marks the blank centre as shown by the design; the closing step of every paint places it.
void showBlankCentre(Scene& scene);

} // namespace qm::designs::detail
