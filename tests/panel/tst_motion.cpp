// SPDX-License-Identifier: GPL-3.0-or-later
// The move, resize and up-down controls on a 1920 x 1080 screen, driven through the panel's
// window the way a pointer drives them (so Qt's own routing, mouse grab and double-click
// handling take part): worked resize and rescale figures as scripts of user actions, which
// mouse event each button acts on, the motion timer while a move button is held, and a property
// test that rescaling never piles up rounding.

#include "PanelFixture.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QWindow>

#include <map>
using qm::ControlPanel;
using qmtest::Windows;

namespace {

// A motion step as a point, for comparisons.
QPoint stepOf(qm::MoveStep s) {
    return {s.dx, s.dy};
}

} // namespace

namespace {

// The slider position that the panel's start-up applies on a 1920 x 1080 screen (the frame's
// start height): what lastAppliedSliderValue holds until a rescale really runs.
constexpr int kStartPosition = 540;

QWindow* windowOf(QWidget* w) {
    return w->window()->windowHandle();
}

// Local point `at` of w in the coordinates of w's top-level window.
QPoint windowPos(QWidget* w, QPoint at) {
    return windowOf(w)->mapFromGlobal(w->mapToGlobal(at));
}

QPoint centreOf(QWidget* w) {
    return w->rect().center();
}

void press(QWidget* w, Qt::MouseButton b = Qt::LeftButton) {
    QTest::mousePress(windowOf(w), b, {}, windowPos(w, centreOf(w)));
}

// Releases over `over` (the pointer may have left the pressed widget).
void release(QWidget* over, Qt::MouseButton b = Qt::LeftButton) {
    QTest::mouseRelease(windowOf(over), b, {}, windowPos(over, centreOf(over)));
}

void click(QWidget* w, Qt::MouseButton b = Qt::LeftButton) {
    QTest::mouseClick(windowOf(w), b, {}, windowPos(w, centreOf(w)));
}

QRadioButton* itemWithText(qm::widgets::RadioColumn* g, const QString& prefix) {
    for (int i = 0; i < g->items().size(); ++i)
        if (g->items()[i].startsWith(prefix))
            return g->button(i);
    return nullptr;
}

// Gives the slider the keyboard focus as a user does, from another control if it has it now.
bool focusSlider(ControlPanel& p) {
    if (p.rescalePane->rescaleSlider->hasFocus())
        p.resizePane->resizeStepChoice->button(p.resizePane->resizeStepChoice->itemIndex())
            ->setFocus(Qt::TabFocusReason);
    p.rescalePane->rescaleSlider->setFocus(Qt::TabFocusReason);
    return p.rescalePane->rescaleSlider->hasFocus();
}

// Opens the File menu from the menu bar and closes it with Escape: Qt takes the keyboard focus
// from the panel's focused control while the popup is open, and while the menu bar is driven by
// the keyboard, and gives it back afterwards.
void openAndCloseMenu(ControlPanel& p) {
    QAction* file = qmtest::menuAction(p.menuBar(), {QStringLiteral("File")});
    QVERIFY(file && file->menu());
    QMenu* menu = file->menu();
    const QRect at = p.menuBar()->actionGeometry(file);
    QTest::mouseClick(windowOf(p.menuBar()), Qt::LeftButton, {},
                      windowPos(p.menuBar(), at.center()));
    QWidget* focused = QApplication::focusWidget();
    QTRY_VERIFY(menu->isVisible());
    // The first Escape closes the menu and leaves the menu bar driven by the keyboard (it has
    // the focus then); the second gives the focus back.
    QTest::keyClick(menu, Qt::Key_Escape);
    QTRY_VERIFY(!menu->isVisible());
    QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
    if (p.menuBar()->hasFocus())
        QTest::keyClick(p.menuBar(), Qt::Key_Escape);
    QTRY_COMPARE(QApplication::focusWidget(), focused);
}

// Another window takes the activation and hands it back, as switching to another program does.
void leaveAndReturn(ControlPanel& p) {
    QWidget other;
    other.resize(100, 100);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    p.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&p));
}

