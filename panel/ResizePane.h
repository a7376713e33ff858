// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The resize pane of the control panel: the four resize buttons grow or shrink the reticle frame
// by the Change by step.

#include "model/ReticleModel.h"
#include "panel/Pane.h"
#include "widgets/PictureButton.h"
#include "widgets/RadioColumn.h"

class QLabel;

namespace qm {

class ResizePane : public Pane {
    Q_OBJECT
public:
    // Builds the pane's controls; they steer model, which must outlive the pane.
    ResizePane(ReticleModel& model, QWidget* parent);

    // One resize step by the Change by step; grow is +1 to enlarge, -1 to shrink.
    void resizeFrame(Edge edge, int grow);

    widgets::RadioColumn* resizeStepChoice = nullptr;
    widgets::PictureButton* tallerButton = nullptr;
    widgets::PictureButton* shorterButton = nullptr;
    widgets::PictureButton* narrowerButton = nullptr;
    widgets::PictureButton* widerButton = nullptr;
    QLabel* resizeCaption = nullptr;
    QLabel* heightLabel = nullptr;
    QLabel* widthLabel = nullptr;
    QLabel* tallerSign = nullptr;
    QLabel* widerSign = nullptr;
    QLabel* shorterSign = nullptr;
    QLabel* narrowerSign = nullptr;

signals:
    // A resize step gave the frame this height.
    void heightResized(int height);

private:
    ReticleModel& model_;
};

} // namespace qm
