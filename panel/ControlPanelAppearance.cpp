// SPDX-License-Identifier: GPL-3.0-or-later
// The appearance options of the control panel: the reticle's colour, the pen widths of lines and
// circles, showing or hiding the reticle, keeping both windows on top, and night vision.

#include "platform/WindowStacking.h"
#include "panel/ControlPanel.h"

namespace qm {

void TControlPanelFm::MenuItem2Click() {
    if (!ColorDialog1->Execute())
        return;
    model_.setColour(ColorDialog1->Color);
}

void TControlPanelFm::miLine1PixelClick() {
    model_.setLineWidth(1);
}

void TControlPanelFm::miLine2PixelsClick() {
    model_.setLineWidth(2);
}

void TControlPanelFm::miLine3PixelsClick() {
    model_.setLineWidth(3);
}

void TControlPanelFm::miCircles1PixelClick() {
    model_.setCirclePenWidth(1);
}

void TControlPanelFm::miCircles2PixelsClick() {
    model_.setCirclePenWidth(2);
}

void TControlPanelFm::miCircles3PixelsClick() {
    model_.setCirclePenWidth(3);
}

void TControlPanelFm::miReticleVisibleClick() {
    miReticleVisible->setChecked(!miReticleVisible->checked());
    model_.setVisible(miReticleVisible->checked());
}

void TControlPanelFm::miStayOnTopClick() {
    miStayOnTop->setChecked(!miStayOnTop->checked());
    const bool on = miStayOnTop->checked();
    // The reticle first, as it follows the model; then the panel itself.
    model_.setStayOnTop(on);
    kit::setStaysOnTop(this, on);
}

void TControlPanelFm::miNightVisionClick() {
    miNightVision->setChecked(!miNightVision->checked());
    const bool night = miNightVision->checked();
    // The panels, radio groups and labels show the window's colour through.
    setColor(night ? clRed : clDefault);
    for (kit::SpeedButton* b : {SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4,
                                SpeedButton5, SpeedButton6, SpeedButton7, SpeedButton8})
        b->setColor(night ? clRed : kit::clBtnFace);

    // Gaining the focus runs TrackBar1Enter, which takes the frame's size as the rescale base.
    // Qt delivers the focus only inside the active window; a panel that is not active (with no
    // window manager nothing activates it) still gets the slider as its focus control, and the
    // base is taken here, as the focus change would have done.
    const bool sliderHadFocus = focusWidget() == TrackBar1;
    TrackBar1->setFocus(Qt::OtherFocusReason);
    if (!sliderHadFocus && !isActiveWindow())
        TrackBar1Enter();

    // Hiding and showing repaints the whole window in its new colours, but showing also centres
    // it on the desktop: the user's place is put back afterwards.
    SavedPanelLeft = x();
    SavedPanelTop = y();
    hide();
    show();
    raise();
    move(SavedPanelLeft, y());
    move(x(), SavedPanelTop);
}

} // namespace qm
