// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The control panel "Quellmark": the window through which the user steers the reticle. It never
// draws; its handlers call the reticle model, which the overlay follows. Handlers live in three
// files by concern: ControlPanel.cpp (layout, creation, design menu, rescale, closing, customise),
// ControlPanelMotion.cpp (move and resize controls) and ControlPanelAppearance.cpp (colour and
// Options menu).

#include "widgets/ColorDialog.h"
#include "widgets/MenuRules.h"
#include "widgets/RadioGroup.h"
#include "widgets/SpeedButton.h"
#include "widgets/TrackBar.h"
#include "widgets/UpDown.h"
#include "model/ReticleModel.h"
#include "designs/Colour.h"

#include <QMainWindow>

#include <string_view>

class QDialog;
class QFrame;
class QLabel;
class QMenuBar;

namespace qm {

// What happens to the panel once a close has been allowed (the toolkit's close action).
enum class CloseAction { caNone, caHide, caFree, caMinimize };

class TControlPanelFm : public QMainWindow {
    Q_OBJECT
public:
    // Builds the layout, then runs FormCreate (which shows the panel). The panel steers model,
    // which must outlive it.
    explicit TControlPanelFm(ReticleModel& model, QWidget* parent = nullptr);
    ~TControlPanelFm() override;

    // The window's colour: clDefault (the start value) or a 0x00BBGGRR colour. The panels,
    // radio groups and labels take it from the window.
    void setColor(Colour c);
    Colour color() const { return colour_; }

    // The client area under the menu bar; the three panels are its children.
    QWidget* client() const { return client_; }

    // The note Type > Customise shows; the panel is created before it.
    void setCustomiseNote(QDialog* note) { note_ = note; }

    // The reticle the panel steers.
    ReticleModel& model() const { return model_; }

    // The panel's own state: the slider position last applied to the frame (-1 forces the
    // next change to be applied), whether slider changes rescale at all (off while a height
    // button moves the slider to match the frame), and the place kept across the hide and show
    // of night vision.
    int LastScalePosition = 0;
    bool ScalingEnabled = false;
    int SavedPanelLeft = 0;
    int SavedPanelTop = 0;

    // --- creation (ControlPanel.cpp)
    // Sizes and centres the reticle frame, sets the start marks and the rescale controls, and
    // shows the panel.
    void FormCreate();

    // --- design menu (ControlPanel.cpp)
    // Unchecks the seven design sub-items and hides the reticle's shapes other than the frame.
    void ClearDecks();
    void miDefaultClick();
    void miSimpleCrossClick();
    void miSimpleWithCircleClick();
    void miDiagonalCrossClick();
    void miDiagonalWithCircleClick();
    void MenuItem6Click();
    void MenuItem7Click();
    void miThirdsHorizontalClick();
    void miThirdsVerticalClick();
    void miThirdsBothClick();
    void miGoldenLeftClick();
    void miGoldenRightClick();
    void miGoldenTopClick();
    void miGoldenBottomClick();
    // Shows the customise note modally.
    void MenuItem9Click();

    // --- move and resize controls (ControlPanelMotion.cpp)
    // Sets the motion timer's interval from the Speed group.
    void rgSpeedClick();
    // Start moving up, right, left, down: direction, timer on, one step at once.
    void SpeedButton1MouseDown();
    void SpeedButton2MouseDown();
    void SpeedButton3MouseDown();
    void SpeedButton4MouseDown();
    // Stops moving (release on any move button).
    void SpeedButton1MouseUp();
    // Height larger, height smaller, width smaller, width larger by the Change by step.
    void SpeedButton5Click();
    void SpeedButton6MouseDown();
    void SpeedButton7Click();
    void SpeedButton8Click();
    // Nudges the slider by one after capturing the base size.
    void UpDown1Click(kit::UpDownButton Button);

    // --- rescale (ControlPanel.cpp)
    // The slider's position changed: rescale the frame.
    void TrackBar1Change();
    // The slider received the focus: capture the frame's size as the rescale base.
    void TrackBar1Enter();
    // Applies the slider's position to the frame: height p, width in proportion, centred.
    void ScaleReticle();

    // --- appearance (ControlPanelAppearance.cpp)
    // Colour > Select.
    void MenuItem2Click();
    // Options > Pen width > Lines.
    void miLine1PixelClick();
    void miLine2PixelsClick();
    void miLine3PixelsClick();
    // Options > Pen width > Circles.
    void miCircles1PixelClick();
    void miCircles2PixelsClick();
    void miCircles3PixelsClick();
    // Options > Reticle visible, Stay on top, Night vision.
    void miReticleVisibleClick();
    void miStayOnTopClick();
    void miNightVisionClick();

