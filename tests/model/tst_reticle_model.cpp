// SPDX-License-Identifier: GPL-3.0-or-later
// The reticle model on its own, without windows: the operations the control panel performs and
// what the model announces to the overlay.
#include "model/ReticleModel.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

using qm::Edge;
using qm::Pen;
using qm::ReticleModel;

namespace {

QRect bounds(const ReticleModel& m) {
    const qm::designs::Frame& f = m.frame();
    return {f.left, f.top, f.width, f.height};
}

} // namespace

class TestReticleModel : public QObject {
    Q_OBJECT
private slots:
    void startValues();
    void motionStep_data();
    void motionStep();
    void startAndStopMoving();
    void sameIntervalKeepsThePeriod();
    void resizeSteps_data();
    void resizeSteps();
    void rescale_data();
    void rescale();
    void frameSizeNeverBelowZero();
    void colourReachesThePensInOrder();
    void designAndCircleAskForARepaint();
};

void TestReticleModel::startValues() {
    ReticleModel m;
    QCOMPARE(m.ReticleType(), std::string());
    QCOMPARE(m.ReticleColour(), qm::Colour(0));
    QCOMPARE(m.LineWidth(), 0);
    QCOMPARE(m.CentralCircle(), false);
    QCOMPARE(m.MoveDirection(), 0);
    QCOMPARE(m.HalfPixelToggle(), false);
    QCOMPARE(m.BaseHeight(), 0);
    QCOMPARE(m.BaseWidth(), 0);
    // The motion timer is enabled from creation with its layout interval.
    QVERIFY(m.Timer1->enabled());
    QCOMPARE(m.Timer1->interval(), 10);
}

void TestReticleModel::motionStep_data() {
    QTest::addColumn<int>("direction");
    QTest::addColumn<QPoint>("step");
    QTest::newRow("up") << int(qm::move::Up) << QPoint(0, -1);
    QTest::newRow("left") << int(qm::move::Left) << QPoint(-1, 0);
    QTest::newRow("right") << int(qm::move::Right) << QPoint(1, 0);
    QTest::newRow("down") << int(qm::move::Down) << QPoint(0, 1);
    QTest::newRow("none") << 0 << QPoint();
    QTest::newRow("five") << 5 << QPoint();
    QTest::newRow("negative") << -1 << QPoint();
}

void TestReticleModel::motionStep() {
    QFETCH(int, direction);
    QFETCH(QPoint, step);
    ReticleModel m;
    QSignalSpy nudged(&m, &ReticleModel::nudged);
    QSignalSpy repaint(&m, &ReticleModel::repaintRequested);
    m.setMoveDirection(direction);
    m.Timer1Timer();
    QCOMPARE(nudged.size(), step.isNull() ? 0 : 1);
    if (!step.isNull())
        QCOMPARE(QPoint(nudged[0][0].toInt(), nudged[0][1].toInt()), step);
    QCOMPARE(repaint.size(), 0); // a step moves the window, it repaints nothing
}

void TestReticleModel::startAndStopMoving() {
    ReticleModel m;
    m.stopMoving();
    QSignalSpy nudged(&m, &ReticleModel::nudged);
    // The first step comes at once, before any tick.
    m.startMoving(qm::move::Right);
    QCOMPARE(nudged.size(), 1);
    QVERIFY(m.Timer1->enabled());
    // The timer ticks on while held: each tick is one more step.
    QTRY_VERIFY_WITH_TIMEOUT(nudged.size() >= 3, 5000);
    m.stopMoving();
    QVERIFY(!m.Timer1->enabled());
    // The direction keeps its value; with the timer stopped nothing moves.
    QCOMPARE(m.MoveDirection(), int(qm::move::Right));
    const qsizetype stopped = nudged.size();
    QTest::qWait(50);
    QCOMPARE(nudged.size(), stopped);
}

void TestReticleModel::sameIntervalKeepsThePeriod() {
    ReticleModel m;
    m.setMotionInterval(500);
    QTest::qWait(100);
    const int left = m.Timer1->remainingTime();
    QVERIFY(left <= 450);
    // Choosing the speed it already has must not start the period anew.
    m.setMotionInterval(500);
    QVERIFY(m.Timer1->remainingTime() <= left);
    m.setMotionInterval(20);
    QCOMPARE(m.Timer1->interval(), 20);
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
    ReticleModel m;
    m.setFrameBounds(700, 290, 400, 500);
    for (int i = 0; i < times; ++i)
        m.resizeEdge(edge == 0 ? Edge::Height : Edge::Width, step, grow);
    QCOMPARE(bounds(m), after);
    // What the user made is the base of the next rescale.
    QCOMPARE(m.BaseHeight(), after.height());
    QCOMPARE(m.BaseWidth(), after.width());
    QCOMPARE(m.HalfPixelToggle(), step == 1 && times % 2 == 1);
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
    ReticleModel m;
    m.setArea(1920, 1080);
    m.setFrameBounds(0, 0, base.width(), base.height());
    m.captureBase();
    m.setFrameBounds(700, 290, 400, 500);
    QCOMPARE(m.rescale(p), applied);
    QCOMPARE(bounds(m), after);
}

void TestReticleModel::frameSizeNeverBelowZero() {
    ReticleModel m;
    QSignalSpy changed(&m, &ReticleModel::frameChanged);
    m.setFrameBounds(-5, -6, -7, -8);
    QCOMPARE(bounds(m), QRect(-5, -6, 0, 0));
    m.setFrameWidth(-1);
    m.setFrameHeight(0);
    QCOMPARE(changed.size(), 1); // a value set to what it holds announces nothing
}

void TestReticleModel::colourReachesThePensInOrder() {
    ReticleModel m;
    QStringList seen;
    connect(&m, &ReticleModel::penChanged, this, [&](Pen p) {
        seen << QStringLiteral("%1:%2").arg(int(p)).arg(m.ReticleColour() == 0x123456);
    });
    QSignalSpy repaint(&m, &ReticleModel::repaintRequested);
    m.setColour(0x123456);
    // Frame, then hatch, then the reticle colour, then outer and inner circle.
    QCOMPARE(seen, QStringList({"0:0", "1:0", "2:1", "3:1"}));
    for (Pen p : {Pen::Frame, Pen::Hatch, Pen::Outer, Pen::Inner})
        QCOMPARE(m.penColour(p), qm::Colour(0x123456));
    // The lines take the colour at the next paint; no repaint is asked for.
    QCOMPARE(repaint.size(), 0);
}

void TestReticleModel::designAndCircleAskForARepaint() {
    ReticleModel m;
    QSignalSpy cleared(&m, &ReticleModel::decksCleared);
    QSignalSpy repaint(&m, &ReticleModel::repaintRequested);
    m.chooseDesign(qm::designs::design::GoldenMeanTop);
    QCOMPARE(m.ReticleType(), std::string("GoldenMeanTop"));
    QCOMPARE(cleared.size(), 1);
    QCOMPARE(repaint.size(), 1);
    m.setCentralCircle(true);
    QVERIFY(m.CentralCircle());
    QCOMPARE(repaint.size(), 2);
    m.setLineWidth(3);
    QCOMPARE(m.LineWidth(), 3);
    QCOMPARE(repaint.size(), 3);
}

QTEST_GUILESS_MAIN(TestReticleModel)
#include "tst_reticle_model.moc"
