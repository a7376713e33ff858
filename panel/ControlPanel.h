// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The control panel "Quellmark": the window through which the user steers the reticle. It never
// draws; its slots call the reticle model, which the overlay follows. The code lives in three
// files by concern: ControlPanel.cpp (layout, menus, design choice, rescale, closing),
// ControlPanelMotion.cpp (move and resize controls) and ControlPanelAppearance.cpp (colour and
// the Options menu).

#include "designs/Colour.h"
#include "designs/Designs.h"
#include "model/ReticleModel.h"
#include "widgets/ColourPicker.h"
#include "widgets/FocusSlider.h"
#include "widgets/MenuBuilder.h"
#include "widgets/PictureButton.h"
#include "widgets/RadioColumn.h"
#include "widgets/StepArrows.h"

#include <QMainWindow>

#include <map>

class QDialog;
class QFrame;
class QLabel;

namespace qm {

class ControlPanel : public QMainWindow {
    Q_OBJECT
public:
    // Builds the panel from the model's start values and shows it. The panel steers model,
    // which must outlive it.
    explicit ControlPanel(ReticleModel& model, QWidget* parent = nullptr);
    ~ControlPanel() override;

    // The window's colour: colours::windowDefault (the start value) or a 0x00BBGGRR colour. The
    // panes, radio columns and labels take it from the window.
    void setWindowColour(Colour c);
    Colour windowColour() const { return colour_; }

    // The client area under the menu bar; the three panes are its children.
    QWidget* client() const { return client_; }

    // The note Type > Customise shows; the panel is created before it.
    void setDesignRequestNote(QDialog* note) { note_ = note; }

    // The reticle the panel steers.
    ReticleModel& model() const { return model_; }

    // The Type menu's item of a design; the "With central circle" item under a design that
    // offers one; the submenu a design's item sits in (nullptr where there is none).
    widgets::MenuEntry* designItem(Design design) const;
    widgets::MenuEntry* circleItem(Design design) const;
    widgets::MenuEntry* submenuOf(Design design) const;
    // The Options > Pen width items for a width of 1, 2 or 3 pixels.
    widgets::MenuEntry* linePenItem(int width) const;
    widgets::MenuEntry* circlePenItem(int width) const;

    // The panel's own state: the slider position last applied to the frame (-1 forces the
    // next change to be applied), and whether slider changes rescale at all (off while a height
    // button moves the slider to match the frame).
    int lastAppliedSliderValue = 0;
    bool rescalingEnabled = false;

    // --- Type menu (ControlPanel.cpp)
    // Unchecks the designs' submenu items and hides the reticle's shapes other than the frame.
    void clearDesignShapes();
    // A design item was chosen: clears the shapes, marks the item if it sits in a submenu, and
    // sets the design.
    void chooseDesign(Design design);
    // "With central circle" (both items share one mark): clears the shapes and switches the
    // cross designs' central circle.
    void toggleCentralCircle();
    // Shows the design request note modally.
    void showDesignRequestNote();

    // --- move and resize controls (ControlPanelMotion.cpp)
    // Sets the motion timer's interval from the Speed column.
    void applySpeed();
    // A move button went down: move by step at once and then on every tick.
    void startMoving(MoveStep step);
    // A move button came up.
    void stopMoving();
    // One resize step by the Change by step; grow is +1 to enlarge, -1 to shrink.
    void resizeFrame(Edge edge, int grow);
    // Nudges the slider by step (+1 or -1) after capturing the base size.
    void nudgeSlider(int step);

    // --- rescale (ControlPanel.cpp)
    // The slider received the focus: capture the frame's size as the rescale base.
    void captureRescaleBase();
    // Applies the slider's position to the frame: height p, width in proportion, centred.
    void rescaleFromSlider();

