// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The design steps the painter dispatches to, and the small helpers they share. Internal to the
// painter library; the overlay only calls paintReticle.

#include "designs/Arithmetic.h"
#include "designs/Painter.h"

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

// One stroke: a move and a line, so no stroke depends on where the previous one ended.
inline void stroke(Canvas& canvas, int x1, int y1, int x2, int y2) {
    canvas.moveTo(x1, y1);
    canvas.lineTo(x2, y2);
}

// The Default design: centre lines, outer and inner circle, eight ticks, blank centre shown.
void drawDefault(const Frame& f, Canvas& canvas, Shapes& shapes);

// The two crosses, each with its optional central circle and the blank centre shown.
void drawSimpleCross(const PaintInputs& in, Canvas& canvas, Shapes& shapes);
void drawDiagonalCross(const PaintInputs& in, Canvas& canvas, Shapes& shapes);

// The thirds groups: two full-height lines at the thirds of the width with their ticks, and two
// full-width lines at the thirds of the height with theirs.
void drawVerticalThirds(const Frame& f, Canvas& canvas);
void drawHorizontalThirds(const Frame& f, Canvas& canvas);

// The golden-mean designs: four strokes, then the hatch over the frame outside the golden
// rectangle.
void drawGoldenMeanLeft(const Frame& f, Canvas& canvas, ShapeHandle& hatch);
void drawGoldenMeanRight(const Frame& f, Canvas& canvas, ShapeHandle& hatch);
void drawGoldenMeanTop(const Frame& f, Canvas& canvas, ShapeHandle& hatch);
void drawGoldenMeanBottom(const Frame& f, Canvas& canvas, ShapeHandle& hatch);

} // namespace qm::designs::detail
