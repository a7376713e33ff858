// SPDX-License-Identifier: GPL-3.0-or-later
#include "designs/DesignSteps.h"

namespace qm::designs {

std::optional<ShapePlacement> centralCirclePlacement(const PaintInputs& in) {
    // Switched off means hands off: the circle keeps its place, visibility and pen.
    if (!in.centralCircle)
        return std::nullopt;
    const Frame& f = in.frame;
    // A quarter of the shorter side, integer arithmetic only; the other side is a copy of the one
    // that decides.
    const int diameter = detail::held(arith::div(f.width > f.height ? f.height : f.width, 4));
    // Unlike the Default circles the half is truncated, so an odd diameter sits one pixel right
    // of and below where rounding would put it.
    const Bounds bounds{detail::centreX(f) - arith::div(diameter, 2),
                        detail::centreY(f) - arith::div(diameter, 2), diameter, diameter};
    // The colour option does not reach this circle's pen, so the reticle colour comes with it.
    return ShapePlacement{ShapeRole::CentralCircle, bounds, true, in.reticleColour};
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

namespace {

// What both crosses place: the central circle while it is on, and the blank centre.
void placeCrossShapes(const PaintInputs& in, Scene& scene) {
    if (const std::optional<ShapePlacement> circle = centralCirclePlacement(in))
        scene.placements.push_back(*circle);
    showBlankCentre(scene);
}

} // namespace

void drawSimpleCross(const PaintInputs& in, Scene& scene) {
    const Frame& f = in.frame;
    const int cx = centreX(f);
    const int cy = centreY(f);
    stroke(scene, cx, f.top, cx, f.top + f.height - 1);
    stroke(scene, f.left, cy, f.left + f.width - 1, cy);
    placeCrossShapes(in, scene);
}

void drawDiagonalCross(const PaintInputs& in, Scene& scene) {
    const Frame& f = in.frame;
    const int right = f.left + f.width - 1;
    const int bottom = f.top + f.height - 1;
    stroke(scene, f.left, f.top, right, bottom);
    stroke(scene, right, f.top, f.left, bottom);
    placeCrossShapes(in, scene);
}

void drawVerticalThirds(const Frame& f, Scene& scene) {
    const int x1 = firstThird(f.width) + f.left;
    const int x2 = f.left + secondThird(f.width);
    const int y1 = firstThird(f.height) + f.top;
    const int y2 = f.top + secondThird(f.height);
    const int bottom = f.top + f.height - 1;
    stroke(scene, x1, f.top, x1, bottom);
    stroke(scene, x2, f.top, x2, bottom);
    // Ticks by height first: both ticks of the upper third, then both of the lower.
    stroke(scene, x1 - kTickReach, y1, x1 + kTickReach, y1);
    stroke(scene, x2 - kTickReach, y1, x2 + kTickReach, y1);
    stroke(scene, x1 - kTickReach, y2, x1 + kTickReach, y2);
    stroke(scene, x2 - kTickReach, y2, x2 + kTickReach, y2);
}

void drawHorizontalThirds(const Frame& f, Scene& scene) {
    const int x1 = firstThird(f.width) + f.left;
    const int x2 = f.left + secondThird(f.width);
    const int y1 = firstThird(f.height) + f.top;
    const int y2 = f.top + secondThird(f.height);
    const int right = f.left + f.width - 1;
    stroke(scene, f.left, y1, right, y1);
    stroke(scene, f.left, y2, right, y2);
    // Ticks by width first: both ticks of the left third, then both of the right.
    stroke(scene, x1, y1 - kTickReach, x1, y1 + kTickReach);
    stroke(scene, x1, y2 - kTickReach, x1, y2 + kTickReach);
    stroke(scene, x2, y1 - kTickReach, x2, y1 + kTickReach);
    stroke(scene, x2, y2 - kTickReach, x2, y2 + kTickReach);
}

} // namespace detail

} // namespace qm::designs
