// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel/ControlPanel.h"

#include "widgets/Colours.h"
#include "widgets/MessageBox.h"
#include "platform/Placement.h"
#include "widgets/TextFit.h"
#include "designs/Arithmetic.h"
#include "designs/Painter.h"
#include "platform/PrimaryScreenWatch.h"
#include "platform/WindowStacking.h"

#include <QCloseEvent>
#include <QDialog>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLayout>
#include <QMenuBar>
#include <QScreen>
#include <QShowEvent>

#include <algorithm>

namespace qm {

namespace {

// The panel's client area under the menu bar, in pixels; the panes place themselves in it.
constexpr QSize kClient(337, 342);

constexpr const char* kConfirmClose = "Confirm that you want to close Quellmark.";

// The pen widths Options > Pen width offers, with their captions.
struct PenWidthRow {
    int width;
    const char* caption;
};
const PenWidthRow kPenWidths[] = {{1, "1 pixel"}, {2, "2 pixels"}, {3, "3 pixels"}};

// The sixteen custom-colour slots of the colour dialog come from the first sixteen entries.
const char* const kCustomColours[] = {
    "ColorA=000000", "ColorB=000080", "ColorC=008000", "ColorD=008080", "ColorE=800000",
    "ColorF=800080", "ColorG=808000", "ColorH=808080", "ColorI=C0C0C0", "ColorJ=0000FF",
    "ColorK=00FF00", "ColorL=00FFFF", "ColorM=FF0000", "ColorN=FF00FF", "ColorO=FFFF00",
    "ColorP=FFFFFF", "ColorQ=C0DCC0", "ColorR=F0CAA6", "ColorS=F0FBFF", "ColorT=A4A0A0",
};

} // namespace

namespace {

// The panel's controls have fixed sizes measured for a narrow sans-serif face (Arial's metrics);
// the wider faces many desktops default to (DejaVu Sans, the only one of a minimal Debian) would
// cut off the word-wrapped captions and the Change by items. A face with those metrics is used
// where one is installed; the desktop's own face otherwise, narrowed by fitText().
QString panelFontFamily() {
    static const char* const kNarrowSans[] = {"Liberation Sans", "Arimo", "Arial", "Nimbus Sans",
                                              "Helvetica"};
    for (const char* family : kNarrowSans)
        if (QFontDatabase::hasFamily(QLatin1String(family)))
            return QLatin1String(family);
    return {};
}

// How far fitText() narrows and shrinks the letters: a condensed face is about 87 % wide, and
// letters narrower than three quarters or smaller than 10 pixels are hard to read.
constexpr int kFullStretch = 100;
constexpr int kMinStretch = 75;
constexpr int kMaxShrinkPx = 3;

} // namespace

ControlPanel::ControlPanel(ReticleModel& model, QWidget* parent)
    // CustomizeWindowHint: without it Qt adds every title-bar button, maximise included, to a
    // window whose flags name some of them.
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint),
      model_(model) {
    buildLayout();
    buildMenu();
    wireMenus();
    // A screen that shrinks or goes away must not take the title bar and menu bar with it.
    connect(new platform::PrimaryScreenWatch(this), &platform::PrimaryScreenWatch::changed, this,
            [this] { platform::keepReachable(*this); });
    showStartValues();
    show();
    raise();
    platform::openInFront(this);
}

ControlPanel::~ControlPanel() = default;

void ControlPanel::buildLayout() {
    setObjectName(QStringLiteral("controlPanel"));
    setWindowTitle(QStringLiteral("Quellmark"));
    QFont f = font();
    if (const QString family = panelFontFamily(); !family.isEmpty())
        f.setFamily(family);
    f.setPixelSize(panelLayout::kFontPx);
    setFont(f);

    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("client"));
    client_->setFixedSize(kClient);
    setCentralWidget(client_);

    // Creation order is the keyboard's tab order: move pane, resize pane, rescale pane.
    movePane = new MovePane(model_, client_);
    resizePane = new ResizePane(model_, client_);
    rescalePane = new RescalePane(model_, client_);
    // The slider shows heights: a height step moves it to the frame's new height.
    connect(resizePane, &ResizePane::heightResized, rescalePane, &RescalePane::showHeight);

    fitText();

    colourPicker = new widgets::ColourPicker(this);
    colourPicker->setObjectName(QStringLiteral("colourPicker"));
    for (const char* entry : kCustomColours)
        colourPicker->customColours << QLatin1String(entry);
}

void ControlPanel::setTextFont(int stretch, int shrinkPx) {
    QFont f = font();
    f.setStretch(stretch);
    f.setPixelSize(panelLayout::kFontPx - shrinkPx);
    client_->setFont(f);
    for (Pane* pane : panes())
        pane->setLabelFont(f, shrinkPx);
}