// Runs one user action of a script:
//   "frame L T W H"       place the reticle frame (as earlier use may have left it)
//   "enter"               the slider receives the keyboard focus
//   "by N"                pick "N pixel(s)" in the Change by group
//   "h+" "h-" "w-" "w+"   click the resize button
//   "slider P"            move the slider to P
//   "up+" "up-"           click the right or left up-down arrow
//   "menu"                open the File menu and close it again (the slider keeps the focus)
//   "away"                activate another window, then the panel again
void act(ControlPanel& p, const QString& action) {
    const QStringList w = action.split(QLatin1Char(' '));
    const QString& verb = w[0];
    if (verb == QLatin1String("frame")) {
        qmtest::model().setFrameBounds(w[1].toInt(), w[2].toInt(), w[3].toInt(), w[4].toInt());
    } else if (verb == QLatin1String("enter")) {
        QVERIFY(focusSlider(p));
    } else if (verb == QLatin1String("by")) {
        QRadioButton* item = itemWithText(p.resizePane->resizeStepChoice, w[1] + QLatin1Char(' '));
        QVERIFY2(item, qPrintable(action));
        click(item);
        QVERIFY(item->isChecked());
    } else if (verb == QLatin1String("h+")) {
        click(p.resizePane->tallerButton);
    } else if (verb == QLatin1String("h-")) {
        click(p.resizePane->shorterButton);
    } else if (verb == QLatin1String("w-")) {
        click(p.resizePane->narrowerButton);
    } else if (verb == QLatin1String("w+")) {
        click(p.resizePane->widerButton);
    } else if (verb == QLatin1String("slider")) {
        p.rescalePane->rescaleSlider->setValue(w[1].toInt());
    } else if (verb == QLatin1String("up+")) {
        click(p.rescalePane->stepArrows->nextArrow());
    } else if (verb == QLatin1String("up-")) {
        click(p.rescalePane->stepArrows->prevArrow());
    } else if (verb == QLatin1String("menu")) {
        openAndCloseMenu(p);
    } else if (verb == QLatin1String("away")) {
        leaveAndReturn(p);
    } else {
        QFAIL(qPrintable(QStringLiteral("unknown action ") + action));
    }
}

// The frame size a resize button changes, and which way: +1 grows it.
struct ResizeButton {
    qm::widgets::PictureButton* qm::ResizePane::*button;
    bool height;
    int grow;
};

int sizeFor(const ResizeButton& r) {
    const qm::widgets::ShapeControl& f = qmtest::overlay().frameShape;
    return r.height ? f.height() : f.width();
}

} // namespace

Q_DECLARE_METATYPE(ResizeButton)

class Motion : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void figures_data();
    void figures();
    void resizeActsOn_data();
    void resizeActsOn();
    void moveWhileHeld_data();
    void moveWhileHeld();
    void moveStopsWhereverReleased();
    void otherButtonsReleaseAnywhereStops();
    void pressRestartsOnlyAStoppedTimer();
    void accessiblePressMovesOnePixel_data();
    void accessiblePressMovesOnePixel();
    void speed_data();
    void speed();
    void sameSpeedKeepsThePeriod();
    void upDownHeldNudgesOncePerRepeat();
    void upDownRepeatTiming();
    void rescaleReturnsToTheSameFrame();

private:
    // The panel made active, so focus and pointer input reach it.
    static void activate(ControlPanel& p) {
        p.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&p));
    }
};

void Motion::initTestCase() {
    Windows w;
    QCOMPARE(QSize(qmtest::overlay().deviceWidth(), qmtest::overlay().deviceHeight()),
             QSize(1920, 1080));
    QCOMPARE(qmtest::current().panel->rescalePane->lastAppliedSliderValue, kStartPosition);
}

