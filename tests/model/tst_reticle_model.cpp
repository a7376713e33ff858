// SPDX-License-Identifier: GPL-3.0-or-later
// The reticle model on its own, without windows: the operations the control panel performs and
// what the model announces to the overlay.
#include "model/ReticleModel.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

using qm::Edge;
using qm::PenRole;
using qm::ReticleModel;

namespace {

const QSize kArea(1920, 1080);

QRect bounds(const ReticleModel& m) {
    const qm::designs::Frame& f = m.frame();
    return {f.left, f.top, f.width, f.height};
}

} // namespace

class TestReticleModel : public QObject {
    Q_OBJECT
private slots:
    void startValues_data();
    void startValues();
    void motionStep_data();
    void motionStep();
    void startAndStopMoving();
    void moveOnce();
    void sameIntervalKeepsThePeriod();
    void resizeSteps_data();
    void resizeSteps();
    void rescale_data();
    void rescale();
    void frameSizeNeverBelowZero();
    void colourReachesThePensInOrder();
    void designAndCircleAskForARepaint();
};

void TestReticleModel::startValues_data() {
    QTest::addColumn<QSize>("area");
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<int>("base"); // the side of the square rescale base
    // A square half the area's height in its middle, each side halved on its own ...
    QTest::newRow("1920x1080") << QSize(1920, 1080) << QRect(690, 270, 540, 540) << 540;
    QTest::newRow("1366x768") << QSize(1366, 768) << QRect(491, 192, 384, 384) << 384;
    QTest::newRow("7x3") << QSize(7, 3) << QRect(3, 1, 1, 1) << 1;
    QTest::newRow("no screen") << QSize(0, 0) << QRect(0, 0, 0, 0) << 0;
    // ... but no taller than rescaling offers: rescaled to that from the half-height base.
    QTest::newRow("3840x2160") << QSize(3840, 2160) << QRect(1420, 580, 1000, 1000) << 1080;
    QTest::newRow("2000 high") << QSize(2600, 2000) << QRect(800, 500, 1000, 1000) << 1000;
}

void TestReticleModel::startValues() {
    QFETCH(QSize, area);
    QFETCH(QRect, frame);
    QFETCH(int, base);
    ReticleModel m(area);
    QCOMPARE(bounds(m), frame);
    QCOMPARE(m.areaWidth(), area.width());
    QCOMPARE(m.areaHeight(), area.height());
    QCOMPARE(m.rescaleBase(), QSize(base, base));
    QCOMPARE(m.design(), qm::Design::Default);
    QCOMPARE(m.reticleColour(), qm::colours::red);
    QCOMPARE(m.linePenWidth(), 2);
    QCOMPARE(m.circlePenWidth(), 1);
    QCOMPARE(m.centralCircle(), false);
    for (PenRole p : {PenRole::Frame, PenRole::OuterCircle, PenRole::InnerCircle})
        QCOMPARE(m.penColour(p), qm::colours::red);
    QCOMPARE(m.penColour(PenRole::Hatch), qm::colours::black);
    QVERIFY(m.moveStep() == qm::moves::none);
    QCOMPARE(m.nextStepMovesLeadingEdge(), false);
    QVERIFY(m.visible());
    QVERIFY(!m.stayOnTop());
    // The motion timer has the start interval and is off: nothing is held.
    QVERIFY(!m.motionTimer()->enabled());
    QCOMPARE(m.motionTimer()->interval(), 20);
}

void TestReticleModel::motionStep_data() {
    QTest::addColumn<QPoint>("direction");
    QTest::addColumn<QPoint>("step");
    const auto point = [](qm::MoveStep s) { return QPoint(s.dx, s.dy); };
    QTest::newRow("up") << point(qm::moves::up) << QPoint(0, -1);
    QTest::newRow("left") << point(qm::moves::left) << QPoint(-1, 0);
    QTest::newRow("right") << point(qm::moves::right) << QPoint(1, 0);
    QTest::newRow("down") << point(qm::moves::down) << QPoint(0, 1);
    QTest::newRow("none") << point(qm::moves::none) << QPoint();
}

