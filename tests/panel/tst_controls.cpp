// SPDX-License-Identifier: GPL-3.0-or-later
// The toolkit layer's controls: speed buttons (press, release, click, capture, colour), the
// up-down arrows (click per press, timed repeat while held), radio groups, and the panel's colour
// dialog set-up.

#include "PanelFixture.h"

#include "widgets/ColourPicker.h"
#include "widgets/RadioColumn.h"
#include "widgets/PictureButton.h"
#include "widgets/StepArrows.h"

#include <QAccessible>
#include <QApplication>
#include <QColorDialog>
#include <QElapsedTimer>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

class PanelControls : public QObject {
    Q_OBJECT

private slots:
    void speedButtonSignals_data();
    void speedButtonSignals();
    void speedButtonCapturesTheMouse();
    void speedButtonColour();
    void upDownClickPerPress();
    void upDownRepeats();
    void upDownRepeatNeedsThePointer();
    void accessiblePress_data();
    void accessiblePress();
    void radioGroup();
    void radioGroupPick_data();
    void radioGroupPick();
    void colourDialogSetUp();
    void colourDialogRuns();
};

void PanelControls::speedButtonSignals_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("clicks");
    QTest::newRow("left") << int(Qt::LeftButton) << true;
    QTest::newRow("right") << int(Qt::RightButton) << false;
    QTest::newRow("middle") << int(Qt::MiddleButton) << false;
}

void PanelControls::speedButtonSignals() {
    QFETCH(int, button);
    QFETCH(bool, clicks);
    QWidget host;
    qm::widgets::PictureButton b(&host);
    b.setGeometry(10, 10, 28, 28);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QCOMPARE(b.focusPolicy(), Qt::NoFocus);

    QSignalSpy down(&b, &qm::widgets::PictureButton::mouseDown);
    QSignalSpy up(&b, &qm::widgets::PictureButton::mouseUp);
    QSignalSpy clicked(&b, &qm::widgets::PictureButton::clicked);
    QSignalSpy withoutMouse(&b, &qm::widgets::PictureButton::clickedWithoutMouse);
    QTest::mousePress(&b, Qt::MouseButton(button), {}, QPoint(5, 5));
    QCOMPARE(down.count(), 1);
    QCOMPARE(up.count(), 0);
    QTest::mouseRelease(&b, Qt::MouseButton(button), {}, QPoint(5, 5));
    QCOMPARE(up.count(), 1);
    QCOMPARE(clicked.count(), clicks ? 1 : 0);
    QCOMPARE(withoutMouse.count(), 0); // the mouse's click is reported by the mouse's signals
}

void PanelControls::speedButtonCapturesTheMouse() {
    QWidget host;
    host.resize(200, 100);
    qm::widgets::PictureButton b(&host);
    b.setGeometry(10, 10, 28, 28);
    QWidget elsewhere(&host);
    elsewhere.setGeometry(100, 10, 50, 50);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));

    // Through the window, so that Qt routes the events as it does for real input.
    QWindow* win = host.windowHandle();
    QSignalSpy up(&b, &qm::widgets::PictureButton::mouseUp);
    QSignalSpy clicked(&b, &qm::widgets::PictureButton::clicked);
    QTest::mousePress(win, Qt::LeftButton, {}, QPoint(15, 15));
    QTest::mouseMove(win, QPoint(120, 30));
    // Released over another widget: the button still gets the release, but it is no click.
    QTest::mouseRelease(win, Qt::LeftButton, {}, QPoint(120, 30));
    QCOMPARE(up.count(), 1);
    QCOMPARE(clicked.count(), 0);
}

