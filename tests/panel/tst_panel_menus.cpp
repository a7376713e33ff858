// SPDX-License-Identifier: GPL-3.0-or-later
// The design menu as a user drives it: sequences of menu openings and choices, with the Type
// group, the design sub-items, the design name, the central circle and the overlay's shapes
// that result. Also the same menus driven through real mouse and keyboard events.

#include "PanelFixture.h"

#include <QActionGroup>
#include <QApplication>
#include <QTest>
#include <QTimer>

using qmtest::menuAction;
using qmtest::Windows;

namespace {

// Lets every pending render of the overlay happen, so a later render means a new request.
void settleOverlay() {
    // Stops at the first pass that leaves paintCount() unchanged, because then renderIfStale() had
    // nothing stale to paint. An overlay that paints on every pass is left after five of them,
    // with no failure reported.
    for (int i = 0; i < 5; ++i) {
        const int before = qmtest::overlay().paintCount();
        qmtest::overlay().renderIfStale();
        if (qmtest::overlay().paintCount() == before)
            return;
    }
}

// Copies the overlay's shapes into a vector that the caller owns. The result of designShapes() is
// held in a local so that begin() and end() come from the same object.
std::vector<qm::widgets::ShapeControl*> decks() {
    qm::OverlayWindow& rd = qmtest::overlay();
    const auto shapes = rd.designShapes();
    return {shapes.begin(), shapes.end()};
}

// "open Type/Quarters" shows a submenu (as the mouse or keyboard would); "choose Type/Default"
// picks an item.
void perform(qm::ControlPanel* p, const QString& step) {
    // Only the first space divides the verb from the path, so item names may hold spaces: "choose
    // Type/Quarters/With central circle" gives the verb "choose" and the path Type, Quarters, With
    // central circle.
    const qsizetype space = step.indexOf(' ');
    const QString verb = step.left(space);
    const QStringList path = step.mid(space + 1).split('/');
    QAction* a = menuAction(p->menuBar(), path);
    // A failed check returns from perform() only, not from the test function that called it, so a
    // caller that must stop has to ask QTest::currentTestFailed().
    QVERIFY2(a, qPrintable(step));
    if (verb == QLatin1String("open")) {
        QVERIFY2(a->menu(), qPrintable(step));
        // Emitting the signal directly runs whatever is connected to the opening of the menu
        // without putting a popup on the screen. driveByMouse and driveByKeyboard cover the real
        // popups.
        emit a->menu()->aboutToShow();
    } else {
        // A misspelt verb fails here instead of passing for a choice.
        QCOMPARE(verb, QStringLiteral("choose"));
        a->trigger();
    }
}

// Paths in the form that menuAction() takes once split at the slashes. designMenu collects the
// checked ones in this order and compares them as a list, so a row expecting several would have to
// name them in the same order.
const char* const kSubItems[] = {
    "Type/Thirds/Horizontal",
    "Type/Thirds/Vertical",
    "Type/Thirds/Both",
    "Type/Golden mean/Square at left",
    "Type/Golden mean/Square at right",
    "Type/Golden mean/Square at top",
    "Type/Golden mean/Square at bottom",
};

} // namespace

// Each test function, and each row of designMenu, builds its own Windows and expects to begin in
// the state that startState checks. Rows such as "open Thirds" depend on it: they expect the
// design Default without ever choosing it.
class PanelMenus : public QObject {
    Q_OBJECT

private slots:
    void startState();
    void designMenu_data();
    void designMenu();
    void customiseChangesNothing();
    void driveByMouse();
    void driveByKeyboard();
};