void TestReticleModel::motionStep() {
    QFETCH(QPoint, direction);
    QFETCH(QPoint, step);
    ReticleModel m(kArea);
    QSignalSpy nudged(&m, &ReticleModel::nudged);
    QSignalSpy repaint(&m, &ReticleModel::repaintRequested);
    m.setMoveStep({direction.x(), direction.y()});
    m.step();
    QCOMPARE(nudged.size(), step.isNull() ? 0 : 1);
    if (!step.isNull())
        QCOMPARE(QPoint(nudged[0][0].toInt(), nudged[0][1].toInt()), step);
    QCOMPARE(repaint.size(), 0); // a step moves the window, it repaints nothing
}

void TestReticleModel::startAndStopMoving() {
    ReticleModel m(kArea);
    m.stopMoving();
    QSignalSpy nudged(&m, &ReticleModel::nudged);
    // The first step comes at once, before any tick.
    m.startMoving(qm::moves::right);
    QCOMPARE(nudged.size(), 1);
    QVERIFY(m.motionTimer()->enabled());
    // The timer ticks on while held: each tick is one more step.
    QTRY_VERIFY_WITH_TIMEOUT(nudged.size() >= 3, 5000);
    m.stopMoving();
    QVERIFY(!m.motionTimer()->enabled());
    // The step keeps its value; with the timer stopped nothing moves.
    QVERIFY(m.moveStep() == qm::moves::right);
    const qsizetype stopped = nudged.size();
    QTest::qWait(50);
    QCOMPARE(nudged.size(), stopped);
}

void TestReticleModel::moveOnce() {
    ReticleModel m(kArea);
    m.setMotionInterval(1);
    QSignalSpy nudged(&m, &ReticleModel::nudged);
    QSignalSpy ticks(m.motionTimer(), &qm::MotionTimer::timeout);
    // One step, however long it takes, and no timer to pay out ticks for the time it took.
    connect(&m, &ReticleModel::nudged, [] { QThread::msleep(3); });
    m.moveOnce(qm::moves::left);
    QCOMPARE(nudged.size(), 1);
    QCOMPARE(QPoint(nudged[0][0].toInt(), nudged[0][1].toInt()), QPoint(-1, 0));
    QVERIFY(!m.motionTimer()->enabled());
    QTest::qWait(20);
    QCOMPARE(nudged.size(), 1);
    QCOMPARE(ticks.size(), 0);

    // While a button holds the motion, the single step leaves its direction and its timer alone.
    m.startMoving(qm::moves::down);
    m.moveOnce(qm::moves::left);
    QVERIFY(m.motionTimer()->enabled());
    QVERIFY(m.moveStep() == qm::moves::down);
    m.stopMoving();
}

void TestReticleModel::sameIntervalKeepsThePeriod() {
    ReticleModel m(kArea);
    m.setMotionInterval(500);
    QTest::qWait(100);
    const int left = m.motionTimer()->remainingTime();
    QVERIFY(left <= 450);
    // Choosing the speed it already has must not start the period anew.
    m.setMotionInterval(500);
    QVERIFY(m.motionTimer()->remainingTime() <= left);
    m.setMotionInterval(20);
    QCOMPARE(m.motionTimer()->interval(), 20);
}

void TestReticleModel::resizeSteps_data() {
    QTest::addColumn<int>("edge"); // 0 height, 1 width
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("grow");
    QTest::addColumn<int>("times");
    QTest::addColumn<QRect>("after");
    // Start: 400x500 at (700, 290).
    QTest::newRow("height + 6") << 0 << 6 << 1 << 1 << QRect(700, 287, 400, 506);
    QTest::newRow("height - 50") << 0 << 50 << -1 << 1 << QRect(700, 315, 400, 450);
    QTest::newRow("width + 10") << 1 << 10 << 1 << 1 << QRect(695, 290, 410, 500);
    QTest::newRow("1 px height + once: top moves") << 0 << 1 << 1 << 1 << QRect(700, 289, 400, 501);
    QTest::newRow("1 px height + twice: then the bottom")
        << 0 << 1 << 1 << 2 << QRect(700, 289, 400, 502);
    QTest::newRow("1 px width - three times") << 1 << 1 << -1 << 3 << QRect(702, 290, 397, 500);
    // The size clamps at 0 but the edge keeps moving by half a step.
    QTest::newRow("height - 50 past zero") << 0 << 50 << -1 << 11 << QRect(700, 565, 400, 0);
}

