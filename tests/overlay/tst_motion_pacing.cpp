// SPDX-License-Identifier: GPL-3.0-or-later
// The motion timer counts whole intervals by the clock, whatever its wake-ups, and the move
// coalescer keeps one move in flight, sends only the newest place once the server took it, and
// sends no more moves than the screen shows refreshes. They are driven here by a fake clock and
// fake acknowledgements.
#include "overlay/MoveCoalescer.h"
#include "model/TickPacer.h"
#include "model/MotionTimer.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace {

constexpr qint64 ms(double v) {
    return qint64(v * 1e6);
}

// A display server that takes moves only when told to, or (given a clock and a time per move)
// once each move's time has passed; on a screen of the given refresh rate (0: none paced).
struct FakeLink final : qm::MoveCoalescer::Link {
    bool up = true;
    std::vector<QPoint> sent;
    std::set<quint32> taken;
    quint32 next = 1;
    qreal rate = 0;
    std::function<qint64()> clock;
    qint64 moveCost = -1;
    std::vector<qint64> sentAt;
    bool available() override { return up; }
    quint32 send(const QPoint& pos) override {
        sent.push_back(pos);
        if (clock)
            sentAt.push_back(clock());
        return next++;
    }
    bool done(quint32 token) override {
        if (moveCost >= 0 && clock) // the moves are taken one after the other
            return clock() >= takenAt(token);
        return taken.count(token) != 0;
    }
    void wait(quint32 token) override { taken.insert(token); }
    qreal refreshRate() override { return rate; }
    // When the server has taken the move behind token, by its time per move.
    qint64 takenAt(quint32 token) const {
        qint64 free = 0;
        for (quint32 t = 1; t <= token; ++t)
            free = std::max(free, sentAt[t - 1]) + moveCost;
        return free;
    }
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
    void pacingSendsNoMoreThanTheScreenShows_data();
    void pacingSendsNoMoreThanTheScreenShows();
    void pacingRateFromTheWindowSystem_data();
    void pacingRateFromTheWindowSystem();
    void pacingTimerSendsTheHeldBackPlace();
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

void MotionPacing::pacingSendsNoMoreThanTheScreenShows_data() {
    QTest::addColumn<qreal>("refresh");   // Hz
    QTest::addColumn<double>("tick");     // ms between two ticks of the held button
    QTest::addColumn<double>("moveCost"); // ms the server takes for one move
    QTest::addColumn<int>("hold");        // ms
    QTest::newRow("Fast, 60 Hz") << qreal(60) << 1.0 << 0.2 << 1000;
    QTest::newRow("Fast, 59.94 Hz") << qreal(59.94) << 1.0 << 0.2 << 1000;
    QTest::newRow("Fast, 144 Hz") << qreal(144) << 1.0 << 0.1 << 500;
    QTest::newRow("Fast, server slower than the screen") << qreal(60) << 1.0 << 45.0 << 1000;
    QTest::newRow("Medium, 60 Hz: every tick shown") << qreal(60) << 20.0 << 0.2 << 1000;
    QTest::newRow("Slow, 60 Hz: every tick at once") << qreal(60) << 500.0 << 0.2 << 1600;
    QTest::newRow("Fast, 30 Hz") << qreal(30) << 1.0 << 0.2 << 700;
}

void MotionPacing::pacingSendsNoMoreThanTheScreenShows() {
    QFETCH(qreal, refresh);
    QFETCH(double, tick);
    QFETCH(double, moveCost);
    QFETCH(int, hold);
    qint64 now = ms(5000);
    auto link = std::make_unique<FakeLink>();
    FakeLink& server = *link;
    server.rate = refresh;
    server.clock = [&now] { return now; };
    server.moveCost = ms(moveCost);
    qm::MoveCoalescer mover(std::move(link), nullptr, [&now] { return now; });
    const qint64 interval = qint64(std::llround(1e9 / refresh));

    // The place the ticks had put the window at each moment: one pixel per tick, the press
    // taking the first. The event loop looks in every quarter of a millisecond, as the
    // coalescer's own wake-ups would at the latest.
    const qint64 t0 = now, release = t0 + ms(hold);
    std::vector<std::pair<qint64, int>> ticks; // time, place
    int x = 100;
    qint64 nextTick = t0;
    for (; now <= release + ms(1000); now += ms(0.25)) {
        if (now <= release && now >= nextTick) {
            ticks.emplace_back(now, ++x);
            QVERIFY(mover.moveTo({x, 7}));
            nextTick += ms(tick);
        } else {
            mover.poll();
        }
    }
    const auto placeAt = [&ticks](qint64 t) {
        int p = 0;
        for (const auto& [when, place] : ticks)
            if (when <= t)
                p = place;
        return p;
    };
    const auto& sent = server.sent;
    const auto& at = server.sentAt;
    QVERIFY(sent.size() >= 2);

    // No more moves than refreshes: the k-th move of the run no earlier than k refreshes after
    // the first one.
    for (std::size_t k = 0; k < at.size(); ++k)
        QVERIFY2(
            at[k] - at[0] >= qint64(k) * interval - 1,
            qPrintable(QStringLiteral("move %1 after %2 ms").arg(k).arg((at[k] - at[0]) / 1e6)));
    // One move in flight at a time.
    for (std::size_t k = 1; k < at.size(); ++k)
        QVERIFY(at[k] >= server.takenAt(quint32(k)));
    // No pixel lost: every move carries the place of all ticks counted when it went out, so
    // the window travels at the asked speed; each goes on from the one before.
    for (std::size_t k = 0; k < sent.size(); ++k) {
        QCOMPARE(sent[k], QPoint(placeAt(at[k]), 7));
        if (k > 0)
            QVERIFY(sent[k].x() > sent[k - 1].x());
    }
    // As many moves as the screen shows, or the server takes, or the ticks ask for, whichever
    // is least (one refresh of slack for the run's start and end).
    const double asked = std::min({1000.0 / tick, double(refresh), 1000.0 / moveCost});
    QVERIFY2(double(sent.size()) >= asked * hold / 1000.0 - 1.0,
             qPrintable(QStringLiteral("%1 moves in %2 ms").arg(sent.size()).arg(hold)));
    // A tick after a pause longer than one refresh is sent at once.
    if (tick * 1e6 > double(interval)) {
        QCOMPARE(at.size(), ticks.size());
        for (std::size_t k = 0; k < at.size(); ++k)
            QCOMPARE(at[k], ticks[k].first);
    }
    // The release: the final place goes out within one refresh (or once the server has taken
    // the move in flight), nothing goes out after it, and the server ends holding it.
    QCOMPARE(sent.back(), QPoint(x, 7));
    QVERIFY(at.back() <= release + std::max(interval, ms(moveCost)) + ms(0.25));
    QVERIFY(!mover.busy());
    QCOMPARE(mover.sentPlace(), QPoint(x, 7));
    // The time in flight it counts is the server's time per move, as seen by looks a quarter
    // of a millisecond apart.
    QCOMPARE(mover.takenCount(), long(sent.size()));
    const double perMove = double(mover.inFlightTotal()) / double(mover.takenCount()) / 1e6;
    QVERIFY2(perMove >= moveCost - 0.001 && perMove <= moveCost + 0.25,
             qPrintable(QStringLiteral("%1 ms in flight a move").arg(perMove)));
}

void MotionPacing::pacingRateFromTheWindowSystem_data() {
    QTest::addColumn<qreal>("reported");
    QTest::addColumn<qreal>("paced");
    QTest::newRow("60 Hz") << qreal(60) << qreal(60);
    QTest::newRow("59.94 Hz") << qreal(59.94) << qreal(59.94);
    QTest::newRow("240 Hz") << qreal(240) << qreal(240);
    QTest::newRow("24 Hz (a film mode)") << qreal(24) << qreal(24);
    QTest::newRow("none (a virtual server)") << qreal(0) << qreal(60);
    QTest::newRow("negative") << qreal(-1) << qreal(60);
    QTest::newRow("a fraction") << qreal(0.5) << qreal(60);
    QTest::newRow("beyond any display") << qreal(100000) << qreal(60);
    QTest::newRow("not a number") << qreal(std::nan("")) << qreal(60);
    QTest::newRow("infinite") << qreal(INFINITY) << qreal(60);
}

void MotionPacing::pacingRateFromTheWindowSystem() {
    QFETCH(qreal, reported);
    QFETCH(qreal, paced);
    QCOMPARE(qm::MoveCoalescer::paceRate(reported), paced);
}

void MotionPacing::pacingTimerSendsTheHeldBackPlace() {
    // On the real clock and event loop: a place asked for within a refresh of the last move is
    // held back, and the coalescer's own wake-up sends it once the refresh has come, with no
    // further tick to carry it (the button was released).
    QElapsedTimer clock;
    clock.start();
    const auto now = [&clock] { return clock.nsecsElapsed(); };
    auto link = std::make_unique<FakeLink>();
    FakeLink& server = *link;
    server.rate = 50; // 20 ms
    server.clock = now;
    server.moveCost = 0;
    qm::MoveCoalescer mover(std::move(link), nullptr, now);
    mover.moveTo({1, 0});
    mover.moveTo({2, 0});
    mover.moveTo({3, 0});
    QCOMPARE(server.sent.size(), std::size_t(1));
    QTRY_COMPARE_WITH_TIMEOUT(server.sent.size(), std::size_t(2), 5000);
    QCOMPARE(server.sent.back(), QPoint(3, 0));
    // The server stamps a move a moment after the coalescer read the clock for it.
    QVERIFY(server.sentAt[1] - server.sentAt[0] >= ms(19.5));
    QTRY_VERIFY_WITH_TIMEOUT(!mover.busy(), 5000);
    QTest::qWait(60);
    QCOMPARE(server.sent.size(), std::size_t(2));

    // flush() does not wait for the refresh: the server holds the newest place when it returns.
    mover.moveTo({4, 0});
    mover.moveTo({9, 0});
    mover.flush();
    QCOMPARE(server.sent.back(), QPoint(9, 0));
    QVERIFY(!mover.busy());
}

QTEST_MAIN(MotionPacing)
#include "tst_motion_pacing.moc"
