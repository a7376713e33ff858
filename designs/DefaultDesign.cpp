// SPDX-License-Identifier: GPL-3.0-or-later
#include "designs/DesignSteps.h"

namespace qm::designs::detail {

namespace {

// Sizes a circle shape and centres it. The sizes are read back from the shape: they are what the
// shape actually holds, and that is what the ticks are measured from.
void centreCircle(ShapeHandle& circle, int cx, int cy) {
    circle.setLeft(cx - halfRounded(circle.width()));
    circle.setTop(cy - halfRounded(circle.height()));
}

} // namespace

void drawDefault(const Frame& f, Canvas& canvas, Shapes& shapes) {
    const int L = f.left;
    const int T = f.top;
    const int W = f.width;
    const int H = f.height;
    const int cx = centreX(f);
    const int cy = centreY(f);

    // The outer circle spans 90 % of the shorter side; the side that decides is set first and the
    // other copied from it.
    ShapeHandle& outer = shapes.outer;
    if (W > H) {
        outer.setHeight(int(arith::roundRatio(9 * std::int64_t(H), 10)));
        outer.setWidth(outer.height());
    } else {
        outer.setWidth(int(arith::roundRatio(9 * std::int64_t(W), 10)));
        outer.setHeight(outer.width());
    }
    centreCircle(outer, cx, cy);
    outer.show();

    ShapeHandle& inner = shapes.inner;
    inner.setWidth(arith::div(outer.width(), 2));
    inner.setHeight(inner.width());
    centreCircle(inner, cx, cy);
    inner.show();

    // Inner ticks halfway between centre and inner circle (Do / 8), outer ticks halfway between
    // the circles (3 Do / 8). Both quotients are exact before rounding.
    const std::int64_t outerDiameter = outer.width();
    const int nearOffset = int(arith::roundRatio(outerDiameter, 8));
    const int farOffset = int(arith::roundRatio(3 * outerDiameter, 8));

    stroke(canvas, cx, T, cx, T + H - 1);
    stroke(canvas, L, cy, L + W - 1, cy);
    stroke(canvas, cx - kTickReach, cy - farOffset, cx + kTickReach, cy - farOffset);
    stroke(canvas, cx - kTickReach, cy - nearOffset, cx + kTickReach, cy - nearOffset);
    stroke(canvas, cx - kTickReach, cy + nearOffset, cx + kTickReach, cy + nearOffset);
    stroke(canvas, cx - kTickReach, cy + farOffset, cx + kTickReach, cy + farOffset);
    stroke(canvas, cx - farOffset, cy - kTickReach, cx - farOffset, cy + kTickReach);
    stroke(canvas, cx - nearOffset, cy - kTickReach, cx - nearOffset, cy + kTickReach);
    stroke(canvas, cx + nearOffset, cy - kTickReach, cx + nearOffset, cy + kTickReach);
    stroke(canvas, cx + farOffset, cy - kTickReach, cx + farOffset, cy + kTickReach);

    shapes.blankCentre.show();
}

} // namespace qm::designs::detail
