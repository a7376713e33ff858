// SPDX-License-Identifier: GPL-3.0-or-later
// The motion timer counts whole intervals by the clock, whatever its wake-ups, and the move
// coalescer keeps one move in flight and sends only the newest place once the server took it.
// Both are driven here by a fake clock and fake acknowledgements.
#include "overlay/MoveCoalescer.h"
#include "model/TickPacer.h"
#include "model/MotionTimer.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <set>
#include <vector>

namespace {

constexpr qint64 ms(double v) {
    return qint64(v * 1e6);
}

// A display server that takes moves only when told to.
struct FakeLink final : qm::MoveCoalescer::Link {
    bool up = true;
    std::vector<QPoint> sent;
    std::set<quint32> taken;
    quint32 next = 1;
    bool available() override { return up; }
    quint32 send(const QPoint& pos) override {
        sent.push_back(pos);
        return next++;
    }
    bool done(quint32 token) override { return taken.count(token) != 0; }
    void wait(quint32 token) override { taken.insert(token); }
    // The server takes every move sent so far.
    void takeAll() {
        for (quint32 t = 1; t < next; ++t)
            taken.insert(t);
    }
};

} // namespace

class MotionPacing : public QObject {
    Q_OBJECT
private slots:
    void pacerCountsWholeIntervals_data();
    void pacerCountsWholeIntervals();
    void pacerUntilNext();
    void timerCatchesUpOnLateWakeUps();
    void timerEnableKeepsPeriodAndIntervalRestartsIt();
    void timerStopsMidCatchUp();
    void timerRealClockNeverRunsAhead();
    void coalescerSendsAtOnceWhenIdle();
    void coalescerKeepsOneInFlightAndSendsNewest();
    void coalescerSkipsAWishBackToThePlaceInFlight();
    void coalescerFlushDeliversTheNewest();
    void coalescerUnavailableLinkLeavesItToTheCaller();
    void coalescerResetForgetsTheMoveInFlight();
};

void MotionPacing::pacerCountsWholeIntervals_data() {
    QTest::addColumn<int>("interval");
    QTest::addColumn<QList<double>>("wakes"); // milliseconds after the start
    QTest::addColumn<QList<int>>("due");
    QTest::newRow("1 ms, on time") << 1 << QList<double>{1, 2, 3} << QList<int>{1, 1, 1};
    QTest::newRow("1 ms, late and early")
        << 1 << QList<double>{0.5, 1.0, 3.7, 3.9, 10.0} << QList<int>{0, 1, 2, 0, 7};
    QTest::newRow("20 ms, one late wake-up")
        << 20 << QList<double>{19.9, 45, 60, 60.5} << QList<int>{0, 2, 1, 0};
    QTest::newRow("500 ms, a long stall") << 500 << QList<double>{2600} << QList<int>{5};
    QTest::newRow("0 ms counts as 1 ms") << 0 << QList<double>{2.5} << QList<int>{2};
}

void MotionPacing::pacerCountsWholeIntervals() {
    QFETCH(int, interval);
    QFETCH(QList<double>, wakes);
    QFETCH(QList<int>, due);
    qm::TickPacer pacer;
    const qint64 t0 = ms(1000);
    pacer.start(t0, interval);
    for (int i = 0; i < wakes.size(); ++i)
        QCOMPARE(pacer.due(t0 + ms(wakes[i])), qint64(due[i]));
    // A clock that went backwards owes nothing.
    QCOMPARE(pacer.due(t0 - ms(5)), qint64(0));
}

void MotionPacing::pacerUntilNext() {
    qm::TickPacer pacer;
    pacer.start(0, 20);
    QCOMPARE(pacer.untilNext(ms(5)), ms(15));
    QCOMPARE(pacer.untilNext(ms(25)), qint64(0)); // one is due and not yet counted
    QCOMPARE(pacer.due(ms(25)), qint64(1));
    QCOMPARE(pacer.untilNext(ms(25)), ms(15));
}