void ControlPanel::fitText() {
    const QList<QWidget*> controls = client_->findChildren<QWidget*>();
    const auto fitsAt = [&](int stretch, int shrink) {
        setTextFont(stretch, shrink);
        // The groups place their items only when shown; measuring needs them placed now.
        for (QWidget* c : controls)
            if (c->layout())
                c->layout()->activate();
        return std::all_of(controls.begin(), controls.end(), widgets::showsWholeText);
    };
    // Narrower letters first, keeping their height; smaller ones only where that cannot suffice.
    // The widest letters that fit are found by halving: each try re-lays the whole panel.
    for (int shrink = 0; shrink <= kMaxShrinkPx; ++shrink) {
        if (fitsAt(kFullStretch, shrink))
            return;
        if (!fitsAt(kMinStretch, shrink))
            continue;
        int fits = kMinStretch, tooWide = kFullStretch;
        while (tooWide - fits > 1) {
            const int mid = (fits + tooWide) / 2;
            (fitsAt(mid, shrink) ? fits : tooWide) = mid;
        }
        setTextFont(fits, shrink);
        return;
    }
}

void ControlPanel::buildMenu() {
    menus = new widgets::MenuBuilder(menuBar());
    menus->setObjectName(QStringLiteral("menus"));
    widgets::MenuBuilder& m = *menus;
    const auto s = [](const char* text) { return QString::fromLatin1(text); };

    fileMenu = m.addSubmenu(nullptr, s("File"));
    exitItem = m.addCommand(fileMenu, s("Exit"));

    typeMenu = m.addSubmenu(nullptr, s("Type"));
    buildTypeMenu();
    customiseItem = m.addCommand(typeMenu, s("Customise"));

    colourMenu = m.addSubmenu(nullptr, s("Colour"));
    selectColourItem = m.addCommand(colourMenu, s("Select"));

    optionsMenu = m.addSubmenu(nullptr, s("Options"));
    penWidthMenu = m.addSubmenu(optionsMenu, s("Pen width"));
    linePenMenu = m.addSubmenu(penWidthMenu, s("Lines"));
    for (int i = 0; i < 3; ++i)
        linePenItems_[i] = m.addRadio(linePenMenu, s(kPenWidths[i].caption), 1);
    circlePenMenu = m.addSubmenu(penWidthMenu, s("Circles"));
    for (int i = 0; i < 3; ++i)
        circlePenItems_[i] = m.addRadio(circlePenMenu, s(kPenWidths[i].caption), 2);
    reticleVisibleItem = m.addCheck(optionsMenu, s("Reticle visible"));
    stayOnTopItem = m.addCheck(optionsMenu, s("Stay on top"));
    nightVisionItem = m.addCheck(optionsMenu, s("Night vision"));

    // The window is as large as the menu bar and the fixed client area below it, and no larger.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void ControlPanel::buildTypeMenu() {
    widgets::MenuBuilder& m = *menus;
    // The Type menu's radio group: a design's own item, or the submenu its item sits in. A
    // submenu is made where its first design comes in the table.
    std::map<std::string_view, widgets::MenuEntry*> submenuByCaption;
    for (const designs::DesignRow& row : designs::kDesigns) {
        const QString caption = QString::fromLatin1(row.caption);
        switch (row.place) {
        case designs::MenuPlace::Item:
            designItems_[row.design] = m.addRadio(typeMenu, caption, 0);
            break;
        case designs::MenuPlace::ItemWithCircle:
            designItems_[row.design] = m.addRadioSubmenu(typeMenu, caption, 0);
            circleItems_[row.design] =
                m.addCheck(designItems_[row.design], QStringLiteral("With central circle"));
            break;
        case designs::MenuPlace::SubmenuItem: {
            widgets::MenuEntry*& submenu = submenuByCaption[row.submenu];
            if (!submenu)
                submenu = m.addRadioSubmenu(typeMenu, QString::fromLatin1(row.submenu), 0);
            submenus_[row.design] = submenu;
            designItems_[row.design] = m.addCheck(submenu, caption);
            break;
        }
        }
    }
}

widgets::MenuEntry* ControlPanel::designItem(Design design) const {
    const auto it = designItems_.find(design);
    return it == designItems_.end() ? nullptr : it->second;
}

widgets::MenuEntry* ControlPanel::circleItem(Design design) const {
    const auto it = circleItems_.find(design);
    return it == circleItems_.end() ? nullptr : it->second;
}