void PanelMenus::startState() {
    Windows w;
    qm::ControlPanel* p = w.panel.get();
    QCOMPARE(std::string(qm::designs::keyOf(qmtest::model().design())), std::string("Default"));
    QVERIFY(!qmtest::model().centralCircle());
    QVERIFY(qmtest::current().panel->rescalePane->rescalingEnabled);
    QVERIFY(p->designItem(qm::Design::Default)->checked());
    // With the Default design no sub-item may carry a mark, in either submenu.
    for (const char* sub : kSubItems)
        QVERIFY2(!menuAction(p->menuBar(), QString(sub).split('/'))->isChecked(), sub);
    // Both circle items show the one centralCircle() flag of the model, so both have to start
    // unchecked.
    QVERIFY(!p->circleItem(qm::Design::Quarters)->checked());
    QVERIFY(!p->circleItem(qm::Design::DiagonalCross)->checked());
}

// Each row lists the steps to perform and the state expected after the last of them. The list must
// not be empty, since designMenu always performs steps.last() on its own.
void PanelMenus::designMenu_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("typeItem");     // the checked item of the Type group
    QTest::addColumn<QStringList>("subItems"); // the checked design sub-items
    QTest::addColumn<QString>("design");
    QTest::addColumn<bool>("circle");
    // Whether the last step ran clearDesignShapes and asked for a repaint; if not, it changed
    // nothing.
    QTest::addColumn<bool>("acts");

    const QStringList none;
    QTest::newRow("choose Default")
        << QStringList{"choose Type/Default"} << "Default" << none << "Default" << false << true;
    // Opening Quarters is already a choice: the design becomes SimpleCross before anything in the
    // submenu is picked. Diagonal cross works the same way.
    QTest::newRow("open Quarters") << QStringList{"open Type/Quarters"} << "Quarters" << none
                                   << "SimpleCross" << false << true;
    QTest::newRow("Quarters, circle")
        << QStringList{"open Type/Quarters", "choose Type/Quarters/With central circle"}
        << "Quarters" << none << "SimpleCross" << true << true;
    QTest::newRow("open Diagonal cross")
        << QStringList{"open Type/Diagonal cross"} << "Diagonal cross" << none << "DiagonalCross"
        << false << true;
    QTest::newRow("Diagonal cross, circle")
        << QStringList{"open Type/Diagonal cross", "choose Type/Diagonal cross/With central circle"}
        << "Diagonal cross" << none << "DiagonalCross" << true << true;
    // Opening Thirds, unlike Quarters, only moves the Type mark. The design stays Default until a
    // sub-item is chosen, so the step does not act. Golden mean behaves alike.
    QTest::newRow("open Thirds") << QStringList{"open Type/Thirds"} << "Thirds" << none << "Default"
                                 << false << false;
    const char* const thirds[][2] = {
        {"Horizontal", "ThirdsHorizontal"}, {"Vertical", "ThirdsVertical"}, {"Both", "ThirdsBoth"}};
    for (const auto& t : thirds) {
        // The path serves twice: after "choose " as the step, and alone as the sub-item expected
        // to be checked. For "Both" these are "choose Type/Thirds/Both" and "Type/Thirds/Both",
        // with the design ThirdsBoth.
        const QString item = QStringLiteral("Type/Thirds/") + t[0];
        QTest::newRow(qPrintable("Thirds > " + QString(t[0])))
            << QStringList{"open Type/Thirds", "choose " + item} << "Thirds" << QStringList{item}
            << t[1] << false << true;
    }
    QTest::newRow("open Golden mean") << QStringList{"open Type/Golden mean"} << "Golden mean"
                                      << none << "Default" << false << false;
    // Pairs each menu text with the key that designs::keyOf() gives for its design, as neither can
    // be derived from the other by a plain prefix.
    const char* const golden[][2] = {{"Square at left", "GoldenMeanLeft"},
                                     {"Square at right", "GoldenMeanRight"},
                                     {"Square at top", "GoldenMeanTop"},
                                     {"Square at bottom", "GoldenMeanBottom"}};
    for (const auto& g : golden) {
        const QString item = QStringLiteral("Type/Golden mean/") + g[0];
        QTest::newRow(qPrintable("Golden mean > " + QString(g[0])))
            << QStringList{"open Type/Golden mean", "choose " + item} << "Golden mean"
            << QStringList{item} << g[1] << false << true;
    }

    // Opening Thirds after a golden-mean design moves only the Type mark.
    QTest::newRow("golden left, then open Thirds")
        << QStringList{"open Type/Golden mean", "choose Type/Golden mean/Square at left",
                       "open Type/Thirds"}
        << "Thirds" << QStringList{"Type/Golden mean/Square at left"} << "GoldenMeanLeft" << false
        << false;
    // The sub-items of both submenus exclude one another: choosing Both under Thirds also takes
    // the mark from Square at top under Golden mean.
    QTest::newRow("golden top, then Thirds > Both")
        << QStringList{"open Type/Golden mean", "choose Type/Golden mean/Square at top",
                       "open Type/Thirds", "choose Type/Thirds/Both"}
        << "Thirds" << QStringList{"Type/Thirds/Both"} << "ThirdsBoth" << false << true;
    QTest::newRow("Thirds > Both, then Default")
        << QStringList{"open Type/Thirds", "choose Type/Thirds/Both", "choose Type/Default"}
        << "Default" << none << "Default" << false << true;
    // SimpleCross has no sub-item of its own, so opening Quarters clears the mark on Vertical as
    // well as changing the design.
    QTest::newRow("Thirds > Vertical, then open Quarters")
        << QStringList{"open Type/Thirds", "choose Type/Thirds/Vertical", "open Type/Quarters"}
        << "Quarters" << none << "SimpleCross" << false << true;
    // Here the Type mark and the design part ways: Thirds is marked while SimpleCross is still the
    // design.
    QTest::newRow("open Quarters, then open Thirds")
        << QStringList{"open Type/Quarters", "open Type/Thirds"} << "Thirds" << none
        << "SimpleCross" << false << false;

    // The central circle survives a change of design, and either item switches both.
    QTest::newRow("circle on, then Default")
        << QStringList{"open Type/Quarters", "choose Type/Quarters/With central circle",
                       "choose Type/Default"}
        << "Default" << none << "Default" << true << true;
    QTest::newRow("circle on, then open Diagonal cross")
        << QStringList{"open Type/Quarters", "choose Type/Quarters/With central circle",
                       "choose Type/Default", "open Type/Diagonal cross"}
        << "Diagonal cross" << none << "DiagonalCross" << true << true;
    // The first choice turns the circle on and the second, made from the other submenu, turns the
    // same flag off, so both circle items must end unchecked.
    QTest::newRow("circle on under Quarters, off under Diagonal cross")
        << QStringList{"open Type/Quarters", "choose Type/Quarters/With central circle",
                       "open Type/Diagonal cross", "choose Type/Diagonal cross/With central circle"}
        << "Diagonal cross" << none << "DiagonalCross" << false << true;
    // The flag ends where it began, yet acts is true, because the second toggle clears the shapes
    // and asks for a repaint like the first.
    QTest::newRow("circle twice under Quarters")
        << QStringList{"open Type/Quarters", "choose Type/Quarters/With central circle",
                       "choose Type/Quarters/With central circle"}
        << "Quarters" << none << "SimpleCross" << false << true;

    // Choosing the design already shown runs its handler again.
    QTest::newRow("Thirds > Horizontal twice")
        << QStringList{"open Type/Thirds", "choose Type/Thirds/Horizontal", "open Type/Thirds",
                       "choose Type/Thirds/Horizontal"}
        << "Thirds" << QStringList{"Type/Thirds/Horizontal"} << "ThirdsHorizontal" << false << true;
    QTest::newRow("Default again") << QStringList{"choose Type/Default", "choose Type/Default"}
                                   << "Default" << none << "Default" << false << true;

    // Menus without a handler change nothing when they open.
    QTest::newRow("open the other menus")
        << QStringList{"open Type/Golden mean",
                       "choose Type/Golden mean/Square at right",
                       "open File",
                       "open Type",
                       "open Colour",
                       "open Options",
                       "open Options/Pen width",
                       "open Options/Pen width/Lines",
                       "open Options/Pen width/Circles"}
        << "Golden mean" << QStringList{"Type/Golden mean/Square at right"} << "GoldenMeanRight"
        << false << false;
}

