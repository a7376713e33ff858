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

constexpr QRect kPanel1(8, 8, 224, 147);
constexpr QRect kPanel2(8, 160, 226, 160);
constexpr QRect kPanel3(240, 8, 90, 312);

constexpr QRect kRgSpeed(104, 37, 88, 97);
constexpr QRect kRgChangeBy(132, 34, 84, 109);
constexpr QRect kTrackBar1(48, 37, 25, 219);
constexpr QRect kUpDown1(24, 281, 42, 21);

constexpr QSize kSpeedButton(28, 28);
constexpr QPoint kSpeedButton1(33, 44);
constexpr QPoint kSpeedButton3(10, 71);
constexpr QPoint kSpeedButton2(58, 71);
constexpr QPoint kSpeedButton4(34, 103);
constexpr QPoint kSpeedButton5(72, 38);
constexpr QPoint kSpeedButton6(72, 70);
constexpr QPoint kSpeedButton7(56, 102);
constexpr QPoint kSpeedButton8(88, 102);

// Fixed-size (word-wrapped) labels.
constexpr QRect kLabel1(6, 3, 153, 37);
constexpr QRect kLabel2(6, 2, 146, 40);
constexpr QRect kLabel9(5, 3, 75, 40);
// Self-sizing labels: only their place is fixed.
constexpr QPoint kLabel3(11, 61);
constexpr QPoint kLabel4(11, 110);
constexpr QPoint kLabel5(112, 38);
constexpr QPoint kLabel6(96, 126);
constexpr QPoint kLabel7(117, 62);
constexpr QPoint kLabel8(66, 118);
constexpr QPoint kLabel10(70, 277);
constexpr QPoint kLabel11(8, 269);
constexpr QPoint kLabel13(1, 259);
constexpr QPoint kLabel14(5, 72);
constexpr QPoint kLabel15(5, 198);
} // namespace layout

// The slider: positions 0..1000, starting in the middle; the toolkit's default steps.
namespace slider {
constexpr int kMin = 0;
constexpr int kMax = 1000;
constexpr int kStart = 500;
constexpr int kArrowStep = 1;
constexpr int kPageStep = 2;
} // namespace slider

constexpr const char* kConfirmClose = "Confirm that you want to close Quellmark.";

enum class Face { Plain, Bold, Italic };

// One label of the layout.
struct LabelSpec {
    QLabel* TControlPanelFm::*member;
    const char* name;
    int panel;   // 1, 2 or 3
    QRect fixed; // null for a self-sizing label
    QPoint at;   // place of a self-sizing label
    const char* text;
    Face face;
    int pixelSize;
};

const LabelSpec kLabels[] = {
    {&TControlPanelFm::Label1,
     "Label1",
     1,
     layout::kLabel1,
     {},
     "Use the black buttons to move the reticle",
     Face::Bold,
     layout::kFontPx},
    {&TControlPanelFm::Label2,
     "Label2",
     2,
     layout::kLabel2,
     {},
     "Use the green buttons to resize the reticle",
     Face::Bold,
     layout::kFontPx},
    {&TControlPanelFm::Label3,
     "Label3",
     2,
     {},
     layout::kLabel3,
     "Height",
     Face::Plain,
     layout::kFontPx},
    {&TControlPanelFm::Label4,
     "Label4",
     2,
     {},
     layout::kLabel4,
     "Width",
     Face::Plain,
     layout::kFontPx},
    {&TControlPanelFm::Label5,
     "Label5",
     2,
     {},
     layout::kLabel5,
     "+",
     Face::Bold,
     layout::kSignFontPx},
    {&TControlPanelFm::Label6,
     "Label6",
     2,
     {},
     layout::kLabel6,
     "+",
     Face::Bold,
     layout::kSignFontPx},
    {&TControlPanelFm::Label7,
     "Label7",
     2,
     {},
     layout::kLabel7,
     "_",
     Face::Bold,
     layout::kSignFontPx},
    {&TControlPanelFm::Label8,
     "Label8",
     2,
     {},
     layout::kLabel8,
     "_",
     Face::Bold,
     layout::kSignFontPx},
    {&TControlPanelFm::Label9,
     "Label9",
     3,
     layout::kLabel9,
     {},
     "Rescale the reticle",
     Face::Bold,
     layout::kFontPx},
    {&TControlPanelFm::Label10,
     "Label10",
     3,
     {},
     layout::kLabel10,
     "+",
     Face::Bold,
     layout::kSignFontPx},
    {&TControlPanelFm::Label11,
     "Label11",
     3,
     {},
     layout::kLabel11,
     "_",
     Face::Bold,
     layout::kSignFontPx},
    {&TControlPanelFm::Label13,
     "Label13",
     3,
     {},
     layout::kLabel13,
     "Adjust x 1 pixel",
     Face::Plain,
     layout::kFontPx},
    {&TControlPanelFm::Label14,
     "Label14",
     3,
     {},
     layout::kLabel14,
     "Larger",
     Face::Italic,
     layout::kFontPx},
    {&TControlPanelFm::Label15,
     "Label15",
     3,
     {},
     layout::kLabel15,
     "Smaller",
     Face::Italic,
     layout::kFontPx},
};