void Motion::figures_data() {
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<int>("slider");
    QTest::addColumn<QSize>("base"); // BaseWidth x BaseHeight
    QTest::addColumn<int>("lastScalePosition");
    QTest::addColumn<bool>("halfPixelToggle");

    const QString f = QStringLiteral("frame 700 290 400 500");
    using L = QStringList;

    // Resize steps. The height buttons put the height on the slider without rescaling.
    QTest::newRow("6 px height +") << L{f, "by 6", "h+"} << QRect(700, 287, 400, 506) << 506
                                   << QSize(400, 506) << kStartPosition << false;
    // 1-pixel steps alternate between the two edges through the one shared flag.
    QTest::newRow("1 px height + once") << L{f, "by 1", "h+"} << QRect(700, 289, 400, 501) << 501
                                        << QSize(400, 501) << kStartPosition << true;
    QTest::newRow("1 px height + twice") << L{f, "by 1", "h+", "h+"} << QRect(700, 289, 400, 502)
                                         << 502 << QSize(400, 502) << kStartPosition << false;
    QTest::newRow("1 px height - once") << L{f, "by 1", "h-"} << QRect(700, 291, 400, 499) << 499
                                        << QSize(400, 499) << kStartPosition << true;
    QTest::newRow("1 px height - twice") << L{f, "by 1", "h-", "h-"} << QRect(700, 291, 400, 498)
                                         << 498 << QSize(400, 498) << kStartPosition << false;
    QTest::newRow("1 px height + then width + share the flag")
        << L{f, "by 1", "h+", "w+"} << QRect(700, 289, 401, 501) << 501 << QSize(401, 501)
        << kStartPosition << false;
    // The width buttons leave the slider where it is.
    QTest::newRow("1 px width + once")
        << L{f, "by 1", "w+"} << QRect(699, 290, 401, 500) << kStartPosition << QSize(401, 500)
        << kStartPosition << true;
    QTest::newRow("1 px width - twice")
        << L{f, "by 1", "w-", "w-"} << QRect(701, 290, 398, 500) << kStartPosition
        << QSize(398, 500) << kStartPosition << false;
    QTest::newRow("10 px width +") << L{f, "by 10", "w+"} << QRect(695, 290, 410, 500)
                                   << kStartPosition << QSize(410, 500) << kStartPosition << false;
    QTest::newRow("50 px width -") << L{f, "by 50", "w-"} << QRect(725, 290, 350, 500)
                                   << kStartPosition << QSize(350, 500) << kStartPosition << false;

    // Sizes stop at 0 while the edge still moves by half a step.
    const QString thin = QStringLiteral("frame 700 290 400 30");
    QTest::newRow("height 30 - 50 clamps at 0") << L{thin, "by 50", "h-"} << QRect(700, 315, 400, 0)
                                                << 0 << QSize(400, 0) << kStartPosition << false;
    QTest::newRow("second press at 0 moves the top again")
        << L{thin, "by 50", "h-", "h-"} << QRect(700, 340, 400, 0) << 0 << QSize(400, 0)
        << kStartPosition << false;
    QTest::newRow("width 30 - 50 clamps at 0")
        << L{"frame 700 290 30 500", "by 50", "w-"} << QRect(725, 290, 0, 500) << kStartPosition
        << QSize(0, 500) << kStartPosition << false;

    // The slider holds at 1000 above its range, and follows again below it.
    const QString tall = QStringLiteral("frame 700 0 400 998");
    QTest::newRow("height beyond 1000") << L{tall, "by 6", "h+"} << QRect(700, -3, 400, 1004)
                                        << 1000 << QSize(400, 1004) << kStartPosition << false;
    QTest::newRow("height beyond 1000 and back")
        << L{tall, "by 6", "h+", "h+", "h-", "h-"} << QRect(700, 0, 400, 998) << 998
        << QSize(400, 998) << kStartPosition << false;

    QTest::newRow("10 px height +") << L{f, "by 10", "h+"} << QRect(700, 285, 400, 510) << 510
                                    << QSize(400, 510) << kStartPosition << false;
    QTest::newRow("1 px width - then height - share the flag")
        << L{f, "by 1", "w-", "h-"} << QRect(701, 290, 399, 499) << 499 << QSize(399, 499)
        << kStartPosition << false;
    // At height 0 a 1-pixel shrink changes nothing but the flag and, every other time, the top.
    QTest::newRow("1 px height - at 0 still alternates the edge")
        << L{"frame 700 290 400 0", "by 1", "h-", "h-"} << QRect(700, 291, 400, 0) << 0
        << QSize(400, 0) << kStartPosition << false;

    // Rescaling from a captured base (height 500, width 400).
    const QString b = QStringLiteral("frame 0 0 400 500");
    QTest::newRow("base 500x400 to 250") << L{b, "enter", "slider 250"} << QRect(860, 415, 200, 250)
                                         << 250 << QSize(400, 500) << 250 << false;
    QTest::newRow("base 500x400 to 250 and back")
        << L{b, "enter", "slider 250", "slider 500"} << QRect(760, 290, 400, 500) << 500
        << QSize(400, 500) << 500 << false;
    QTest::newRow("slider beyond 1000 takes 1000")
        << L{b, "enter", "slider 1500"} << QRect(560, 40, 800, 1000) << 1000 << QSize(400, 500)
        << 1000 << false;
    // Only the slider getting the focus captures the base; a menu opened and closed over it, or
    // the panel losing and regaining the activation, leaves it focused and the base alone, so
    // the way back still ends on the base's own width (a captured 250 x 250 would give 500).
    const QString odd = QStringLiteral("frame 0 0 501 500");
    QTest::newRow("refocused slider captures the result")
        << L{odd, "enter", "slider 250", "enter", "slider 500"} << QRect(710, 290, 500, 500) << 500
        << QSize(250, 250) << 500 << false;
    QTest::newRow("menu over the focused slider keeps the base")
        << L{odd, "enter", "slider 250", "menu", "slider 500"} << QRect(710, 290, 501, 500) << 500
        << QSize(501, 500) << 500 << false;
    QTest::newRow("another window in between keeps the base")
        << L{odd, "enter", "slider 250", "away", "slider 500"} << QRect(710, 290, 501, 500) << 500
        << QSize(501, 500) << 500 << false;
    QTest::newRow("tie 250.5 -> 250")
        << L{"frame 0 0 501 500", "enter", "slider 250"} << QRect(835, 415, 250, 250) << 250
        << QSize(501, 500) << 250 << false;
    QTest::newRow("tie 251.5 -> 252")
        << L{"frame 0 0 503 500", "enter", "slider 250"} << QRect(834, 415, 252, 250) << 250
        << QSize(503, 500) << 250 << false;
    // The factor is rounded to double before the product: 1/10 lies just above 0.1 and 1/6 just
    // below 1/6, which moves these products off their exact halves (a double product: 0 and 2).
    QTest::newRow("5 x 1/10 -> 1") << L{"frame 0 0 5 10", "enter", "slider 1"}
                                   << QRect(960, 540, 1, 1) << 1 << QSize(5, 10) << 1 << false;
    QTest::newRow("9 x 1/6 -> 1") << L{"frame 0 0 9 6", "enter", "slider 1"}
                                  << QRect(960, 540, 1, 1) << 1 << QSize(9, 6) << 1 << false;

    // The up-down captures the base and forces the next rescale, even where the slider cannot
    // move.
    QTest::newRow("up-down + at 1000")
        << L{b, "enter", "slider 1000", "up+"} << QRect(560, 40, 800, 1000) << 1000
        << QSize(800, 1000) << -1 << false;
    QTest::newRow("up-down + at 1000, then the slider")
        << L{b, "enter", "slider 1000", "up+", "slider 999"} << QRect(561, 41, 799, 999) << 999
        << QSize(800, 1000) << 999 << false;
    // 200 x 250 captured, then 249: 200 * 0.996 = 199.2.
    QTest::newRow("up-down _ from the current frame")
        << L{b, "enter", "slider 250", "up-"} << QRect(861, 416, 199, 249) << 249 << QSize(200, 250)
        << 249 << false;
    // The forced rescale is still owed after a height button, which does not rescale.
    QTest::newRow("up-down + at 1000, then height -")
        << L{b, "enter", "slider 1000", "up+", "h-"} << QRect(560, 43, 800, 994) << 994
        << QSize(800, 994) << -1 << false;
    QTest::newRow("up-down _ at 0") << L{b, "enter", "slider 0", "up-"} << QRect(960, 540, 0, 0)
                                    << 0 << QSize(0, 0) << -1 << false;
    // The height button left lastAppliedSliderValue at 250; only the forced rescale applies 250
    // again.
    QTest::newRow("up-down onto the position applied last")
        << L{b, "enter", "slider 250", "by 1", "h-", "up+"} << QRect(860, 415, 201, 250) << 250
        << QSize(200, 249) << 250 << true;
    // Each click starts from the previous result: 3x2 -> 4x3 (4.5 to even) -> 5x4 (5.33) -> 6x5
    // (6.25), where one move from 2 to 5 gives 8 (7.5 to even).
    QTest::newRow("up-down run steps from result to result")
        << L{"frame 959 539 3 2", "enter", "slider 2", "up+", "up+", "up+"} << QRect(957, 538, 6, 5)
        << 5 << QSize(5, 4) << 5 << false;

    // A zero base height gives no factor: the frame stays, the position still counts.
    QTest::newRow("slider 0, then base 0 by 0")
        << L{b, "enter", "slider 0", "enter", "slider 300"} << QRect(960, 540, 0, 0) << 300
        << QSize(0, 0) << 300 << false;
    QTest::newRow("base 0, height + gives the frame a height again")
        << L{b, "enter", "slider 0", "enter", "slider 300", "by 6", "h+"} << QRect(960, 537, 0, 6)
        << 6 << QSize(0, 6) << 300 << false;

    // The height button moved the slider without rescaling, so lastAppliedSliderValue is still 250
    // and a user's move back onto 250 is skipped.
    QTest::newRow("height button, then the slider onto the last position")
        << L{b, "enter", "slider 250", "by 6", "h+"} << QRect(860, 412, 200, 256) << 256
        << QSize(200, 256) << 250 << false;
    QTest::newRow("height button, then the slider onto the last position is skipped")
        << L{b, "enter", "slider 250", "by 6", "h+", "slider 250"} << QRect(860, 412, 200, 256)
        << 250 << QSize(200, 256) << 250 << false;
}

