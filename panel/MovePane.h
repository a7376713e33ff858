// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The move pane of the control panel: the four move buttons move the reticle while held, at the
// interval the Speed column sets.

#include "model/ReticleModel.h"
#include "panel/Pane.h"
#include "widgets/PictureButton.h"
#include "widgets/RadioColumn.h"

class QLabel;

namespace qm {

class MovePane : public Pane {
    Q_OBJECT
public:
    // Builds the pane's controls in parent's client area; they steer model, which must outlive
    // the pane.
    MovePane(ReticleModel& model, QWidget* parent);

    // Sets the motion timer's interval from the Speed column.
    void applySpeed();
    // A move button went down: move by step at once and then on every tick.
    void startMoving(MoveStep step);
    // A move button came up.
    void stopMoving();

    widgets::RadioColumn* speedChoice = nullptr;
    widgets::PictureButton* moveUpButton = nullptr;
    widgets::PictureButton* moveLeftButton = nullptr;
    widgets::PictureButton* moveRightButton = nullptr;
    widgets::PictureButton* moveDownButton = nullptr;
    QLabel* moveCaption = nullptr;

private:
    ReticleModel& model_;
};

} // namespace qm
