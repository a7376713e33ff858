// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/ReticleModel.h"

#include "designs/Arithmetic.h"

#include <algorithm>

namespace qm {

namespace {
constexpr int kLayoutTimerInterval = 10;
} // namespace

ReticleModel::ReticleModel(QObject* parent) : QObject(parent) {
    Timer1 = new kit::Timer(this);
    Timer1->setInterval(kLayoutTimerInterval);
    connect(Timer1, &kit::Timer::timeout, this, &ReticleModel::Timer1Timer);
    Timer1->setEnabled(true);
}

ReticleModel::~ReticleModel() {
    // No tick may arrive while the rest is torn down.
    delete Timer1;
    Timer1 = nullptr;
}

Colour ReticleModel::penColour(Pen p) const {
    switch (p) {
    case Pen::Frame:
        return framePen_;
    case Pen::Hatch:
        return hatchPen_;
    case Pen::Outer:
        return outerPen_;
    case Pen::Inner:
    case Pen::Circles:
        return innerPen_;
    }
    return clNone;
}

void ReticleModel::ClearDecks() {
    emit decksCleared();
}

void ReticleModel::setReticleType(std::string_view name) {
    reticleType_ = name;
    emit repaintRequested();
}

void ReticleModel::chooseDesign(std::string_view name) {
    ClearDecks();
    setReticleType(name);
}

void ReticleModel::setCentralCircle(bool on) {
    centralCircle_ = on;
    emit repaintRequested();
}

void ReticleModel::setColour(Colour c) {
    // The shapes repaint their own areas; lines elsewhere take the colour at the next paint.
    setPenColour(Pen::Frame, c);
    setPenColour(Pen::Hatch, c);
    reticleColour_ = c;
    setPenColour(Pen::Outer, c);
    setPenColour(Pen::Inner, c);
}

void ReticleModel::setPenColour(Pen p, Colour c) {
    switch (p) {
    case Pen::Frame:
        framePen_ = c;
        break;
    case Pen::Hatch:
        hatchPen_ = c;
        break;
    case Pen::Outer:
        outerPen_ = c;
        break;
    case Pen::Inner:
        innerPen_ = c;
        break;
    case Pen::Circles:
        outerPen_ = innerPen_ = c;
        break;
    }
    emit penChanged(p);
}

void ReticleModel::setReticleColour(Colour c) {
    reticleColour_ = c;
}

// The frame and the painted lines share one pen width: the painter draws with LineWidth.
void ReticleModel::setLineWidth(int n) {
    lineWidth_ = n;
    emit penChanged(Pen::Frame);
    emit repaintRequested();
}

// The circle pen width lives only in the circles' pens; visible circles redraw themselves.
void ReticleModel::setCirclePenWidth(int n) {
    circleWidth_ = n;
    emit penChanged(Pen::Circles);
}

void ReticleModel::setVisible(bool on) {
    visible_ = on;
    emit visibleChanged(on);
}

void ReticleModel::setStayOnTop(bool on) {
    stayOnTop_ = on;
    emit stayOnTopChanged(on);
}

void ReticleModel::setFrameLeft(int v) {
    if (frame_.left == v)
        return;
    frame_.left = v;
    emit frameChanged();
}

void ReticleModel::setFrameTop(int v) {
    if (frame_.top == v)
        return;
    frame_.top = v;
    emit frameChanged();
}

void ReticleModel::setFrameWidth(int v) {
    v = std::max(0, v);
    if (frame_.width == v)
        return;
    frame_.width = v;
    emit frameChanged();
}

void ReticleModel::setFrameHeight(int v) {
    v = std::max(0, v);
    if (frame_.height == v)
        return;
    frame_.height = v;
    emit frameChanged();
}

void ReticleModel::setFrameBounds(int left, int top, int width, int height) {
    const designs::Frame f{left, top, std::max(0, width), std::max(0, height)};
    if (f == frame_)
        return;
    frame_ = f;
    emit frameChanged();
}

void ReticleModel::setArea(int width, int height) {
    areaWidth_ = width;
    areaHeight_ = height;
}

void ReticleModel::centreFrame() {
    setFrameTop(arith::centred(areaHeight_, frame_.height));
    setFrameLeft(arith::centred(areaWidth_, frame_.width));
}

void ReticleModel::resizeEdge(Edge edge, int step, int grow) {
    if (step == 1)
        halfPixelToggle_ = !halfPixelToggle_;
    const int shift = step == 1 && halfPixelToggle_ ? 1 : arith::div(step, 2);
    // The size may clamp at 0, but the edge shifts regardless: a second shrink at 0 keeps
    // moving the frame by half a step.
    if (edge == Edge::Height) {
        setFrameHeight(frame_.height + grow * step);
        setFrameTop(frame_.top - grow * shift);
    } else {
        setFrameWidth(frame_.width + grow * step);
        setFrameLeft(frame_.left - grow * shift);
    }
    // A following rescale starts from what the user just made.
    captureBase();
}

void ReticleModel::captureBase() {
    baseHeight_ = frame_.height;
    baseWidth_ = frame_.width;
}

bool ReticleModel::rescale(int p) {
    // A zero base height gives no scale factor: the frame keeps its bounds.
    if (baseHeight_ == 0)
        return false;
    setFrameHeight(p);
    setFrameWidth(arith::scaledWidth(baseWidth_, baseHeight_, p));
    centreFrame();
    return true;
}

void ReticleModel::startMoving(move::Direction direction) {
    moveDirection_ = direction;
    // Enabling an already running timer leaves its period alone.
    Timer1->setEnabled(true);
    Timer1Timer();
}

void ReticleModel::stopMoving() {
    Timer1->setEnabled(false);
}

// QTimer restarts its period on every setInterval, even to the same value; only a real change
// of speed may do that.
void ReticleModel::setMotionInterval(int ms) {
    if (Timer1->interval() != ms)
        Timer1->setInterval(ms);
}

void ReticleModel::Timer1Timer() {
    // The step asks for no repaint: the whole reticle moves with its window.
    switch (moveDirection_) {
    case move::Up:
        emit nudged(0, -1);
        break;
    case move::Left:
        emit nudged(-1, 0);
        break;
    case move::Right:
        emit nudged(1, 0);
        break;
    case move::Down:
        emit nudged(0, 1);
        break;
    default:
        break;
    }
}

} // namespace qm
