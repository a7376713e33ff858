// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel/ControlPanel.h"

#include "widgets/ArrowPictures.h"
#include "widgets/Colours.h"
#include "widgets/MessageBox.h"
#include "platform/Placement.h"
#include "widgets/TextFit.h"
#include "designs/Arithmetic.h"
#include "designs/Painter.h"
#include "platform/PrimaryScreenWatch.h"

#include <QCloseEvent>
#include <QDialog>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QScopeGuard>
#include <QScreen>
#include <QShowEvent>

#include <algorithm>

namespace qm {

namespace {

// Every position and size of the window's layout, in pixels, relative to the parent's client
// area. Labels that are not fixed size are placed here and size themselves to their text.
namespace layout {
constexpr QSize kClient(337, 342);
constexpr int kFontPx = 13;     // the window's character height
constexpr int kSignFontPx = 19; // the "+" and "_" signs beside the arrows
constexpr int kPanelBevel = 1;

constexpr QRect kMovePane(8, 8, 224, 147);
constexpr QRect kResizePane(8, 160, 226, 160);
constexpr QRect kRescalePane(240, 8, 90, 312);

constexpr QRect kSpeedChoice(104, 37, 88, 97);
constexpr QRect kResizeStepChoice(132, 34, 84, 109);
constexpr QRect kRescaleSlider(48, 37, 25, 219);
constexpr QRect kStepArrows(24, 281, 42, 21);

constexpr QSize kButtonSize(28, 28);
constexpr QPoint kMoveUpButton(33, 44);
constexpr QPoint kMoveLeftButton(10, 71);
constexpr QPoint kMoveRightButton(58, 71);
constexpr QPoint kMoveDownButton(34, 103);
constexpr QPoint kTallerButton(72, 38);
constexpr QPoint kShorterButton(72, 70);
constexpr QPoint kNarrowerButton(56, 102);
constexpr QPoint kWiderButton(88, 102);

// Fixed-size (word-wrapped) labels.
constexpr QRect kMoveCaption(6, 3, 153, 37);
constexpr QRect kResizeCaption(6, 2, 146, 40);
constexpr QRect kRescaleCaption(5, 3, 75, 40);
// Self-sizing labels: only their place is fixed.
constexpr QPoint kHeightLabel(11, 61);
constexpr QPoint kWidthLabel(11, 110);
constexpr QPoint kTallerSign(112, 38);
constexpr QPoint kWiderSign(96, 126);
constexpr QPoint kShorterSign(117, 62);
constexpr QPoint kNarrowerSign(66, 118);
constexpr QPoint kLargerSign(70, 277);
constexpr QPoint kSmallerSign(8, 269);
constexpr QPoint kAdjustLabel(1, 259);
constexpr QPoint kLargerLabel(5, 72);
constexpr QPoint kSmallerLabel(5, 198);
} // namespace layout

// The slider: positions 0 up to the largest height rescaling offers, starting in the middle; Qt's
// default steps.
namespace slider {
constexpr int kMin = 0;
constexpr int kMax = ReticleModel::kRescaleMax;
constexpr int kStart = kMax / 2;
constexpr int kArrowStep = 1;
constexpr int kPageStep = 2;
} // namespace slider

constexpr const char* kConfirmClose = "Confirm that you want to close Quellmark.";

enum class Face { Plain, Bold, Italic };

// One label of the layout.
struct LabelSpec {
    QLabel* ControlPanel::*member;
    const char* name;
    int pane;    // 1, 2 or 3
    QRect fixed; // null for a self-sizing label
    QPoint at;   // place of a self-sizing label
    const char* text;
    Face face;
    int pixelSize;
};

const LabelSpec kLabels[] = {
    {&ControlPanel::moveCaption,
     "moveCaption",
     1,
     layout::kMoveCaption,
     {},
     "Use the black buttons to move the reticle",
     Face::Bold,
     layout::kFontPx},
    {&ControlPanel::resizeCaption,
     "resizeCaption",
     2,
     layout::kResizeCaption,
     {},
     "Use the green buttons to resize the reticle",
     Face::Bold,
     layout::kFontPx},
    {&ControlPanel::heightLabel,
     "heightLabel",
     2,
     {},
     layout::kHeightLabel,
     "Height",
     Face::Plain,
     layout::kFontPx},
    {&ControlPanel::widthLabel,
     "widthLabel",
     2,
     {},
     layout::kWidthLabel,
     "Width",
     Face::Plain,
     layout::kFontPx},
    {&ControlPanel::tallerSign,
     "tallerSign",
     2,
     {},
     layout::kTallerSign,
     "+",
     Face::Bold,
     layout::kSignFontPx},
    {&ControlPanel::widerSign,
     "widerSign",
     2,
     {},
     layout::kWiderSign,
     "+",
     Face::Bold,
     layout::kSignFontPx},
    {&ControlPanel::shorterSign,
     "shorterSign",
     2,
     {},
     layout::kShorterSign,
     "_",
     Face::Bold,
     layout::kSignFontPx},
    {&ControlPanel::narrowerSign,
     "narrowerSign",
     2,
     {},
     layout::kNarrowerSign,
     "_",
     Face::Bold,
     layout::kSignFontPx},
    {&ControlPanel::rescaleCaption,
     "rescaleCaption",
     3,
     layout::kRescaleCaption,
     {},
     "Rescale the reticle",
     Face::Bold,
     layout::kFontPx},
    {&ControlPanel::largerSign,
     "largerSign",
     3,
     {},
     layout::kLargerSign,
     "+",
     Face::Bold,
     layout::kSignFontPx},
    {&ControlPanel::smallerSign,
     "smallerSign",
     3,
     {},
     layout::kSmallerSign,
     "_",
     Face::Bold,
     layout::kSignFontPx},
    {&ControlPanel::adjustLabel,
     "adjustLabel",
     3,
     {},
     layout::kAdjustLabel,
     "Adjust x 1 pixel",
     Face::Plain,
     layout::kFontPx},
    {&ControlPanel::largerLabel,
     "largerLabel",
     3,
     {},
     layout::kLargerLabel,
     "Larger",
     Face::Italic,
     layout::kFontPx},
    {&ControlPanel::smallerLabel,
     "smallerLabel",
     3,
     {},
     layout::kSmallerLabel,
     "Smaller",
     Face::Italic,
     layout::kFontPx},
};

// What a button of the layout does: move while held, or one resize step.
enum class ButtonAction { Move, Resize };

// One picture button of the layout and what it does.
struct ButtonSpec {
    widgets::PictureButton* ControlPanel::*member;
    const char* name;
    int pane;
    QPoint at;
    widgets::ArrowStyle style;
    widgets::ArrowDirection direction;
    const char* accessibleName;
    ButtonAction action;
    MoveStep step; // Move: the step of each tick
    Edge edge;     // Resize: the size it changes ...
    int grow;      // ... and which way
    bool onPress;  // Resize: acts as the button goes down rather than on the click
};

using AD = widgets::ArrowDirection;
using AS = widgets::ArrowStyle;
using BA = ButtonAction;
// In creation order, which is also the order they are painted and listed in.
const ButtonSpec kButtons[] = {
    {&ControlPanel::moveUpButton, "moveUpButton", 1, layout::kMoveUpButton, AS::Move, AD::Up,
     "Move up", BA::Move, moves::up, Edge::Height, 0, false},
    {&ControlPanel::moveLeftButton, "moveLeftButton", 1, layout::kMoveLeftButton, AS::Move,
     AD::Left, "Move left", BA::Move, moves::left, Edge::Height, 0, false},
    {&ControlPanel::moveRightButton, "moveRightButton", 1, layout::kMoveRightButton, AS::Move,
     AD::Right, "Move right", BA::Move, moves::right, Edge::Height, 0, false},
    {&ControlPanel::moveDownButton, "moveDownButton", 1, layout::kMoveDownButton, AS::Move,
     AD::Down, "Move down", BA::Move, moves::down, Edge::Height, 0, false},
    {&ControlPanel::tallerButton, "tallerButton", 2, layout::kTallerButton, AS::Resize, AD::Up,
     "Height larger", BA::Resize, moves::none, Edge::Height, +1, false},
    // Height smaller acts on the press, not the click.
    {&ControlPanel::shorterButton, "shorterButton", 2, layout::kShorterButton, AS::Resize, AD::Down,
     "Height smaller", BA::Resize, moves::none, Edge::Height, -1, true},
    {&ControlPanel::narrowerButton, "narrowerButton", 2, layout::kNarrowerButton, AS::Resize,
     AD::Left, "Width smaller", BA::Resize, moves::none, Edge::Width, -1, false},
    {&ControlPanel::widerButton, "widerButton", 2, layout::kWiderButton, AS::Resize, AD::Right,
     "Width larger", BA::Resize, moves::none, Edge::Width, +1, false},
};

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

// A raised pane without a caption; screen readers announce it by its accessible name.
QFrame* makePane(QWidget* parent, const char* name, const char* accessibleName, const QRect& r) {
    auto* p = new QFrame(parent);
    p->setObjectName(QLatin1String(name));
    p->setAccessibleName(QLatin1String(accessibleName));
    p->setFrameStyle(QFrame::Panel | QFrame::Raised);
    p->setLineWidth(layout::kPanelBevel);
    p->setGeometry(r);
    return p;
}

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
    wireControls();
    // A screen that shrinks or goes away must not take the title bar and menu bar with it.
    connect(new platform::PrimaryScreenWatch(this), &platform::PrimaryScreenWatch::changed, this,
            [this] { platform::keepReachable(*this); });
    showStartValues();
    show();
    raise();
}

ControlPanel::~ControlPanel() = default;

void ControlPanel::buildLayout() {
    setObjectName(QStringLiteral("controlPanel"));
    setWindowTitle(QStringLiteral("Quellmark"));
    QFont f = font();
    if (const QString family = panelFontFamily(); !family.isEmpty())
        f.setFamily(family);
    f.setPixelSize(layout::kFontPx);
    setFont(f);

    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("client"));
    client_->setFixedSize(layout::kClient);
    setCentralWidget(client_);

