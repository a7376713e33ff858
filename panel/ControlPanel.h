// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The control panel "Quellmark": the window through which the user steers the reticle. It never
// draws; its panes and menus call the reticle model, which the overlay follows. It composes the
// three panes (MovePane, ResizePane, RescalePane, each owning its controls) and owns the menus:
// ControlPanel.cpp holds the layout, the Type menu and closing, ControlPanelAppearance.cpp the
// Colour and Options menus.

#include "designs/Colour.h"
#include "designs/Designs.h"
#include "model/ReticleModel.h"
#include "panel/MonitorItems.h"
#include "panel/MovePane.h"
#include "panel/RescalePane.h"
#include "panel/ResizePane.h"
#include "widgets/ColourPicker.h"
#include "widgets/MenuBuilder.h"

#include <QMainWindow>

#include <array>
#include <map>

class QDialog;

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
    // The monitors Options offers to put the reticle on, when there are several (they must
    // outlive the panel); null offers none.
    void setMonitors(platform::MonitorList* monitors);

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

    // --- panes, in the order of the keyboard's tab order
    MovePane* movePane = nullptr;
    ResizePane* resizePane = nullptr;
    RescalePane* rescalePane = nullptr;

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
    // The monitor items at the end of Options; null until setMonitors().
    MonitorItems* monitorItems = nullptr;

    widgets::ColourPicker* colourPicker = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void buildLayout();
    // The three panes, in creation order.
    std::array<Pane*, 3> panes() const { return {movePane, resizePane, rescalePane}; }
    // The letters of the panes' captions and items: the window's face at stretch (percent of
    // its normal width) and shrinkPx pixels smaller than the layout's sizes.
    void setTextFont(int stretch, int shrinkPx);
    // Narrows (or, failing that, shrinks) the letters until every caption and item shows whole
    // in its fixed box.
    void fitText();
    void buildMenu();
    void buildTypeMenu();
    void wireMenus();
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
