// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/StepArrows.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

#include <algorithm>

namespace qm::widgets {

namespace {
// Margin between an arrow's bevel and the arrow it shows.
constexpr int kArrowInset = 3;
} // namespace

StepArrow::StepArrow(int step, QWidget* parent) : QAbstractButton(parent), step_(step) {
    setFocusPolicy(Qt::NoFocus);
    repeat_.setSingleShot(true);
    // A coarse timer may fire up to 5% early; the repeat times are minimums.
    repeat_.setTimerType(Qt::PreciseTimer);
    connect(&repeat_, &QTimer::timeout, this, &StepArrow::repeat);
    // The mouse handlers below never hand the press or release to the button, so Qt's
    // clicked() comes only from a click without the mouse: the arrow's one click.
    connect(this, &QAbstractButton::clicked, this, [this] { emit arrowClicked(step_); });
}

void StepArrow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QStyleOptionButton button;
    button.initFrom(this);
    button.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &button, &p, this);
    QStyleOption arrow;
    arrow.initFrom(this);
    arrow.rect = rect().adjusted(kArrowInset, kArrowInset, -kArrowInset, -kArrowInset);
    style()->drawPrimitive(step_ < 0 ? QStyle::PE_IndicatorArrowLeft
                                     : QStyle::PE_IndicatorArrowRight,
                           &arrow, &p, this);
}

void StepArrow::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    setDown(true);
    pointerOn_ = true;
    nextDelay_ = updown_timing::kFirstRepeat;
    repeat_.start(nextDelay_);
    emit arrowClicked(step_);
}

void StepArrow::mouseMoveEvent(QMouseEvent* e) {
    // Qt sends moves to the pressed widget while the button is held (implicit grab).
    pointerOn_ = rect().contains(e->position().toPoint());
    setDown(pointerOn_ && repeat_.isActive());
}

void StepArrow::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    repeat_.stop();
    setDown(false);
}

void StepArrow::repeat() {
    nextDelay_ = std::max(updown_timing::kFastestRepeat, nextDelay_ - updown_timing::kShortenBy);
    repeat_.start(nextDelay_);
    // While held the arrow keeps its timing, but clicks only with the pointer on it.
    if (pointerOn_)
        emit arrowClicked(step_);
}

StepArrows::StepArrows(QWidget* parent)
    : QWidget(parent), prev_(new StepArrow(-1, this)), next_(new StepArrow(+1, this)) {
    setFocusPolicy(Qt::TabFocus);
    connect(prev_, &StepArrow::arrowClicked, this, &StepArrows::clicked);
    connect(next_, &StepArrow::arrowClicked, this, &StepArrows::clicked);
}

void StepArrows::resizeEvent(QResizeEvent*) {
    // Two arrows side by side, previous at the left; an odd pixel goes to the right arrow.
    const int half = width() / 2;
    prev_->setGeometry(0, 0, half, height());
    next_->setGeometry(half, 0, width() - half, height());
}

void StepArrows::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down:
        emit clicked(-1);
        break;
    case Qt::Key_Right:
    case Qt::Key_Up:
        emit clicked(+1);
        break;
    default:
        QWidget::keyPressEvent(e);
    }
}

} // namespace qm::widgets
