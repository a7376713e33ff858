// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/ArrowPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace qm::widgets {

namespace {

// Shape of every picture, in picture pixels.
namespace pic {
constexpr qreal kCornerRadius = 5.0;
constexpr qreal kInset = 0.5; // keeps the antialiased edge inside the picture
// The arrow, drawn pointing up around the picture's centre and turned for other directions.
constexpr qreal kHeadHalfWidth = 8.0;
constexpr qreal kHeadTop = -9.0;  // tip, relative to the centre
constexpr qreal kHeadBase = -1.0; // where the head meets the shaft
constexpr qreal kShaftHalfWidth = 3.0;
constexpr qreal kShaftFoot = 9.0;
} // namespace pic

// Colours of the rounded square.
const QColor kMoveFace(0, 0, 0);
const QColor kResizeTop(0, 160, 0);     // green
const QColor kResizeFoot(154, 205, 50); // yellow-green
const QColor kArrow(255, 255, 255);

qreal rotationFor(ArrowDirection d) {
    switch (d) {
    case ArrowDirection::Up:
        return 0;
    case ArrowDirection::Right:
        return 90;
    case ArrowDirection::Down:
        return 180;
    case ArrowDirection::Left:
        return 270;
    }
    return 0;
}

} // namespace

QImage arrowPicture(ArrowStyle style, ArrowDirection direction) {
    const int side = kArrowPictureSide;
    QImage img(side, side, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    const QRectF square(pic::kInset, pic::kInset, side - 2 * pic::kInset, side - 2 * pic::kInset);
    if (style == ArrowStyle::Move) {
        p.setBrush(kMoveFace);
    } else {
        QLinearGradient shade(square.topLeft(), square.bottomLeft());
        shade.setColorAt(0, kResizeTop);
        shade.setColorAt(1, kResizeFoot);
        p.setBrush(shade);
    }
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(square, pic::kCornerRadius, pic::kCornerRadius);

    const QPolygonF up{{0, pic::kHeadTop},
                       {pic::kHeadHalfWidth, pic::kHeadBase},
                       {pic::kShaftHalfWidth, pic::kHeadBase},
                       {pic::kShaftHalfWidth, pic::kShaftFoot},
                       {-pic::kShaftHalfWidth, pic::kShaftFoot},
                       {-pic::kShaftHalfWidth, pic::kHeadBase},
                       {-pic::kHeadHalfWidth, pic::kHeadBase}};
    p.translate(side / 2.0, side / 2.0);
    p.rotate(rotationFor(direction));
    p.setBrush(kArrow);
    p.drawPolygon(up);
    return img;
}

} // namespace qm::widgets
