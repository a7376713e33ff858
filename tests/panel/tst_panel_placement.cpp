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

QTEST_MAIN(PanelPlacement)
#include "tst_panel_placement.moc"