void Motion::figures() {
    QFETCH(QStringList, script);
    QFETCH(QRect, frame);
    QFETCH(int, slider);
    QFETCH(QSize, base);
    QFETCH(int, lastScalePosition);
    QFETCH(bool, halfPixelToggle);

    Windows w;
    activate(*w.panel);
    for (const QString& action : script) {
        act(*w.panel, action);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(qmtest::current().panel->rescalePane->rescalingEnabled, qPrintable(action));
    }
    QCOMPARE(qmtest::overlay().frameShape.bounds(), frame);
    QCOMPARE(w.panel->rescalePane->rescaleSlider->value(), slider);
    QCOMPARE(QSize(qmtest::model().rescaleBase().width(), qmtest::model().rescaleBase().height()),
             base);
    QCOMPARE(qmtest::current().panel->rescalePane->lastAppliedSliderValue, lastScalePosition);
    QCOMPARE(qmtest::model().nextStepMovesLeadingEdge(), halfPixelToggle);
}

void Motion::resizeActsOn_data() {
    QTest::addColumn<ResizeButton>("resize");
    QTest::addColumn<int>("mouse");
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<int>("stepsOnFirstPress");
    QTest::addColumn<int>("steps");

    const ResizeButton heightUp{&qm::ResizePane::tallerButton, true, +1};
    const ResizeButton heightDown{&qm::ResizePane::shorterButton, true, -1};
    const ResizeButton widthDown{&qm::ResizePane::narrowerButton, false, -1};
    const ResizeButton widthUp{&qm::ResizePane::widerButton, false, +1};
    const int left = Qt::LeftButton, right = Qt::RightButton, middle = Qt::MiddleButton;

    // Height - acts as soon as any button goes down; the other three on a left click only.
    QTest::newRow("height - left") << heightDown << left << "click" << 1 << 1;
    QTest::newRow("height - right") << heightDown << right << "click" << 1 << 1;
    QTest::newRow("height - middle") << heightDown << middle << "click" << 1 << 1;
    QTest::newRow("height - released elsewhere")
        << heightDown << left << "release elsewhere" << 1 << 1;
    QTest::newRow("height - double click") << heightDown << left << "double click" << 1 << 3;
    QTest::newRow("height + left") << heightUp << left << "click" << 0 << 1;
    QTest::newRow("height + right") << heightUp << right << "click" << 0 << 0;
    QTest::newRow("height + released elsewhere")
        << heightUp << left << "release elsewhere" << 0 << 0;
    QTest::newRow("height + double click") << heightUp << left << "double click" << 0 << 3;
    QTest::newRow("width - left") << widthDown << left << "click" << 0 << 1;
    QTest::newRow("width - middle") << widthDown << middle << "click" << 0 << 0;
    QTest::newRow("width + left") << widthUp << left << "click" << 0 << 1;
    QTest::newRow("width + right") << widthUp << right << "click" << 0 << 0;
    QTest::newRow("width + released elsewhere") << widthUp << left << "release elsewhere" << 0 << 0;
    // An assistive tool's Press is one click of each, whatever it acts on with the mouse.
    QTest::newRow("height + accessible") << heightUp << 0 << "accessible press" << 0 << 1;
    QTest::newRow("height - accessible") << heightDown << 0 << "accessible press" << 0 << 1;
    QTest::newRow("width - accessible") << widthDown << 0 << "accessible press" << 0 << 1;
    QTest::newRow("width + accessible") << widthUp << 0 << "accessible press" << 0 << 1;
}