    // Creation order is the keyboard's tab order: move pane, resize pane, rescale pane.
    movePane = makePane(client_, "movePane", "Move panel", layout::kMovePane);
    speedChoice = new widgets::RadioColumn(
        QStringLiteral("Speed"),
        {QStringLiteral("Slow"), QStringLiteral("Medium"), QStringLiteral("Fast")}, movePane);
    speedChoice->setObjectName(QStringLiteral("speedChoice"));
    speedChoice->setGeometry(layout::kSpeedChoice);
    speedChoice->setItemIndex(1);

    resizePane = makePane(client_, "resizePane", "Resize panel", layout::kResizePane);
    resizeStepChoice =
        new widgets::RadioColumn(QStringLiteral("Change by"),
                                 {QStringLiteral("1   pixel"), QStringLiteral("6   pixels"),
                                  QStringLiteral("10 pixels"), QStringLiteral("50 pixels")},
                                 resizePane);
    resizeStepChoice->setObjectName(QStringLiteral("resizeStepChoice"));
    resizeStepChoice->setGeometry(layout::kResizeStepChoice);
    resizeStepChoice->setItemIndex(1);

    rescalePane = makePane(client_, "rescalePane", "Rescale panel", layout::kRescalePane);
    rescaleSlider = new widgets::FocusSlider(rescalePane);
    rescaleSlider->setObjectName(QStringLiteral("rescaleSlider"));
    rescaleSlider->setAccessibleName(QStringLiteral("Rescale"));
    rescaleSlider->setGeometry(layout::kRescaleSlider);
    rescaleSlider->setRange(slider::kMin, slider::kMax);
    rescaleSlider->setSingleStep(slider::kArrowStep);
    rescaleSlider->setPageStep(slider::kPageStep);
    rescaleSlider->setValue(slider::kStart);

