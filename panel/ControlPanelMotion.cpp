// SPDX-License-Identifier: GPL-3.0-or-later
// The move and resize controls of the control panel: the move buttons nudge the overlay window
// while held, the resize buttons grow or shrink the reticle frame by the Change by step, and the
// up-down arrows nudge the slider by one.

#include "panel/ControlPanel.h"

#include "model/Settings.h"
#include "overlay/ReticleUnit.h"
#include "overlay/designs/Arithmetic.h"

#include <array>

namespace qm {

namespace {

// Motion timer interval per Speed item ("Slow", "Medium", "Fast"), in milliseconds.
constexpr std::array<int, 3> kSpeedIntervals{500, 20, 1};

// Resize step per Change by item, in pixels.
constexpr std::array<int, 4> kResizeSteps{1, 6, 10, 50};

// Which size of the frame a resize button changes.
enum class Edge { Height, Width };

// Sets the direction, lets the timer tick and takes the first step at once, so a click shorter
// than one interval still moves the overlay by one pixel. Enabling an already running timer
// leaves its period alone.
void startMoving(move::Direction direction) {
    settings().MoveDirection = direction;
    ReticleDisplay->Timer1->setEnabled(true);
    ReticleDisplay->Timer1Timer();
}

// One resize step by the Change by step; grow is +1 to enlarge, -1 to shrink. The frame's size
// changes by the whole step and its top or left by half of it the other way, so the frame stays
// centred; a 1-pixel step has no half, so successive ones alternate between the two edges
// through HalfPixelToggle (shared by all four buttons). The base is captured afterwards, so a
// following rescale starts from what the user just made.
void resizeFrame(TControlPanelFm& panel, Edge edge, int grow) {
    ReticleSettings& s = settings();
    kit::ShapeControl& frame = ReticleDisplay->Shape1;
    const int index = panel.rgChangeBy->itemIndex();
    // The group always has one item selected; the fallback only keeps an impossible index from
    // reading outside the table.
    const int step = index >= 0 && index < int(kResizeSteps.size()) ? kResizeSteps[index] : 1;

    if (step == 1)
        s.HalfPixelToggle = !s.HalfPixelToggle;
    const int shift = step == 1 && s.HalfPixelToggle ? 1 : arith::div(step, 2);

    // The size may clamp at 0, but the edge shifts regardless: a second shrink at 0 keeps
    // moving the frame by half a step.
    if (edge == Edge::Height) {
        frame.setHeight(frame.height() + grow * step);
        frame.setTop(frame.top() - grow * shift);
    } else {
        frame.setWidth(frame.width() + grow * step);
        frame.setLeft(frame.left() - grow * shift);
    }

    s.BaseHeight = frame.height();
    s.BaseWidth = frame.width();
}

// The height buttons show the new height on the slider without rescaling: the frame already
// is what the user asked for, and LastScalePosition keeps its value.
void showHeightOnSlider(TControlPanelFm& panel) {
    ReticleSettings& s = settings();
    s.ScalingEnabled = false;
    panel.TrackBar1->setValue(ReticleDisplay->Shape1.height());
    s.ScalingEnabled = true;
}

} // namespace

// Any other index (no item selected) keeps the current interval. QTimer restarts its period on
// every setInterval, even to the same value; only a real change of speed may do that.
void TControlPanelFm::rgSpeedClick() {
    const int index = rgSpeed->itemIndex();
    if (index < 0 || index >= int(kSpeedIntervals.size()))
        return;
    kit::Timer& timer = *ReticleDisplay->Timer1;
    if (timer.interval() != kSpeedIntervals[index])
        timer.setInterval(kSpeedIntervals[index]);
}

// Move up.
void TControlPanelFm::SpeedButton1MouseDown() {
    startMoving(move::Up);
}

// Move right.
void TControlPanelFm::SpeedButton2MouseDown() {
    startMoving(move::Right);
}

// Move left.
void TControlPanelFm::SpeedButton3MouseDown() {
    startMoving(move::Left);
}

// Move down.
void TControlPanelFm::SpeedButton4MouseDown() {
    startMoving(move::Down);
}

// MoveDirection keeps its value: with the timer off it moves nothing, and the next press sets
// it anyway.
void TControlPanelFm::SpeedButton1MouseUp() {
    ReticleDisplay->Timer1->setEnabled(false);
}

// Height larger.
void TControlPanelFm::SpeedButton5Click() {
    resizeFrame(*this, Edge::Height, +1);
    showHeightOnSlider(*this);
}

// Height smaller; acts on the press, not the click.
void TControlPanelFm::SpeedButton6MouseDown() {
    resizeFrame(*this, Edge::Height, -1);
    showHeightOnSlider(*this);
}

// Width smaller; the slider shows heights only, so it stays.
void TControlPanelFm::SpeedButton7Click() {
    resizeFrame(*this, Edge::Width, -1);
}

// Width larger.
void TControlPanelFm::SpeedButton8Click() {
    resizeFrame(*this, Edge::Width, +1);
}

// Each click rescales from the frame as it is now, so a run of clicks steps from result to
// result. LastScalePosition := -1 forces that rescale even onto the position applied last.
void TControlPanelFm::UpDown1Click(kit::UpDownButton Button) {
    TrackBar1Enter();
    settings().LastScalePosition = -1;
    const int by = Button == kit::UpDownButton::btNext ? 1 : -1;
    TrackBar1->setValue(TrackBar1->value() + by);
}

} // namespace qm
