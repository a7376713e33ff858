// SPDX-License-Identifier: GPL-3.0-or-later
// The move and resize controls of the control panel: the move buttons nudge the reticle while
// held, the resize buttons grow or shrink the reticle frame by the Change by step, and the step
// arrows nudge the slider by one.

#include "panel/ControlPanel.h"

#include <array>

namespace qm {

namespace {

// Motion timer interval per Speed item ("Slow", "Medium", "Fast"), in milliseconds.
constexpr std::array<int, 3> kSpeedIntervals{500, 20, 1};

// Resize step per Change by item, in pixels.
constexpr std::array<int, 4> kResizeSteps{1, 6, 10, 50};

} // namespace

// Any other index (no item selected) keeps the current interval.
void ControlPanel::applySpeed() {
    const int index = speedChoice->itemIndex();
    if (index < 0 || index >= int(kSpeedIntervals.size()))
        return;
    model_.setMotionInterval(kSpeedIntervals[index]);
}

void ControlPanel::startMoving(MoveStep step) {
    model_.startMoving(step);
}

// The step keeps its value: with the timer off it moves nothing, and the next press sets it
// anyway.
void ControlPanel::stopMoving() {
    model_.stopMoving();
}

void ControlPanel::resizeFrame(Edge edge, int grow) {
    const int index = resizeStepChoice->itemIndex();
    // The column always has one item selected; the fallback only keeps an impossible index from
    // reading outside the table.
    const int step = index >= 0 && index < int(kResizeSteps.size()) ? kResizeSteps[index] : 1;
    model_.resizeFrame(edge, step, grow);
    if (edge != Edge::Height)
        return; // the slider shows heights only
    // The slider shows the new height without rescaling: the frame already is what the user
    // asked for, and lastAppliedSliderValue keeps its value.
    rescalingEnabled = false;
    rescaleSlider->setValue(model_.frame().height);
    rescalingEnabled = true;
}

// Each click rescales from the frame as it is now, so a run of clicks steps from result to
// result. lastAppliedSliderValue := -1 forces that rescale even onto the position applied last.
void ControlPanel::nudgeSlider(int step) {
    captureRescaleBase();
    lastAppliedSliderValue = -1;
    rescaleSlider->setValue(rescaleSlider->value() + step);
}

} // namespace qm