void MotionPacing::timerCatchesUpOnLateWakeUps() {
    qint64 now = 0;
    qm::MotionTimer timer(nullptr, [&now] { return now; });
    QSignalSpy ticks(&timer, &qm::MotionTimer::timeout);
    timer.setInterval(1);
    timer.setEnabled(true);
    now = ms(5.5);
    timer.wake();
    QCOMPARE(ticks.count(), 5);
    now = ms(5.9);
    timer.wake();
    QCOMPARE(ticks.count(), 5);
    now = ms(1000.2);
    timer.wake();
    QCOMPARE(ticks.count(), 1000);
    // Stopped: the intervals that ended before the stop are delivered (the event loop may have
    // held the wake-up back), then nothing more, however much time passes.
    now = ms(1003.5);
    timer.setEnabled(false);
    QCOMPARE(ticks.count(), 1003);
    now = ms(2000);
    timer.wake();
    QCOMPARE(ticks.count(), 1003);
    QCOMPARE(timer.remainingTime(), -1);
}

void MotionPacing::timerEnableKeepsPeriodAndIntervalRestartsIt() {
    qint64 now = 0;
    qm::MotionTimer timer(nullptr, [&now] { return now; });
    QSignalSpy ticks(&timer, &qm::MotionTimer::timeout);
    timer.setInterval(500);
    timer.setEnabled(true);
    now = ms(300);
    QCOMPARE(timer.remainingTime(), 200);
    timer.setEnabled(true); // already running: the period stays
    now = ms(500);
    timer.wake();
    QCOMPARE(ticks.count(), 1);
    now = ms(900);
    timer.setInterval(500); // a new period begins
    QCOMPARE(timer.remainingTime(), 500);
    now = ms(1100);
    timer.wake();
    QCOMPARE(ticks.count(), 1);
    now = ms(1400);
    timer.wake();
    QCOMPARE(ticks.count(), 2);
    // Stopped and started again: a full period from the start.
    timer.setEnabled(false);
    timer.setEnabled(true);
    QCOMPARE(timer.remainingTime(), 500);
}

void MotionPacing::timerStopsMidCatchUp() {
    qint64 now = 0;
    qm::MotionTimer timer(nullptr, [&now] { return now; });
    timer.setInterval(1);
    int count = 0;
    connect(&timer, &qm::MotionTimer::timeout, [&] {
        if (++count == 3)
            timer.setEnabled(false); // the release, handled between two ticks
    });
    timer.setEnabled(true);
    now = ms(10);
    timer.wake();
    QCOMPARE(count, 3);

    // A handler that changes the interval ends the ticks owed to the old period too.
    count = 0;
    qm::MotionTimer other(nullptr, [&now] { return now; });
    other.setInterval(1);
    connect(&other, &qm::MotionTimer::timeout, [&] {
        if (++count == 2)
            other.setInterval(20);
    });
    now = 0;
    other.setEnabled(true);
    now = ms(10);
    other.wake();
    QCOMPARE(count, 2);
}

void MotionPacing::timerRealClockNeverRunsAhead() {
    // On the real clock the ticks are the whole milliseconds passed: never more, and (even on a
    // loaded machine) far more than the wake-ups a bare 1 ms timer manages.
    qm::MotionTimer timer;
    timer.setInterval(1);
    long ticks = 0;
    connect(&timer, &qm::MotionTimer::timeout, [&ticks] { ++ticks; });
    QElapsedTimer clock;
    clock.start();
    timer.setEnabled(true);
    QTest::qWait(300);
    timer.wake();
    timer.setEnabled(false);
    const qint64 elapsed = clock.elapsed();
    QVERIFY2(ticks <= elapsed + 1,
             qPrintable(QStringLiteral("%1 ticks in %2 ms").arg(ticks).arg(elapsed)));
    QVERIFY2(ticks >= elapsed / 2,
             qPrintable(QStringLiteral("%1 ticks in %2 ms").arg(ticks).arg(elapsed)));
}

