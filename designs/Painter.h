// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The reticle painter: turns the reticle frame and the settings into pen strokes on a canvas and
// into placements of the overlay's shapes. It knows nothing of widgets; the overlay hands it a
// canvas and its shapes through the two small interfaces below.

#include "designs/Colour.h"

#include <string_view>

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
    ShapeHandle& blankCentre; // shpblankCentre
    ShapeHandle& outer;       // shpOuter
    ShapeHandle& centre;      // shpCentre
    ShapeHandle& hatch;       // Shape4
    ShapeHandle& inner;       // shpInner
};

// Everything a paint reads, taken afresh for every paint.
struct PaintInputs {
    std::string_view reticleType; // compared by exact, case-sensitive equality
    Colour reticleColour = clRed;
    int lineWidth = 2;
    bool centralCircle = false;
    Frame frame;
    Colour background = clNone; // the paint box's colour
};

// Paints one complete frame: clears, sets the pen, draws the design named by reticleType and
// re-centres the blank centre.
void paintReticle(const PaintInputs& in, Canvas& canvas, Shapes& shapes);

// Sizes, centres and shows the central circle of the cross designs while it is switched on.
void placeCentralCircle(const PaintInputs& in, ShapeHandle& centre);

// The design names reticleType takes.
namespace design {
inline constexpr std::string_view Default = "Default";
inline constexpr std::string_view SimpleCross = "SimpleCross";
inline constexpr std::string_view DiagonalCross = "DiagonalCross";
inline constexpr std::string_view ThirdsHorizontal = "ThirdsHorizontal";
inline constexpr std::string_view ThirdsVertical = "ThirdsVertical";
inline constexpr std::string_view ThirdsBoth = "ThirdsBoth";
inline constexpr std::string_view GoldenMeanLeft = "GoldenMeanLeft";
inline constexpr std::string_view GoldenMeanRight = "GoldenMeanRight";
inline constexpr std::string_view GoldenMeanTop = "GoldenMeanTop";
inline constexpr std::string_view GoldenMeanBottom = "GoldenMeanBottom";
} // namespace design

// The ten design names, in the order of the Type menu.
inline constexpr std::string_view kDesignNames[] = {
    design::Default,          design::SimpleCross,     design::DiagonalCross,
    design::ThirdsHorizontal, design::ThirdsVertical,  design::ThirdsBoth,
    design::GoldenMeanLeft,   design::GoldenMeanRight, design::GoldenMeanTop,
    design::GoldenMeanBottom};

} // namespace qm::designs
