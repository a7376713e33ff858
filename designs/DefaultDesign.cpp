// SPDX-License-Identifier: GPL-3.0-or-later
#include "designs/DesignSteps.h"

namespace qm::designs::detail {

namespace {

// A circle of the given held size, centred on (cx, cy).
Bounds centredCircle(int width, int height, int cx, int cy) {
    return {cx - halfRounded(width), cy - halfRounded(height), width, height};
}

} // namespace

void drawDefault(const PaintInputs& in, Scene& scene) {
    const Frame& f = in.frame;
    const int L = f.left;
    const int T = f.top;
    const int W = f.width;
    const int H = f.height;
    const int cx = centreX(f);
    const int cy = centreY(f);

    // The outer circle spans 90 % of the shorter side; the other side is a copy of the one that
    // decides.
    const int outerDiameter = held(int(arith::roundRatio(9 * std::int64_t(W > H ? H : W), 10)));
    const Bounds outer = centredCircle(outerDiameter, outerDiameter, cx, cy);
    const int innerDiameter = held(arith::div(outerDiameter, 2));
    const Bounds inner = centredCircle(innerDiameter, innerDiameter, cx, cy);

    // Inner ticks halfway between centre and inner circle (Do / 8), outer ticks halfway between
    // the circles (3 Do / 8). Both quotients are exact before rounding.
    const int nearOffset = int(arith::roundRatio(std::int64_t(outerDiameter), 8));
    const int farOffset = int(arith::roundRatio(3 * std::int64_t(outerDiameter), 8));

    stroke(scene, cx, T, cx, T + H - 1);
    stroke(scene, L, cy, L + W - 1, cy);
    stroke(scene, cx - kTickReach, cy - farOffset, cx + kTickReach, cy - farOffset);
    stroke(scene, cx - kTickReach, cy - nearOffset, cx + kTickReach, cy - nearOffset);
    stroke(scene, cx - kTickReach, cy + nearOffset, cx + kTickReach, cy + nearOffset);
    stroke(scene, cx - kTickReach, cy + farOffset, cx + kTickReach, cy + farOffset);
    stroke(scene, cx - farOffset, cy - kTickReach, cx - farOffset, cy + kTickReach);
    stroke(scene, cx - nearOffset, cy - kTickReach, cx - nearOffset, cy + kTickReach);
    stroke(scene, cx + nearOffset, cy - kTickReach, cx + nearOffset, cy + kTickReach);
    stroke(scene, cx + farOffset, cy - kTickReach, cx + farOffset, cy + kTickReach);

    showShape(scene, ShapeRole::OuterCircle, outer);
    showShape(scene, ShapeRole::InnerCircle, inner);
    showBlankCentre(scene);
}

} // namespace qm::designs::detail
