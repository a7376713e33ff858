// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A flat picture button that never takes the keyboard focus and reports the raw mouse press and
// release besides the click. A press of any mouse button captures the mouse for the button, so
// the release reaches the button wherever the pointer went. A click that comes without the mouse
// (an assistive tool's "Press", or click() from code) holds nothing down, so it is reported as a
// click of its own: a control that acts on the press acts on it too, and one that acts while the
// button is held acts once.

#include "designs/Colour.h"

#include <QAbstractButton>
#include <QPixmap>

namespace qm::colours {
// The system's button-face colour; resolved from the palette when painted.
inline constexpr Colour buttonFace = 0x8000000F;
} // namespace qm::colours

namespace qm::widgets {

class PictureButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit PictureButton(QWidget* parent = nullptr);

    // The picture drawn centred on the button.
    void setGlyph(const QPixmap& glyph);
    const QPixmap& glyph() const { return glyph_; }

    // Background colour: colours::buttonFace (the start value), colours::windowDefault, or a
    // 0x00BBGGRR colour.
    void setColor(Colour c);
    Colour color() const { return colour_; }
    // The colour actually painted for the current setting.
    QColor paintedColour() const;

    QSize sizeHint() const override;

signals:
    // Any mouse button went down on the button.
    void mouseDown();
    // The mouse button pressed on the button was released, wherever the pointer is.
    void mouseUp();
    // A click came without the mouse: no mouseDown or mouseUp comes with it, since nothing was
    // held (clicked() follows, as for every click).
    void clickedWithoutMouse();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void reportClickWithoutMouse();

    QPixmap glyph_;
    Colour colour_ = colours::buttonFace;
    bool releasingMouse_ = false; // the click being raised is the mouse's own
};

} // namespace qm::widgets
