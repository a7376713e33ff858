// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/ShapeControl.h"

#include "widgets/Colours.h"

#include <QPainter>

#include <algorithm>

namespace qm::widgets {

// Holds one shape's bounds, pen, brush and visibility, and draws them with the painter the caller
// supplies. The setters store a changed value first and then pass the host the stale area, so a
// host that repaints at once already sees the new state. placeForPaint stores its values without
// that report. outlineRect and circleSquare work out the geometry from sizes alone, and paint
// moves the result to the shape's position. The host is kept by reference, so it must outlive the
// shape.
ShapeControl::ShapeControl(ShapeHost& host, ShapeKind kind, const QRect& bounds)
    : host_(host), kind_(kind), bounds_{bounds.x(), bounds.y(), std::max(0, bounds.width()),
                                        std::max(0, bounds.height())} {}

// For width 10 and pen 4, l is 2 and r is 9, so the outline runs through columns 2 to 8; the pen's
// band around it then fills columns 0 to 9.
QRect ShapeControl::outlineRect(int width, int height, int penWidth) {
    const int l = penWidth / 2;
    const int t = penWidth / 2;
    int r = width - (penWidth - 1) / 2;
    int b = height - (penWidth - 1) / 2;
    // An outline never collapses to nothing: a zero-sized shape still draws its pen once.
    if (r <= l)
        r = l + 1;
    if (b <= t)
        b = t + 1;
    // QRect counts both corner points as inside, so the exclusive r and b each give up one.
    return QRect(QPoint(l, t), QPoint(r - 1, b - 1));
}

// For 20 by 11 with pen 1 the square has side 11 and starts at x = 4; the odd spare pixel falls on
// the right.
QRect ShapeControl::circleSquare(int width, int height, int penWidth) {
    const QRect o = outlineRect(width, height, penWidth);
    const int m = std::min(o.width(), o.height());
    return QRect(o.left() + (o.width() - m) / 2, o.top() + (o.height() - m) / 2, m, m);
}

void ShapeControl::repaintArea(const QRect& a) {
    host_.shapeAreaChanged(a);
}

namespace {
// Everything a shape with these bounds and pen can touch, generously: a wide pen on a tiny shape
// reaches past its bounds.
QRect paintedArea(int left, int top, int width, int height, int penWidth) {
    // A pen width below 1 still gets a margin of one pixel, since paint draws such a pen one pixel
    // wide.
    const int m = std::max(penWidth, 1);
    return QRect(left - m, top - m, width + 2 * m + 1, height + 2 * m + 1);
}
} // namespace

void ShapeControl::changeBounds(const Bounds& nb) {
    Bounds b = nb;
    b.width = std::max(0, b.width);
    b.height = std::max(0, b.height);
    // Compared after clamping, so a width of -5 on a shape already 0 wide counts as no change.
    if (b.left == bounds_.left && b.top == bounds_.top && b.width == bounds_.width &&
        b.height == bounds_.height)
        return;
    // Must be taken before bounds_ is overwritten, or the place the shape leaves would keep its
    // old picture.
    const QRect before =
        paintedArea(bounds_.left, bounds_.top, bounds_.width, bounds_.height, penWidth_);
    bounds_ = b;
    if (visible_) {
        repaintArea(before);
        repaintArea(paintedArea(b.left, b.top, b.width, b.height, penWidth_));
    }
}

void ShapeControl::setLeft(int v) {
    changeBounds({v, bounds_.top, bounds_.width, bounds_.height});
}
void ShapeControl::setTop(int v) {
    changeBounds({bounds_.left, v, bounds_.width, bounds_.height});
}
void ShapeControl::setWidth(int v) {
    changeBounds({bounds_.left, bounds_.top, v, bounds_.height});
}
void ShapeControl::setHeight(int v) {
    changeBounds({bounds_.left, bounds_.top, bounds_.width, v});
}
void ShapeControl::setBounds(int left, int top, int width, int height) {
    changeBounds({left, top, width, height});
}

void ShapeControl::placeForPaint(int left, int top, int width, int height, bool show,
                                 std::optional<Colour> penColour) {
    bounds_ = {left, top, std::max(0, width), std::max(0, height)};
    if (show)
        visible_ = true;
    // Without a colour the shape keeps the pen colour it has.
    if (penColour)
        penColour_ = *penColour;
}

void ShapeControl::setPenColour(Colour c) {
    if (c == penColour_)
        return;
    penColour_ = c;
    if (visible_)
        repaintArea(
            paintedArea(bounds_.left, bounds_.top, bounds_.width, bounds_.height, penWidth_));
}

void ShapeControl::setPenWidth(int w) {
    if (w == penWidth_)
        return;
    // The wider of the two pens sets the area, so going from 5 to 1 also clears what the wide pen
    // had drawn.
    const int before = penWidth_;
    penWidth_ = w;
    if (visible_)
        repaintArea(paintedArea(bounds_.left, bounds_.top, bounds_.width, bounds_.height,
                                std::max(before, w)));
}

void ShapeControl::setBrushColour(Colour c) {
    if (c == brushColour_)
        return;
    brushColour_ = c;
    // A clear brush paints none of its colour. The new one is still stored, and shows once
    // setBrushStyle picks another style and repaints.
    if (visible_ && brushStyle_ != BrushStyle::Clear)
        repaintArea(
            paintedArea(bounds_.left, bounds_.top, bounds_.width, bounds_.height, penWidth_));
}

void ShapeControl::setBrushStyle(BrushStyle s) {
    if (s == brushStyle_)
        return;
    brushStyle_ = s;
    if (visible_)
        repaintArea(
            paintedArea(bounds_.left, bounds_.top, bounds_.width, bounds_.height, penWidth_));
}

void ShapeControl::setVisible(bool v) {
    if (v == visible_)
        return;
    visible_ = v;
    // Needs no visibility test: hiding must clear the area and showing must fill it.
    repaintArea(paintedArea(bounds_.left, bounds_.top, bounds_.width, bounds_.height, penWidth_));
}

void ShapeControl::paint(QPainter& p) const {
    if (!visible_)
        return;
    const int pw = std::max(penWidth_, 1);
    const QColor pen = toQColor(penColour_);
    const QPoint origin(bounds_.left, bounds_.top);

    // The painter belongs to the caller, so the hint, brush and pen set below are undone by the
    // restore at the end.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);

    if (kind_ == ShapeKind::Rectangle) {
        const QRect o = outlineRect(bounds_.width, bounds_.height, pw).translated(origin);
        if (brushStyle_ != BrushStyle::Clear)
            p.fillRect(o, toBrush(brushColour_, brushStyle_));
        // The pen is centred on the outline: w pixels wide, the extra pixel of an even width on
        // the top-left side. With the inset above this keeps the band inside the bounds.
        const int lo = pw / 2;
        // For left 0, width 10 and pen 4, o spans 2 to 8 and lo is 2, giving x0 = 0 and x1 = 10.
        const int x0 = o.left() - lo, x1 = o.right() - lo + pw; // exclusive
        const int y0 = o.top() - lo, y1 = o.bottom() - lo + pw;
        // The four bands come after the fill because they cover its edge. They overlap at the
        // corners, which leaves no gaps there.
        p.fillRect(QRect(x0, y0, x1 - x0, pw), pen);
        p.fillRect(QRect(x0, o.bottom() - lo, x1 - x0, pw), pen);
        p.fillRect(QRect(x0, y0, pw, y1 - y0), pen);
        p.fillRect(QRect(o.right() - lo, y0, pw, y1 - y0), pen);
    } else {
        const QRect s = circleSquare(bounds_.width, bounds_.height, pw).translated(origin);
        // QPainter's integer ellipse covers one pixel more than its rect in each direction.
        const QRect path(s.left(), s.top(), s.width() - 1, s.height() - 1);
        // Ties the hatch to the painter's origin, so its lines don't move along with the shape.
        p.setBrushOrigin(0, 0);
        p.setBrush(brushStyle_ == BrushStyle::Clear ? QBrush(Qt::NoBrush)
                                                    : toBrush(brushColour_, brushStyle_));
        QPen qpen(pen, pw);
        // A cosmetic pen stays one pixel wide even when the painter is scaled; wider pens scale
        // with the drawing.
        qpen.setCosmetic(pw == 1);
        p.setPen(qpen);
        p.drawEllipse(path);
    }
    p.restore();
}

} // namespace qm::widgets