    // --- appearance (ControlPanelAppearance.cpp)
    // Colour > Select.
    void pickColour();
    // Options > Pen width > Lines, Circles.
    void setLinePenWidth(int width);
    void setCirclePenWidth(int width);
    // Options > Reticle visible, Stay on top, Night vision.
    void toggleReticleVisible();
    void toggleStayOnTop();
    void toggleNightVision();

    // --- closing (ControlPanel.cpp)
    // Asks the user to confirm closing; false on No.
    bool confirmClose();

    // --- controls
    QFrame* movePane = nullptr;
    QLabel* moveCaption = nullptr;
    widgets::RadioColumn* speedChoice = nullptr;
    widgets::PictureButton* moveUpButton = nullptr;
    widgets::PictureButton* moveLeftButton = nullptr;
    widgets::PictureButton* moveRightButton = nullptr;
    widgets::PictureButton* moveDownButton = nullptr;

    QFrame* resizePane = nullptr;
    QLabel* resizeCaption = nullptr;
    widgets::PictureButton* tallerButton = nullptr;
    widgets::PictureButton* shorterButton = nullptr;
    widgets::PictureButton* narrowerButton = nullptr;
    widgets::PictureButton* widerButton = nullptr;
    widgets::RadioColumn* resizeStepChoice = nullptr;
    QLabel* heightLabel = nullptr;
    QLabel* widthLabel = nullptr;
    QLabel* tallerSign = nullptr;
    QLabel* widerSign = nullptr;
    QLabel* shorterSign = nullptr;
    QLabel* narrowerSign = nullptr;

    QFrame* rescalePane = nullptr;
    QLabel* rescaleCaption = nullptr;
    widgets::FocusSlider* rescaleSlider = nullptr;
    widgets::StepArrows* stepArrows = nullptr;
    QLabel* largerSign = nullptr;
    QLabel* smallerSign = nullptr;
    QLabel* adjustLabel = nullptr;
    QLabel* largerLabel = nullptr;
    QLabel* smallerLabel = nullptr;

    widgets::MenuBuilder* menus = nullptr;
    widgets::MenuEntry* fileMenu = nullptr;
    widgets::MenuEntry* exitItem = nullptr;
    widgets::MenuEntry* typeMenu = nullptr;
    widgets::MenuEntry* customiseItem = nullptr;
    widgets::MenuEntry* colourMenu = nullptr;
    widgets::MenuEntry* selectColourItem = nullptr;
    widgets::MenuEntry* optionsMenu = nullptr;
    widgets::MenuEntry* penWidthMenu = nullptr;
    widgets::MenuEntry* linePenMenu = nullptr;
    widgets::MenuEntry* circlePenMenu = nullptr;
    widgets::MenuEntry* reticleVisibleItem = nullptr;
    widgets::MenuEntry* stayOnTopItem = nullptr;
    widgets::MenuEntry* nightVisionItem = nullptr;

    widgets::ColourPicker* colourPicker = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void buildLayout();
    // The letters of the panes' captions and items: the window's face at stretch (percent of
    // its normal width) and shrinkPx pixels smaller than the layout's sizes.
    void setTextFont(int stretch, int shrinkPx);
    // Narrows (or, failing that, shrinks) the letters until every caption and item shows whole
    // in its fixed box.
    void fitText();
    void buildMenu();
    void buildTypeMenu();
    void wireControls();
    // Sets the start marks and the rescale controls from the model.
    void showStartValues();

    // The Type menu's entries, made from the design table.
    std::map<Design, widgets::MenuEntry*> designItems_;
    std::map<Design, widgets::MenuEntry*> circleItems_;
    std::map<Design, widgets::MenuEntry*> submenus_;
    widgets::MenuEntry* linePenItems_[3] = {};
    widgets::MenuEntry* circlePenItems_[3] = {};

    QWidget* client_ = nullptr;
    Colour colour_ = colours::windowDefault;
    ReticleModel& model_;
    QDialog* note_ = nullptr;
};

} // namespace qm
