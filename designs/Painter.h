// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The reticle painter: turns the reticle frame and the settings into pen strokes on a canvas and
// into placements of the overlay's shapes. It knows nothing of widgets; the overlay hands it a
// canvas and its shapes through the two small interfaces below.

#include "designs/Colour.h"
#include "designs/Designs.h"

namespace qm::designs {

// The reticle frame's bounds in overlay pixels (device pixels). Width and height are >= 0.
struct Frame {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Frame&, const Frame&) = default;
};

// The drawing operations the painter uses. Every stroke is one moveTo followed by one lineTo.
class Canvas {
public:
    virtual ~Canvas() = default;
    // Fills the whole canvas with the current brush colour.
    virtual void fillBackground() = 0;
    virtual void setBrushColour(Colour c) = 0;
    virtual void setPenColour(Colour c) = 0;
    virtual void setPenWidth(int w) = 0;
    virtual void moveTo(int x, int y) = 0;
    // Draws from the pen position to (x, y) and leaves the pen there.
    virtual void lineTo(int x, int y) = 0;
};

// One shape control as the painter sees it. Setters store a negative width or height as 0.
class ShapeHandle {
public:
    virtual ~ShapeHandle() = default;
    virtual void setLeft(int v) = 0;
    virtual void setTop(int v) = 0;
    virtual void setWidth(int v) = 0;
    virtual void setHeight(int v) = 0;
    virtual int width() const = 0;
    virtual int height() const = 0;
    // Makes the shape visible (the painter never hides one).
    virtual void show() = 0;
    virtual void setPenColour(Colour c) = 0;
};

// The overlay's shapes that designs place, by their role.
struct Shapes {
    ShapeHandle& blankCentre; // blankCentreShape
    ShapeHandle& outer;       // outerCircleShape
    ShapeHandle& centre;      // centralCircleShape
    ShapeHandle& hatch;       // hatchShape
    ShapeHandle& inner;       // innerCircleShape
};

// Everything a paint reads, taken afresh for every paint.
struct PaintInputs {
    Design design = Design::None;
    Colour reticleColour = colours::red;
    int lineWidth = 2;
    bool centralCircle = false;
    Frame frame;
    Colour background = colours::seeThrough; // the colour the canvas is cleared to
};

// Paints one complete frame: clears, sets the pen, draws the chosen design and re-centres the
// blank centre.
void paintReticle(const PaintInputs& in, Canvas& canvas, Shapes& shapes);

// Sizes, centres and shows the central circle of the cross designs while it is switched on.
void placeCentralCircle(const PaintInputs& in, ShapeHandle& centre);

} // namespace qm::designs