void MotionPacing::coalescerSendsAtOnceWhenIdle() {
    auto link = std::make_unique<FakeLink>();
    FakeLink& server = *link;
    qm::MoveCoalescer mover(std::move(link));
    QVERIFY(mover.moveTo({10, 20}));
    QCOMPARE(server.sent, (std::vector<QPoint>{{10, 20}}));
    QVERIFY(mover.busy());
    server.takeAll();
    mover.poll();
    QVERIFY(!mover.busy());
    // Idle again: the next place goes at once, even one equal to the last.
    mover.moveTo({10, 20});
    QCOMPARE(server.sent.size(), std::size_t(2));
}

void MotionPacing::coalescerKeepsOneInFlightAndSendsNewest() {
    auto link = std::make_unique<FakeLink>();
    FakeLink& server = *link;
    qm::MoveCoalescer mover(std::move(link));
    QSignalSpy placed(&mover, &qm::MoveCoalescer::placed);
    mover.moveTo({1, 0});
    for (int x = 2; x <= 200; ++x)
        mover.moveTo({x, 0});
    // The server has not taken the first move: nothing else was sent.
    QCOMPARE(server.sent.size(), std::size_t(1));
    mover.poll();
    QCOMPARE(server.sent.size(), std::size_t(1));
    server.takeAll();
    mover.poll();
    // One request carries the 199 pixels travelled meanwhile.
    QCOMPARE(server.sent, (std::vector<QPoint>{{1, 0}, {200, 0}}));
    QCOMPARE(placed.count(), 1);
    QCOMPARE(placed.at(0).at(0).toPoint(), QPoint(1, 0));
    QCOMPARE(mover.sentPlace(), QPoint(200, 0));
    server.takeAll();
    mover.poll();
    QVERIFY(!mover.busy());
    QCOMPARE(placed.count(), 2);
    QCOMPARE(mover.sentCount(), 2L);
}

void MotionPacing::coalescerSkipsAWishBackToThePlaceInFlight() {
    auto link = std::make_unique<FakeLink>();
    FakeLink& server = *link;
    qm::MoveCoalescer mover(std::move(link));
    mover.moveTo({5, 5});
    mover.moveTo({6, 5});
    mover.moveTo({5, 5}); // right, then left again: the server already goes there
    server.takeAll();
    mover.poll();
    QCOMPARE(server.sent.size(), std::size_t(1));
    QVERIFY(!mover.busy());
}

void MotionPacing::coalescerFlushDeliversTheNewest() {
    auto link = std::make_unique<FakeLink>();
    FakeLink& server = *link;
    qm::MoveCoalescer mover(std::move(link));
    mover.moveTo({0, 1});
    mover.moveTo({0, 2});
    mover.moveTo({0, 3});
    mover.flush();
    QCOMPARE(server.sent, (std::vector<QPoint>{{0, 1}, {0, 3}}));
    QVERIFY(server.done(2));
    QVERIFY(!mover.busy());
    QCOMPARE(mover.sentPlace(), QPoint(0, 3));
}

void MotionPacing::coalescerUnavailableLinkLeavesItToTheCaller() {
    auto link = std::make_unique<FakeLink>();
    FakeLink& server = *link;
    server.up = false;
    qm::MoveCoalescer mover(std::move(link));
    QVERIFY(!mover.moveTo({3, 4}));
    QVERIFY(server.sent.empty());
    QVERIFY(!mover.busy());
}

void MotionPacing::coalescerResetForgetsTheMoveInFlight() {
    auto link = std::make_unique<FakeLink>();
    FakeLink& server = *link;
    qm::MoveCoalescer mover(std::move(link));
    mover.moveTo({1, 1});
    mover.moveTo({2, 2});
    // The native window was re-created: its predecessor's move will never be reported.
    mover.reset();
    QVERIFY(!mover.busy());
    mover.moveTo({3, 3});
    QCOMPARE(server.sent, (std::vector<QPoint>{{1, 1}, {3, 3}}));
}

QTEST_MAIN(MotionPacing)
#include "tst_motion_pacing.moc"
