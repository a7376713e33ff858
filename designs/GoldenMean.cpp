// SPDX-License-Identifier: GPL-3.0-or-later
#include "designs/DesignSteps.h"

// The golden-mean designs fit a golden rectangle against one edge of the frame, mark its first
// square and the next two squares of its subdivision, and hatch the rest of the frame. Each size
// is derived from the integer already rounded before it (S3 = R(S2 / phi), not H / phi^3), and
// the strokes and hatch bounds are kept exactly as drawn, one-pixel quirks included: the left and
// right variants are not exact mirror images of each other.

namespace qm::designs::detail {

namespace {

// A negative size (the frame narrower than the golden rectangle needs) is left to the shape,
// which draws it as 0.
void placeHatch(Scene& scene, int left, int width, int top, int height) {
    showShape(scene, ShapeRole::Hatch, {left, top, width, height});
}

// The three squares; g is the golden rectangle's long side, used only in the wide or tall case.
struct Squares {
    int g = 0;
    int s1 = 0;
    int s2 = 0;
    int s3 = 0;
};

// Wide or tall case: the golden rectangle takes the whole of the shorter side.
Squares fromShortSide(int side) {
    Squares s;
    s.g = arith::roundTimesPhi(side);
    s.s1 = side;
    // From the side itself, not g - side; the two agree for every side a screen can hold.
    s.s2 = arith::roundDivPhi(side);
    s.s3 = arith::roundDivPhi(s.s2);
    return s;
}

// Narrow or short case: the golden rectangle takes the whole of the longer side.
Squares fromLongSide(int side) {
    Squares s;
    s.s1 = arith::roundDivPhi(side);
    s.s2 = arith::roundDivPhi(s.s1);
    s.s3 = arith::roundDivPhi(s.s2);
    return s;
}

} // namespace

void drawGoldenMeanLeft(const Frame& f, Scene& scene) {
    const int L = f.left;
    const int T = f.top;
    const int W = f.width;
    const int H = f.height;
    // Equality counts as wide.
    if (arith::atLeastTimesPhi(W, H)) {
        const Squares s = fromShortSide(H);
        stroke(scene, L + H, T, L + H, T + H - 1);
        stroke(scene, L + s.g, T, L + s.g, T + H - 1);
        stroke(scene, L + H, T + s.s2, L + H + s.s2, T + s.s2);
        stroke(scene, L + H + s.s2 - s.s3, T + s.s2, L + H + s.s2 - s.s3, T + H - 1);
        placeHatch(scene, L + s.g + 1, W - s.g - 1, T + 1, H - 2);
    } else {
        const Squares s = fromLongSide(W);
        stroke(scene, L + s.s1, T, L + s.s1, T + s.s1);
        stroke(scene, L, T + s.s1, L + W - 1, T + s.s1);
        stroke(scene, L + s.s1, T + s.s2, L + W - 1, T + s.s2);
        stroke(scene, L + W - s.s3, T + s.s2, L + W - s.s3, T + s.s1 - 1);
        // H - S1, not H - S1 - 1: the hatch's last row is one below the frame's.
        placeHatch(scene, L + 1, W - 2, T + s.s1 + 1, H - s.s1);
    }
}

void drawGoldenMeanRight(const Frame& f, Scene& scene) {
    const int L = f.left;
    const int T = f.top;
    const int W = f.width;
    const int H = f.height;
    if (arith::atLeastTimesPhi(W, H)) {
        const Squares s = fromShortSide(H);
        stroke(scene, L + W - H, T, L + W - H, T + H - 1);
        // Runs to T + H, one row further than its counterpart in the left variant.
        stroke(scene, L + W - s.g, T, L + W - s.g, T + H);
        // The second square's edge sits on row S2 - 1 while the third square starts on row S2.
        stroke(scene, L + W - s.g, T + s.s2 - 1, L + W - H, T + s.s2 - 1);
        stroke(scene, L + W - s.g + s.s3, T + s.s2, L + W - s.g + s.s3, T + H - 1);
        placeHatch(scene, L + 1, W - s.g - 1, T + 1, H - 2);
    } else {
        const Squares s = fromLongSide(W);
        stroke(scene, L + W - s.s1, T, L + W - s.s1, T + s.s1);
        stroke(scene, L, T + s.s1, L + W - 1, T + s.s1);
        stroke(scene, L, T + s.s2 - 1, L + W - s.s1, T + s.s2 - 1);
        stroke(scene, L + s.s3, T + s.s2, L + s.s3, T + s.s1 - 1);
        placeHatch(scene, L + 1, W - 2, T + s.s1 + 1, H - s.s1 - 1);
    }
}

void drawGoldenMeanTop(const Frame& f, Scene& scene) {
    const int L = f.left;
    const int T = f.top;
    const int W = f.width;
    const int H = f.height;
    if (arith::atLeastTimesPhi(H, W)) {
        const Squares s = fromShortSide(W);
        stroke(scene, L, T + W, L + W - 1, T + W);
        stroke(scene, L, T + s.g, L + W - 1, T + s.g);
        stroke(scene, L + s.s2, T + W, L + s.s2, T + s.g);
        stroke(scene, L + s.s2, T + s.g - s.s3, L + W - 1, T + s.g - s.s3);
        placeHatch(scene, L, W - 1, T + s.g + 1, H - s.g - 1);
    } else {
        const Squares s = fromLongSide(H);
        stroke(scene, L + s.s1, T, L + s.s1, T + H - 1);
        stroke(scene, L, T + s.s1, L + s.s1, T + s.s1);
        stroke(scene, L + s.s2, T + s.s1, L + s.s2, T + H - 1);
        stroke(scene, L + s.s2, T + H - s.s3, L + s.s1 - 1, T + H - s.s3);
        // Starts on the golden rectangle's right edge, not one column past it.
        placeHatch(scene, L + s.s1, W - s.s1 - 1, T + 1, H - 2);
    }
}

void drawGoldenMeanBottom(const Frame& f, Scene& scene) {
    const int L = f.left;
    const int T = f.top;
    const int W = f.width;
    const int H = f.height;
    // The two cases turn opposite ways: the second square is at the right end of the strip when
    // tall and at the left end when short.
    if (arith::atLeastTimesPhi(H, W)) {
        const Squares s = fromShortSide(W);
        stroke(scene, L, T + H - W, L + W - 1, T + H - W);
        stroke(scene, L, T + H - s.g, L + W - 1, T + H - s.g);
        stroke(scene, L + W - s.s2, T + H - s.g, L + W - s.s2, T + H - W);
        stroke(scene, L, T + H - s.g + s.s3, L + s.s3, T + H - s.g + s.s3);
        placeHatch(scene, L, W - 1, T + 1, H - s.g - 1);
    } else {
        const Squares s = fromLongSide(H);
        stroke(scene, L, T + H - s.s1, L + s.s1, T + H - s.s1);
        stroke(scene, L + s.s1, T, L + s.s1, T + H - 1);
        stroke(scene, L + s.s2, T, L + s.s2, T + H - s.s1);
        stroke(scene, L + s.s2, T + s.s3, L + s.s1, T + s.s3);
        placeHatch(scene, L + s.s1, W - s.s1 - 1, T + 1, H - 2);
    }
}

} // namespace qm::designs::detail
