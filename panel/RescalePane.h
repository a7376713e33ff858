// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The rescale pane of the control panel: the slider sets the reticle frame's height with the
// width in proportion, and the step arrows nudge the slider by one.

#include "model/ReticleModel.h"
#include "panel/Pane.h"
#include "widgets/FocusSlider.h"
#include "widgets/StepArrows.h"

class QLabel;

namespace qm {

class RescalePane : public Pane {
    Q_OBJECT
public:
    // The slider's range: 0 up to the largest height rescaling offers.
    static constexpr int kSliderMin = 0;
    static constexpr int kSliderMax = ReticleModel::kRescaleMax;

    // Builds the pane's controls; they steer model, which must outlive the pane.
    RescalePane(ReticleModel& model, QWidget* parent);

    // The slider received the focus: capture the frame's size as the rescale base.
    void captureRescaleBase();
    // Applies the slider's position to the frame: height p, width in proportion, centred.
    void rescaleFromSlider();
    // Nudges the slider by step (+1 or -1) after capturing the base size.
    void nudgeSlider(int step);
    // Shows the frame's height on the slider without rescaling: the frame already is what the
    // user asked for.
    void showHeight(int height);
    // Shows the model's frame height and rescales from here on (at start).
    void showStartHeight();

    // The slider position last applied to the frame (-1 forces the next change to be applied),
    // and whether slider changes rescale at all (off while the slider is moved to match the
    // frame).
    int lastAppliedSliderValue = 0;
    bool rescalingEnabled = false;

    widgets::FocusSlider* rescaleSlider = nullptr;
    widgets::StepArrows* stepArrows = nullptr;
    QLabel* rescaleCaption = nullptr;
    QLabel* largerSign = nullptr;
    QLabel* smallerSign = nullptr;
    QLabel* adjustLabel = nullptr;
    QLabel* largerLabel = nullptr;
    QLabel* smallerLabel = nullptr;

private:
    ReticleModel& model_;
};

} // namespace qm
