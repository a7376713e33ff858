// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/ReticleModel.h"

#include "designs/Arithmetic.h"

#include <algorithm>

namespace qm {

ReticleModel::ReticleModel(QSize area, QObject* parent) : QObject(parent) {
    areaWidth_ = std::max(0, area.width());
    areaHeight_ = std::max(0, area.height());
    // A square half the area's height is the base of rescaling; the rescale control holds at most
    // kRescaleMax, so a taller square starts rescaled to that.
    const int half = arith::div(areaHeight_, 2);
    rescaleBase_ = QSize(half, half);
    const int side = std::min(half, kRescaleMax);
    frame_ = {arith::centred(areaWidth_, side), arith::centred(areaHeight_, side), side, side};

    motionTimer_ = new MotionTimer(this);
    motionTimer_->setInterval(kStartMotionInterval);
    connect(motionTimer_, &MotionTimer::timeout, this, &ReticleModel::step);
    // The timer stays off until a move button is pressed: a tick with no button held moves
    // nothing, and a program left alone should not wake up for nothing.
}

ReticleModel::~ReticleModel() {
    // No tick may arrive while the rest is torn down.
    delete motionTimer_;
    motionTimer_ = nullptr;
}

Colour ReticleModel::penColour(PenRole role) const {
    switch (role) {
    case PenRole::Frame:
        return framePen_;
    case PenRole::Hatch:
        return hatchPen_;
    case PenRole::OuterCircle:
        return outerPen_;
    case PenRole::InnerCircle:
        return innerPen_;
    }
    return colours::seeThrough;
}

void ReticleModel::clearDesignShapes() {
    emit designShapesCleared();
}

void ReticleModel::setDesign(Design design) {
    design_ = design;
    emit repaintRequested();
}

void ReticleModel::chooseDesign(Design design) {
    clearDesignShapes();
    setDesign(design);
}

void ReticleModel::setCentralCircle(bool on) {
    centralCircle_ = on;
    emit repaintRequested();
}

void ReticleModel::setColour(Colour c) {
    // The shapes repaint their own areas; lines elsewhere take the colour at the next paint.
    setPenColour(PenRole::Frame, c);
    setPenColour(PenRole::Hatch, c);
    reticleColour_ = c;
    setPenColour(PenRole::OuterCircle, c);
    setPenColour(PenRole::InnerCircle, c);
}

void ReticleModel::setPenColour(PenRole role, Colour c) {
    switch (role) {
    case PenRole::Frame:
        framePen_ = c;
        break;
    case PenRole::Hatch:
        hatchPen_ = c;
        break;
    case PenRole::OuterCircle:
        outerPen_ = c;
        break;
    case PenRole::InnerCircle:
        innerPen_ = c;
        break;
    }
    emit penColourChanged(role);
}

// The frame and the painted lines share one pen width: the painter draws with linePenWidth.
void ReticleModel::setLinePenWidth(int n) {
    linePenWidth_ = n;
    emit linePenWidthChanged();
    emit repaintRequested();
}

// The circle pen width lives only in the circles' pens; visible circles redraw themselves.
void ReticleModel::setCirclePenWidth(int n) {
    circlePenWidth_ = n;
    emit circlePenWidthChanged();
}

void ReticleModel::setVisible(bool on) {
    visible_ = on;
    emit visibleChanged(on);
}

void ReticleModel::setStayOnTop(bool on) {
    stayOnTop_ = on;
    emit stayOnTopChanged(on);
}

void ReticleModel::setMonitor(const QString& name) {
    if (name == monitor_)
        return;
    monitor_ = name;
    emit monitorChanged(name);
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

void ReticleModel::resizeFrame(Edge edge, int step, int grow) {
    if (step == 1)
        nextStepMovesLeadingEdge_ = !nextStepMovesLeadingEdge_;
    const int shift = step == 1 && nextStepMovesLeadingEdge_ ? 1 : arith::div(step, 2);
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
    captureRescaleBase();
}

void ReticleModel::captureRescaleBase() {
    rescaleBase_ = QSize(frame_.width, frame_.height);
}

bool ReticleModel::rescale(int p) {
    // A zero base height gives no scale factor: the frame keeps its bounds.
    if (rescaleBase_.height() == 0)
        return false;
    setFrameHeight(p);
    setFrameWidth(arith::scaledWidth(rescaleBase_.width(), rescaleBase_.height(), p));
    centreFrame();
    return true;
}

void ReticleModel::startMoving(MoveStep step) {
    moveStep_ = step;
    // The timer runs only while a button is held, so every press starts a full period: a click
    // shorter than one interval moves exactly one pixel. (A second button pressed while one is
    // held finds the timer running and leaves its period alone.)
    motionTimer_->setEnabled(true);
    this->step();
}

void ReticleModel::stopMoving() {
    motionTimer_->setEnabled(false);
}

void ReticleModel::moveOnce(MoveStep step) {
    // Started and stopped around the step, the timer would pay out on the stop every interval
    // the step itself took.
    if (step != moves::none)
        emit nudged(step.dx, step.dy);
}

// A timer restarts its period on every setInterval, even to the same value; only a real change
// of speed may do that.
void ReticleModel::setMotionInterval(int ms) {
    if (motionTimer_->interval() != ms)
        motionTimer_->setInterval(ms);
}

void ReticleModel::step() {
    // The step asks for no repaint: the whole reticle moves with its window.
    if (moveStep_ != moves::none)
        emit nudged(moveStep_.dx, moveStep_.dy);
}

} // namespace qm
