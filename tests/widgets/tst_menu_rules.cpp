// SPDX-License-Identifier: GPL-3.0-or-later
// The menu rules of the widgets layer, on a menu of their own: radio groups per parent and group
// index, check-then-handle for radio items, a submenu's opening counting as a click, check marks
// that only handlers change, and marks that show.

#include "widgets/MenuBuilder.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using qm::widgets::MenuBuilder;
using qm::widgets::MenuEntry;

namespace {

// Test functions here build a fresh menu tree, set marks or trigger entries, and compare the marks
// and clicked signals that follow. R1, R2 and RS form group 1 under Top, G1 and G2 form group 2,
// and N1 and N2 form another group 1 under Nested. R1, G1 and N1 start marked, so a mark that
// moves wrongly between groups shows up. Marks are set through setChecked, while choices go
// through an entry's QAction or a submenu's opening.
struct TestMenu {
    TestMenu() : menu(&bar) {
        top = menu.addSubmenu(nullptr, "Top");
        r1 = menu.addRadio(top, "R1", 1);
        r2 = menu.addRadio(top, "R2", 1);
        rs = menu.addRadioSubmenu(top, "RS", 1);
        inner = menu.addCheck(rs, "Inner");
        g1 = menu.addRadio(top, "G1", 2);
        g2 = menu.addRadio(top, "G2", 2);
        nested = menu.addSubmenu(top, "Nested");
        n1 = menu.addRadio(nested, "N1", 1);
        n2 = menu.addRadio(nested, "N2", 1);
        check = menu.addCheck(top, "Check & mate");
        command = menu.addCommand(top, "Command");
        r1->setChecked(true);
        g1->setChecked(true);
        n1->setChecked(true);
    }
    // Must stay declared before menu, which is constructed with its address and, being destroyed
    // first, never outlives it.
    QMenuBar bar;
    MenuBuilder menu;
    MenuEntry *top, *r1, *r2, *rs, *inner, *g1, *g2, *nested, *n1, *n2, *check, *command;
};

} // namespace

// Qt Test runs the private slots as tests; a slot ending in _data supplies the rows for the test
// of the same name.
class KitMenus : public QObject {
    Q_OBJECT

private slots:
    void captionsAreLiteral();
    void rule1_settingARadioItem();
    void rule2_choosingARadioItem_data();
    void rule2_choosingARadioItem();
    void rule3_openingASubmenu();
    void rule4_checkItems_data();
    void rule4_checkItems();
    void rule5_marksShow_data();
    void rule5_marksShow();
};

void KitMenus::captionsAreLiteral() {
    TestMenu t;
    // Qt menu texts use an ampersand to mark a mnemonic, so the caption must come back with its
    // single ampersand, neither doubled nor dropped.
    QCOMPARE(t.check->caption(), QStringLiteral("Check & mate"));
    QVERIFY(t.check->action()->shortcut().isEmpty());
}

void KitMenus::rule1_settingARadioItem() {
    TestMenu t;
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (MenuEntry* i : {t.r1, t.r2, t.rs, t.g1, t.g2, t.n1, t.n2})
        spies.push_back(std::make_unique<QSignalSpy>(i, &MenuEntry::clicked));

    t.r2->setChecked(true);
    QVERIFY(!t.r1->checked());
    QVERIFY(t.r2->checked());
    QVERIFY(!t.rs->checked());
    // Other group index under the same parent, and same index under another parent: untouched.
    QVERIFY(t.g1->checked());
    QVERIFY(t.n1->checked());

    t.rs->setChecked(true);
    QVERIFY(!t.r2->checked());
    QVERIFY(t.rs->checked());
    // N2 and RS both have index 1 but different parents, so this clears N1 and leaves RS marked.
    t.n2->setChecked(true);
    QVERIFY(t.rs->checked());
    QVERIFY(!t.n1->checked());

    for (const auto& spy : spies)
        QCOMPARE(spy->count(), 0); // setting a mark runs no handler
}

void KitMenus::rule2_choosingARadioItem_data() {
    QTest::addColumn<bool>("alreadyChecked");
    QTest::newRow("unchecked item") << false;
    QTest::newRow("checked item") << true;
}

void KitMenus::rule2_choosingARadioItem() {
    QFETCH(bool, alreadyChecked);
    TestMenu t;
    // R1 starts marked, so the checked row chooses it again: the mark must stay and the handler
    // must still run.
    MenuEntry* chosen = alreadyChecked ? t.r1 : t.r2;
    bool checkedInHandler = false;
    bool othersClearInHandler = false;
    int runs = 0;
    // The handler stores what it sees for checking after trigger(), since a QVERIFY in here would
    // return from the lambda alone.
    QObject::connect(chosen, &MenuEntry::clicked, [&] {
        ++runs;
        checkedInHandler = chosen->checked();
        othersClearInHandler = (chosen == t.r1 || !t.r1->checked()) && !t.rs->checked();
    });
    chosen->action()->trigger();
    QCOMPARE(runs, 1);
    QVERIFY(checkedInHandler);
    QVERIFY(othersClearInHandler);
    QVERIFY(chosen->checked());
    QVERIFY(t.g1->checked());
}

