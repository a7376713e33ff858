// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel/ResizePane.h"

#include <QLabel>

#include <array>

namespace qm {

namespace {

constexpr QRect kPane(8, 160, 226, 160);
constexpr QRect kResizeStepChoice(132, 34, 84, 109);

// Resize step per Change by item, in pixels.
constexpr std::array<int, 4> kResizeSteps{1, 6, 10, 50};

using AD = widgets::ArrowDirection;
using AS = widgets::ArrowStyle;

// A resize button: the size it changes, which way, and whether it acts as it goes down rather
// than on the click.
struct ResizeButton {
    widgets::PictureButton* ResizePane::*member;
    ButtonSpec spec;
    Edge edge;
    int grow;
    bool onPress;
};
// In creation order, which is also the order they are painted and listed in.
const ResizeButton kButtons[] = {
    {&ResizePane::tallerButton,
     {"tallerButton", {72, 38}, AS::Resize, AD::Up, "Height larger"},
     Edge::Height,
     +1,
     false},
    // Height smaller acts on the press, not the click.
    {&ResizePane::shorterButton,
     {"shorterButton", {72, 70}, AS::Resize, AD::Down, "Height smaller"},
     Edge::Height,
     -1,
     true},
    {&ResizePane::narrowerButton,
     {"narrowerButton", {56, 102}, AS::Resize, AD::Left, "Width smaller"},
     Edge::Width,
     -1,
     false},
    {&ResizePane::widerButton,
     {"widerButton", {88, 102}, AS::Resize, AD::Right, "Width larger"},
     Edge::Width,
     +1,
     false},
};

using Face = LabelSpec::Face;
constexpr int kFont = panelLayout::kFontPx;
constexpr int kSign = panelLayout::kSignFontPx;
const PaneLabel<ResizePane> kLabels[] = {
    {&ResizePane::resizeCaption,
     {"resizeCaption",
      QRect(6, 2, 146, 40),
      {},
      "Use the green buttons to resize the reticle",
      Face::Bold,
      kFont}},
    {&ResizePane::heightLabel, {"heightLabel", {}, {11, 61}, "Height", Face::Plain, kFont}},
    {&ResizePane::widthLabel, {"widthLabel", {}, {11, 110}, "Width", Face::Plain, kFont}},
    {&ResizePane::tallerSign, {"tallerSign", {}, {112, 38}, "+", Face::Bold, kSign}},
    {&ResizePane::widerSign, {"widerSign", {}, {96, 126}, "+", Face::Bold, kSign}},
    {&ResizePane::shorterSign, {"shorterSign", {}, {117, 62}, "_", Face::Bold, kSign}},
    {&ResizePane::narrowerSign, {"narrowerSign", {}, {66, 118}, "_", Face::Bold, kSign}},
};

} // namespace

ResizePane::ResizePane(ReticleModel& model, QWidget* parent)
    : Pane(parent, "resizePane", "Resize panel", kPane), model_(model) {
    resizeStepChoice =
        new widgets::RadioColumn(QStringLiteral("Change by"),
                                 {QStringLiteral("1   pixel"), QStringLiteral("6   pixels"),
                                  QStringLiteral("10 pixels"), QStringLiteral("50 pixels")},
                                 this);
    resizeStepChoice->setObjectName(QStringLiteral("resizeStepChoice"));
    resizeStepChoice->setGeometry(kResizeStepChoice);
    resizeStepChoice->setItemIndex(1);
    for (const ResizeButton& b : kButtons)
        this->*b.member = addButton(b.spec);
    for (const PaneLabel<ResizePane>& l : kLabels)
        this->*l.member = addLabel(l.spec);

    for (const ResizeButton& b : kButtons) {
        const auto resize = [this, edge = b.edge, grow = b.grow] { resizeFrame(edge, grow); };
        if (b.onPress) {
            connect(this->*b.member, &widgets::PictureButton::mouseDown, this, resize);
            connect(this->*b.member, &widgets::PictureButton::clickedWithoutMouse, this, resize);
        } else {
            connect(this->*b.member, &widgets::PictureButton::clicked, this, resize);
        }
    }
}

void ResizePane::resizeFrame(Edge edge, int grow) {
    const int index = resizeStepChoice->itemIndex();
    // The column always has one item selected; the fallback only keeps an impossible index from
    // reading outside the table.
    const int step = index >= 0 && index < int(kResizeSteps.size()) ? kResizeSteps[index] : 1;
    model_.resizeFrame(edge, step, grow);
    if (edge == Edge::Height)
        emit heightResized(model_.frame().height);
}

} // namespace qm
