// SPDX-License-Identifier: GPL-3.0-or-later
// Where the control panel goes when it is shown: centred on the desktop, unless centring would
// put part of its title bar or menu bar off the screens; then at the screen's top-left corner.
// The rule as a table, and the real panel on the screen this run has (small screens included).
#include "PanelFixture.h"
#include "platform/Placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

using qmtest::Windows;

class PanelPlacement : public QObject {
    Q_OBJECT
private slots:
    void rule_data();
    void rule();
    void panelOnThisScreen();
    void besideRule_data();
    void besideRule();
};

void PanelPlacement::rule_data() {
    QTest::addColumn<QPoint>("centred");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("band");
    QTest::addColumn<QRegion>("reachable");
    QTest::addColumn<QRect>("fallback");
    QTest::addColumn<QPoint>("place");
    const QRect hd(0, 0, 1920, 1080);
    QTest::newRow("fits") << QPoint(791, 350) << 339 << 45 << QRegion(hd) << hd << QPoint(791, 350);
    QTest::newRow("320x240") << QPoint(-8, -62) << 337 << 20 << QRegion(0, 0, 320, 240)
                             << QRect(0, 0, 320, 240) << QPoint(0, 0);
    QTest::newRow("640x400") << QPoint(152, 19) << 337 << 20 << QRegion(0, 0, 640, 400)
                             << QRect(0, 0, 640, 400) << QPoint(152, 19);
    // The strip touching the edges exactly is still on the screen; one pixel more is not.
    QTest::newRow("flush with the corner") << QPoint(0, 0) << 337 << 20 << QRegion(0, 0, 337, 20)
                                           << QRect(0, 0, 337, 20) << QPoint(0, 0);
    QTest::newRow("one pixel past the right")
        << QPoint(1, 0) << 337 << 20 << QRegion(0, 0, 337, 400) << QRect(0, 0, 337, 400)
        << QPoint(0, 0);
    // A desktop bar along the top: centring puts the title bar under it.
    QTest::newRow("under a top bar") << QPoint(100, 10) << 339 << 45 << QRegion(0, 30, 640, 450)
                                     << QRect(0, 30, 640, 450) << QPoint(0, 30);
    // Only the strip counts: the rest of the window may hang below the screen.
    QTest::newRow("bottom off the screen")
        << QPoint(100, 300) << 339 << 45 << QRegion(0, 0, 640, 400) << QRect(0, 0, 640, 400)
        << QPoint(100, 300);
    // Two monitors side by side: a strip across the seam is on the screens; one over the gap
    // below the shorter monitor is not, and goes to the primary's corner.
    const QRegion pair = QRegion(0, 0, 1280, 1024) + QRegion(1280, 0, 1920, 1080);
    QTest::newRow("across two monitors") << QPoint(1100, 500) << 339 << 45 << pair
                                         << QRect(1280, 0, 1920, 1080) << QPoint(1100, 500);
    QTest::newRow("over the gap between monitors")
        << QPoint(1100, 1030) << 339 << 45 << pair << QRect(1280, 0, 1920, 1080) << QPoint(1280, 0);
}

void PanelPlacement::rule() {
    QFETCH(QPoint, centred);
    QFETCH(int, width);
    QFETCH(int, band);
    QFETCH(QRegion, reachable);
    QFETCH(QRect, fallback);
    QFETCH(QPoint, place);
    QCOMPARE(qm::platform::reachableCorner(centred, width, band, reachable, fallback), place);
}

void PanelPlacement::panelOnThisScreen() {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    Windows w;
    qm::ControlPanel& panel = *w.panel;
    QVERIFY(panel.isVisible());
    const QPoint centred(screen.width() / 2 - panel.width() / 2,
                         screen.height() / 2 - panel.height() / 2);
    const QRect bar(panel.menuBar()->mapToGlobal(QPoint(0, 0)), panel.menuBar()->size());
    if (panel.width() <= screen.width() && centred.y() >= 0) {
        // Room enough: centred as ever.
        QCOMPARE(panel.pos(), centred);
    } else {
        // The small screen: the corner, and the whole menu bar on the screen, File first.
        QCOMPARE(panel.pos(), screen.topLeft());
        QVERIFY2(screen.contains(bar.topLeft()), "the menu bar starts off the screen");
        QAction* file = qmtest::menuAction(panel.menuBar(), {QStringLiteral("File")});
        QVERIFY(file);
        const QRect fileRect(
            panel.menuBar()->mapToGlobal(panel.menuBar()->actionGeometry(file).topLeft()),
            panel.menuBar()->actionGeometry(file).size());
        QVERIFY2(screen.contains(fileRect), "File is off the screen");
    }
    QVERIFY(bar.height() > 0);
    // Hidden and shown again (night vision does so): placed by the same rule.
    panel.move(-200, -200);
    panel.hide();
    panel.show();
    QCOMPARE(panel.pos(),
             panel.width() <= screen.width() && centred.y() >= 0 ? centred : screen.topLeft());
}

// A note about the panel goes beside it, never over it: right, left, below, above, whichever
// first fits the screen; with no room anywhere, the screen's corner farthest from it.
void PanelPlacement::besideRule_data() {
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QPoint>("place");
    const QRect hd(0, 0, 1920, 1080);
    const QRect panel(791, 350, 339, 400); // centred on 1920 x 1080
    QTest::newRow("right") << panel << QSize(500, 200) << hd << QPoint(1146, 350);
    // 1280 x 800, a top bar: no room right or left of a centred panel, room below.
    const QRect small(0, 32, 1280, 768);
    const QRect centred(471, 219, 339, 400);
    QTest::newRow("below") << centred << QSize(500, 165) << small << QPoint(471, 635);
    QTest::newRow("above") << QRect(471, 400, 339, 380) << QSize(500, 165) << small
                           << QPoint(471, 219);
    QTest::newRow("left") << QRect(1200, 100, 339, 400) << QSize(500, 200) << hd
                          << QPoint(684, 100);
    // Exactly fitting at the right edge is inside; one pixel more goes left.
    QTest::newRow("flush right") << QRect(0, 0, 300, 300) << QSize(84, 100) << QRect(0, 0, 400, 400)
                                 << QPoint(316, 0);
    // 640 x 400 and a panel filling most of it: the corner farthest from its centre.
    QTest::newRow("no room: far corner")
        << QRect(152, 0, 339, 380) << QSize(300, 150) << QRect(0, 0, 640, 400) << QPoint(0, 250);
    // A note larger than the screen starts at the screen's corner rather than off it.
    QTest::newRow("no room: larger than the screen")
        << QRect(0, 0, 300, 300) << QSize(700, 500) << QRect(0, 0, 640, 400) << QPoint(0, 0);
}

void PanelPlacement::besideRule() {
    QFETCH(QRect, window);
    QFETCH(QSize, size);
    QFETCH(QRect, available);
    QFETCH(QPoint, place);
    QCOMPARE(qm::platform::besideCorner(window, size, available), place);
}

QTEST_MAIN(PanelPlacement)
#include "tst_panel_placement.moc"
