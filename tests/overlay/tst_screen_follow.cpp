// SPDX-License-Identifier: GPL-3.0-or-later
// Where the reticle frame goes when the screen changes size: same size, same offset from the
// centre as the centring rule measures it, clamped onto the screen.
#include "overlay/ScreenFollow.h"

#include <QTest>

class ScreenFollow : public QObject {
    Q_OBJECT
private slots:
    void follows_data();
    void follows();
    void centredStaysCentredBackAndForth();
    void followsToAnotherMonitor_data();
    void followsToAnotherMonitor();
};

void ScreenFollow::follows_data() {
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QSize>("from");
    QTest::addColumn<QSize>("to");
    QTest::addColumn<QPoint>("corner");
    // Centred as the panel's creation centres it: 800 - 225, 450 - 225.
    QTest::newRow("centred, smaller") << QRect(575, 225, 450, 450) << QSize(1600, 900)
                                      << QSize(1024, 768) << QPoint(512 - 225, 384 - 225);
    QTest::newRow("centred, larger")
        << QRect(575, 225, 450, 450) << QSize(1600, 900) << QSize(1600, 1200) << QPoint(575, 375);
    // Odd sizes: the odd pixel stays on the right and bottom, as centring puts it.
    QTest::newRow("centred, odd") << QRect(432, 133, 501, 501) << QSize(1365, 767)
                                  << QSize(1366, 768) << QPoint(433, 134);
    QTest::newRow("offset kept") << QRect(675, 175, 450, 450) << QSize(1600, 900)
                                 << QSize(1920, 1080) << QPoint(960 - 225 + 100, 540 - 225 - 50);
    QTest::newRow("negative offset kept") << QRect(500, 300, 200, 100) << QSize(1600, 900)
                                          << QSize(1024, 768) << QPoint(412 - 200, 334 - 100);
    // The offset would put the frame past an edge: it stops at the edge.
    QTest::newRow("clamped right and bottom")
        << QRect(1300, 700, 200, 150) << QSize(1600, 900) << QSize(1024, 768) << QPoint(824, 618);
    QTest::newRow("clamped left and top")
        << QRect(0, 0, 300, 200) << QSize(1600, 900) << QSize(1024, 768) << QPoint(0, 0);
    // Already partly off the screen (moved there with the move buttons): brought back on.
    QTest::newRow("off the screen before")
        << QRect(-40, 800, 300, 200) << QSize(1600, 900) << QSize(1600, 900) << QPoint(0, 700);
    // Larger than the new screen: it covers the screen, its offset kept as far as that allows.
    QTest::newRow("larger than the screen, centred")
        << QRect(50, 0, 1500, 900) << QSize(1600, 900) << QSize(1024, 768)
        << QPoint(512 - 750, 384 - 450);
    QTest::newRow("larger than the screen, offset")
        << QRect(400, -100, 1500, 900) << QSize(1600, 900) << QSize(1024, 768) << QPoint(0, -132);
    QTest::newRow("empty frame") << QRect(800, 450, 0, 0) << QSize(1600, 900) << QSize(1024, 768)
                                 << QPoint(512, 384);
}

void ScreenFollow::follows() {
    QFETCH(QRect, frame);
    QFETCH(QSize, from);
    QFETCH(QSize, to);
    QFETCH(QPoint, corner);
    QCOMPARE(qm::frameAfterScreenChange(frame, from, to), corner);
}

void ScreenFollow::centredStaysCentredBackAndForth() {
    // The sizes xrandr takes a screen through, as a user would: every step keeps it centred and
    // coming back gives the start place again.
    const QSize sizes[] = {{1600, 900}, {1024, 768}, {1600, 1200}, {640, 480}, {1601, 901}};
    QRect frame(800 - 201, 450 - 150, 403, 300);
    const QRect start = frame;
    QSize from = sizes[0];
    for (const QSize& to : sizes) {
        frame.moveTopLeft(qm::frameAfterScreenChange(frame, from, to));
        QCOMPARE(frame.topLeft(), QPoint(to.width() / 2 - 201, to.height() / 2 - 150));
        from = to;
    }
    frame.moveTopLeft(qm::frameAfterScreenChange(frame, from, sizes[0]));
    QCOMPARE(frame, start);
}

void ScreenFollow::followsToAnotherMonitor_data() {
    QTest::addColumn<QRect>("frame"); // on the desktop
    QTest::addColumn<QRect>("from");
    QTest::addColumn<QRect>("to");
    QTest::addColumn<QPoint>("corner"); // in pixels of to, from its corner
    // Two monitors side by side, as xrandr --setmonitor splits a 2560 x 1024 screen.
    const QRect left(0, 0, 1600, 1024);
    const QRect right(1600, 0, 960, 720);
    // Centred on LEFT (800 - 150, 512 - 100): centred on RIGHT (480 - 150, 360 - 100).
    QTest::newRow("centred, to the right")
        << QRect(650, 412, 301, 201) << left << right << QPoint(330, 260);
    QTest::newRow("centred, back to the left")
        << QRect(1600 + 330, 260, 301, 201) << right << left << QPoint(650, 412);
    // 100 right of and 40 above the centre stays so.
    QTest::newRow("offset kept") << QRect(750, 372, 301, 201) << left << right << QPoint(430, 220);
    QTest::newRow("offset kept, back")
        << QRect(1600 + 446, 220, 301, 201) << right << left << QPoint(766, 372);
    // A monitor above and left of the origin, as a desktop lays one out beside the primary.
    QTest::newRow("negative origin")
        << QRect(650, 412, 301, 201) << left << QRect(-1280, -200, 1280, 800) << QPoint(490, 300);
    QTest::newRow("from a negative origin")
        << QRect(-1280 + 500, -200 + 300, 301, 201) << QRect(-1280, -200, 1280, 800) << left
        << QPoint(660, 412);
    // The offset would put it past the smaller monitor's edge: it stops at the edge.
    QTest::newRow("clamped right and bottom")
        << QRect(1250, 800, 301, 201) << left << right << QPoint(659, 519);
    QTest::newRow("clamped left and top") << QRect(0, 0, 301, 201) << left << right << QPoint(0, 0);
    // Larger than the monitor it goes to: it covers it, its offset (0, -12) kept as far as that
    // allows.
    QTest::newRow("larger than the monitor")
        << QRect(300, 100, 1000, 800) << left << right << QPoint(-20, -52);
    // Moved partly off its monitor with the move buttons: brought onto the new one.
    QTest::newRow("off its monitor before")
        << QRect(1500, 900, 301, 201) << left << right << QPoint(659, 519);
    // Same size, another place: the frame keeps its place on the monitor.
    QTest::newRow("same size elsewhere") << QRect(2000, 300, 301, 201) << QRect(1600, 0, 960, 720)
                                         << QRect(0, 1024, 960, 720) << QPoint(400, 300);
}

void ScreenFollow::followsToAnotherMonitor() {
    QFETCH(QRect, frame);
    QFETCH(QRect, from);
    QFETCH(QRect, to);
    QFETCH(QPoint, corner);
    QCOMPARE(qm::frameAfterMonitorChange(frame, from, to), corner);
}

QTEST_APPLESS_MAIN(ScreenFollow)
#include "tst_screen_follow.moc"