    stepArrows = new widgets::StepArrows(rescalePane);
    stepArrows->setObjectName(QStringLiteral("stepArrows"));
    stepArrows->setAccessibleName(QStringLiteral("Adjust by one pixel"));
    stepArrows->prevArrow()->setAccessibleName(QStringLiteral("Smaller by one pixel"));
    stepArrows->nextArrow()->setAccessibleName(QStringLiteral("Larger by one pixel"));
    stepArrows->setGeometry(layout::kStepArrows);

    QFrame* panes[] = {nullptr, movePane, resizePane, rescalePane};
    for (const ButtonSpec& b : kButtons) {
        auto* button = new widgets::PictureButton(panes[b.pane]);
        button->setObjectName(QLatin1String(b.name));
        button->setAccessibleName(QLatin1String(b.accessibleName));
        button->setGeometry(QRect(b.at, layout::kButtonSize));
        button->setGlyph(QPixmap::fromImage(widgets::arrowPicture(b.style, b.direction)));
        this->*b.member = button;
    }

    for (const LabelSpec& l : kLabels) {
        auto* label = new QLabel(QString::fromLatin1(l.text), panes[l.pane]);
        label->setObjectName(QLatin1String(l.name));
        label->setTextFormat(Qt::PlainText);
        if (l.fixed.isNull()) {
            label->move(l.at);
        } else {
            label->setWordWrap(true);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            label->setGeometry(l.fixed);
        }
        this->*l.member = label;
    }