void PanelControls::speedButtonColour() {
    QWidget host;
    qm::widgets::PictureButton b(&host);
    b.setGeometry(0, 0, 28, 28);
    QCOMPARE(b.color(), qm::colours::buttonFace);
    QCOMPARE(b.paintedColour(), b.palette().color(QPalette::Button));
    const QPoint face(3, 3); // inside the bevel, outside the picture
    QCOMPARE(b.grab().toImage().pixelColor(face), b.palette().color(QPalette::Button));
    b.setColor(qm::colours::red);
    QCOMPARE(b.color(), qm::colours::red);
    QCOMPARE(b.grab().toImage().pixelColor(face), QColor(255, 0, 0));
    b.setColor(qm::colours::buttonFace);
    QCOMPARE(b.grab().toImage().pixelColor(face), b.palette().color(QPalette::Button));
}

void PanelControls::upDownClickPerPress() {
    QWidget host;
    qm::widgets::StepArrows u(&host);
    u.setGeometry(0, 0, 42, 21);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QCOMPARE(u.prevArrow()->geometry().right() < u.nextArrow()->geometry().left(), true);

    QSignalSpy spy(&u, &qm::widgets::StepArrows::clicked);
    QTest::mouseClick(u.nextArrow(), Qt::LeftButton);
    QTest::mouseClick(u.prevArrow(), Qt::LeftButton);
    QTest::mouseClick(u.nextArrow(), Qt::LeftButton);
    QCOMPARE(spy.count(), 3);
    QCOMPARE(spy[0][0].toInt(), +1);
    QCOMPARE(spy[1][0].toInt(), -1);
    QCOMPARE(spy[2][0].toInt(), +1);
}

void PanelControls::upDownRepeats() {
    QWidget host;
    qm::widgets::StepArrows u(&host);
    u.setGeometry(0, 0, 42, 21);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));

    QElapsedTimer clock;
    QList<qint64> at;
    connect(&u, &qm::widgets::StepArrows::clicked, [&](int step) {
        QCOMPARE(step, -1);
        at << clock.elapsed();
    });
    clock.start();
    QTest::mousePress(u.prevArrow(), Qt::LeftButton);
    QTest::qWait(1700);
    QTest::mouseRelease(u.prevArrow(), Qt::LeftButton);
    const qsizetype held = at.size();
    QTest::qWait(400);
    QCOMPARE(at.size(), held); // nothing after the release

    // The press clicks at once; then 300 ms, 275, 250, ... never sooner, shortening to 100.
    // Ideal times: 0, 300, 575, 825, 1050, 1250, 1425, 1575 (and 1675) ms.
    QVERIFY2(at.size() >= 6, qPrintable(QString::number(at.size())));
    QVERIFY(at[0] < 100);
    int expectedGap = 300;
    for (qsizetype i = 1; i < at.size(); ++i) {
        QVERIFY2(at[i] - at[i - 1] >= expectedGap - 1,
                 qPrintable(QStringLiteral("gap %1: %2 ms").arg(i).arg(at[i] - at[i - 1])));
        expectedGap = std::max(100, expectedGap - 25);
    }
}

void PanelControls::upDownRepeatNeedsThePointer() {
    QWidget host;
    host.resize(200, 100);
    qm::widgets::StepArrows u(&host);
    u.setGeometry(0, 0, 42, 21);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));

    // Through the window, so that the held arrow gets the moves as it does for real input.
    QWindow* win = host.windowHandle();
    const QPoint onNext = u.nextArrow()->geometry().center();
    QSignalSpy spy(&u, &qm::widgets::StepArrows::clicked);
    QTest::mousePress(win, Qt::LeftButton, {}, onNext);
    QCOMPARE(spy.count(), 1);
    // Off the arrow while held: no repeats.
    QTest::mouseMove(win, QPoint(150, 80));
    QTest::qWait(700);
    QCOMPARE(spy.count(), 1);
    // Back on it: repeats resume.
    QTest::mouseMove(win, onNext);
    QTRY_VERIFY_WITH_TIMEOUT(spy.count() > 1, 1000);
    QTest::mouseRelease(win, Qt::LeftButton, {}, onNext);
}