void Motion::resizeActsOn() {
    QFETCH(ResizeButton, resize);
    QFETCH(int, mouse);
    QFETCH(QString, gesture);
    QFETCH(int, stepsOnFirstPress);
    QFETCH(int, steps);

    Windows w;
    activate(*w.panel);
    qm::widgets::PictureButton* button = w.panel->resizePane->*resize.button;
    const auto b = Qt::MouseButton(mouse);
    const int step = 6; // "6   pixels" is selected from the start
    const int size0 = sizeFor(resize);

    if (gesture == QLatin1String("accessible press")) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(button);
        QVERIFY(iface && iface->actionInterface());
        iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(sizeFor(resize), size0 + resize.grow * step * steps);
        QTest::qWait(150); // Qt shows the button down for 100 ms before it clicks
        QCOMPARE(sizeFor(resize), size0 + resize.grow * step * steps);
        return;
    }
    press(button, b);
    QCOMPARE(sizeFor(resize), size0 + resize.grow * step * stepsOnFirstPress);
    if (gesture == QLatin1String("release elsewhere")) {
        release(w.panel->rescalePane->rescaleSlider, b);
    } else {
        release(button, b);
        if (gesture == QLatin1String("double click"))
            QTest::mouseDClick(windowOf(button), b, {}, windowPos(button, centreOf(button)));
    }
    QCOMPARE(sizeFor(resize), size0 + resize.grow * step * steps);
}

void Motion::moveWhileHeld_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("mouse");
    QTest::addColumn<QPoint>("step");

    QTest::newRow("up, left button") << "moveUpButton" << int(Qt::LeftButton) << QPoint(0, -1);
    QTest::newRow("left, right button")
        << "moveLeftButton" << int(Qt::RightButton) << QPoint(-1, 0);
    QTest::newRow("right, middle button")
        << "moveRightButton" << int(Qt::MiddleButton) << QPoint(1, 0);
    QTest::newRow("down, left button") << "moveDownButton" << int(Qt::LeftButton) << QPoint(0, 1);
}

void Motion::moveWhileHeld() {
    QFETCH(QString, button);
    QFETCH(int, mouse);
    QFETCH(QPoint, step);

    Windows w;
    activate(*w.panel);
    auto* b = w.panel->findChild<qm::widgets::PictureButton*>(button);
    QVERIFY(b);
    qm::MotionTimer* timer = qmtest::model().motionTimer();
    const QPoint start(qmtest::overlay().left(), qmtest::overlay().top());
    auto moved = [&] { return QPoint(qmtest::overlay().left(), qmtest::overlay().top()) - start; };

    // One step at the press, then one per tick while held.
    QSignalSpy ticks(timer, &qm::MotionTimer::timeout);
    press(b, Qt::MouseButton(mouse));
    QCOMPARE(stepOf(qmtest::model().moveStep()), step);
    QVERIFY(timer->enabled());
    QCOMPARE(moved(), step * int(ticks.count() + 1));
    QTest::qWait(250);
    QVERIFY2(ticks.count() >= 3, "the held button must keep the overlay moving");
    release(b, Qt::MouseButton(mouse));
    QCOMPARE(moved(), step * int(ticks.count() + 1));

    // Released: the timer stops and the direction stays.
    QVERIFY(!timer->enabled());
    QCOMPARE(stepOf(qmtest::model().moveStep()), step);
    const QPoint stopped = moved();
    QTest::qWait(100);
    QCOMPARE(moved(), stopped);

    // A double click is two presses: one step each (and ticks between them, if any came).
    ticks.clear();
    QTest::mouseDClick(windowOf(b), Qt::MouseButton(mouse), {}, windowPos(b, centreOf(b)));
    QCOMPARE(moved(), stopped + step * int(ticks.count() + 2));
    QVERIFY(!timer->enabled());
}

