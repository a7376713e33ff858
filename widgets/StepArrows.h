// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A pair of small arrow buttons (left "previous", right "next") whose click names the arrow.
// A click comes on every press, even at a limit; holding an arrow repeats the click while the
// pointer stays on it: the first repeat 300 ms after the press, each later one 25 ms sooner,
// down to one every 100 ms. A click that comes without the mouse (an assistive tool's "Press",
// or click() from code) clicks the arrow once.

#include <QAbstractButton>
#include <QTimer>
#include <QWidget>

namespace qm::widgets {

// Repeat timing of a held arrow, in milliseconds.
namespace updown_timing {
inline constexpr int kFirstRepeat = 300;
inline constexpr int kShortenBy = 25;
inline constexpr int kFastestRepeat = 100;
} // namespace updown_timing

// One arrow of an StepArrows.
class StepArrow : public QAbstractButton {
    Q_OBJECT
public:
    StepArrow(int step, QWidget* parent);
    int step() const { return step_; }

signals:
    // A press, a repeat while held and under the pointer, or a click without the mouse.
    void arrowClicked(int step);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void repeat();

    int step_;
    QTimer repeat_;
    int nextDelay_ = updown_timing::kFirstRepeat;
    bool pointerOn_ = false;
};

class StepArrows : public QWidget {
    Q_OBJECT
public:
    explicit StepArrows(QWidget* parent = nullptr);

    StepArrow* prevArrow() const { return prev_; }
    StepArrow* nextArrow() const { return next_; }

signals:
    // An arrow was pressed (or repeated); Left and Right keys act as the arrows.
    void clicked(int step);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    StepArrow* prev_;
    StepArrow* next_;
};

} // namespace qm::widgets