void TestReticleModel::resizeSteps() {
    QFETCH(int, edge);
    QFETCH(int, step);
    QFETCH(int, grow);
    QFETCH(int, times);
    QFETCH(QRect, after);
    ReticleModel m(kArea);
    m.setFrameBounds(700, 290, 400, 500);
    for (int i = 0; i < times; ++i)
        m.resizeFrame(edge == 0 ? Edge::Height : Edge::Width, step, grow);
    QCOMPARE(bounds(m), after);
    // What the user made is the base of the next rescale.
    QCOMPARE(m.rescaleBase().height(), after.height());
    QCOMPARE(m.rescaleBase().width(), after.width());
    QCOMPARE(m.nextStepMovesLeadingEdge(), step == 1 && times % 2 == 1);
}

void TestReticleModel::rescale_data() {
    QTest::addColumn<QSize>("base");
    QTest::addColumn<int>("p");
    QTest::addColumn<bool>("applied");
    QTest::addColumn<QRect>("after");
    // Area 1920x1080; frame starts 400x500 at (700, 290).
    QTest::newRow("half the base") << QSize(400, 500) << 250 << true << QRect(860, 415, 200, 250);
    QTest::newRow("odd height: the odd pixel right and below")
        << QSize(400, 500) << 301 << true << QRect(840, 390, 241, 301);
    QTest::newRow("zero base height: nothing changes")
        << QSize(400, 0) << 300 << false << QRect(700, 290, 400, 500);
}

void TestReticleModel::rescale() {
    QFETCH(QSize, base);
    QFETCH(int, p);
    QFETCH(bool, applied);
    QFETCH(QRect, after);
    ReticleModel m(kArea);
    m.setArea(1920, 1080);
    m.setFrameBounds(0, 0, base.width(), base.height());
    m.captureRescaleBase();
    m.setFrameBounds(700, 290, 400, 500);
    QCOMPARE(m.rescale(p), applied);
    QCOMPARE(bounds(m), after);
}

void TestReticleModel::frameSizeNeverBelowZero() {
    ReticleModel m(kArea);
    QSignalSpy changed(&m, &ReticleModel::frameChanged);
    m.setFrameBounds(-5, -6, -7, -8);
    QCOMPARE(bounds(m), QRect(-5, -6, 0, 0));
    m.setFrameWidth(-1);
    m.setFrameHeight(0);
    QCOMPARE(changed.size(), 1); // a value set to what it holds announces nothing
}

void TestReticleModel::colourReachesThePensInOrder() {
    ReticleModel m(kArea);
    QStringList seen;
    connect(&m, &ReticleModel::penColourChanged, this, [&](PenRole p) {
        seen << QStringLiteral("%1:%2").arg(int(p)).arg(m.reticleColour() == 0x123456);
    });
    QSignalSpy repaint(&m, &ReticleModel::repaintRequested);
    m.setColour(0x123456);
    // Frame, then hatch, then the reticle colour, then outer and inner circle.
    QCOMPARE(seen, QStringList({"0:0", "1:0", "2:1", "3:1"}));
    for (PenRole p : {PenRole::Frame, PenRole::Hatch, PenRole::OuterCircle, PenRole::InnerCircle})
        QCOMPARE(m.penColour(p), qm::Colour(0x123456));
    // The lines take the colour at the next paint; no repaint is asked for.
    QCOMPARE(repaint.size(), 0);
}

void TestReticleModel::designAndCircleAskForARepaint() {
    ReticleModel m(kArea);
    QSignalSpy cleared(&m, &ReticleModel::designShapesCleared);
    QSignalSpy repaint(&m, &ReticleModel::repaintRequested);
    m.chooseDesign(qm::Design::GoldenTop);
    QCOMPARE(m.design(), qm::Design::GoldenTop);
    QCOMPARE(cleared.size(), 1);
    QCOMPARE(repaint.size(), 1);
    m.setCentralCircle(true);
    QVERIFY(m.centralCircle());
    QCOMPARE(repaint.size(), 2);
    m.setLinePenWidth(3);
    QCOMPARE(m.linePenWidth(), 3);
    QCOMPARE(repaint.size(), 3);
}

QTEST_GUILESS_MAIN(TestReticleModel)
#include "tst_reticle_model.moc"