void PanelMenus::designMenu() {
    QFETCH(QStringList, steps);
    QFETCH(QString, typeItem);
    QFETCH(QStringList, subItems);
    QFETCH(QString, design);
    QFETCH(bool, circle);
    QFETCH(bool, acts);

    Windows w;
    qm::ControlPanel* p = w.panel.get();
    // Performs all steps but the last. A single-step row skips the loop; a four-step row runs
    // steps 0 to 2 here.
    for (qsizetype i = 0; i + 1 < steps.size(); ++i)
        perform(p, steps[i]);

    // Before the last step every shape is shown and the overlay has nothing left to paint, so
    // the last step's effect on both can be seen.
    for (qm::widgets::ShapeControl* s : decks())
        s->show();
    // Must come after the shapes are shown and before the count is read; otherwise a repaint left
    // over from the earlier steps would be credited to the last one.
    settleOverlay();
    const int paints = qmtest::overlay().paintCount();
    perform(p, steps.last());
    // Catches a failure inside perform(), in the last step or an earlier one, before the
    // comparisons below report misleading differences.
    if (QTest::currentTestFailed())
        return;

    // A step that acts hides every shape; one that does not leaves them all as shown above.
    for (qm::widgets::ShapeControl* s : decks())
        QCOMPARE(s->isVisible(), !acts);
    // renderIfStale() raises the count only if the last step made the overlay stale, so the
    // comparison with paints tells whether a repaint was requested.
    qmtest::overlay().renderIfStale();
    QCOMPARE(qmtest::overlay().paintCount() > paints, acts);

    // The group is reached through the Default item but also holds the submenu entries, so the
    // checked action can be Thirds or Golden mean.
    const QAction* checkedType =
        p->designItem(qm::Design::Default)->action()->actionGroup()->checkedAction();
    QVERIFY(checkedType);
    QCOMPARE(checkedType->text(), typeItem);
    QStringList checkedSubs;
    // Sub-items are read one by one because their mark stands beside the Type mark and can even
    // lie under a different submenu, as in "golden left, then open Thirds".
    for (const char* sub : kSubItems)
        if (menuAction(p->menuBar(), QString(sub).split('/'))->isChecked())
            checkedSubs << QString(sub);
    QCOMPARE(checkedSubs, subItems);
    QCOMPARE(QString::fromStdString(std::string(qm::designs::keyOf(qmtest::model().design()))),
             design);
    QCOMPARE(qmtest::model().centralCircle(), circle);
    // Both items must agree with the model, whichever submenu the steps used.
    QCOMPARE(p->circleItem(qm::Design::Quarters)->checked(), circle);
    QCOMPARE(p->circleItem(qm::Design::DiagonalCross)->checked(), circle);

    // The design menu never touches the other menus' marks.
    QVERIFY(p->linePenItem(2)->checked());
    QVERIFY(p->circlePenItem(1)->checked());
    QVERIFY(p->reticleVisibleItem->checked());
}

