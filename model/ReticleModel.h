// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The reticle: which design, its colour and pens, the central circle, the frame the design is
// drawn in, and its motion over the screen. It is made with the area it covers and holds every
// start value; the windows read it. The control panel changes it through the operations a user
// performs; the overlay renders from it and follows what it announces. Nothing is saved or
// loaded: every run starts from the same values.

#include "designs/Colour.h"
#include "designs/Designs.h"
#include "designs/Painter.h"
#include "model/MotionTimer.h"

#include <QObject>
#include <QSize>
#include <QString>

namespace qm {

using designs::Design;

// One motion tick's step, in overlay pixels.
struct MoveStep {
    int dx = 0;
    int dy = 0;
    friend bool operator==(const MoveStep&, const MoveStep&) = default;
};

namespace moves {
inline constexpr MoveStep none{0, 0};
inline constexpr MoveStep up{0, -1};
inline constexpr MoveStep left{-1, 0};
inline constexpr MoveStep right{1, 0};
inline constexpr MoveStep down{0, 1};
} // namespace moves

// Which size of the frame a resize step changes.
enum class Edge { Height, Width };

// The shapes whose pen colour the look sets, each announced on its own as it changes.
enum class PenRole { Frame, Hatch, OuterCircle, InnerCircle };

class ReticleModel : public QObject {
    Q_OBJECT
public:
    // The largest frame height proportional rescaling offers (the rescale control's range is
    // 0 up to this).
    static constexpr int kRescaleMax = 1000;
    // The motion interval at start, in milliseconds.
    static constexpr int kStartMotionInterval = 20;

    // The reticle at its start values, on an overlay of the given size: the Default design in
    // red, lines 2 pixels wide and circles 1, and a square frame half the area's height in its
    // middle, which is also the base of rescaling (a frame taller than kRescaleMax starts
    // rescaled to that height).
    explicit ReticleModel(QSize area, QObject* parent = nullptr);
    ~ReticleModel() override;

    // --- the reticle's state
    // The design drawn in the frame.
    Design design() const { return design_; }
    // Colour of the painted lines and of the central circle.
    Colour reticleColour() const { return reticleColour_; }
    // Pen width of the painted lines and of the frame.
    int linePenWidth() const { return linePenWidth_; }
    // Whether the cross designs show the central circle.
    bool centralCircle() const { return centralCircle_; }
    // Pen colour of a shape the look sets.
    Colour penColour(PenRole role) const;
    // Pen width of the three circles.
    int circlePenWidth() const { return circlePenWidth_; }
    // The reticle frame, in overlay pixels; width and height never below 0.
    const designs::Frame& frame() const { return frame_; }
    // The area the frame is centred in: the overlay's size.
    int areaWidth() const { return areaWidth_; }
    int areaHeight() const { return areaHeight_; }
    // The step each motion tick takes. Keeps its value when the motion stops.
    MoveStep moveStep() const { return moveStep_; }
    // Whether the next one-pixel resize step moves the top (left) edge; it flips on each.
    bool nextStepMovesLeadingEdge() const { return nextStepMovesLeadingEdge_; }
    // The frame size proportional rescaling starts from.
    QSize rescaleBase() const { return rescaleBase_; }
    // Whether the reticle is to be shown.
    bool visible() const { return visible_; }
    // Whether the reticle's windows keep above all other windows.
    bool stayOnTop() const { return stayOnTop_; }
    // The name of the monitor the overlay covers; empty until the overlay has said which.
    const QString& monitor() const { return monitor_; }
    // The motion timer: ticks every interval while a move button is held, and only then.
    MotionTimer* motionTimer() const { return motionTimer_; }

    // --- designs
    // Hides every shape the designs place (all but the frame), before a design changes.
    void clearDesignShapes();
    // Sets the design and asks for a repaint.
    void setDesign(Design design);
    // clearDesignShapes, then setDesign: a design chosen from scratch.
    void chooseDesign(Design design);
    // Switches the central circle of the cross designs and asks for a repaint.
    void setCentralCircle(bool on);

    // --- look
    // The colour of the lines, the frame, the hatch and the outer and inner circle, set in
    // that order; the painted lines take it at the next repaint.
    void setColour(Colour c);
    // The pen width of the painted lines and the frame; asks for a repaint.
    void setLinePenWidth(int n);
    // The pen width of the three circles.
    void setCirclePenWidth(int n);
    // Shows or hides the reticle; showing puts it back in the middle of the screen.
    void setVisible(bool on);
    // Keeps the reticle and the panel above all other windows, or lets them stack normally.
    void setStayOnTop(bool on);
    // Puts the overlay on the monitor of that name (empty: the primary one, or the one the
    // desktop gives); the overlay sets the name it ended up on, too.
    void setMonitor(const QString& name);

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
    void resizeFrame(Edge edge, int step, int grow);
    // Takes the frame's size as the base of proportional rescaling.
    void captureRescaleBase();
    // Rescales the frame to height p, the width in proportion to the base, centred. Returns
    // false (and changes nothing) when the base height is 0.
    bool rescale(int p);

    // --- motion
    // Sets the step, lets the motion timer tick and takes the first step at once, so a click
    // shorter than one interval still moves the reticle.
    void startMoving(MoveStep step);
    // Stops the ticks; the step keeps its value.
    void stopMoving();
    // One step by step and no ticks: a click that holds no button down (an assistive tool's
    // Press) moves exactly one pixel, however long the move takes. A motion already running goes
    // on in its own direction.
    void moveOnce(MoveStep step);
    // Sets the motion timer's interval; the same interval leaves a running period alone.
    void setMotionInterval(int ms);
    // One motion tick: one pixel along the step.
    void step();
    // Sets the step without moving (tests drive single ticks with it).
    void setMoveStep(MoveStep s) { moveStep_ = s; }

signals:
    // The shapes the designs place are to be hidden.
    void designShapesCleared();
    // Something the painter reads changed: repaint the whole reticle.
    void repaintRequested();
    // A shape's pen colour changed.
    void penColourChanged(qm::PenRole role);
    // The pen width of the frame (the line pen) or of the circles changed.
    void linePenWidthChanged();
    void circlePenWidthChanged();
    // The frame's bounds changed.
    void frameChanged();
    // The reticle moves by (dx, dy) pixels.
    void nudged(int dx, int dy);
    void visibleChanged(bool on);
    void stayOnTopChanged(bool on);
    void monitorChanged(const QString& name);

private:
    void setPenColour(PenRole role, Colour c);

    Design design_ = Design::Default;
    Colour reticleColour_ = colours::red;
    int linePenWidth_ = 2;
    bool centralCircle_ = false;
    Colour framePen_ = colours::red;
    Colour hatchPen_ = colours::black;
    Colour outerPen_ = colours::red;
    Colour innerPen_ = colours::red;
    int circlePenWidth_ = 1;
    designs::Frame frame_;
    int areaWidth_ = 0;
    int areaHeight_ = 0;
    MoveStep moveStep_ = moves::none;
    bool nextStepMovesLeadingEdge_ = false;
    QSize rescaleBase_;
    bool visible_ = true;
    bool stayOnTop_ = false;
    QString monitor_;
    MotionTimer* motionTimer_ = nullptr;
};

} // namespace qm