// An assistive tool's Press is one click: a speed button reports it as a click without the mouse
// (no press and release: nothing is held, so nothing may run between them) before the click, an
// arrow clicks once. Mouse clicks are not counted twice (speedButtonSignals, upDownClickPerPress).
void PanelControls::accessiblePress_data() {
    QTest::addColumn<QString>("control");
    QTest::newRow("speed button") << "speed button";
    QTest::newRow("previous arrow") << "previous";
    QTest::newRow("next arrow") << "next";
}

void PanelControls::accessiblePress() {
    QFETCH(QString, control);
    QWidget host;
    qm::widgets::PictureButton b(&host);
    b.setGeometry(0, 0, 28, 28);
    qm::widgets::StepArrows u(&host);
    u.setGeometry(40, 0, 42, 21);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));

    QStringList seen;
    connect(&b, &qm::widgets::PictureButton::mouseDown, this, [&] { seen << "down"; });
    connect(&b, &qm::widgets::PictureButton::mouseUp, this, [&] { seen << "up"; });
    connect(&b, &qm::widgets::PictureButton::clickedWithoutMouse, this,
            [&] { seen << "without mouse"; });
    connect(&b, &qm::widgets::PictureButton::clicked, this, [&] { seen << "click"; });
    connect(&u, &qm::widgets::StepArrows::clicked, this,
            [&](int step) { seen << (step > 0 ? "next" : "previous"); });
    QWidget* target = control == QLatin1String("speed button") ? static_cast<QWidget*>(&b)
                      : control == QLatin1String("next")       ? u.nextArrow()
                                                               : u.prevArrow();
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(target);
    QVERIFY(iface && iface->actionInterface());
    QCOMPARE(iface->actionInterface()->actionNames(),
             QStringList{QAccessibleActionInterface::pressAction()});
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    const QStringList expected = control == QLatin1String("speed button")
                                     ? QStringList{"without mouse", "click"}
                                     : QStringList{control};
    // Qt shows the button down for a moment before it clicks.
    QTRY_COMPARE(seen, expected);
    QTest::qWait(300);
    QCOMPARE(seen, expected); // once, and no repeat
}

void PanelControls::radioGroup() {
    QWidget host;
    qm::widgets::RadioColumn g("Speed", {"Slow", "Medium", "Fast"}, &host);
    g.setGeometry(0, 0, 88, 97);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QSignalSpy clicked(&g, &qm::widgets::RadioColumn::clicked);

    QCOMPARE(g.itemIndex(), -1);
    g.setItemIndex(1);
    QCOMPARE(g.itemIndex(), 1);
    QCOMPARE(clicked.count(), 0); // only the user's picks are clicks

    QTest::mouseClick(g.button(2), Qt::LeftButton);
    QCOMPARE(g.itemIndex(), 2);
    QCOMPARE(clicked.count(), 1);
    QVERIFY(!g.button(1)->isChecked());

    g.setItemIndex(-1);
    QCOMPARE(g.itemIndex(), -1);
    g.setItemIndex(0);
    QCOMPARE(g.itemIndex(), 0);
}

// Every way a user picks an item raises exactly one click: a mouse click and an arrow key both
// check and click the item, an assistive tool's Toggle (what a screen reader or switch access
// sends over AT-SPI) only checks it. Picking the selected item again raises none.
void PanelControls::radioGroupPick_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("mouse") << "mouse";
    QTest::newRow("arrow key") << "key";
    QTest::newRow("space key") << "space";
    QTest::newRow("accessible toggle") << "toggle";
}

