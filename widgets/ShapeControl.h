// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A shape control: a rectangle or circle outlined with a pen and filled with a clear, solid or
// hatched brush, painted by the window that hosts it (above that window's own painting, in
// creation order). It is not a widget: the host paints all shapes into one scene, which is what
// the colour key is computed from.
//
// Setting a bound, the pen, the brush or the visibility to the value it already holds does
// nothing. A real change asks the host to repaint the area the shape covered and now covers, and
// only while the shape is (or was) visible, so painting always comes to rest.

#include "designs/Colour.h"

#include <QRect>

#include <optional>

class QPainter;

namespace qm::widgets {

enum class ShapeKind { Rectangle, Circle };
enum class BrushStyle { Clear, Solid, DiagCross };

// The window that paints shapes; told which area a shape change made stale.
class ShapeHost {
public:
    virtual ~ShapeHost() = default;
    // Asks for a repaint of area (host pixels).
    virtual void shapeAreaChanged(const QRect& area) = 0;
};

class ShapeControl {
public:
    ShapeControl(ShapeHost& host, ShapeKind kind, const QRect& bounds);

    ShapeKind kind() const { return kind_; }
    int left() const { return bounds_.left; }
    int top() const { return bounds_.top; }
    int width() const { return bounds_.width; }
    int height() const { return bounds_.height; }
    // The shape's bounds in host pixels.
    QRect bounds() const { return {bounds_.left, bounds_.top, bounds_.width, bounds_.height}; }

    // Bound setters; a negative width or height is stored as 0.
    void setLeft(int v);
    void setTop(int v);
    void setWidth(int v);
    void setHeight(int v);
    void setBounds(int left, int top, int width, int height);

    Colour penColour() const { return penColour_; }
    int penWidth() const { return penWidth_; }
    Colour brushColour() const { return brushColour_; }
    BrushStyle brushStyle() const { return brushStyle_; }
    bool isVisible() const { return visible_; }

    void setPenColour(Colour c);
    void setPenWidth(int w);
    void setBrushColour(Colour c);
    void setBrushStyle(BrushStyle s);
    void setVisible(bool v);
    void show() { setVisible(true); }
    void hide() { setVisible(false); }

    // Takes the bounds, visibility and pen the host's own scene gives the shape while the host
    // renders that scene: the host paints every shape right after, so nothing is reported to it.
    // A negative width or height is stored as 0; show false leaves the visibility as it is.
    void placeForPaint(int left, int top, int width, int height, bool show,
                       std::optional<Colour> penColour);

    // Paints the shape in host coordinates; does nothing while hidden.
    void paint(QPainter& p) const;

    // The rectangle (shape-relative, right and bottom exclusive) that the outline follows for the
    // given size and pen width: inset by w div 2 at the top-left and (w - 1) div 2 at the
    // bottom-right, never empty.
    static QRect outlineRect(int width, int height, int penWidth);
    // The square (shape-relative) a circle is inscribed in, centred in outlineRect.
    static QRect circleSquare(int width, int height, int penWidth);

private:
    struct Bounds {
        int left, top, width, height;
    };
    void changeBounds(const Bounds& b);
    void repaintArea(const QRect& a);

    ShapeHost& host_;
    ShapeKind kind_;
    Bounds bounds_;
    Colour penColour_ = colours::black;
    int penWidth_ = 1;
    Colour brushColour_ = colours::white;
    BrushStyle brushStyle_ = BrushStyle::Solid;
    bool visible_ = true;
};

} // namespace qm::widgets
