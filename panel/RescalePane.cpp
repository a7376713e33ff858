// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel/RescalePane.h"

#include <QLabel>
#include <QScopeGuard>

namespace qm {

namespace {

constexpr QRect kPane(240, 8, 90, 312);
constexpr QRect kRescaleSlider(48, 37, 25, 219);
constexpr QRect kStepArrows(24, 281, 42, 21);

// The slider starts in the middle with Qt's default steps.
constexpr int kSliderStart = RescalePane::kSliderMax / 2;
constexpr int kArrowStep = 1;
constexpr int kPageStep = 2;

using Face = LabelSpec::Face;
constexpr int kFont = panelLayout::kFontPx;
constexpr int kSign = panelLayout::kSignFontPx;
const PaneLabel<RescalePane> kLabels[] = {
    {&RescalePane::rescaleCaption,
     {"rescaleCaption", QRect(5, 3, 75, 40), {}, "Rescale the reticle", Face::Bold, kFont}},
    {&RescalePane::largerSign, {"largerSign", {}, {70, 277}, "+", Face::Bold, kSign}},
    {&RescalePane::smallerSign, {"smallerSign", {}, {8, 269}, "_", Face::Bold, kSign}},
    {&RescalePane::adjustLabel,
     {"adjustLabel", {}, {1, 259}, "Adjust x 1 pixel", Face::Plain, kFont}},
    {&RescalePane::largerLabel, {"largerLabel", {}, {5, 72}, "Larger", Face::Italic, kFont}},
    {&RescalePane::smallerLabel, {"smallerLabel", {}, {5, 198}, "Smaller", Face::Italic, kFont}},
};

} // namespace

RescalePane::RescalePane(ReticleModel& model, QWidget* parent)
    : Pane(parent, "rescalePane", "Rescale panel", kPane), model_(model) {
    rescaleSlider = new widgets::FocusSlider(this);
    rescaleSlider->setObjectName(QStringLiteral("rescaleSlider"));
    rescaleSlider->setAccessibleName(QStringLiteral("Rescale"));
    rescaleSlider->setGeometry(kRescaleSlider);
    rescaleSlider->setRange(kSliderMin, kSliderMax);
    rescaleSlider->setSingleStep(kArrowStep);
    rescaleSlider->setPageStep(kPageStep);
    rescaleSlider->setValue(kSliderStart);

    stepArrows = new widgets::StepArrows(this);
    stepArrows->setObjectName(QStringLiteral("stepArrows"));
    stepArrows->setAccessibleName(QStringLiteral("Adjust by one pixel"));
    stepArrows->prevArrow()->setAccessibleName(QStringLiteral("Smaller by one pixel"));
    stepArrows->nextArrow()->setAccessibleName(QStringLiteral("Larger by one pixel"));
    stepArrows->setGeometry(kStepArrows);

    for (const PaneLabel<RescalePane>& l : kLabels)
        this->*l.member = addLabel(l.spec);

    connect(rescaleSlider, &widgets::FocusSlider::valueChanged, this,
            &RescalePane::rescaleFromSlider);
    connect(rescaleSlider, &widgets::FocusSlider::entered, this, &RescalePane::captureRescaleBase);
    connect(stepArrows, &widgets::StepArrows::clicked, this, &RescalePane::nudgeSlider);
}

void RescalePane::captureRescaleBase() {
    model_.captureRescaleBase();
}

void RescalePane::rescaleFromSlider() {
    if (!rescalingEnabled)
        return;
    const int p = rescaleSlider->value();
    if (p == lastAppliedSliderValue)
        return;
    // From here on the position counts as applied, whether or not the frame could be changed.
    const auto recordPosition =
        qScopeGuard([this] { lastAppliedSliderValue = rescaleSlider->value(); });
    model_.rescale(p);
}

// Each click rescales from the frame as it is now, so a run of clicks steps from result to
// result. lastAppliedSliderValue := -1 forces that rescale even onto the position applied last.
void RescalePane::nudgeSlider(int step) {
    captureRescaleBase();
    lastAppliedSliderValue = -1;
    rescaleSlider->setValue(rescaleSlider->value() + step);
}

// lastAppliedSliderValue keeps its value.
void RescalePane::showHeight(int height) {
    rescalingEnabled = false;
    rescaleSlider->setValue(height);
    rescalingEnabled = true;
}

// Rescaling to the height the frame already has changes nothing, but counts the position as
// applied.
void RescalePane::showStartHeight() {
    rescalingEnabled = true;
    rescaleSlider->setValue(model_.frame().height);
}

} // namespace qm
