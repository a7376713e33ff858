// SPDX-License-Identifier: GPL-3.0-or-later
// The move and resize controls of the control panel: the move buttons nudge the reticle while
// held, the resize buttons grow or shrink the reticle frame by the Change by step, and the
// up-down arrows nudge the slider by one.

#include "panel/ControlPanel.h"

#include <array>

namespace qm {

namespace {

// Motion timer interval per Speed item ("Slow", "Medium", "Fast"), in milliseconds.
constexpr std::array<int, 3> kSpeedIntervals{500, 20, 1};

// Resize step per Change by item, in pixels.
constexpr std::array<int, 4> kResizeSteps{1, 6, 10, 50};

// One resize step by the Change by step; grow is +1 to enlarge, -1 to shrink.
void resizeFrame(TControlPanelFm& panel, Edge edge, int grow) {
    const int index = panel.rgChangeBy->itemIndex();
    // The group always has one item selected; the fallback only keeps an impossible index from
    // reading outside the table.
    const int step = index >= 0 && index < int(kResizeSteps.size()) ? kResizeSteps[index] : 1;
    panel.model().resizeEdge(edge, step, grow);
}

// The height buttons show the new height on the slider without rescaling: the frame already
// is what the user asked for, and LastScalePosition keeps its value.
void showHeightOnSlider(TControlPanelFm& panel) {
    panel.ScalingEnabled = false;
    panel.TrackBar1->setValue(panel.model().frame().height);
    panel.ScalingEnabled = true;
}

} // namespace

// Any other index (no item selected) keeps the current interval.
void TControlPanelFm::rgSpeedClick() {
    const int index = rgSpeed->itemIndex();
    if (index < 0 || index >= int(kSpeedIntervals.size()))
        return;
    model_.setMotionInterval(kSpeedIntervals[index]);
}

// Move up.
void TControlPanelFm::SpeedButton1MouseDown() {
    model_.startMoving(move::Up);
}

// Move right.
void TControlPanelFm::SpeedButton2MouseDown() {
    model_.startMoving(move::Right);
}

// Move left.
void TControlPanelFm::SpeedButton3MouseDown() {
    model_.startMoving(move::Left);
}

// Move down.
void TControlPanelFm::SpeedButton4MouseDown() {
    model_.startMoving(move::Down);
}

// MoveDirection keeps its value: with the timer off it moves nothing, and the next press sets
// it anyway.
void TControlPanelFm::SpeedButton1MouseUp() {
    model_.stopMoving();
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
    LastScalePosition = -1;
    const int by = Button == kit::UpDownButton::btNext ? 1 : -1;
    TrackBar1->setValue(TrackBar1->value() + by);
}

} // namespace qm
