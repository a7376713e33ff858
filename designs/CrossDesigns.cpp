// SPDX-License-Identifier: GPL-3.0-or-later
#include "designs/DesignSteps.h"

namespace qm::designs {

void placeCentralCircle(const PaintInputs& in, ShapeHandle& centre) {
    // Switched off means hands off: the circle keeps its place, visibility and pen.
    if (!in.centralCircle) {
        return;
    }
    const Frame& f = in.frame;
    // A quarter of the shorter side, integer arithmetic only; the deciding side is set first.
    if (f.width > f.height) {
        centre.setHeight(arith::div(f.height, 4));
        centre.setWidth(centre.height());
    } else {
        centre.setWidth(arith::div(f.width, 4));
        centre.setHeight(centre.width());
    }
    // Unlike the Default circles the half is truncated, so an odd diameter sits one pixel right
    // of and below where rounding would put it.
    centre.setLeft(detail::centreX(f) - arith::div(centre.width(), 2));
    centre.setTop(detail::centreY(f) - arith::div(centre.height(), 2));
    centre.show();
    // The colour option does not reach this circle's pen, so the reticle colour is applied here.
    centre.setPenColour(in.reticleColour);
}

namespace detail {

namespace {

// The thirds positions. The first third truncates and the second rounds, so for a side that is
// not a multiple of 3 the two lines are not symmetric within the frame.
int firstThird(int side) {
    return arith::div(side, 3);
}
int secondThird(int side) {
    // R(side / 3 * 2); 2 side / 3 is never a half, so rounding the exact ratio gives the same.
    return int(arith::roundRatio(2 * std::int64_t(side), 3));
}

} // namespace

void drawSimpleCross(const PaintInputs& in, Canvas& canvas, Shapes& shapes) {
    const Frame& f = in.frame;
    const int cx = centreX(f);
    const int cy = centreY(f);
    stroke(canvas, cx, f.top, cx, f.top + f.height - 1);
    stroke(canvas, f.left, cy, f.left + f.width - 1, cy);
    placeCentralCircle(in, shapes.centre);
    shapes.blankCentre.show();
}

void drawDiagonalCross(const PaintInputs& in, Canvas& canvas, Shapes& shapes) {
    const Frame& f = in.frame;
    const int right = f.left + f.width - 1;
    const int bottom = f.top + f.height - 1;
    stroke(canvas, f.left, f.top, right, bottom);
    stroke(canvas, right, f.top, f.left, bottom);
    placeCentralCircle(in, shapes.centre);
    shapes.blankCentre.show();
}

void drawVerticalThirds(const Frame& f, Canvas& canvas) {
    const int x1 = firstThird(f.width) + f.left;
    const int x2 = f.left + secondThird(f.width);
    const int y1 = firstThird(f.height) + f.top;
    const int y2 = f.top + secondThird(f.height);
    const int bottom = f.top + f.height - 1;
    stroke(canvas, x1, f.top, x1, bottom);
    stroke(canvas, x2, f.top, x2, bottom);
    // Ticks by height first: both ticks of the upper third, then both of the lower.
    stroke(canvas, x1 - kTickReach, y1, x1 + kTickReach, y1);
    stroke(canvas, x2 - kTickReach, y1, x2 + kTickReach, y1);
    stroke(canvas, x1 - kTickReach, y2, x1 + kTickReach, y2);
    stroke(canvas, x2 - kTickReach, y2, x2 + kTickReach, y2);
}

void drawHorizontalThirds(const Frame& f, Canvas& canvas) {
    const int x1 = firstThird(f.width) + f.left;
    const int x2 = f.left + secondThird(f.width);
    const int y1 = firstThird(f.height) + f.top;
    const int y2 = f.top + secondThird(f.height);
    const int right = f.left + f.width - 1;
    stroke(canvas, f.left, y1, right, y1);
    stroke(canvas, f.left, y2, right, y2);
    // Ticks by width first: both ticks of the left third, then both of the right.
    stroke(canvas, x1, y1 - kTickReach, x1, y1 + kTickReach);
    stroke(canvas, x1, y2 - kTickReach, x1, y2 + kTickReach);
    stroke(canvas, x2, y1 - kTickReach, x2, y1 + kTickReach);
    stroke(canvas, x2, y2 - kTickReach, x2, y2 + kTickReach);
}

} // namespace detail

} // namespace qm::designs