// One speed button of the layout.
struct ButtonSpec {
    kit::SpeedButton* TControlPanelFm::*member;
    const char* name;
    int panel;
    QPoint at;
    kit::ArrowStyle style;
    kit::ArrowDirection direction;
    const char* accessibleName;
};

using AD = kit::ArrowDirection;
using AS = kit::ArrowStyle;
// In creation order, which is also the order the toolkit paints and lists them in.
const ButtonSpec kButtons[] = {
    {&TControlPanelFm::SpeedButton1, "SpeedButton1", 1, layout::kSpeedButton1, AS::Move, AD::Up,
     "Move up"},
    {&TControlPanelFm::SpeedButton3, "SpeedButton3", 1, layout::kSpeedButton3, AS::Move, AD::Left,
     "Move left"},
    {&TControlPanelFm::SpeedButton2, "SpeedButton2", 1, layout::kSpeedButton2, AS::Move, AD::Right,
     "Move right"},
    {&TControlPanelFm::SpeedButton4, "SpeedButton4", 1, layout::kSpeedButton4, AS::Move, AD::Down,
     "Move down"},
    {&TControlPanelFm::SpeedButton5, "SpeedButton5", 2, layout::kSpeedButton5, AS::Resize, AD::Up,
     "Height larger"},
    {&TControlPanelFm::SpeedButton6, "SpeedButton6", 2, layout::kSpeedButton6, AS::Resize, AD::Down,
     "Height smaller"},
    {&TControlPanelFm::SpeedButton7, "SpeedButton7", 2, layout::kSpeedButton7, AS::Resize, AD::Left,
     "Width smaller"},
    {&TControlPanelFm::SpeedButton8, "SpeedButton8", 2, layout::kSpeedButton8, AS::Resize,
     AD::Right, "Width larger"},
};

// A menu item and the handler its click runs.
struct MenuWire {
    kit::MenuItem* TControlPanelFm::*item;
    void (TControlPanelFm::*handler)();
};

const MenuWire kMenuWires[] = {
    {&TControlPanelFm::ExitMenuItem, &TControlPanelFm::ExitMenuItemClick},
    {&TControlPanelFm::miDefault, &TControlPanelFm::miDefaultClick},
    {&TControlPanelFm::miSimpleCross, &TControlPanelFm::miSimpleCrossClick},
    {&TControlPanelFm::miSimpleWithCircle, &TControlPanelFm::miSimpleWithCircleClick},
    {&TControlPanelFm::miDiagonalCross, &TControlPanelFm::miDiagonalCrossClick},
    {&TControlPanelFm::miDiagonalWithCircle, &TControlPanelFm::miDiagonalWithCircleClick},
    {&TControlPanelFm::MenuItem6, &TControlPanelFm::MenuItem6Click},
    {&TControlPanelFm::miThirdsHorizontal, &TControlPanelFm::miThirdsHorizontalClick},
    {&TControlPanelFm::miThirdsVertical, &TControlPanelFm::miThirdsVerticalClick},
    {&TControlPanelFm::miThirdsBoth, &TControlPanelFm::miThirdsBothClick},
    {&TControlPanelFm::MenuItem7, &TControlPanelFm::MenuItem7Click},
    {&TControlPanelFm::miGoldenLeft, &TControlPanelFm::miGoldenLeftClick},
    {&TControlPanelFm::miGoldenRight, &TControlPanelFm::miGoldenRightClick},
    {&TControlPanelFm::miGoldenTop, &TControlPanelFm::miGoldenTopClick},
    {&TControlPanelFm::miGoldenBottom, &TControlPanelFm::miGoldenBottomClick},
    {&TControlPanelFm::MenuItem9, &TControlPanelFm::MenuItem9Click},
    {&TControlPanelFm::MenuItem2, &TControlPanelFm::MenuItem2Click},
    {&TControlPanelFm::miLine1Pixel, &TControlPanelFm::miLine1PixelClick},
    {&TControlPanelFm::miLine2Pixels, &TControlPanelFm::miLine2PixelsClick},
    {&TControlPanelFm::miLine3Pixels, &TControlPanelFm::miLine3PixelsClick},
    {&TControlPanelFm::miCircles1Pixel, &TControlPanelFm::miCircles1PixelClick},
    {&TControlPanelFm::miCircles2Pixels, &TControlPanelFm::miCircles2PixelsClick},
    {&TControlPanelFm::miCircles3Pixels, &TControlPanelFm::miCircles3PixelsClick},
    {&TControlPanelFm::miReticleVisible, &TControlPanelFm::miReticleVisibleClick},
    {&TControlPanelFm::miStayOnTop, &TControlPanelFm::miStayOnTopClick},
    {&TControlPanelFm::miNightVision, &TControlPanelFm::miNightVisionClick},
};

