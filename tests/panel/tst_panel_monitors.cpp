// SPDX-License-Identifier: GPL-3.0-or-later
// The monitors at the end of the Options menu, over a list of monitors the test sets: with one,
// the menu is exactly as without any; with several, one radio item each after a separator,
// named by name and size, the primary one marked; choosing one moves the overlay there (frame
// offset kept), and a chosen one that goes away gives way to the primary one.
#include "PanelFixture.h"

#include "platform/Monitors.h"

#include <QAction>
#include <QTest>

namespace {

using qm::platform::Monitor;

// Monitors as the test says they are.
class FakeMonitors final : public qm::platform::MonitorList {
public:
    std::vector<Monitor> monitors() const override { return list; }
    void set(std::vector<Monitor> l) {
        list = std::move(l);
        emit changed();
    }
    std::vector<Monitor> list;
};

// The offscreen platform's one screen, as the model was made for it.
const Monitor kLeft{QStringLiteral("LEFT"), QRect(0, 0, 800, 600), true};
const Monitor kRight{QStringLiteral("RIGHT"), QRect(800, 0, 1024, 768), false};

// The Options menu's own items, as captions ("-" for a separator).
QStringList optionsCaptions(const qm::ControlPanel& panel) {
    QStringList out;
    for (const QAction* a : panel.optionsMenu->menu()->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

} // namespace

class PanelMonitors : public QObject {
    Q_OBJECT
private slots:
    void oneMonitorChangesNothing();
    void captions_data();
    void captions();
    void choosingMovesTheOverlay();
    void chosenMonitorRemoved();
};

void PanelMonitors::oneMonitorChangesNothing() {
    qmtest::Windows w;
    const QStringList before = optionsCaptions(*w.panel);
    FakeMonitors monitors;
    monitors.list = {kLeft};
    w.overlay->setMonitors(&monitors);
    w.panel->setMonitors(&monitors);
    QCOMPARE(optionsCaptions(*w.panel), before);
    QVERIFY(w.panel->monitorItems->items().empty());
    QCOMPARE(w.model->monitor(), kLeft.name);
    // A second one comes and goes again: the menu is as it was.
    monitors.set({kLeft, kRight});
    QCOMPARE(optionsCaptions(*w.panel).size(), before.size() + 3);
    monitors.set({kLeft});
    QCOMPARE(optionsCaptions(*w.panel), before);
}

void PanelMonitors::captions_data() {
    QTest::addColumn<QList<Monitor>>("list");
    QTest::addColumn<QStringList>("captions");
    QTest::newRow("primary first") << QList<Monitor>{kLeft, kRight}
                                   << QStringList{"LEFT, 800 x 600 (primary)", "RIGHT, 1024 x 768"};
    QTest::newRow("primary second, three")
        << QList<Monitor>{{"DP-1", QRect(0, 0, 2560, 1440), false},
                          {"HDMI-A-1", QRect(2560, 0, 1920, 1080), true},
                          {"eDP-1", QRect(-1366, 0, 1366, 768), false}}
        << QStringList{"DP-1, 2560 x 1440", "HDMI-A-1, 1920 x 1080 (primary)", "eDP-1, 1366 x 768"};
    QTest::newRow("no primary (Wayland)")
        << QList<Monitor>{{"HEADLESS-1", QRect(0, 0, 1280, 800), false},
                          {"HEADLESS-2", QRect(0, 0, 1600, 1200), false}}
        << QStringList{"HEADLESS-1, 1280 x 800", "HEADLESS-2, 1600 x 1200"};
}

void PanelMonitors::captions() {
    QFETCH(QList<Monitor>, list);
    QFETCH(QStringList, captions);
    qmtest::Windows w;
    const QStringList before = optionsCaptions(*w.panel);
    FakeMonitors monitors;
    monitors.list = std::vector<Monitor>(list.begin(), list.end());
    w.panel->setMonitors(&monitors);
    // The menu's own items first, unchanged; then a separator and the monitors, in order.
    QCOMPARE(optionsCaptions(*w.panel), before + QStringList{"-"} + captions);
    const auto& items = w.panel->monitorItems->items();
    QCOMPARE(int(items.size()), captions.size());
    for (const qm::widgets::MenuEntry* e : items) {
        QCOMPARE(e->kind(), qm::widgets::EntryKind::Radio);
        QCOMPARE(e->groupIndex(), qm::MonitorItems::kGroup);
    }
}

void PanelMonitors::choosingMovesTheOverlay() {
    qmtest::Windows w;
    FakeMonitors monitors;
    monitors.list = {kLeft, kRight};
    w.overlay->setMonitors(&monitors);
    w.panel->setMonitors(&monitors);
    const auto& items = w.panel->monitorItems->items();
    QVERIFY(items[0]->checked());
    QVERIFY(!items[1]->checked());
    // 50 right of and 20 above the centre of LEFT (400 - 100, 300 - 50).
    w.model->setFrameBounds(350, 230, 201, 101);
    items[1]->action()->trigger();
    QCOMPARE(w.model->monitor(), kRight.name);
    QVERIFY(!items[0]->checked());
    QVERIFY(items[1]->checked());
    QCOMPARE(QPoint(w.overlay->left(), w.overlay->top()), QPoint(800, 0));
    QCOMPARE(QSize(w.overlay->deviceWidth(), w.overlay->deviceHeight()), QSize(1024, 768));
    // The same offset from RIGHT's centre: 512 - 100 + 50, 384 - 50 - 20.
    const qm::designs::Frame& f = w.model->frame();
    QCOMPARE(QRect(f.left, f.top, f.width, f.height), QRect(462, 314, 201, 101));
    items[0]->action()->trigger();
    QCOMPARE(QPoint(w.overlay->left(), w.overlay->top()), QPoint(0, 0));
    QCOMPARE(QRect(f.left, f.top, f.width, f.height), QRect(350, 230, 201, 101));
}

void PanelMonitors::chosenMonitorRemoved() {
    qmtest::Windows w;
    FakeMonitors monitors;
    monitors.list = {kLeft, kRight};
    w.overlay->setMonitors(&monitors);
    w.panel->setMonitors(&monitors);
    w.panel->monitorItems->items()[1]->action()->trigger();
    QCOMPARE(w.model->monitor(), kRight.name);
    // RIGHT goes (and LEFT is no longer marked primary): the first monitor there is.
    monitors.set({{kLeft.name, kLeft.geometry, false}});
    QCOMPARE(w.model->monitor(), kLeft.name);
    QCOMPARE(QPoint(w.overlay->left(), w.overlay->top()), QPoint(0, 0));
    QCOMPARE(QSize(w.overlay->deviceWidth(), w.overlay->deviceHeight()), QSize(800, 600));
    QVERIFY(w.panel->monitorItems->items().empty());
    // Back: offered again, the overlay staying where it is, its monitor marked.
    monitors.set({kLeft, kRight});
    QCOMPARE(w.model->monitor(), kLeft.name);
    QCOMPARE(int(w.panel->monitorItems->items().size()), 2);
    QVERIFY(w.panel->monitorItems->items()[0]->checked());
    QVERIFY(!w.panel->monitorItems->items()[1]->checked());
}

QTEST_MAIN(PanelMonitors)
#include "tst_panel_monitors.moc"
