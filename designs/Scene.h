// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the painter makes of one frame of the reticle: plain values, no drawing and no shapes.
// The overlay clears to the background, draws every stroke with the one pen and puts its shapes
// where the placements say; the colour key is read from the result.

#include "designs/Colour.h"

#include <optional>
#include <vector>

namespace qm::designs {

// A straight line from (x1, y1) to (x2, y2), both ends drawn, in overlay (device) pixels.
struct Stroke {
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    friend bool operator==(const Stroke&, const Stroke&) = default;
};

// A rectangle in overlay pixels as a design computes it. A design may compute a negative width
// or height where the frame is too small for it; a shape draws that as 0.
struct Bounds {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Bounds&, const Bounds&) = default;
};

struct Size {
    int width = 0;
    int height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// The overlay's shapes that designs place, by their role. The frame is not among them: it is the
// model's, and no design moves it.
enum class ShapeRole { BlankCentre, OuterCircle, CentralCircle, Hatch, InnerCircle };

// Where a design puts one shape. A shape without a placement in a scene keeps its place,
// visibility and pen from before.
struct ShapePlacement {
    ShapeRole shape = ShapeRole::BlankCentre;
    Bounds bounds;
    // Whether the design shows the shape; otherwise the shape stays shown or hidden as it was.
    bool show = false;
    // The pen colour the design gives the shape, where it gives one.
    std::optional<Colour> penColour;
    friend bool operator==(const ShapePlacement&, const ShapePlacement&) = default;
};

// One frame of the reticle.
struct Scene {
    // The colour everything is cleared to before the strokes are drawn.
    Colour background = colours::seeThrough;
    // The pen of every stroke.
    Colour penColour = colours::red;
    int penWidth = 2;
    // In the order they are drawn.
    std::vector<Stroke> strokes;
    std::vector<ShapePlacement> placements;

    // The placement of a shape in this scene; nullptr where the scene leaves the shape alone.
    const ShapePlacement* placementOf(ShapeRole shape) const {
        for (const ShapePlacement& p : placements)
            if (p.shape == shape)
                return &p;
        return nullptr;
    }
};

} // namespace qm::designs