// The sixteen custom-colour slots of the colour dialog come from the first sixteen entries.
const char* const kCustomColours[] = {
    "ColorA=000000", "ColorB=000080", "ColorC=008000", "ColorD=008080", "ColorE=800000",
    "ColorF=800080", "ColorG=808000", "ColorH=808080", "ColorI=C0C0C0", "ColorJ=0000FF",
    "ColorK=00FF00", "ColorL=00FFFF", "ColorM=FF0000", "ColorN=FF00FF", "ColorO=FFFF00",
    "ColorP=FFFFFF", "ColorQ=C0DCC0", "ColorR=F0CAA6", "ColorS=F0FBFF", "ColorT=A4A0A0",
};

// A raised panel without a caption; screen readers announce it by its accessible name.
QFrame* makePanel(QWidget* parent, const char* name, const char* accessibleName, const QRect& r) {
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

TControlPanelFm::TControlPanelFm(ReticleModel& model, QWidget* parent)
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
    connect(new kit::PrimaryScreenWatch(this), &kit::PrimaryScreenWatch::changed, this,
            [this] { kit::keepReachable(*this); });
    FormCreate();
}

TControlPanelFm::~TControlPanelFm() = default;

void TControlPanelFm::buildLayout() {
    setObjectName(QStringLiteral("ControlPanelFm"));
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

    // Creation order is the keyboard's tab order: move panel, resize panel, rescale panel.
    Panel1 = makePanel(client_, "Panel1", "Move panel", layout::kPanel1);
    rgSpeed = new kit::RadioGroup(
        QStringLiteral("Speed"),
        {QStringLiteral("Slow"), QStringLiteral("Medium"), QStringLiteral("Fast")}, Panel1);
    rgSpeed->setObjectName(QStringLiteral("rgSpeed"));
    rgSpeed->setGeometry(layout::kRgSpeed);
    rgSpeed->setItemIndex(1);

    Panel2 = makePanel(client_, "Panel2", "Resize panel", layout::kPanel2);
    rgChangeBy = new kit::RadioGroup(QStringLiteral("Change by"),
                                     {QStringLiteral("1   pixel"), QStringLiteral("6   pixels"),
                                      QStringLiteral("10 pixels"), QStringLiteral("50 pixels")},
                                     Panel2);
    rgChangeBy->setObjectName(QStringLiteral("rgChangeBy"));
    rgChangeBy->setGeometry(layout::kRgChangeBy);
    rgChangeBy->setItemIndex(1);

    Panel3 = makePanel(client_, "Panel3", "Rescale panel", layout::kPanel3);
    TrackBar1 = new kit::TrackBar(Panel3);
    TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
    TrackBar1->setAccessibleName(QStringLiteral("Rescale"));
    TrackBar1->setGeometry(layout::kTrackBar1);
    TrackBar1->setRange(slider::kMin, slider::kMax);
    TrackBar1->setSingleStep(slider::kArrowStep);
    TrackBar1->setPageStep(slider::kPageStep);
    TrackBar1->setValue(slider::kStart);

    UpDown1 = new kit::UpDown(Panel3);
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    UpDown1->setAccessibleName(QStringLiteral("Adjust by one pixel"));
    UpDown1->prevArrow()->setAccessibleName(QStringLiteral("Smaller by one pixel"));
    UpDown1->nextArrow()->setAccessibleName(QStringLiteral("Larger by one pixel"));
    UpDown1->setGeometry(layout::kUpDown1);

    QFrame* panels[] = {nullptr, Panel1, Panel2, Panel3};
    for (const ButtonSpec& b : kButtons) {
        auto* button = new kit::SpeedButton(panels[b.panel]);
        button->setObjectName(QLatin1String(b.name));
        button->setAccessibleName(QLatin1String(b.accessibleName));
        button->setGeometry(QRect(b.at, layout::kSpeedButton));
        button->setGlyph(QPixmap::fromImage(kit::arrowPicture(b.style, b.direction)));
        this->*b.member = button;
    }

    for (const LabelSpec& l : kLabels) {
        auto* label = new QLabel(QString::fromLatin1(l.text), panels[l.panel]);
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

    ColorDialog1 = new kit::ColorDialog(this);
    ColorDialog1->setObjectName(QStringLiteral("ColorDialog1"));
    for (const char* entry : kCustomColours)
        ColorDialog1->CustomColors << QLatin1String(entry);
}

void TControlPanelFm::setTextFont(int stretch, int shrinkPx) {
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

void TControlPanelFm::fitText() {
    const QList<QWidget*> controls = client_->findChildren<QWidget*>();
    const auto fitsAt = [&](int stretch, int shrink) {
        setTextFont(stretch, shrink);
        // The groups place their items only when shown; measuring needs them placed now.
        for (QWidget* c : controls)
            if (c->layout())
                c->layout()->activate();
        return std::all_of(controls.begin(), controls.end(), kit::showsWholeText);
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

void TControlPanelFm::buildMenu() {
    MainMenu1 = new kit::MainMenu(menuBar());
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    kit::MainMenu& m = *MainMenu1;
    const auto s = [](const char* text) { return QString::fromLatin1(text); };

    FileMenu = m.addSubmenu(nullptr, s("File"));
    ExitMenuItem = m.addCommand(FileMenu, s("Exit"));

    MenuItem3 = m.addSubmenu(nullptr, s("Type"));
    miDefault = m.addRadio(MenuItem3, s("Default"), 0);
    miSimpleCross = m.addRadioSubmenu(MenuItem3, s("Quarters"), 0);
    miSimpleWithCircle = m.addCheck(miSimpleCross, s("With central circle"));
    miDiagonalCross = m.addRadioSubmenu(MenuItem3, s("Diagonal cross"), 0);
    miDiagonalWithCircle = m.addCheck(miDiagonalCross, s("With central circle"));
    MenuItem6 = m.addRadioSubmenu(MenuItem3, s("Thirds"), 0);
    miThirdsHorizontal = m.addCheck(MenuItem6, s("Horizontal"));
    miThirdsVertical = m.addCheck(MenuItem6, s("Vertical"));
    miThirdsBoth = m.addCheck(MenuItem6, s("Both"));
    MenuItem7 = m.addRadioSubmenu(MenuItem3, s("Golden mean"), 0);
    miGoldenLeft = m.addCheck(MenuItem7, s("Square at left"));
    miGoldenRight = m.addCheck(MenuItem7, s("Square at right"));
    miGoldenTop = m.addCheck(MenuItem7, s("Square at top"));
    miGoldenBottom = m.addCheck(MenuItem7, s("Square at bottom"));
    MenuItem9 = m.addCommand(MenuItem3, s("Customise"));

    MenuItem1 = m.addSubmenu(nullptr, s("Colour"));
    MenuItem2 = m.addCommand(MenuItem1, s("Select"));

    OptionsMenu = m.addSubmenu(nullptr, s("Options"));
    MenuItem4 = m.addSubmenu(OptionsMenu, s("Pen width"));
    MenuItem5 = m.addSubmenu(MenuItem4, s("Lines"));
    miLine1Pixel = m.addRadio(MenuItem5, s("1 pixel"), 1);
    miLine2Pixels = m.addRadio(MenuItem5, s("2 pixels"), 1);
    miLine3Pixels = m.addRadio(MenuItem5, s("3 pixels"), 1);
    MenuItem8 = m.addSubmenu(MenuItem4, s("Circles"));
    miCircles1Pixel = m.addRadio(MenuItem8, s("1 pixel"), 2);
    miCircles2Pixels = m.addRadio(MenuItem8, s("2 pixels"), 2);
    miCircles3Pixels = m.addRadio(MenuItem8, s("3 pixels"), 2);
    miReticleVisible = m.addCheck(OptionsMenu, s("Reticle visible"));
    miStayOnTop = m.addCheck(OptionsMenu, s("Stay on top"));
    miNightVision = m.addCheck(OptionsMenu, s("Night vision"));

    // The window is as large as the menu bar and the fixed client area below it, and no larger.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TControlPanelFm::wireControls() {
    for (const MenuWire& w : kMenuWires)
        connect(this->*w.item, &kit::MenuItem::clicked, this, w.handler);

    connect(rgSpeed, &kit::RadioGroup::clicked, this, &TControlPanelFm::rgSpeedClick);
    connect(SpeedButton1, &kit::SpeedButton::mouseDown, this,
            &TControlPanelFm::SpeedButton1MouseDown);
    connect(SpeedButton3, &kit::SpeedButton::mouseDown, this,
            &TControlPanelFm::SpeedButton3MouseDown);
    connect(SpeedButton2, &kit::SpeedButton::mouseDown, this,
            &TControlPanelFm::SpeedButton2MouseDown);
    connect(SpeedButton4, &kit::SpeedButton::mouseDown, this,
            &TControlPanelFm::SpeedButton4MouseDown);
    // One release handler serves all four move buttons.
    for (kit::SpeedButton* b : {SpeedButton1, SpeedButton3, SpeedButton2, SpeedButton4})
        connect(b, &kit::SpeedButton::mouseUp, this, &TControlPanelFm::SpeedButton1MouseUp);

    connect(SpeedButton5, &kit::SpeedButton::clicked, this, &TControlPanelFm::SpeedButton5Click);
    connect(SpeedButton6, &kit::SpeedButton::mouseDown, this,
            &TControlPanelFm::SpeedButton6MouseDown);
    connect(SpeedButton7, &kit::SpeedButton::clicked, this, &TControlPanelFm::SpeedButton7Click);
    connect(SpeedButton8, &kit::SpeedButton::clicked, this, &TControlPanelFm::SpeedButton8Click);

    connect(TrackBar1, &kit::TrackBar::valueChanged, this, &TControlPanelFm::TrackBar1Change);
    connect(TrackBar1, &kit::TrackBar::entered, this, &TControlPanelFm::TrackBar1Enter);
    connect(UpDown1, &kit::UpDown::clicked, this, &TControlPanelFm::UpDown1Click);
}

void TControlPanelFm::FormCreate() {
    ReticleModel& m = model_;
    const int H = m.areaHeight();
    const int W = m.areaWidth();

    m.setFrameHeight(arith::div(H, 2));
    m.setFrameWidth(m.frame().height);
    m.setFrameLeft(arith::centred(W, m.frame().width));
    m.setFrameTop(arith::centred(H, m.frame().height));
    ScalingEnabled = true;

    // Start marks; setting them runs no handler.
    miSimpleWithCircle->setChecked(false);
    miDiagonalWithCircle->setChecked(false);
    miDefault->setChecked(true);
    miLine2Pixels->setChecked(true);
    miCircles1Pixel->setChecked(true);
    miReticleVisible->setChecked(true);
    m.setReticleType(designs::design::Default);

    // Rescale controls: the frame just placed is the base, and the slider shows its height.
    // A height above the slider's range makes the change handler rescale the frame to fit.
    TrackBar1Enter();
    TrackBar1->setValue(m.frame().height);

    show();
    raise();
}

void TControlPanelFm::setColor(Colour c) {
    colour_ = c;
    QPalette pal = QPalette();
    if (c != clDefault)
        pal.setColor(QPalette::Window, kit::toQColor(c));
    setPalette(pal);
}

void TControlPanelFm::showEvent(QShowEvent* e) {
    // A non-spontaneous show is the step from hidden to shown (not a restore from minimised).
    if (!e->spontaneous())
        kit::centreOnDesktop(*this);
    QMainWindow::showEvent(e);
}

// ---- design menu

void TControlPanelFm::ClearDecks() {
    for (kit::MenuItem* item : {miThirdsHorizontal, miThirdsVertical, miThirdsBoth, miGoldenLeft,
                                miGoldenRight, miGoldenTop, miGoldenBottom})
        item->setChecked(false);
    model_.ClearDecks();
}

void TControlPanelFm::chooseDesign(kit::MenuItem* subItem, std::string_view design) {
    ClearDecks();
    if (subItem)
        subItem->setChecked(true);
    model_.setReticleType(design);
}

void TControlPanelFm::toggleCentralCircle(kit::MenuItem* first, kit::MenuItem* second) {
    ClearDecks();
    first->setChecked(!first->checked());
    second->setChecked(first->checked());
    model_.setCentralCircle(first->checked());
}

void TControlPanelFm::miDefaultClick() {
    chooseDesign(nullptr, designs::design::Default);
}

void TControlPanelFm::miSimpleCrossClick() {
    chooseDesign(nullptr, designs::design::SimpleCross);
}

void TControlPanelFm::miSimpleWithCircleClick() {
    toggleCentralCircle(miSimpleWithCircle, miDiagonalWithCircle);
}

void TControlPanelFm::miDiagonalCrossClick() {
    chooseDesign(nullptr, designs::design::DiagonalCross);
}

void TControlPanelFm::miDiagonalWithCircleClick() {
    toggleCentralCircle(miDiagonalWithCircle, miSimpleWithCircle);
}

// Opening Thirds only moves the Type mark; the design changes when a sub-item is chosen.
void TControlPanelFm::MenuItem6Click() {}

// Opening Golden mean only moves the Type mark; the design changes when a square is chosen.
void TControlPanelFm::MenuItem7Click() {}

void TControlPanelFm::miThirdsHorizontalClick() {
    chooseDesign(miThirdsHorizontal, designs::design::ThirdsHorizontal);
}

void TControlPanelFm::miThirdsVerticalClick() {
    chooseDesign(miThirdsVertical, designs::design::ThirdsVertical);
}

void TControlPanelFm::miThirdsBothClick() {
    chooseDesign(miThirdsBoth, designs::design::ThirdsBoth);
}

void TControlPanelFm::miGoldenLeftClick() {
    chooseDesign(miGoldenLeft, designs::design::GoldenMeanLeft);
}

void TControlPanelFm::miGoldenRightClick() {
    chooseDesign(miGoldenRight, designs::design::GoldenMeanRight);
}

void TControlPanelFm::miGoldenTopClick() {
    chooseDesign(miGoldenTop, designs::design::GoldenMeanTop);
}

void TControlPanelFm::miGoldenBottomClick() {
    chooseDesign(miGoldenBottom, designs::design::GoldenMeanBottom);
}

void TControlPanelFm::MenuItem9Click() {
    if (note_)
        note_->exec();
}

// ---- rescale

void TControlPanelFm::TrackBar1Change() {
    ScaleReticle();
}

void TControlPanelFm::TrackBar1Enter() {
    model_.captureBase();
}

void TControlPanelFm::ScaleReticle() {
    if (!ScalingEnabled)
        return;
    const int p = TrackBar1->value();
    if (p == LastScalePosition)
        return;
    // From here on the position counts as applied, whether or not the frame could be changed.
    const auto recordPosition = qScopeGuard([this] { LastScalePosition = TrackBar1->value(); });
    model_.rescale(p);
}

// ---- closing

void TControlPanelFm::closeEvent(QCloseEvent* e) {
    bool CanClose = true;
    FormCloseQuery(CanClose);
    if (!CanClose) {
        e->ignore();
        return;
    }
    // The panel is not the main window, so an allowed close hides it unless the handler says
    // otherwise.
    CloseAction action = CloseAction::caHide;
    FormClose(action);
    switch (action) {
    case CloseAction::caNone:
        e->ignore();
        break;
    case CloseAction::caMinimize:
        e->ignore();
        showMinimized();
        break;
    case CloseAction::caHide:
    case CloseAction::caFree: // the application owns the panel and frees it at the end
        e->accept();
        break;
    }
}

void TControlPanelFm::FormCloseQuery(bool& CanClose) {
    CanClose = kit::confirm(this, QString::fromLatin1(kConfirmClose)) != kit::MsgAnswer::No;
}

void TControlPanelFm::FormClose(CloseAction&) {
    // exit() rather than quit(): quit() first tries to close every window, which would ask the
    // control panel's close question again.
    QCoreApplication::exit(0);
}

void TControlPanelFm::ExitMenuItemClick() {
    close();
}

} // namespace qm