widgets::MenuEntry* ControlPanel::submenuOf(Design design) const {
    const auto it = submenus_.find(design);
    return it == submenus_.end() ? nullptr : it->second;
}

widgets::MenuEntry* ControlPanel::linePenItem(int width) const {
    return width >= 1 && width <= 3 ? linePenItems_[width - 1] : nullptr;
}

widgets::MenuEntry* ControlPanel::circlePenItem(int width) const {
    return width >= 1 && width <= 3 ? circlePenItems_[width - 1] : nullptr;
}

void ControlPanel::wireMenus() {
    using widgets::MenuEntry;
    connect(exitItem, &MenuEntry::clicked, this, &ControlPanel::close);
    // Opening the submenu of Thirds or Golden mean only moves the Type mark: the design changes
    // when one of its items is chosen.
    for (const auto& [design, item] : designItems_)
        connect(item, &MenuEntry::clicked, this, [this, d = design] { chooseDesign(d); });
    for (const auto& [design, item] : circleItems_)
        connect(item, &MenuEntry::clicked, this, &ControlPanel::toggleCentralCircle);
    connect(customiseItem, &MenuEntry::clicked, this, &ControlPanel::showDesignRequestNote);
    connect(selectColourItem, &MenuEntry::clicked, this, &ControlPanel::pickColour);
    for (int i = 0; i < 3; ++i) {
        const int width = kPenWidths[i].width;
        connect(linePenItems_[i], &MenuEntry::clicked, this,
                [this, width] { setLinePenWidth(width); });
        connect(circlePenItems_[i], &MenuEntry::clicked, this,
                [this, width] { setCirclePenWidth(width); });
    }
    connect(reticleVisibleItem, &MenuEntry::clicked, this, &ControlPanel::toggleReticleVisible);
    connect(stayOnTopItem, &MenuEntry::clicked, this, &ControlPanel::toggleStayOnTop);
    connect(nightVisionItem, &MenuEntry::clicked, this, &ControlPanel::toggleNightVision);
}

void ControlPanel::showStartValues() {
    // Setting a mark runs no slot.
    for (const auto& [design, item] : circleItems_)
        item->setChecked(model_.centralCircle());
    if (widgets::MenuEntry* item = designItem(model_.design()))
        item->setChecked(true);
    if (widgets::MenuEntry* item = linePenItem(model_.linePenWidth()))
        item->setChecked(true);
    if (widgets::MenuEntry* item = circlePenItem(model_.circlePenWidth()))
        item->setChecked(true);
    reticleVisibleItem->setChecked(model_.visible());
    stayOnTopItem->setChecked(model_.stayOnTop());

    // The slider shows the frame's height, the model's rescale base.
    rescalePane->showStartHeight();
}

void ControlPanel::setWindowColour(Colour c) {
    colour_ = c;
    QPalette pal = QPalette();
    if (c != colours::windowDefault)
        pal.setColor(QPalette::Window, widgets::toQColor(c));
    setPalette(pal);
}

void ControlPanel::showEvent(QShowEvent* e) {
    // A non-spontaneous show is the step from hidden to shown (not a restore from minimised).
    if (!e->spontaneous())
        platform::centreOnDesktop(*this);
    QMainWindow::showEvent(e);
}

// ---- Type menu

void ControlPanel::clearDesignShapes() {
    for (const designs::DesignRow& row : designs::kDesigns)
        if (row.place == designs::MenuPlace::SubmenuItem)
            designItem(row.design)->setChecked(false);
    model_.clearDesignShapes();
}

void ControlPanel::chooseDesign(Design design) {
    clearDesignShapes();
    if (const designs::DesignRow* row = designs::rowOf(design);
        row && row->place == designs::MenuPlace::SubmenuItem)
        designItem(design)->setChecked(true);
    model_.setDesign(design);
}

void ControlPanel::toggleCentralCircle() {
    clearDesignShapes();
    // Both items always carry the same mark.
    const bool on = !circleItems_.begin()->second->checked();
    for (const auto& [design, item] : circleItems_)
        item->setChecked(on);
    model_.setCentralCircle(on);
}

void ControlPanel::showDesignRequestNote() {
    if (note_)
        note_->exec();
}

// ---- closing

bool ControlPanel::confirmClose() {
    return widgets::confirm(this, QString::fromLatin1(kConfirmClose)) != widgets::ConfirmAnswer::No;
}

void ControlPanel::closeEvent(QCloseEvent* e) {
    if (!confirmClose()) {
        e->ignore();
        return;
    }
    e->accept();
    // exit() rather than quit(): quit() first tries to close every window, which would ask this
    // question again.
    QCoreApplication::exit(0);
}

} // namespace qm
