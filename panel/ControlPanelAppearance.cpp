// SPDX-License-Identifier: GPL-3.0-or-later
// The appearance options of the control panel: the reticle's colour, the pen widths of lines and
// circles, showing or hiding the reticle, keeping both windows on top, and night vision.

#include "platform/WindowStacking.h"
#include "panel/ControlPanel.h"

namespace qm {

void ControlPanel::pickColour() {
    if (!colourPicker->choose())
        return;
    model_.setColour(colourPicker->colour);
}

void ControlPanel::setLinePenWidth(int width) {
    model_.setLinePenWidth(width);
}

void ControlPanel::setCirclePenWidth(int width) {
    model_.setCirclePenWidth(width);
}

void ControlPanel::toggleReticleVisible() {
    reticleVisibleItem->setChecked(!reticleVisibleItem->checked());
    model_.setVisible(reticleVisibleItem->checked());
}

void ControlPanel::toggleStayOnTop() {
    stayOnTopItem->setChecked(!stayOnTopItem->checked());
    const bool on = stayOnTopItem->checked();
    // The reticle first, as it follows the model; then the panel itself.
    model_.setStayOnTop(on);
    platform::setStaysOnTop(this, on);
}

void ControlPanel::setMonitors(platform::MonitorList* monitors) {
    delete monitorItems;
    monitorItems =
        monitors ? new MonitorItems(*menus, optionsMenu, model_, *monitors, this) : nullptr;
}

void ControlPanel::toggleNightVision() {
    nightVisionItem->setChecked(!nightVisionItem->checked());
    const bool night = nightVisionItem->checked();
    // The panes, radio columns and labels show the window's colour through.
    setWindowColour(night ? colours::red : colours::windowDefault);
    for (Pane* pane : panes())
        pane->setButtonColour(night ? colours::red : colours::buttonFace);

    // Gaining the focus runs captureRescaleBase, which takes the frame's size as the rescale base.
    // Qt delivers the focus only inside the active window; a panel that is not active (with no
    // window manager nothing activates it) still gets the slider as its focus control, and the
    // base is taken here, as the focus change would have done.
    const bool sliderHadFocus = focusWidget() == rescalePane->rescaleSlider;
    rescalePane->rescaleSlider->setFocus(Qt::OtherFocusReason);
    if (!sliderHadFocus && !isActiveWindow())
        rescalePane->captureRescaleBase();

    // Hiding and showing repaints the whole window in its new colours, but showing also centres
    // it on the desktop: the user's place is put back afterwards.
    const int savedLeft = x();
    const int savedTop = y();
    hide();
    show();
    raise();
    move(savedLeft, y());
    move(x(), savedTop);
}

} // namespace qm
