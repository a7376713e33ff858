// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/PictureButton.h"

#include "widgets/Colours.h"

#include <qdrawutil.h>
#include <QMouseEvent>
#include <QPainter>

namespace qm::widgets {

namespace {
// The glyph moves by this much while the button is held down, as a pressed button does.
constexpr int kPressedShift = 1;
constexpr int kBevel = 1;
} // namespace

PictureButton::PictureButton(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::NoFocus);
    // Connected before any user of the button can connect, so clickedWithoutMouse comes before
    // clicked, as a mouse's press does.
    connect(this, &QAbstractButton::clicked, this, &PictureButton::reportClickWithoutMouse);
}

void PictureButton::reportClickWithoutMouse() {
    // The mouse reported its press and release itself. Any other click holds nothing: reported
    // as a press and a release, a held move button would start its motion timer, and how many
    // ticks the release then paid out would depend on how long the first step took (at a 1 ms
    // interval, one tick per millisecond the window system needed to move the overlay).
    if (releasingMouse_)
        return;
    emit clickedWithoutMouse();
}

void PictureButton::setGlyph(const QPixmap& glyph) {
    glyph_ = glyph;
    update();
}

void PictureButton::setColor(Colour c) {
    if (colour_ == c)
        return;
    colour_ = c;
    update();
}

QColor PictureButton::paintedColour() const {
    if (colour_ == colours::buttonFace || colour_ == colours::windowDefault)
        return palette().color(QPalette::Button);
    return toQColor(colour_);
}

QSize PictureButton::sizeHint() const {
    return glyph_.isNull() ? QSize(23, 22) : glyph_.deviceIndependentSize().toSize() + QSize(2, 2);
}

void PictureButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const bool down = isDown();
    qDrawShadePanel(&p, rect(), palette(), down, kBevel, nullptr);
    p.fillRect(rect().adjusted(kBevel, kBevel, -kBevel, -kBevel), paintedColour());
    if (!glyph_.isNull()) {
        const QSize g = glyph_.deviceIndependentSize().toSize();
        QPoint at((width() - g.width()) / 2, (height() - g.height()) / 2);
        if (down)
            at += QPoint(kPressedShift, kPressedShift);
        p.drawPixmap(at, glyph_);
    }
}

void PictureButton::mousePressEvent(QMouseEvent* e) {
    // Every button reports the press; only the left one makes it a click.
    emit mouseDown();
    if (e->button() == Qt::LeftButton)
        QAbstractButton::mousePressEvent(e);
    else
        e->accept();
}

void PictureButton::mouseReleaseEvent(QMouseEvent* e) {
    // Qt hands every release to the widget that got the press, wherever the pointer is now.
    // That is what a held move button needs: whichever button pressed it, letting go stops the
    // motion, and the overlay never keeps running after the user has let go.
    if (e->button() == Qt::LeftButton) {
        releasingMouse_ = true;
        QAbstractButton::mouseReleaseEvent(e);
        releasingMouse_ = false;
    } else {
        e->accept();
    }
    emit mouseUp();
}

} // namespace qm::widgets
