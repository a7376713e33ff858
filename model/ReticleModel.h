// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The reticle: which design, its colour and pens, the central circle, the frame the design is
// drawn in, and its motion over the screen. The control panel changes it through the operations
// a user performs; the overlay renders from it and follows what it announces. Nothing is saved
// or loaded: every run starts from the same values.

#include "model/Timer.h"
#include "designs/Colour.h"
#include "designs/Painter.h"

#include <QObject>

#include <string>
#include <string_view>

namespace qm {

// The values MoveDirection holds; any other value moves nothing.
namespace move {
enum Direction : int { None = 0, Up = 1, Left = 2, Right = 3, Down = 4 };
} // namespace move

// Which size of the frame a resize step changes.
enum class Edge { Height, Width };

// The shape pens the reticle's look sets, each announced on its own as it changes.
enum class Pen { Frame, Hatch, Outer, Inner, Circles };

class ReticleModel : public QObject {
    Q_OBJECT
public:
    // Every value at its zero value, as before any window exists; the motion timer is enabled
    // with its layout interval.
    explicit ReticleModel(QObject* parent = nullptr);
    ~ReticleModel() override;

    // --- the reticle's state
    // Name of the current design: one of designs::kDesignNames, compared exactly; empty (the
    // start value) draws no design.
    const std::string& ReticleType() const { return reticleType_; }
    // Colour of the painted lines and of the central circle.
    Colour ReticleColour() const { return reticleColour_; }
    // Pen width of the painted lines and of the frame.
    int LineWidth() const { return lineWidth_; }
    // Whether the cross designs show the central circle.
    bool CentralCircle() const { return centralCircle_; }
    // Pen colour of a shape the look sets (Frame, Hatch, Outer, Inner); the pen width of the
    // circles (Circles).
    Colour penColour(Pen p) const;
    int circlePenWidth() const { return circleWidth_; }
    // The reticle frame, in overlay pixels; width and height never below 0.
    const designs::Frame& frame() const { return frame_; }
    // The area the frame is centred in: the overlay's size.
    int areaWidth() const { return areaWidth_; }
    int areaHeight() const { return areaHeight_; }
    // Direction of the nudge each motion tick applies (a move::Direction, or any other value,
    // which moves nothing). Keeps its value when the motion stops.
    int MoveDirection() const { return moveDirection_; }
    // Flips on every one-pixel resize step: whether that step moves the top (left) edge.
    bool HalfPixelToggle() const { return halfPixelToggle_; }
    // The frame size proportional rescaling starts from.
    int BaseHeight() const { return baseHeight_; }
    int BaseWidth() const { return baseWidth_; }
    // Whether the reticle is to be shown.
    bool visible() const { return visible_; }
    // Whether the reticle's windows keep above all other windows.
    bool stayOnTop() const { return stayOnTop_; }
    // The motion timer: ticks every interval while a move button is held.
    kit::Timer* Timer1 = nullptr;

    // --- designs
    // Hides every shape the designs place (all but the frame), before a design changes.
    void ClearDecks();
    // Sets the design and asks for a repaint.
    void setReticleType(std::string_view name);
    // ClearDecks, then setReticleType: a design chosen from scratch.
    void chooseDesign(std::string_view name);
    // Switches the central circle of the cross designs and asks for a repaint.
    void setCentralCircle(bool on);

    // --- look
    // The colour of the lines, the frame, the hatch and the outer and inner circle, set in
    // that order; the painted lines take it at the next repaint.
    void setColour(Colour c);
    // The pen width of the painted lines and the frame; asks for a repaint.
    void setLineWidth(int n);
    // The pen width of the three circles.
    void setCirclePenWidth(int n);
    // Sets one pen's colour without asking for a repaint (the start look).
    void setPenColour(Pen p, Colour c);
    // The reticle colour alone (the start value).
    void setReticleColour(Colour c);
    // Shows or hides the reticle; showing puts it back in the middle of the screen.
    void setVisible(bool on);
    // Keeps the reticle and the panel above all other windows, or lets them stack normally.
    void setStayOnTop(bool on);

    // --- frame
    void setFrameLeft(int v);
    void setFrameTop(int v);
    void setFrameWidth(int v);
    void setFrameHeight(int v);
    void setFrameBounds(int left, int top, int width, int height);
    // The overlay's size, which the frame is centred in.
    void setArea(int width, int height);
    // Centres the frame in the area, top first; each side is halved on its own.
    void centreFrame();
    // One resize step: the frame's height or width grows (grow +1) or shrinks (-1) by step, and
    // its top or left moves half a step the other way so the frame stays centred; successive
    // one-pixel steps alternate between the two edges. The result becomes the rescale base.
    void resizeEdge(Edge edge, int step, int grow);
    // Takes the frame's size as the base of proportional rescaling.
    void captureBase();
    // Rescales the frame to height p, the width in proportion to the base, centred. Returns
    // false (and changes nothing) when the base height is 0.
    bool rescale(int p);

    // --- motion
    // Sets the direction, lets the motion timer tick and takes the first step at once, so a
    // click shorter than one interval still moves the reticle.
    void startMoving(move::Direction direction);
    // Stops the ticks; the direction keeps its value.
    void stopMoving();
    // Sets the motion timer's interval; the same interval leaves a running period alone.
    void setMotionInterval(int ms);
    // The motion step: one pixel in MoveDirection.
    void Timer1Timer();
    // Sets the direction without moving (tests drive single steps with it).
    void setMoveDirection(int direction) { moveDirection_ = direction; }

signals:
    // The shapes the designs place are to be hidden.
    void decksCleared();
    // Something the painter reads changed: repaint the whole reticle.
    void repaintRequested();
    // A shape's pen changed.
    void penChanged(qm::Pen pen);
    // The frame's bounds changed.
    void frameChanged();
    // The reticle moves by (dx, dy) pixels.
    void nudged(int dx, int dy);
    void visibleChanged(bool on);
    void stayOnTopChanged(bool on);

private:
    std::string reticleType_;
    Colour reticleColour_ = 0;
    int lineWidth_ = 0;
    bool centralCircle_ = false;
    Colour framePen_ = clRed;
    Colour hatchPen_ = clBlack;
    Colour outerPen_ = clRed;
    Colour innerPen_ = clRed;
    int circleWidth_ = 1;
    designs::Frame frame_;
    int areaWidth_ = 0;
    int areaHeight_ = 0;
    int moveDirection_ = move::None;
    bool halfPixelToggle_ = false;
    int baseHeight_ = 0;
    int baseWidth_ = 0;
    bool visible_ = true;
    bool stayOnTop_ = false;
};

} // namespace qm
