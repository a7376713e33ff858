// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/UpDown.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

#include <algorithm>

namespace qm::kit {

namespace {
// Margin between an arrow's bevel and the arrow it shows.
constexpr int kArrowInset = 3;
} // namespace

UpDownArrow::UpDownArrow(UpDownButton which, QWidget* parent)
    : QAbstractButton(parent), which_(which) {
    setFocusPolicy(Qt::NoFocus);
    repeat_.setSingleShot(true);
    // A coarse timer may fire up to 5% early; the repeat times are minimums.
    repeat_.setTimerType(Qt::PreciseTimer);
    connect(&repeat_, &QTimer::timeout, this, &UpDownArrow::repeat);
}

void UpDownArrow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QStyleOptionButton button;
    button.initFrom(this);
    button.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &button, &p, this);
    QStyleOption arrow;
    arrow.initFrom(this);
    arrow.rect = rect().adjusted(kArrowInset, kArrowInset, -kArrowInset, -kArrowInset);
    style()->drawPrimitive(which_ == UpDownButton::btPrev ? QStyle::PE_IndicatorArrowLeft
                                                          : QStyle::PE_IndicatorArrowRight,
                           &arrow, &p, this);
}

void UpDownArrow::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    setDown(true);
    pointerOn_ = true;
    nextDelay_ = updown_timing::kFirstRepeat;
    repeat_.start(nextDelay_);
    emit arrowClicked(which_);
}

void UpDownArrow::mouseMoveEvent(QMouseEvent* e) {
    // Qt sends moves to the pressed widget while the button is held (implicit grab).
    pointerOn_ = rect().contains(e->position().toPoint());
    setDown(pointerOn_ && repeat_.isActive());
}

void UpDownArrow::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    repeat_.stop();
    setDown(false);
}

void UpDownArrow::repeat() {
    nextDelay_ = std::max(updown_timing::kFastestRepeat, nextDelay_ - updown_timing::kShortenBy);
    repeat_.start(nextDelay_);
    // While held the arrow keeps its timing, but clicks only with the pointer on it.
    if (pointerOn_)
        emit arrowClicked(which_);
}

UpDown::UpDown(QWidget* parent)
    : QWidget(parent), prev_(new UpDownArrow(UpDownButton::btPrev, this)),
      next_(new UpDownArrow(UpDownButton::btNext, this)) {
    setFocusPolicy(Qt::TabFocus);
    connect(prev_, &UpDownArrow::arrowClicked, this, &UpDown::clicked);
    connect(next_, &UpDownArrow::arrowClicked, this, &UpDown::clicked);
}

void UpDown::resizeEvent(QResizeEvent*) {
    // Two arrows side by side, previous at the left; an odd pixel goes to the right arrow.
    const int half = width() / 2;
    prev_->setGeometry(0, 0, half, height());
    next_->setGeometry(half, 0, width() - half, height());
}

void UpDown::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down:
        emit clicked(UpDownButton::btPrev);
        break;
    case Qt::Key_Right:
    case Qt::Key_Up:
        emit clicked(UpDownButton::btNext);
        break;
    default:
        QWidget::keyPressEvent(e);
    }
}

} // namespace qm::kit