void Motion::moveStopsWhereverReleased() {
    Windows w;
    activate(*w.panel);
    qm::MotionTimer* timer = qmtest::model().motionTimer();
    // A left press grabs the mouse: the release stops the motion over another control, over
    // another move button, or outside the panel's client area.
    for (QWidget* over : {static_cast<QWidget*>(w.panel->rescalePane->rescaleSlider),
                          static_cast<QWidget*>(w.panel->movePane->moveRightButton),
                          static_cast<QWidget*>(w.panel->menuBar())}) {
        press(w.panel->movePane->moveDownButton);
        QVERIFY(timer->enabled());
        QTest::mouseMove(windowOf(over), windowPos(over, centreOf(over)));
        QVERIFY(timer->enabled());
        release(over);
        QVERIFY2(!timer->enabled(), qPrintable(over->objectName()));
        QCOMPARE(stepOf(qmtest::model().moveStep()), QPoint(0, 1));
    }
}

void Motion::otherButtonsReleaseAnywhereStops() {
    Windows w;
    activate(*w.panel);
    ControlPanel& p = *w.panel;
    qm::MotionTimer* timer = qmtest::model().motionTimer();
    // Letting go of a held move button stops the motion whichever mouse button held it and
    // wherever the pointer went: over another control, over another speed button or over the
    // pressed button itself.
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        for (QWidget* over : {static_cast<QWidget*>(p.rescalePane->rescaleSlider),
                              static_cast<QWidget*>(p.resizePane->tallerButton),
                              static_cast<QWidget*>(p.movePane->moveUpButton)}) {
            QTest::mouseMove(
                windowOf(p.movePane->moveUpButton),
                windowPos(p.movePane->moveUpButton, centreOf(p.movePane->moveUpButton)));
            press(p.movePane->moveUpButton, b);
            QVERIFY(timer->enabled());
            QTest::mouseMove(windowOf(over), windowPos(over, centreOf(over)));
            release(over, b);
            QVERIFY2(!timer->enabled(), qPrintable(over->objectName()));
            QCOMPARE(stepOf(qmtest::model().moveStep()), QPoint(0, -1));
        }
    }

    // A second button pressed and released while the left one holds the button stops it too.
    press(p.movePane->moveLeftButton);
    press(p.movePane->moveLeftButton, Qt::RightButton);
    QTest::mouseMove(
        windowOf(p.rescalePane->rescaleSlider),
        windowPos(p.rescalePane->rescaleSlider, centreOf(p.rescalePane->rescaleSlider)));
    release(p.rescalePane->rescaleSlider, Qt::RightButton);
    QVERIFY(!timer->enabled());
    release(p.rescalePane->rescaleSlider);
    QCOMPARE(stepOf(qmtest::model().moveStep()), QPoint(-1, 0));
}

void Motion::pressRestartsOnlyAStoppedTimer() {
    Windows w;
    activate(*w.panel);
    qm::MotionTimer* timer = qmtest::model().motionTimer();
    QVERIFY(!timer->enabled()); // nothing held, nothing ticks
    click(itemWithText(w.panel->movePane->speedChoice, QStringLiteral("Slow")));
    QCOMPARE(timer->interval(), 500);
    QVERIFY(!timer->enabled());

    // Every press, the very first one too, starts a full period: a click shorter than it moves
    // one pixel.
    QSignalSpy ticks(timer, &qm::MotionTimer::timeout);
    for (int round = 0; round < 2; ++round) {
        const int left = qmtest::overlay().left();
        QTest::qWait(300);
        press(w.panel->movePane->moveLeftButton);
        QVERIFY2(timer->remainingTime() > 400, qPrintable(QString::number(timer->remainingTime())));
        QTest::qWait(150);
        release(w.panel->movePane->moveLeftButton);
        QVERIFY(!timer->enabled());
        QCOMPARE(ticks.count(), 0);
        QCOMPARE(qmtest::overlay().left(), left - 1);
    }

    // A second move started while the timer runs leaves its period alone.
    press(w.panel->movePane->moveLeftButton);
    QTest::qWait(300);
    qmtest::model().startMoving(qm::moves::right);
    QVERIFY2(timer->remainingTime() < 400, qPrintable(QString::number(timer->remainingTime())));
    release(w.panel->movePane->moveLeftButton);
}

// An assistive tool's Press on a move button is one click: one step, then the motion stops, at
// every speed (a mouse click held longer than one interval moves more at Medium and Fast).
void Motion::accessiblePressMovesOnePixel_data() {
    QTest::addColumn<QString>("speed");
    QTest::addColumn<int>("moveMs"); // how long each move of the overlay takes
    QTest::newRow("Slow") << "Slow" << 0;
    QTest::newRow("Medium") << "Medium" << 0;
    QTest::newRow("Fast") << "Fast" << 0;
    // A move that takes longer than one interval (a loaded machine, a slow window system): a
    // timer run around the step would owe ticks when it stops.
    QTest::newRow("Medium, slow move") << "Medium" << 30;
    QTest::newRow("Fast, slow move") << "Fast" << 5;
}