    // --- closing (ControlPanel.cpp)
    // Asks for confirmation; CanClose false on No.
    void FormCloseQuery(bool& CanClose);
    // The close was allowed: ask the application to end.
    void FormClose(CloseAction& Action);
    // File > Exit: close the panel as its close box does.
    void ExitMenuItemClick();

    // --- controls, named as in the layout
    QFrame* Panel1 = nullptr;
    QLabel* Label1 = nullptr;
    kit::RadioGroup* rgSpeed = nullptr;
    kit::SpeedButton* SpeedButton1 = nullptr;
    kit::SpeedButton* SpeedButton3 = nullptr;
    kit::SpeedButton* SpeedButton2 = nullptr;
    kit::SpeedButton* SpeedButton4 = nullptr;

    QFrame* Panel2 = nullptr;
    QLabel* Label2 = nullptr;
    kit::SpeedButton* SpeedButton5 = nullptr;
    kit::SpeedButton* SpeedButton6 = nullptr;
    kit::SpeedButton* SpeedButton7 = nullptr;
    kit::SpeedButton* SpeedButton8 = nullptr;
    kit::RadioGroup* rgChangeBy = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;

    QFrame* Panel3 = nullptr;
    QLabel* Label9 = nullptr;
    kit::TrackBar* TrackBar1 = nullptr;
    kit::UpDown* UpDown1 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Label13 = nullptr;
    QLabel* Label14 = nullptr;
    QLabel* Label15 = nullptr;

    kit::MainMenu* MainMenu1 = nullptr;
    kit::MenuItem* FileMenu = nullptr;
    kit::MenuItem* ExitMenuItem = nullptr;
    kit::MenuItem* MenuItem3 = nullptr;
    kit::MenuItem* miDefault = nullptr;
    kit::MenuItem* miSimpleCross = nullptr;
    kit::MenuItem* miSimpleWithCircle = nullptr;
    kit::MenuItem* miDiagonalCross = nullptr;
    kit::MenuItem* miDiagonalWithCircle = nullptr;
    kit::MenuItem* MenuItem6 = nullptr;
    kit::MenuItem* miThirdsHorizontal = nullptr;
    kit::MenuItem* miThirdsVertical = nullptr;
    kit::MenuItem* miThirdsBoth = nullptr;
    kit::MenuItem* MenuItem7 = nullptr;
    kit::MenuItem* miGoldenLeft = nullptr;
    kit::MenuItem* miGoldenRight = nullptr;
    kit::MenuItem* miGoldenTop = nullptr;
    kit::MenuItem* miGoldenBottom = nullptr;
    kit::MenuItem* MenuItem9 = nullptr;
    kit::MenuItem* MenuItem1 = nullptr;
    kit::MenuItem* MenuItem2 = nullptr;
    kit::MenuItem* OptionsMenu = nullptr;
    kit::MenuItem* MenuItem4 = nullptr;
    kit::MenuItem* MenuItem5 = nullptr;
    kit::MenuItem* miLine1Pixel = nullptr;
    kit::MenuItem* miLine2Pixels = nullptr;
    kit::MenuItem* miLine3Pixels = nullptr;
    kit::MenuItem* MenuItem8 = nullptr;
    kit::MenuItem* miCircles1Pixel = nullptr;
    kit::MenuItem* miCircles2Pixels = nullptr;
    kit::MenuItem* miCircles3Pixels = nullptr;
    kit::MenuItem* miReticleVisible = nullptr;
    kit::MenuItem* miStayOnTop = nullptr;
    kit::MenuItem* miNightVision = nullptr;

    kit::ColorDialog* ColorDialog1 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void buildLayout();
    // The letters of the panels' captions and items: the window's face at stretch (percent of
    // its normal width) and shrinkPx pixels smaller than the layout's sizes.
    void setTextFont(int stretch, int shrinkPx);
    // Narrows (or, failing that, shrinks) the letters until every caption and item shows whole
    // in its fixed box.
    void fitText();
    void buildMenu();
    void wireControls();
    // The common steps of the design items: ClearDecks, check subItem (if any), set the design,
    // repaint.
    void chooseDesign(kit::MenuItem* subItem, std::string_view design);
    // Toggles first, gives second the same mark, and makes CentralCircle follow it.
    void toggleCentralCircle(kit::MenuItem* first, kit::MenuItem* second);

    QWidget* client_ = nullptr;
    Colour colour_ = clDefault;
    ReticleModel& model_;
    QDialog* note_ = nullptr;
};

} // namespace qm
