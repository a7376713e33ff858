// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel/MovePane.h"

#include <QLabel>

#include <array>

namespace qm {

namespace {

constexpr QRect kPane(8, 8, 224, 147);
constexpr QRect kSpeedChoice(104, 37, 88, 97);

// Motion timer interval per Speed item ("Slow", "Medium", "Fast"), in milliseconds.
constexpr std::array<int, 3> kSpeedIntervals{500, 20, 1};

using AD = widgets::ArrowDirection;
using AS = widgets::ArrowStyle;

// A move button and the step of each tick while it is held.
struct MoveButton {
    widgets::PictureButton* MovePane::*member;
    ButtonSpec spec;
    MoveStep step;
};
// In creation order, which is also the order they are painted and listed in.
const MoveButton kButtons[] = {
    {&MovePane::moveUpButton, {"moveUpButton", {33, 44}, AS::Move, AD::Up, "Move up"}, moves::up},
    {&MovePane::moveLeftButton,
     {"moveLeftButton", {10, 71}, AS::Move, AD::Left, "Move left"},
     moves::left},
    {&MovePane::moveRightButton,
     {"moveRightButton", {58, 71}, AS::Move, AD::Right, "Move right"},
     moves::right},
    {&MovePane::moveDownButton,
     {"moveDownButton", {34, 103}, AS::Move, AD::Down, "Move down"},
     moves::down},
};

const LabelSpec kCaption{
    "moveCaption",         QRect(6, 3, 153, 37), {}, "Use the black buttons to move the reticle",
    LabelSpec::Face::Bold, panelLayout::kFontPx};

} // namespace

MovePane::MovePane(ReticleModel& model, QWidget* parent)
    : Pane(parent, "movePane", "Move panel", kPane), model_(model) {
    // Creation order is the keyboard's tab order and the order screen readers list.
    speedChoice = new widgets::RadioColumn(
        QStringLiteral("Speed"),
        {QStringLiteral("Slow"), QStringLiteral("Medium"), QStringLiteral("Fast")}, this);
    speedChoice->setObjectName(QStringLiteral("speedChoice"));
    speedChoice->setGeometry(kSpeedChoice);
    speedChoice->setItemIndex(1);
    for (const MoveButton& b : kButtons)
        this->*b.member = addButton(b.spec);
    moveCaption = addLabel(kCaption);

    connect(speedChoice, &widgets::RadioColumn::clicked, this, &MovePane::applySpeed);
    for (const MoveButton& b : kButtons) {
        widgets::PictureButton* button = this->*b.member;
        connect(button, &widgets::PictureButton::mouseDown, this,
                [this, step = b.step] { startMoving(step); });
        connect(button, &widgets::PictureButton::mouseUp, this, &MovePane::stopMoving);
        connect(button, &widgets::PictureButton::clickedWithoutMouse, this,
                [this, step = b.step] { model_.moveOnce(step); });
    }
}

// Any other index (no item selected) keeps the current interval.
void MovePane::applySpeed() {
    const int index = speedChoice->itemIndex();
    if (index < 0 || index >= int(kSpeedIntervals.size()))
        return;
    model_.setMotionInterval(kSpeedIntervals[index]);
}

void MovePane::startMoving(MoveStep step) {
    model_.startMoving(step);
}

// The step keeps its value: with the timer off it moves nothing, and the next press sets it
// anyway.
void MovePane::stopMoving() {
    model_.stopMoving();
}

} // namespace qm