void Motion::accessiblePressMovesOnePixel() {
    QFETCH(QString, speed);
    QFETCH(int, moveMs);
    Windows w;
    activate(*w.panel);
    click(itemWithText(w.panel->movePane->speedChoice, speed));
    QSignalSpy ticks(qmtest::model().motionTimer(), &qm::MotionTimer::timeout);
    const QMetaObject::Connection slowMove =
        connect(&qmtest::model(), &qm::ReticleModel::nudged, this, [moveMs] {
            if (moveMs > 0)
                QThread::msleep(moveMs);
        });
    const struct {
        qm::widgets::PictureButton* button;
        QPoint step;
    } buttons[] = {{w.panel->movePane->moveUpButton, {0, -1}},
                   {w.panel->movePane->moveLeftButton, {-1, 0}},
                   {w.panel->movePane->moveRightButton, {1, 0}},
                   {w.panel->movePane->moveDownButton, {0, 1}}};
    for (const auto& b : buttons) {
        const QPoint start(qmtest::overlay().left(), qmtest::overlay().top());
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(b.button);
        QVERIFY(iface && iface->actionInterface());
        iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        const auto moved = [&] {
            return QPoint(qmtest::overlay().left(), qmtest::overlay().top()) - start;
        };
        QTRY_COMPARE(moved(), b.step);
        QVERIFY(!qmtest::model().motionTimer()->enabled());
        QTest::qWait(100); // at Fast a timer left running would add a pixel every millisecond
        QCOMPARE(moved(), b.step);
    }
    QCOMPARE(ticks.count(), 0);
    disconnect(slowMove);
}

void Motion::speed_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("interval");
    QTest::newRow("Slow") << "Slow" << 500;
    QTest::newRow("Medium") << "Medium" << 20;
    QTest::newRow("Fast") << "Fast" << 1;
}

void Motion::speed() {
    QFETCH(QString, item);
    QFETCH(int, interval);
    Windows w;
    activate(*w.panel);
    qm::MotionTimer* timer = qmtest::model().motionTimer();
    // Start from another speed than the one under test.
    click(itemWithText(w.panel->movePane->speedChoice, item == QLatin1String("Slow")
                                                           ? QStringLiteral("Fast")
                                                           : QStringLiteral("Slow")));
    QVERIFY(timer->interval() != interval);
    click(itemWithText(w.panel->movePane->speedChoice, item));
    QCOMPARE(timer->interval(), interval);

    // With no item selected the interval stays.
    w.panel->movePane->speedChoice->setItemIndex(-1);
    w.panel->movePane->applySpeed();
    QCOMPARE(timer->interval(), interval);
}

// Picking the speed already in force keeps the timer's period; another speed starts a new one.
void Motion::sameSpeedKeepsThePeriod() {
    Windows w;
    activate(*w.panel);
    qm::MotionTimer* timer = qmtest::model().motionTimer();
    QRadioButton* slow = itemWithText(w.panel->movePane->speedChoice, QStringLiteral("Slow"));
    click(slow);
    press(w.panel->movePane
              ->moveRightButton); // after the release below every press restarts the timer
    release(w.panel->movePane->moveRightButton);
    press(w.panel->movePane->moveRightButton);
    QTest::qWait(250);
    click(slow);
    QVERIFY2(timer->remainingTime() < 300, qPrintable(QString::number(timer->remainingTime())));
    click(itemWithText(w.panel->movePane->speedChoice, QStringLiteral("Medium")));
    click(slow);
    QVERIFY2(timer->remainingTime() > 400, qPrintable(QString::number(timer->remainingTime())));
    QVERIFY(timer->enabled());
    release(w.panel->movePane->moveRightButton);
}

void Motion::upDownHeldNudgesOncePerRepeat() {
    Windows w;
    activate(*w.panel);
    ControlPanel& p = *w.panel;
    act(p, QStringLiteral("frame 0 0 400 500"));
    act(p, QStringLiteral("enter"));
    act(p, QStringLiteral("slider 500"));
    QSignalSpy clicks(p.rescalePane->stepArrows, &qm::widgets::StepArrows::clicked);
    press(p.rescalePane->stepArrows->nextArrow());
    QTest::qWait(900); // the press, then repeats after 300, 575 and 825 ms
    release(p.rescalePane->stepArrows->nextArrow());
    QVERIFY2(clicks.count() >= 3, qPrintable(QString::number(clicks.count())));
    QCOMPARE(p.rescalePane->rescaleSlider->value(), 500 + clicks.count());
    QCOMPARE(qmtest::overlay().frameShape.height(), p.rescalePane->rescaleSlider->value());
    QCOMPARE(qmtest::current().panel->rescalePane->lastAppliedSliderValue,
             p.rescalePane->rescaleSlider->value());
}

