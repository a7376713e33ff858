// SPDX-License-Identifier: GPL-3.0-or-later
// The appearance options of the control panel: the reticle's colour, the pen widths of lines and
// circles, showing or hiding the reticle, keeping both windows on top, and night vision.

#include "model/Settings.h"
#include "kit/Platform.h"
#include "overlay/ReticleUnit.h"
#include "panel/ControlPanel.h"

#include <QWindow>

namespace qm {

namespace {

// The frame and the painted lines share one pen width: the painter draws with LineWidth.
void setLineWidth(int n) {
    ReticleDisplay->Shape1.setPenWidth(n);
    settings().LineWidth = n;
    ReticleDisplay->Invalidate();
}

// The circle pen width lives only in the circles' pens; visible circles redraw themselves.
void setCircleWidth(int n) {
    TReticleDisplay& rd = *ReticleDisplay;
    rd.shpInner.setPenWidth(n);
    rd.shpOuter.setPenWidth(n);
    rd.shpCentre.setPenWidth(n);
}

// The "always on top" form style of a top-level window, changed in place. Qt's own way,
// QWidget::setWindowFlags, re-creates the native window, which hides it and drops the overlay's
// shape; the widget's flags are only brought up to date so that they tell the truth.
void setStaysOnTop(QWidget* w, bool on) {
    w->overrideWindowFlags(w->windowFlags().setFlag(Qt::WindowStaysOnTopHint, on));
    QWindow* window = w->windowHandle();
    if (window && !kit::platform::setStayOnTop(window, on))
        window->setFlag(Qt::WindowStaysOnTopHint, on); // where the platform has no own means
}

} // namespace

void TControlPanelFm::MenuItem2Click() {
    if (!ColorDialog1->Execute())
        return;
    const Colour c = ColorDialog1->Color;
    TReticleDisplay& rd = *ReticleDisplay;
    // The shapes repaint their own areas; lines elsewhere take the colour at the next paint.
    rd.Shape1.setPenColour(c);
    rd.Shape4.setPenColour(c);
    settings().ReticleColour = c;
    rd.shpOuter.setPenColour(c);
    rd.shpInner.setPenColour(c);
}

void TControlPanelFm::miLine1PixelClick() {
    setLineWidth(1);
}

void TControlPanelFm::miLine2PixelsClick() {
    setLineWidth(2);
}

void TControlPanelFm::miLine3PixelsClick() {
    setLineWidth(3);
}

void TControlPanelFm::miCircles1PixelClick() {
    setCircleWidth(1);
}

void TControlPanelFm::miCircles2PixelsClick() {
    setCircleWidth(2);
}

void TControlPanelFm::miCircles3PixelsClick() {
    setCircleWidth(3);
}

void TControlPanelFm::miReticleVisibleClick() {
    miReticleVisible->setChecked(!miReticleVisible->checked());
    // Showing places the overlay by its placement rule again, which undoes any move.
    if (miReticleVisible->checked())
        ReticleDisplay->showAndRaise();
    else
        ReticleDisplay->hide();
}

void TControlPanelFm::miStayOnTopClick() {
    miStayOnTop->setChecked(!miStayOnTop->checked());
    const bool on = miStayOnTop->checked();
    setStaysOnTop(ReticleDisplay, on);
    setStaysOnTop(this, on);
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
    ReticleSettings& s = settings();
    s.SavedPanelLeft = x();
    s.SavedPanelTop = y();
    hide();
    show();
    raise();
    move(s.SavedPanelLeft, y());
    move(x(), s.SavedPanelTop);
}

} // namespace qm