void PanelMenus::customiseChangesNothing() {
    Windows w;
    qm::ControlPanel* p = w.panel.get();
    perform(p, "open Type/Golden mean");
    perform(p, "choose Type/Golden mean/Square at bottom");
    bool shown = false;
    // Has to be queued before the choice: the note is modal, and perform() is expected to return
    // only after it closes. The timer fires while the note is up, records that it is the active
    // modal window and closes it.
    QTimer::singleShot(0, [&] {
        shown = QApplication::activeModalWidget() == w.note.get();
        w.note.get()->close();
    });
    perform(p, "choose Type/Customise");
    QVERIFY(shown);
    QVERIFY(!w.note.get()->isVisible());
    // submenuOf(GoldenLeft) is the Golden mean entry, which holds GoldenBottom too, so the Type
    // mark must still be there and not on Customise.
    QCOMPARE(p->submenuOf(qm::Design::GoldenLeft)->action()->actionGroup()->checkedAction(),
             p->submenuOf(qm::Design::GoldenLeft)->action());
    QVERIFY(p->designItem(qm::Design::GoldenBottom)->checked());
    QCOMPARE(std::string(qm::designs::keyOf(qmtest::model().design())),
             std::string("GoldenMeanBottom"));
}

void PanelMenus::driveByMouse() {
    Windows w;
    qm::ControlPanel* p = w.panel.get();
    // The clicks below need a window that is really on the screen, with its menu bar laid out.
    QVERIFY(QTest::qWaitForWindowExposed(p));
    QMenuBar* bar = p->menuBar();

    // Click Type in the menu bar, then Quarters: its design is chosen and its submenu opens.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(p->typeMenu->action()).center());
    QMenu* type = p->typeMenu->menu();
    // Popups appear and vanish through the event loop, so their visibility is polled here and
    // below instead of tested once.
    QTRY_VERIFY(type->isVisible());
    qmtest::clickMenuItem(type, p->designItem(qm::Design::Quarters)->action());
    QTRY_VERIFY(p->designItem(qm::Design::Quarters)->menu()->isVisible());
    QCOMPARE(std::string(qm::designs::keyOf(qmtest::model().design())), std::string("SimpleCross"));
    QVERIFY(p->designItem(qm::Design::Quarters)->checked());

    // Choose With central circle in it.
    QMenu* sub = p->designItem(qm::Design::Quarters)->menu();
    qmtest::clickMenuItem(sub, p->circleItem(qm::Design::Quarters)->action());
    // Picking an item without a submenu closes the whole chain of menus; waiting for that lets the
    // choice take effect before the model is read.
    QTRY_VERIFY(!type->isVisible());
    QVERIFY(qmtest::model().centralCircle());
    QVERIFY(p->circleItem(qm::Design::Quarters)->checked());
    QVERIFY(p->circleItem(qm::Design::DiagonalCross)->checked());
}