    fitText();

    colourPicker = new widgets::ColourPicker(this);
    colourPicker->setObjectName(QStringLiteral("colourPicker"));
    for (const char* entry : kCustomColours)
        colourPicker->customColours << QLatin1String(entry);
}

void ControlPanel::setTextFont(int stretch, int shrinkPx) {
    QFont f = font();
    f.setStretch(stretch);
    f.setPixelSize(layout::kFontPx - shrinkPx);
    client_->setFont(f);
    for (const LabelSpec& l : kLabels) {
        QLabel* label = this->*l.member;
        QFont lf = f;
        lf.setPixelSize(l.pixelSize - shrinkPx);
        lf.setBold(l.face == Face::Bold);
        lf.setItalic(l.face == Face::Italic);
        label->setFont(lf);
        if (l.fixed.isNull())
            label->adjustSize();
    }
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

void ControlPanel::wireControls() {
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

    connect(speedChoice, &widgets::RadioColumn::clicked, this, &ControlPanel::applySpeed);
    for (const ButtonSpec& b : kButtons) {
        widgets::PictureButton* button = this->*b.member;
        if (b.action == ButtonAction::Move) {
            connect(button, &widgets::PictureButton::mouseDown, this,
                    [this, step = b.step] { startMoving(step); });
            connect(button, &widgets::PictureButton::mouseUp, this, &ControlPanel::stopMoving);
        } else {
            const auto resize = [this, edge = b.edge, grow = b.grow] { resizeFrame(edge, grow); };
            if (b.onPress)
                connect(button, &widgets::PictureButton::mouseDown, this, resize);
            else
                connect(button, &widgets::PictureButton::clicked, this, resize);
        }
    }

    connect(rescaleSlider, &widgets::FocusSlider::valueChanged, this,
            &ControlPanel::rescaleFromSlider);
    connect(rescaleSlider, &widgets::FocusSlider::entered, this, &ControlPanel::captureRescaleBase);
    connect(stepArrows, &widgets::StepArrows::clicked, this, &ControlPanel::nudgeSlider);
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

    // The slider shows the frame's height, the model's rescale base. Rescaling to the height the
    // frame already has changes nothing, but counts the position as applied.
    rescalingEnabled = true;
    rescaleSlider->setValue(model_.frame().height);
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

// ---- rescale

void ControlPanel::captureRescaleBase() {
    model_.captureRescaleBase();
}

void ControlPanel::rescaleFromSlider() {
    if (!rescalingEnabled)
        return;
    const int p = rescaleSlider->value();
    if (p == lastAppliedSliderValue)
        return;
    // From here on the position counts as applied, whether or not the frame could be changed.
    const auto recordPosition =
        qScopeGuard([this] { lastAppliedSliderValue = rescaleSlider->value(); });
    model_.rescale(p);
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