void KitMenus::rule3_openingASubmenu() {
    TestMenu t;
    bool checkedInHandler = false;
    int runs = 0;
    QObject::connect(t.rs, &MenuEntry::clicked, [&] {
        ++runs;
        checkedInHandler = t.rs->checked() && !t.r1->checked();
    });
    QSignalSpy innerSpy(t.inner, &MenuEntry::clicked);

    // Opened for real (as a mouse hover or the Right key would), twice: two clicks.
    QMenu* sub = t.rs->menu();
    for (int round = 1; round <= 2; ++round) {
        // popup() returns at once, so the test waits for the menu to show; hiding it makes the
        // next round a new opening.
        sub->popup(QPoint(10, 10));
        QTRY_VERIFY(sub->isVisible());
        sub->hide();
        QCOMPARE(runs, round);
    }
    QVERIFY(checkedInHandler);
    QVERIFY(t.rs->checked());
    QCOMPARE(innerSpy.count(), 0);

    // A plain submenu carries no mark; its opening changes no mark either.
    QSignalSpy nestedSpy(t.nested, &MenuEntry::clicked);
    // Emitting the signal stands in for an opening without showing a window.
    emit t.nested->menu()->aboutToShow();
    QCOMPARE(nestedSpy.count(), 1);
    QVERIFY(!t.nested->action()->isCheckable());
    QVERIFY(t.n1->checked());
    QVERIFY(t.rs->checked());
    QVERIFY(t.g1->checked());
}

void KitMenus::rule4_checkItems_data() {
    QTest::addColumn<bool>("startMark");
    QTest::addColumn<bool>("handlerToggles");
    QTest::addColumn<bool>("endMark");
    QTest::newRow("unchecked, no handler") << false << false << false;
    QTest::newRow("checked, no handler") << true << false << true;
    QTest::newRow("unchecked, toggling handler") << false << true << true;
    QTest::newRow("checked, toggling handler") << true << true << false;
}

void KitMenus::rule4_checkItems() {
    QFETCH(bool, startMark);
    QFETCH(bool, handlerToggles);
    QFETCH(bool, endMark);
    TestMenu t;
    t.check->setChecked(startMark);
    // Starts as the opposite of startMark, so a handler that never runs fails the comparison: with
    // startMark false it would stay true.
    bool markInHandler = !startMark;
    QObject::connect(t.check, &MenuEntry::clicked, [&] {
        markInHandler = t.check->checked();
        if (handlerToggles)
            t.check->setChecked(!t.check->checked());
    });
    t.check->action()->trigger();
    QCOMPARE(markInHandler, startMark); // the handler sees the mark as it was
    QCOMPARE(t.check->checked(), endMark);
    QCOMPARE(t.check->action()->isChecked(), endMark);
}

void KitMenus::rule5_marksShow_data() {
    QTest::addColumn<QString>("item");
    QTest::newRow("check item") << "Check & mate";
    QTest::newRow("radio item") << "R2";
    QTest::newRow("radio item with submenu") << "RS";
}

void KitMenus::rule5_marksShow() {
    QFETCH(QString, item);
    TestMenu t;
    // A name other than R2 or RS falls through to the check item, so a new data row needs its own
    // case here.
    MenuEntry* i = item == "R2" ? t.r2 : item == "RS" ? t.rs : t.check;
    QMenu* m = t.top->menu();
    m->popup(QPoint(10, 10));
    QVERIFY(QTest::qWaitForWindowExposed(m));
    const QRect r = m->actionGeometry(i->action());

    const auto shot = [&] {
        m->update();
        QCoreApplication::processEvents();
        return m->grab(r).toImage();
    };
    i->setChecked(false);
    // For the radio rows the group's mark goes to R1, outside the grabbed rectangle.
    if (item != "Check & mate")
        t.r1->setChecked(true);
    const QImage unmarked = shot();
    i->setChecked(true);
    const QImage marked = shot();
    // Only the entry's own rectangle is compared, so R1 losing its mark cannot make the images
    // differ.
    QVERIFY(unmarked != marked);
    QVERIFY(i->action()->isChecked());
    m->hide();
}

// Menus are widgets and need the QApplication that this macro creates.
QTEST_MAIN(KitMenus)
#include "tst_menu_rules.moc"