void PanelMenus::driveByKeyboard() {
    Windows w;
    qm::ControlPanel* p = w.panel.get();
    QVERIFY(QTest::qWaitForWindowExposed(p));
    QMenuBar* bar = p->menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(p->typeMenu->action()).center());
    QMenu* type = p->typeMenu->menu();
    QTRY_VERIFY(type->isVisible());

    // Down to Golden mean (the fifth item), Right opens it, Return picks its first item.
    type->setActiveAction(p->designItem(qm::Design::Default)->action());
    // Starting from Default, the first item, four presses of Down reach the fifth.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(type, Qt::Key_Down);
    QCOMPARE(type->activeAction(), p->submenuOf(qm::Design::GoldenLeft)->action());
    // SimpleCross or DiagonalCross here would mean that a submenu had opened on the way down.
    QCOMPARE(std::string(qm::designs::keyOf(qmtest::model().design())),
             std::string("Default")); // passing over opens nothing
    QTest::keyClick(type, Qt::Key_Right);
    QMenu* golden = p->submenuOf(qm::Design::GoldenLeft)->menu();
    QTRY_VERIFY(golden->isVisible());
    QVERIFY(p->submenuOf(qm::Design::GoldenLeft)->checked());
    // Return acts on the highlighted item, so the test waits until opening the submenu has
    // highlighted Square at left.
    QTRY_COMPARE(golden->activeAction(), p->designItem(qm::Design::GoldenLeft)->action());
    QTest::keyClick(golden, Qt::Key_Return);
    QTRY_VERIFY(!type->isVisible());
    QCOMPARE(std::string(qm::designs::keyOf(qmtest::model().design())),
             std::string("GoldenMeanLeft"));
    QVERIFY(p->designItem(qm::Design::GoldenLeft)->checked());
}

// Supplies main(), which runs the private slots. The moc output is included below because the
// Q_OBJECT class is declared in this source file, not in a header.
QTEST_MAIN(PanelMenus)
#include "tst_panel_menus.moc"