void PanelControls::radioGroupPick() {
    QFETCH(QString, how);
    QWidget host;
    qm::widgets::RadioColumn g("Change by", {"1   pixel", "6   pixels", "10 pixels", "50 pixels"},
                               &host);
    g.setGeometry(0, 0, 84, 109);
    g.setItemIndex(1);
    host.show();
    host.activateWindow(); // keys reach the focused item of the active window only
    QVERIFY(QTest::qWaitForWindowActive(&host));
    QSignalSpy clicked(&g, &qm::widgets::RadioColumn::clicked);
    QList<int> indexAtClick;
    connect(&g, &qm::widgets::RadioColumn::clicked, this, [&] { indexAtClick << g.itemIndex(); });

    const auto pick = [&](int index) {
        QRadioButton* b = g.button(index);
        if (how == QLatin1String("mouse")) {
            QTest::mouseClick(b, Qt::LeftButton);
        } else if (how == QLatin1String("key")) {
            // The arrow key moves the selection from the selected item, focused, to the next.
            g.button(index - 1)->setFocus();
            QTest::keyClick(g.button(index - 1), Qt::Key_Down);
        } else if (how == QLatin1String("space")) {
            b->setFocus();
            QTest::keyClick(b, Qt::Key_Space);
        } else {
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(b);
            QVERIFY(iface && iface->actionInterface());
            const QStringList actions = iface->actionInterface()->actionNames();
            QVERIFY2(actions.contains(QAccessibleActionInterface::toggleAction()),
                     qPrintable(actions.join(',')));
            iface->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        }
    };

    pick(2);
    QCOMPARE(g.itemIndex(), 2);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(indexAtClick, QList<int>{2}); // the handler reads the new selection
    QVERIFY(!g.button(1)->isChecked());

    // The item already picked, picked again: nothing changes, nothing to act on.
    if (how != QLatin1String("key")) {
        pick(2);
        QCOMPARE(g.itemIndex(), 2);
        QCOMPARE(clicked.count(), 1);
    }

    // The program moving the selection is no pick.
    g.setItemIndex(0);
    g.setItemIndex(-1);
    g.setItemIndex(2);
    QCOMPARE(clicked.count(), 1);
    pick(3);
    QCOMPARE(clicked.count(), 2);
    QCOMPARE(indexAtClick, (QList<int>{2, 3}));
}

void PanelControls::colourDialogSetUp() {
    qmtest::Windows w;
    qm::widgets::ColourPicker* d = w.panel->colourPicker;
    QCOMPARE(d->colour, qm::colours::black);
    // Sixteen slots from the first sixteen entries; the last four entries have none.
    const std::vector<qm::Colour> expected{
        0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080,
        0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
    QCOMPARE(d->customColours.size(), 20);
    QCOMPARE(d->customColours.last(), QStringLiteral("ColorT=A4A0A0"));
    QVERIFY(d->customSlots() == expected);

    // Accepting makes the choice the next preselection; cancelling keeps it.
    std::vector<qm::Colour> preselected;
    std::optional<qm::Colour> answer = 0x123456;
    qm::widgets::ColourPicker::setChooseHook(
        [&](qm::Colour current, const std::vector<qm::Colour>& slots16) {
            preselected.push_back(current);
            [&] { QVERIFY(slots16 == expected); }();
            return answer;
        });
    QVERIFY(d->choose());
    QCOMPARE(d->colour, qm::Colour(0x123456));
    answer.reset();
    QVERIFY(!d->choose());
    QCOMPARE(d->colour, qm::Colour(0x123456));
    qm::widgets::ColourPicker::setChooseHook({});
    QCOMPARE(preselected, (std::vector<qm::Colour>{qm::colours::black, 0x123456}));
}

void PanelControls::colourDialogRuns() {
    qmtest::Windows w;
    qm::widgets::ColourPicker* d = w.panel->colourPicker;
    QColor current;
    QColor slot1, slot9;
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        current = dlg->currentColor();
        slot1 = QColorDialog::customColor(1);
        slot9 = QColorDialog::customColor(9);
        dlg->reject();
    });
    QVERIFY(!d->choose());
    QCOMPARE(current, QColor(Qt::black));
    QCOMPARE(slot1, QColor(0x80, 0, 0)); // "000080" is BBGGRR: dark red
    QCOMPARE(slot9, QColor(0xFF, 0, 0)); // "0000FF": red
    QCOMPARE(d->colour, qm::colours::black);
}

QTEST_MAIN(PanelControls)
#include "tst_controls.moc"