// A held arrow repeats first 300 ms after the press, then 25 ms sooner each time down to 100 ms,
// and only while the pointer is on it. Timers may be late under load, never early: the gaps are
// checked from below, and their count from above.
void Motion::upDownRepeatTiming() {
    Windows w;
    activate(*w.panel);
    ControlPanel& p = *w.panel;
    act(p, QStringLiteral("frame 0 0 400 500"));
    act(p, QStringLiteral("enter"));
    act(p, QStringLiteral("slider 500"));
    QElapsedTimer clock;
    QList<qint64> at;
    connect(p.rescalePane->stepArrows, &qm::widgets::StepArrows::clicked, this,
            [&] { at.append(clock.elapsed()); });
    clock.start();
    press(p.rescalePane->stepArrows->prevArrow());
    QTest::qWait(2300);
    // Pointer off the arrow: the repeats go on unseen, back on it they click again.
    QWidget* off = p.rescalePane->rescaleSlider;
    QTest::mouseMove(windowOf(off), windowPos(off, centreOf(off)));
    const qsizetype beforeOff = at.size();
    const qint64 offAt = clock.elapsed();
    QTest::qWait(400);
    QCOMPARE(at.size(), beforeOff);
    QTest::mouseMove(windowOf(p.rescalePane->stepArrows),
                     windowPos(p.rescalePane->stepArrows->prevArrow(),
                               centreOf(p.rescalePane->stepArrows->prevArrow())));
    QTest::qWait(400);
    release(p.rescalePane->stepArrows->prevArrow());
    const qsizetype total = at.size();
    QTest::qWait(250);
    QCOMPARE(at.size(), total);

    // The press, then repeats after 300, 275, ..., 125 and every 100 ms: at 0, 300, 575, 825,
    // 1050, 1250, 1425, 1575, 1700, 1800, 1900, ...
    qsizetype most = 1;
    for (qint64 t = 0, delay = 300; t + delay <= offAt;
         t += delay, delay = std::max<qint64>(100, delay - 25))
        ++most;
    QVERIFY2(beforeOff >= 4 && beforeOff <= most,
             qPrintable(QStringLiteral("%1 clicks, at most %2").arg(beforeOff).arg(most)));
    QString gaps;
    for (qsizetype i = 1; i < beforeOff; ++i)
        gaps += QString::number(at[i] - at[i - 1]) + QLatin1Char(' ');
    for (qsizetype i = 1; i < beforeOff; ++i) {
        const qint64 least = std::max<qint64>(100, 300 - 25 * (i - 1));
        QVERIFY2(at[i] - at[i - 1] >= least - 5, qPrintable(gaps));
    }
    QVERIFY2(total > beforeOff, "back on the arrow, the repeats click again");
    QCOMPARE(p.rescalePane->rescaleSlider->value(), 500 - int(total));
    QCOMPARE(qmtest::overlay().frameShape.height(), p.rescalePane->rescaleSlider->value());
}

// For random bases and random slider paths: whenever the slider comes back to a position, the
// frame is exactly what that position gave before, however many moves lay between.
void Motion::rescaleReturnsToTheSameFrame() {
    const QByteArray fixed = qgetenv("QM_SEED");
    const quint32 seed = fixed.isEmpty() ? QRandomGenerator::global()->generate() : fixed.toUInt();
    QRandomGenerator rng(seed);
    const QString reproduce = QStringLiteral("QM_SEED=%1").arg(seed);

    Windows w;
    activate(*w.panel);
    ControlPanel& p = *w.panel;
    qm::widgets::FocusSlider* slider = p.rescalePane->rescaleSlider;
    constexpr int kBases = 150, kMoves = 60;
    const int keys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown};

    for (int i = 0; i < kBases; ++i) {
        qmtest::model().setFrameBounds(rng.bounded(-50, 1000), rng.bounded(-50, 600),
                                       rng.bounded(0, 4001), rng.bounded(1, 2201));
        QVERIFY(focusSlider(p));
        // A few positions the path keeps coming back to, and some anywhere.
        int pool[6];
        for (int& x : pool)
            x = rng.bounded(0, 1001);
        std::map<int, QRect> seen;
        // Once per path a menu or another window comes in between; the slider stays focused.
        const int interlude = rng.bounded(0, kMoves);
        for (int m = 0; m < kMoves; ++m) {
            if (m == interlude) {
                if (i % 2)
                    openAndCloseMenu(p);
                else
                    leaveAndReturn(p);
                QVERIFY2(!QTest::currentTestFailed(), qPrintable(reproduce));
                QVERIFY2(slider->hasFocus(), qPrintable(reproduce));
            }
            const int before = slider->value();
            switch (rng.bounded(0, 4)) {
            case 0:
                slider->setValue(rng.bounded(0, 1001));
                break;
            case 1:
                QTest::keyClick(slider, Qt::Key(keys[rng.bounded(0, 4)]));
                break;
            default:
                slider->setValue(pool[rng.bounded(0, 6)]);
                break;
            }
            const int at = slider->value();
            if (at == before)
                continue;
            const QRect frame = qmtest::overlay().frameShape.bounds();
            QVERIFY2(frame.height() == at, qPrintable(reproduce));
            const auto [it, first] = seen.emplace(at, frame);
            QVERIFY2(first || it->second == frame,
                     qPrintable(QStringLiteral("%1: at %2 the frame was %3x%4, now %5x%6")
                                    .arg(reproduce)
                                    .arg(at)
                                    .arg(it->second.width())
                                    .arg(it->second.height())
                                    .arg(frame.width())
                                    .arg(frame.height())));
        }
    }
}

QTEST_MAIN(Motion)
#include "tst_motion.moc"
