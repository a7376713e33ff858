// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The painter's canvas over a QPainter on the overlay's scene image. Coordinates are device
// pixels; lines are drawn without antialiasing so that no pixel is blended into a near-white
// that the colour key would show as an opaque fringe.

#include "widgets/Colours.h"
#include "designs/Painter.h"

#include <QPainter>

namespace qm {

class SceneCanvas final : public designs::Canvas {
public:
    SceneCanvas(QPainter& p, const QRect& area) : p_(p), area_(area) {
        p_.setRenderHint(QPainter::Antialiasing, false);
    }
    void fillBackground() override { p_.fillRect(area_, widgets::toQColor(brush_)); }
    void setBrushColour(Colour c) override { brush_ = c; }
    void setPenColour(Colour c) override { penColour_ = c; }
    void setPenWidth(int w) override { penWidth_ = w; }
    void moveTo(int x, int y) override { pos_ = QPoint(x, y); }
    void lineTo(int x, int y) override {
        QPen pen(widgets::toQColor(penColour_), penWidth_ < 1 ? 1 : penWidth_, Qt::SolidLine,
                 Qt::SquareCap, Qt::MiterJoin);
        pen.setCosmetic(penWidth_ <= 1);
        p_.setPen(pen);
        const QPoint to(x, y);
        p_.drawLine(pos_, to);
        pos_ = to;
    }

private:
    QPainter& p_;
    QRect area_;
    Colour brush_ = colours::seeThrough;
    Colour penColour_ = colours::black;
    int penWidth_ = 1;
    QPoint pos_;
};

// Lets the painter place a shape control through the geometry library's interface.
class ShapeAdapter final : public designs::ShapeHandle {
public:
    explicit ShapeAdapter(widgets::ShapeControl& s) : s_(s) {}
    void setLeft(int v) override { s_.setLeft(v); }
    void setTop(int v) override { s_.setTop(v); }
    void setWidth(int v) override { s_.setWidth(v); }
    void setHeight(int v) override { s_.setHeight(v); }
    int width() const override { return s_.width(); }
    int height() const override { return s_.height(); }
    void show() override { s_.show(); }
    void setPenColour(Colour c) override { s_.setPenColour(c); }

private:
    widgets::ShapeControl& s_;
};

} // namespace qm
