// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The reticle painter: a function from the reticle frame and the settings to a scene of strokes
// and shape placements (designs/Scene.h). It draws nothing and holds nothing; the overlay paints
// the scene.

#include "designs/Colour.h"
#include "designs/Designs.h"
#include "designs/Scene.h"

#include <optional>

namespace qm::designs {

// The reticle frame's bounds in overlay pixels (device pixels). Width and height are >= 0.
using Frame = Bounds;

// The side of the blank centre, the see-through square over the middle of the crosses.
inline constexpr int kBlankCentreSide = 20;

// Everything a paint reads, taken afresh for every paint.
struct PaintInputs {
    Design design = Design::None;
    Colour reticleColour = colours::red;
    int lineWidth = 2;
    bool centralCircle = false;
    Frame frame;
    Colour background = colours::seeThrough; // the colour the scene is cleared to
    // The blank centre's size, which the painter keeps: it only centres the shape.
    Size blankCentre{kBlankCentreSide, kBlankCentreSide};
};

// One complete frame: the background, the pen, the chosen design's strokes and placements, and
// the blank centre put on the frame's centre.
Scene reticleScene(const PaintInputs& in);

// The central circle of the cross designs while it is switched on: a quarter of the shorter side,
// centred, shown, in the reticle colour. Nothing while it is off.
std::optional<ShapePlacement> centralCirclePlacement(const PaintInputs& in);

} // namespace qm::designs
