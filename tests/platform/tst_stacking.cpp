// SPDX-License-Identifier: GPL-3.0-or-later
// The stacking keeper's decisions. A scene is written bottom first, one letter per child of the
// root window: lower case for other programs' windows, upper case for the program's own (they
// carry its resource id base). A trailing '^' marks a window that bypasses the window manager,
// '-' one that is not shown. A wish is a window letter, '+' (stay on top) or '=' (stack
// normally), then 'm' for a window a manager manages, 'h' for hidden and 'a' for a manager
// asked already.
#include "platform/StackingPolicy.h"

#include <QStringList>
#include <QTest>

using namespace qm::platform::stacking;

namespace {

// Resource id bits above kOurMask name the owner. An upper case letter masks down to kOurBase, a
// lower case one to kTheirBase, whose single bit sits just above the mask, so the two never meet.
constexpr WindowId kOurBase = 0x04000000;
constexpr WindowId kOurMask = 0x001FFFFF;
constexpr WindowId kTheirBase = 0x00200000;

// 'O' (0x4F) becomes 0x0400004F and 'b' (0x62) becomes 0x00200062. Both bases end in a zero byte,
// so the letter survives whole in the low byte, provided it is an ASCII letter.
WindowId idOf(QChar c) {
    return (c.isUpper() ? kOurBase : kTheirBase) + WindowId(c.unicode());
}

// Undoes idOf() by dropping the base. The owner can still be read from the result, because the
// letter's case carries it.
QChar letterOf(WindowId id) {
    return QChar(char16_t(id & 0xFF));
}

// The first character of each token must be the letter; the marks after it may come in any order.
// An empty text gives an empty scene.
std::vector<Child> scene(const QString& text) {
    std::vector<Child> out;
    // Skipping empty parts guarantees that t[0] exists, even for an empty text or doubled spaces.
    for (const QString& t : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        out.push_back({idOf(t[0]), !t.contains(QLatin1Char('-')), t.contains(QLatin1Char('^'))});
    return out;
}

// Unlike scene(), takes letters without separators: "Pa" is two windows, and a space would become
// an id of its own.
std::vector<WindowId> ids(const QString& letters) {
    std::vector<WindowId> out;
    for (QChar c : letters)
        out.push_back(idOf(c));
    return out;
}

// Each token needs at least two characters, since t[1] is read unchecked. Any second character but
// '+' means normal stacking.
std::vector<Wish> wishes(const QString& text) {
    std::vector<Wish> out;
    for (const QString& t : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // Empty for a bare "O+", which therefore stands for an unmanaged, visible window that no
        // manager has been asked about. 'h' is stored inverted, as visible.
        const QString flags = t.mid(2);
        out.push_back({idOf(t[0]), t[1] == QLatin1Char('+'), flags.contains(QLatin1Char('m')),
                       !flags.contains(QLatin1Char('h')), flags.contains(QLatin1Char('a'))});
    }
    return out;
}

// Turns the actions into one line of text, so that a single comparison checks the steps, their
// windows and their order. No actions give an empty string, which is what the rows named "left"
// expect.
QString describe(const std::vector<Action>& actions) {
    QStringList out;
    for (const Action& a : actions) {
        switch (a.step) {
        case Step::Raise:
            out << QStringLiteral("raise %1").arg(letterOf(a.window));
            break;
        case Step::LowerBelow:
            // Only this step reads the sibling; the other two concern the window alone.
            out << QStringLiteral("lower %1 below %2").arg(letterOf(a.window), letterOf(a.sibling));
            break;
        case Step::ConfirmAbove:
            out << QStringLiteral("confirm %1").arg(letterOf(a.window));
            break;
        }
    }
    return out.join(QStringLiteral(", "));
}

// A window in now but not in last has been mapped in between. The two orders alone can't tell
// which of two swapped windows moved, so restacked names those that did, and moved those the
// keeper moved itself.
Snapshot snapshot(const QString& last, const QString& now, const QString& ownFrames,
                  const QString& moved, const QString& restacked = {}) {
    Snapshot s;
    s.lastOrder = scene(last);
    s.order = scene(now);
    s.ownFrames = ids(ownFrames);
    s.resourceBase = kOurBase;
    s.resourceMask = kOurMask;
    s.movedByUs = ids(moved);
    s.restacked = ids(restacked);
    return s;
}

} // namespace

class Stacking : public QObject {
    Q_OBJECT
private slots:
    void decisions_data();
    void decisions();
    void hiddenManagedWindowIsAskedAgainWhenShown();
    void giveWay_data();
    void giveWay();
};

// The values of a row are matched to the columns by position, so a new column needs a value at the
// same place in every row, and a QFETCH of the same name and type in decisions().
void Stacking::decisions_data() {
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("now");
    QTest::addColumn<QString>("ownFrames");
    QTest::addColumn<QString>("moved");
    QTest::addColumn<QString>("restacked");
    QTest::addColumn<QString>("wish");
    // The count already reached in a period that started at 0 ms, which makes nowMs the time since
    // that start as well.
    QTest::addColumn<int>("restacksSoFar");
    QTest::addColumn<int>("nowMs");
    QTest::addColumn<QString>("expected");

    // Staying on top.
    QTest::newRow("on top, covered by another program's window: raised")
        << "a O b"
        << "a O b"
        << ""
        << ""
        << ""
        << "O+" << 0 << 0 << "raise O";
    QTest::newRow("on top, covered only by a menu of another program: left")
        << "a O"
        << "a O b^"
        << ""
        << ""
        << ""
        << "O+" << 0 << 0 << "";
    // The same order as a covered window, but b is not shown and so covers nothing.
    QTest::newRow("on top, covered by a hidden window: left") << "a O"
                                                              << "a O b-"
                                                              << ""
                                                              << ""
                                                              << ""
                                                              << "O+" << 0 << 0 << "";
    QTest::newRow("on top already: left") << "a b O"
                                          << "a b O"
                                          << ""
                                          << ""
                                          << ""
                                          << "O+" << 0 << 0 << "";
    // The frame's letter is lower case because its id has another program's base. Only the
    // ownFrames column sets it apart from the b that causes a raise in the first row.
    QTest::newRow("on top, covered by its own panel's frame: left") << "a O f"
                                                                    << "a O f"
                                                                    << "f"
                                                                    << ""
                                                                    << ""
                                                                    << "O+" << 0 << 0 << "";
    // P needs no entry in ownFrames: its id base already marks it as the program's own.
    QTest::newRow("on top, covered by another own window: left") << "a O P"
                                                                 << "a O P"
                                                                 << ""
                                                                 << ""
                                                                 << ""
                                                                 << "O+" << 0 << 0 << "";
    QTest::newRow("on top but not shown: left") << "a O- b"
                                                << "a O- b"
                                                << ""
                                                << ""
                                                << ""
                                                << "O+" << 0 << 0 << "";
    // The wish names O but neither order contains it, so there is nothing to compare and no action
    // may come out.
    QTest::newRow("on top, not a child of the root: left") << "a b"
                                                           << "a b"
                                                           << ""
                                                           << ""
                                                           << ""
                                                           << "O+" << 0 << 0 << "";
    // The wishes name O first, yet the actions follow the scene. Raising P gives a O b P, then
    // raising O gives a b P O, so P stays beneath O as before. The other way round would swap
    // them.
    QTest::newRow("two on top, both covered: raised lowest first")
        << "a P O b"
        << "a P O b"
        << ""
        << ""
        << ""
        << "O+ P+" << 0 << 0 << "raise P, raise O";

    // Stacking normally.
    QTest::newRow("normal, a window mapped below it: goes below that window")
        << "a O"
        << "a b O"
        << ""
        << ""
        << ""
        << "O=" << 0 << 0 << "lower O below b";
    // b was beneath a and is now above it, and it is b that moved. Although O still covers both,
    // this counts as b being raised, and O ends up between them: a O b.
    QTest::newRow("normal, a window raised past another below it: goes below it")
        << "b a O"
        << "a b O"
        << ""
        << ""
        << "b"
        << "O=" << 0 << 0 << "lower O below b";
    // The panel's own frame serves as the mark that b went past, just as another program's window
    // does.
    QTest::newRow("normal, a window raised past the panel's frame: goes below it")
        << "b f O"
        << "f b O"
        << "f"
        << ""
        << "b"
        << "O=" << 0 << 0 << "lower O below b";
    QTest::newRow("normal, a window mapped above it: left") << "a O"
                                                            << "a O b"
                                                            << ""
                                                            << ""
                                                            << ""
                                                            << "O=" << 0 << 0 << "";
    QTest::newRow("normal, nothing restacked: left") << "a b O"
                                                     << "a b O"
                                                     << ""
                                                     << ""
                                                     << ""
                                                     << "O=" << 0 << 0 << "";
    // a now has P beneath it and is listed as restacked, but P is in moved: the change came from
    // the keeper's own step. Taking it for a raise of a would make the keeper answer itself.
    QTest::newRow("normal, only a window the keeper lowered went beneath one that moved: left")
        << "a P O"
        << "P a O"
        << ""
        << "P"
        << "Pa"
        << "O=" << 0 << 0 << "";
    // A manager that maps the panel's new frame on top and then stacks it beneath the active
    // window has restacked the frame, not raised the window.
    QTest::newRow("normal, the manager put the panel's new frame beneath a window: left")
        << "a O f"
        << "f a O"
        << "f"
        << ""
        << "f"
        << "O=" << 0 << 0 << "";
    // Going by the orders alone, a seems to have passed f. Only f is listed as restacked, so a
    // stayed where it was and O has nothing to give way to.
    QTest::newRow("normal, the panel's frame lowered past a window that stayed: left")
        << "a f O"
        << "f a O"
        << "f"
        << ""
        << "f"
        << "O=" << 0 << 0 << "";
    // The mirror of the row where b is raised past a: again two windows swap, but here the
    // restacked one ends up lower. The restacked column alone decides between the two outcomes.
    QTest::newRow("normal, another program's frame lowered past a window that stayed: left")
        << "a b O"
        << "b a O"
        << ""
        << ""
        << "b"
        << "O=" << 0 << 0 << "";
    // Two windows moved at once. That b is above f proves little, as f went down, but b also
    // passed a, which did not move, so b was raised.
    QTest::newRow("normal, a window raised while the panel's frame went down: goes below it")
        << "b a f O"
        << "f a b O"
        << "f"
        << ""
        << "fb"
        << "O=" << 0 << 0 << "lower O below b";
    // Being listed as restacked is not enough; the order has to have changed too.
    QTest::newRow("normal, a window only moved, nothing went past it: left")
        << "a b O"
        << "a b O"
        << ""
        << ""
        << "ab"
        << "O=" << 0 << 0 << "";
    QTest::newRow("normal, unshown: left") << "a"
                                           << "a b O-"
                                           << ""
                                           << ""
                                           << ""
                                           << "O=" << 0 << 0 << "";

    // Windows a manager manages: the manager is asked, once per showing.
    QTest::newRow("managed, on top, shown, not asked yet: confirmed")
        << "a P"
        << "a P b"
        << ""
        << ""
        << ""
        << "P+m" << 0 << 0 << "confirm P";
    // The scene of the row before, with only the asked flag added, so the flag alone holds back a
    // second request.
    QTest::newRow("managed, on top, asked already: left") << "a P"
                                                          << "a P b"
                                                          << ""
                                                          << ""
                                                          << ""
                                                          << "P+ma" << 0 << 0 << "";
    QTest::newRow("managed, on top, hidden: left") << "a P"
                                                   << "a P- b"
                                                   << ""
                                                   << ""
                                                   << ""
                                                   << "P+mh" << 0 << 0 << "";
    // An unmanaged window would go below one newly mapped beneath it; the place of a managed one
    // is left to its manager.
    QTest::newRow("managed, normal: left") << "a P"
                                           << "b a P"
                                           << ""
                                           << ""
                                           << ""
                                           << "P=m" << 0 << 0 << "";
    // Both kinds of action share one list in scene order, P before O, whatever the order of the
    // wishes.
    QTest::newRow("managed and unmanaged together") << "a P O b"
                                                    << "a P O b"
                                                    << ""
                                                    << ""
                                                    << ""
                                                    << "O+ P+m" << 0 << 0 << "confirm P, raise O";

    // Giving way to a program that restacks against us.
    QTest::newRow("forty restacks within a second: gives way") << "a O b"
                                                               << "a O b"
                                                               << ""
                                                               << ""
                                                               << ""
                                                               << "O+" << 40 << 500 << "";
    QTest::newRow("still giving way just before ten seconds") << "a O b"
                                                              << "a O b"
                                                              << ""
                                                              << ""
                                                              << ""
                                                              << "O+" << 40 << 9999 << "";
    // The pause ends at exactly 10000 ms. The count restarts from zero, and this raise makes it 1.
    QTest::newRow("ten seconds later: restacks again") << "a O b"
                                                       << "a O b"
                                                       << ""
                                                       << ""
                                                       << ""
                                                       << "O+" << 40 << 10000 << "raise O";
    // Both windows need raising, but P's raise takes the count from 39 to 40 and O's is withheld.
    // The limit is thus checked within one decision, not just at its start.
    QTest::newRow("its own restacks count: the fortieth is the last")
        << "a P O b"
        << "a P O b"
        << ""
        << ""
        << ""
        << "O+ P+" << 39 << 0 << "raise P";
    // At 1001 ms the old 39 no longer count, so both raises fit and leave a count of 2.
    QTest::newRow("a second without restacks starts the count anew")
        << "a P O b"
        << "a P O b"
        << ""
        << ""
        << ""
        << "O+ P+" << 39 << 1001 << "raise P, raise O";
}

void Stacking::decisions() {
    QFETCH(QString, last);
    QFETCH(QString, now);
    QFETCH(QString, ownFrames);
    QFETCH(QString, moved);
    QFETCH(QString, restacked);
    QFETCH(QString, wish);
    QFETCH(int, restacksSoFar);
    QFETCH(int, nowMs);
    QFETCH(QString, expected);

    const Decision d = decide(snapshot(last, now, ownFrames, moved, restacked), wishes(wish),
                              Throttle{restacksSoFar, 0}, nowMs);
    QCOMPARE(describe(d.actions), expected);
    // Every wish must come back, including those without an action, because the caller hands them
    // to the next decision with their asked flags.
    QCOMPARE(d.wishes.size(), wishes(wish).size());
    // Every restack is counted towards giving way; asking a manager is not.
    int restacks = 0;
    for (const Action& a : d.actions)
        restacks += a.step != Step::ConfirmAbove;
    // Past 1000 ms a new period has begun, so only this decision's restacks remain: 39 at 0 ms
    // with one raise gives 40, 39 at 1001 ms with two gives 2. Rows without a restack are left
    // out, since a count at its limit is checked in giveWay().
    if (restacks > 0)
        QCOMPARE(d.throttle.count, restacks + (nowMs > 1000 ? 0 : restacksSoFar));
}

// Runs two decisions in a row, the second on the wishes returned by the first, because the asked
// flag lives only in them.
void Stacking::hiddenManagedWindowIsAskedAgainWhenShown() {
    const Snapshot s = snapshot("a P", "a P-", "", "");
    Decision d = decide(s, wishes("P+mah"), {}, 0);
    QVERIFY(d.actions.empty());
    // Hiding clears the flag even though no action is due; if it stayed set, the next showing
    // would pass without a request.
    QCOMPARE(d.wishes.at(0).askedWhileMapped, false);
    // Shown again: the manager is asked again.
    d.wishes[0].visible = true;
    // Passes on d.wishes rather than newly written ones, so the cleared flag is what gets tested.
    d = decide(snapshot("a P-", "a P", "", ""), d.wishes, {}, 0);
    QCOMPARE(describe(d.actions), QStringLiteral("confirm P"));
}

// A row in which the period goes on keeps its count and start; one in which it ends has a count of
// 0 and the current time as its start.
void Stacking::giveWay_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("nowMs");
    QTest::addColumn<bool>("gives");
    QTest::addColumn<int>("countAfter");
    QTest::addColumn<int>("startAfter");
    // The period started at 0 ms in every row.
    QTest::newRow("few restacks") << 5 << 500 << false << 5 << 0;
    QTest::newRow("one below the limit") << 39 << 999 << false << 39 << 0;
    // The second is inclusive, so 1000 ms still belongs to the period and 1001 ms is the first
    // moment of a new one.
    QTest::newRow("a second is still the same period") << 5 << 1000 << false << 5 << 0;
    QTest::newRow("after a second the count starts anew") << 5 << 1001 << false << 0 << 1001;
    // With the limit reached, the one-second rule gives way to the ten-second pause, counted from
    // the start of the period and not from the last restack.
    QTest::newRow("at the limit") << 40 << 10 << true << 40 << 0;
    QTest::newRow("at the limit, just before the pause ends") << 40 << 9999 << true << 40 << 0;
    // Unlike the second, the pause is exclusive: at exactly 10000 ms it is over.
    QTest::newRow("at the limit, pause over") << 40 << 10000 << false << 0 << 10000;
}

void Stacking::giveWay() {
    QFETCH(int, count);
    QFETCH(int, nowMs);
    QFETCH(bool, gives);
    QFETCH(int, countAfter);
    QFETCH(int, startAfter);
    Throttle t{count, 0};
    // The full name is needed: inside this slot a plain giveWay would find the slot itself, which
    // hides the function under test. The call also updates t, which the next two lines check.
    QCOMPARE(qm::platform::stacking::giveWay(t, nowMs), gives);
    QCOMPARE(t.count, countAfter);
    QCOMPARE(t.startMs, std::int64_t(startAfter));
}

// The decisions work on plain data, so no application object and no display are needed.
QTEST_APPLESS_MAIN(Stacking)
#include "tst_stacking.moc"
