// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A pair of small arrow buttons (left "previous", right "next") whose click names the arrow.
// A click comes on every press, even at a limit; holding an arrow repeats the click while the
// pointer stays on it: the first repeat 300 ms after the press, each later one 25 ms sooner,
// down to one every 100 ms.

#include <QAbstractButton>
#include <QTimer>
#include <QWidget>

namespace qm::kit {

enum class UpDownButton { btNext, btPrev };

// Repeat timing of a held arrow, in milliseconds.
namespace updown_timing {
inline constexpr int kFirstRepeat = 300;
inline constexpr int kShortenBy = 25;
inline constexpr int kFastestRepeat = 100;
} // namespace updown_timing

// One arrow of an UpDown.
class UpDownArrow : public QAbstractButton {
    Q_OBJECT
public:
    UpDownArrow(UpDownButton which, QWidget* parent);
    UpDownButton which() const { return which_; }

signals:
    // A press, or a repeat while held and under the pointer.
    void arrowClicked(UpDownButton which);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void repeat();

    UpDownButton which_;
    QTimer repeat_;
    int nextDelay_ = updown_timing::kFirstRepeat;
    bool pointerOn_ = false;
};

class UpDown : public QWidget {
    Q_OBJECT
public:
    explicit UpDown(QWidget* parent = nullptr);

    UpDownArrow* prevArrow() const { return prev_; }
    UpDownArrow* nextArrow() const { return next_; }

signals:
    // An arrow was pressed (or repeated); Left and Right keys act as the arrows.
    void clicked(UpDownButton button);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    UpDownArrow* prev_;
    UpDownArrow* next_;
};

} // namespace qm::kit
