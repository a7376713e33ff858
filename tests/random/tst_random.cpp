// SPDX-License-Identifier: GPL-3.0-or-later
// Drives the real windows through a long random sequence of user actions (menu items and
// submenus, move and resize buttons, Change by and Speed items, slider moves and key steps,
// up-down arrows, colour choices, pen widths, hide and show, stay on top, night vision, the
// customise note, a refused close, timer ticks) and checks after every action what must hold
// whatever the user did before:
//  - exactly one Type radio item and one item of each pen-width group is checked, and the marks
//    agree with the settings and the shapes' pens;
//  - at most one design sub-item is checked, and it names the design in ReticleType;
//  - both central-circle items equal centralCircle;
//  - no shape has a negative size, the slider stays within 0..1000;
//  - a move press takes one one-pixel step at once, the release stops the motion;
//  - a resize click changes the frame as the resize rules say;
//  - painting comes to rest, and the colour key is the scene's non-white pixels;
//  - Qt prints no warning.
// QM_RANDOM_SEED picks the sequence (a random seed otherwise) and QM_RANDOM_ACTIONS its length
// (3000 by default). A failure prints the seed and the last actions. MotionTimer ticks depend on
// the machine's speed, so the same seed replays the same actions but not always the same ticks.

#include "widgets/ColourPicker.h"
#include "widgets/MessageBox.h"
#include "overlay/OverlayWindow.h"
#include "panel/ControlPanel.h"
#include "panel/DesignRequestNote.h"
#include "panel/PanelFixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
using qm::ControlPanel;
using qm::widgets::MenuEntry;

namespace {

// ---- Qt's messages: any warning fails the run at the next check.

QtMessageHandler previousHandler = nullptr;
// The one list behind the warning check: messageHandler() appends to it, randomActions() empties
// it before the run, and invariants() fails on the first entry. Being a function-local static, it
// is built on first use.
QStringList& warnings() {
    static QStringList list;
    return list;
}

// Stands in for the installed handler during the run. It only records; the failure comes from
// invariants() after the current action, so the message is reported together with the action that
// caused it.
void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    // The offscreen platform has no native window functions; it says so, which is no fault.
    const bool harmless = text.startsWith(QLatin1String("This plugin does not support"));
    // Returning here drops the message altogether: it is neither recorded nor passed on to the
    // previous handler.
    if (harmless)
        return;
    // Debug and info messages are not recorded, so the progress lines that run() prints with qInfo
    // do not count as faults.
    if (type == QtWarningMsg || type == QtCriticalMsg)
        warnings().append(text);
    // Passing the text on keeps it in the normal test output as well.
    if (previousHandler)
        previousHandler(type, context, text);
}

// ---- pointer input through the window, as a user's pointer reaches a control.

QWindow* windowOf(QWidget* w) {
    // The QWindow exists only once the top-level widget has a native window, so the panel must
    // have been shown before a pointer helper is used.
    return w->window()->windowHandle();
}

// The centre of w in its window's coordinates. Going through global coordinates works however
// deeply w is nested in the panel.
QPoint windowPos(QWidget* w) {
    return windowOf(w)->mapFromGlobal(w->mapToGlobal(w->rect().center()));
}

// The event goes to the window, not to w: Qt finds the receiver from the position. So w only says
// where the pointer is, and hit testing and mouse grabs act as they do for a real pointer.
void press(QWidget* w, Qt::MouseButton b) {
    QTest::mousePress(windowOf(w), b, {}, windowPos(w));
}

// After a press, Qt sends the release to the widget that holds the mouse, even if the pointer is
// over w by then. move() relies on this when it releases away from the pressed button.
void release(QWidget* w, Qt::MouseButton b) {
    QTest::mouseRelease(windowOf(w), b, {}, windowPos(w));
}

void click(QWidget* w, Qt::MouseButton b = Qt::LeftButton) {
    QTest::mouseClick(windowOf(w), b, {}, windowPos(w));
}

// A copy of the frame's geometry, so that resize() can work out the expected frame and compare all
// four numbers at once; the defaulted == also gives !=.
struct FrameRect {
    int left, top, width, height;
    bool operator==(const FrameRect&) const = default;
};

// Reads the live shape at each call; take the copy before an action to have something to compare
// with.
FrameRect frame() {
    const qm::widgets::ShapeControl& f = qmtest::overlay().frameShape;
    return {f.left(), f.top(), f.width(), f.height()};
}

// Gives "left,top widthxheight", for example "10,20 300x200".
QString describe(const FrameRect& f) {
    return QStringLiteral("%1,%2 %3x%4").arg(f.left).arg(f.top).arg(f.width).arg(f.height);
}

// Pixels per resize click, indexed by the selected Change by item; the order must match the items
// of resizeStepChoice.
constexpr int kSteps[] = {1, 6, 10, 50};
// Motion timer intervals in milliseconds, indexed by the Speed item: a later item means a shorter
// interval and a faster motion.
constexpr int kIntervals[] = {500, 20, 1};

// Holds one random sequence. Each action method notes what it is about to do, does it, and returns
// an empty string or a description of the fault; step() adds the checks that apply after whatever
// was done.
class Runner {
public:
    // Keeps a reference to the panel, so the windows must outlive the runner.
    Runner(quint32 seed, ControlPanel& panel) : rng_(seed), p_(panel) {}

    // Runs `count` actions; returns an empty string or what went wrong.
    QString run(int count) {
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < count; ++i) {
            // The first fault ends the run: later actions would start from a state already known
            // to be wrong.
            const QString fault = step();
            if (!fault.isEmpty())
                return QStringLiteral("action %1: %2").arg(i + 1).arg(fault);
            // Only long runs print progress; the default of 3000 actions never gets here.
            if ((i + 1) % 10000 == 0)
                qInfo("%d actions, %.0f s", i + 1, double(clock.elapsed()) / 1000.0);
        }
        return {};
    }

    // The colour the next colour dialog answers (none: cancelled).
    std::optional<qm::Colour> nextColour_;
    // How often the close question was asked.
    int asked_ = 0;

    // The most recent actions, oldest first.
    QString history() const {
        // One indented line per action, ready to be put into the failure message.
        QStringList out;
        for (const QString& a : history_)
            out << QStringLiteral("  ") + a;
        return out.join(QLatin1Char('\n'));
    }

private:
    // A number in 0..n-1; n must be positive. All choices draw from this one generator, so adding,
    // removing or reordering a draw changes what an existing seed replays.
    int pick(int n) { return int(rng_.bounded(n)); }
    // True for `percent` of the 100 equally likely values: chance(30) holds for 0..29.
    bool chance(int percent) { return pick(100) < percent; }

    // Called before the action is carried out, so that the action that fails is the last line of
    // the history.
    void note(const QString& action) {
        history_.push_back(action);
        // Keeps the latest 40 notes. One action may write two: resize() notes a change of step and
        // then the click.
        if (history_.size() > 40)
            history_.pop_front();
    }

    // One random action and the checks after it.
    QString step() {
        using Action = QString (Runner::*)();
        // Weights follow how often a user reaches for each control.
        static const std::pair<int, Action> kActions[] = {
            {14, &Runner::menuItem},    {6, &Runner::submenu},     {10, &Runner::move},
            {12, &Runner::resize},      {4, &Runner::speed},       {8, &Runner::slider},
            {6, &Runner::sliderKey},    {6, &Runner::upDown},      {3, &Runner::sliderFocus},
            {3, &Runner::colour},       {4, &Runner::penWidth},    {3, &Runner::visible},
            {2, &Runner::stayOnTop},    {2, &Runner::nightVision}, {1, &Runner::customise},
            {1, &Runner::refusedClose}, {6, &Runner::ticks},
        };
        // Summed from the table, so a weight can be changed or a row added without touching
        // anything else. The weights now add up to 91, which makes menuItem 14 in 91.
        int total = 0;
        for (const auto& a : kActions)
            total += a.first;
        int r = pick(total);
        // Takes each weight off r until r falls inside an entry. With r = 25: 25 - 14 = 11, 11 - 6
        // = 5, and 5 < 10 picks move.
        for (const auto& a : kActions) {
            if (r < a.first) {
                // The order matters: settle() first lets the events posted by the action run, and
                // invariants() then looks at the finished state, including warnings printed while
                // settling. A fault skips the later stages, so the first cause is reported.
                QString fault = (this->*a.second)();
                if (fault.isEmpty())
                    fault = settle();
                if (fault.isEmpty())
                    fault = invariants();
                return fault;
            }
            r -= a.first;
        }
        // Not reached while r starts below total, since the weights then use it up inside the
        // loop.
        return QStringLiteral("no action picked");
    }

    // ---- actions

    std::vector<MenuEntry*> leaves() const {
        // The items that act when chosen. Quarters and DiagonalCross appear by their circle items,
        // because their design items open submenus and are listed in submenus(). The order is part
        // of what a seed means.
        return {p_.designItem(qm::Design::Default),
                p_.circleItem(qm::Design::Quarters),
                p_.circleItem(qm::Design::DiagonalCross),
                p_.designItem(qm::Design::ThirdsHorizontal),
                p_.designItem(qm::Design::ThirdsVertical),
                p_.designItem(qm::Design::ThirdsBoth),
                p_.designItem(qm::Design::GoldenLeft),
                p_.designItem(qm::Design::GoldenRight),
                p_.designItem(qm::Design::GoldenTop),
                p_.designItem(qm::Design::GoldenBottom),
                p_.linePenItem(1),
                p_.linePenItem(2),
                p_.linePenItem(3),
                p_.circlePenItem(1),
                p_.circlePenItem(2),
                p_.circlePenItem(3)};
    }

    std::vector<MenuEntry*> submenus() const {
        // Each entry must have a menu, since submenu() uses menu() without a test.
        return {p_.fileMenu,
                p_.typeMenu,
                p_.designItem(qm::Design::Quarters),
                p_.designItem(qm::Design::DiagonalCross),
                p_.submenuOf(qm::Design::ThirdsBoth),
                p_.submenuOf(qm::Design::GoldenLeft),
                p_.colourMenu,
                p_.optionsMenu,
                p_.penWidthMenu,
                p_.linePenMenu,
                p_.circlePenMenu};
    }

    // Makes no check of its own: whatever was chosen, invariants() compares the marks with the
    // settings afterwards.
    QString menuItem() {
        const std::vector<MenuEntry*> items = leaves();
        MenuEntry* item = items[std::size_t(pick(int(items.size())))];
        note(QStringLiteral("choose \"%1\"").arg(item->caption()));
        // Triggering the action runs its handlers without opening the menu, so no popup is left to
        // grab the pointer from later actions.
        item->action()->trigger();
        return {};
    }

    QString submenu() {
        const std::vector<MenuEntry*> items = submenus();
        MenuEntry* item = items[std::size_t(pick(int(items.size())))];
        note(QStringLiteral("open \"%1\"").arg(item->caption()));
        // Emitting the signal runs whatever is connected to the opening of the menu, without
        // showing a popup that would have to be closed again.
        emit item->menu()->aboutToShow();
        return {};
    }

    // Presses a move button, perhaps holds it, and releases it on one of five places, checking the
    // position after the press and after the hold, and the timer after the release.
    QString move() {
        struct Button {
            qm::widgets::PictureButton* qm::MovePane::*button;
            int dx, dy;
            const char* name;
        };
        static const Button kMove[] = {{&qm::MovePane::moveUpButton, 0, -1, "up"},
                                       {&qm::MovePane::moveLeftButton, -1, 0, "left"},
                                       {&qm::MovePane::moveRightButton, 1, 0, "right"},
                                       {&qm::MovePane::moveDownButton, 0, 1, "down"}};
        // Left is listed twice, so half of the presses use it and a quarter each use right and
        // middle.
        static const Qt::MouseButton kMouse[] = {Qt::LeftButton, Qt::LeftButton, Qt::RightButton,
                                                 Qt::MiddleButton};
        const Button& b = kMove[pick(4)];
        const Qt::MouseButton mouse = kMouse[pick(4)];
        // Six in ten presses are released without waiting; the others wait 0 to 39 ms, long enough
        // for ticks at the faster speeds.
        const int hold = chance(60) ? 0 : pick(40);
        // Released on a move button (any one) or elsewhere in the panel.
        const int where = pick(5);
        QWidget* releaseOn = where < 4 ? (p_.movePane->*kMove[where].button)
                                       : static_cast<QWidget*>(p_.movePane->moveCaption);
        note(QStringLiteral("move %1: press button %2, hold %3 ms, release on %4")
                 .arg(QLatin1String(b.name))
                 .arg(int(mouse))
                 .arg(hold)
                 .arg(where < 4 ? QLatin1String(kMove[where].name) : QLatin1String("moveCaption")));

        // Read before the press, as both later checks measure from this position.
        const int left = qmtest::overlay().left(), top = qmtest::overlay().top();
        press(p_.movePane->*b.button, mouse);
        // The step at once; QTest lets posted events run after the press, so a tick of a fast
        // timer may already have added more.
        const int moved =
            (qmtest::overlay().left() - left) * b.dx + (qmtest::overlay().top() - top) * b.dy;
        // `moved` counts pixels along the button's direction, so it is positive whichever way the
        // button points: for up (dy = -1), top going from 100 to 99 gives (-1) * (-1) = 1. Less
        // than 1 means no step or a step backwards; the other two tests catch a sideways shift.
        if (moved < 1 || (b.dx == 0 && qmtest::overlay().left() != left) ||
            (b.dy == 0 && qmtest::overlay().top() != top))
            return QStringLiteral("the press moved the overlay from %1,%2 to %3,%4")
                .arg(left)
                .arg(top)
                .arg(qmtest::overlay().left())
                .arg(qmtest::overlay().top());
        if (!qmtest::model().motionTimer()->isActive())
            return QStringLiteral("the motion timer is off while a move button is held");
        if (hold > 0)
            QTest::qWait(hold);
        // While held, every tick went the same way.
        const int dx = qmtest::overlay().left() - left, dy = qmtest::overlay().top() - top;
        if (dx * b.dy != 0 || dy * b.dx != 0 || dx * b.dx < 0 || dy * b.dy < 0)
            return QStringLiteral("held %1, the overlay went %2,%3")
                .arg(QLatin1String(b.name))
                .arg(dx)
                .arg(dy);
        // The same mouse button as in the press, so that none stays down for the next action.
        release(releaseOn, mouse);
        // A left press holds the mouse for its button; any release on a move button stops.
        const bool stops = mouse == Qt::LeftButton || where < 4;
        if (stops && qmtest::model().motionTimer()->isActive())
            return QStringLiteral("the motion goes on after the release");
        return {};
    }

    // Works out the new frame from the rules before clicking, then compares frame, edge flag,
    // rescale base and slider with that forecast.
    QString resize() {
        struct Button {
            qm::widgets::PictureButton* qm::ResizePane::*button;
            bool height;
            int grow;
            const char* name;
        };
        static const Button kResize[] = {{&qm::ResizePane::tallerButton, true, 1, "height +"},
                                         {&qm::ResizePane::shorterButton, true, -1, "height -"},
                                         {&qm::ResizePane::narrowerButton, false, -1, "width -"},
                                         {&qm::ResizePane::widerButton, false, 1, "width +"}};
        // The step is changed only now and then, so several clicks in a row often use the same
        // step; this brings out the alternation of the one-pixel step.
        if (chance(30)) {
            const int index = pick(4);
            note(QStringLiteral("Change by \"%1\"")
                     .arg(p_.resizePane->resizeStepChoice->items()[index]));
            click(p_.resizePane->resizeStepChoice->button(index));
            if (p_.resizePane->resizeStepChoice->itemIndex() != index)
                return QStringLiteral("the Change by item was not selected");
        }
        const Button& b = kResize[pick(4)];
        // Read from the control, not remembered, since the selection may come from a much earlier
        // action.
        const int s = kSteps[p_.resizePane->resizeStepChoice->itemIndex()];
        note(QStringLiteral("resize %1 by %2").arg(QLatin1String(b.name)).arg(s));

        // What the resize rules make of the frame.
        const FrameRect before = frame();
        // The flag expected after the click: a step of 1 flips it, larger steps leave it alone.
        const bool toggle = s == 1 ? !qmtest::model().nextStepMovesLeadingEdge()
                                   : qmtest::model().nextStepMovesLeadingEdge();
        // How far the left or top edge moves to keep the frame centred. Steps 6, 10 and 50 move it
        // by 3, 5 and 25. One pixel cannot be halved, so the edge moves by 1 on the clicks that
        // turn the flag on and by 0 on the others: two clicks grow the frame by one pixel on each
        // side.
        const int shift = (s == 1 && toggle) ? 1 : s / 2;
        FrameRect want = before;
        if (b.height) {
            // The size stops at 0 but the edge still moves by the whole shift: a height of 4 made
            // shorter by 10 becomes 0, and top goes down by 5, not by 2.
            want.height = std::max(0, before.height + b.grow * s);
            want.top = before.top - b.grow * shift;
        } else {
            want.width = std::max(0, before.width + b.grow * s);
            want.left = before.left - b.grow * shift;
        }
        // Kept from before the click, because a width step must leave the slider where it was.
        const int slider = p_.rescalePane->rescaleSlider->value();
        click(p_.resizePane->*b.button);
        // Compares all four numbers, so a height step that touched left or width fails too.
        if (frame() != want)
            return QStringLiteral("the frame went from %1 to %2, not %3")
                .arg(describe(before), describe(frame()), describe(want));
        if (qmtest::model().nextStepMovesLeadingEdge() != toggle)
            return QStringLiteral("nextStepMovesLeadingEdge is %1")
                .arg(qmtest::model().nextStepMovesLeadingEdge());
        // The base must equal the new frame at once; otherwise the next slider move would scale
        // from the size before the click.
        if (qmtest::model().rescaleBase().height() != want.height ||
            qmtest::model().rescaleBase().width() != want.width)
            return QStringLiteral("the base was not taken from the resized frame");
        // The slider follows the height only, cut to its range: a height of 1200 puts it at 1000.
        const int wantSlider = b.height ? std::clamp(want.height, 0, 1000) : slider;
        if (p_.rescalePane->rescaleSlider->value() != wantSlider)
            return QStringLiteral("slider %1, not %2")
                .arg(p_.rescalePane->rescaleSlider->value())
                .arg(wantSlider);
        return {};
    }

    // Choosing a speed must reach the timer at once, whether or not a motion is going on.
    QString speed() {
        const int index = pick(3);
        note(QStringLiteral("Speed \"%1\"").arg(p_.movePane->speedChoice->items()[index]));
        click(p_.movePane->speedChoice->button(index));
        if (qmtest::model().motionTimer()->interval() != kIntervals[index])
            return QStringLiteral("interval %1").arg(qmtest::model().motionTimer()->interval());
        return {};
    }

    QString slider() {
        // Ends, values around the screen's size and anywhere in between.
        static const int kFavourites[] = {0, 1, 2, 999, 1000, 383, 384, 767, 768};
        // Three in ten moves go to a favourite, which a uniform choice among 1001 values would
        // seldom hit; the others may land anywhere in 0..1000.
        const int to = chance(30) ? kFavourites[pick(int(std::size(kFavourites)))] : pick(1001);
        note(QStringLiteral("slider to %1").arg(to));
        // Sets the value directly instead of dragging the handle; the checks are left to settle()
        // and invariants().
        p_.rescalePane->rescaleSlider->setValue(to);
        return {};
    }

    QString sliderKey() {
        static const std::pair<Qt::Key, const char*> kKeys[] = {
            {Qt::Key_Up, "Up"},         {Qt::Key_Down, "Down"},
            {Qt::Key_PageUp, "PageUp"}, {Qt::Key_PageDown, "PageDown"},
            {Qt::Key_Home, "Home"},     {Qt::Key_End, "End"}};
        const auto& key = kKeys[pick(int(std::size(kKeys)))];
        const int times = 1 + pick(3);
        note(QStringLiteral("slider key %1 x%2").arg(QLatin1String(key.second)).arg(times));
        // The keys are sent to the slider itself, so the action does not depend on which control
        // has the focus.
        for (int i = 0; i < times; ++i)
            QTest::keyClick(p_.rescalePane->rescaleSlider, key.first);
        return {};
    }

    QString upDown() {
        const bool next = chance(50);
        // One in twenty holds the arrow for 300 to 449 ms instead of clicking it. Holds are rare
        // because each one costs real time.
        const int hold = chance(95) ? 0 : 300 + pick(150);
        note(QStringLiteral("up-down %1, hold %2 ms").arg(next ? "+" : "_").arg(hold));
        QWidget* arrow = next ? static_cast<QWidget*>(p_.rescalePane->stepArrows->nextArrow())
                              : static_cast<QWidget*>(p_.rescalePane->stepArrows->prevArrow());
        if (hold == 0) {
            click(arrow);
        } else {
            press(arrow, Qt::LeftButton);
            // Keeps the event loop running while the arrow is down, so timers can fire during the
            // hold.
            QTest::qWait(hold);
            release(arrow, Qt::LeftButton);
        }
        // -1 is exempt from the comparison. Any other value must equal the slider's position, or
        // the panel has recorded a value that the slider does not show.
        if (qmtest::current().panel->rescalePane->lastAppliedSliderValue != -1 &&
            qmtest::current().panel->rescalePane->lastAppliedSliderValue !=
                p_.rescalePane->rescaleSlider->value())
            return QStringLiteral("after an up-down click lastAppliedSliderValue is %1, slider %2")
                .arg(qmtest::current().panel->rescalePane->lastAppliedSliderValue)
                .arg(p_.rescalePane->rescaleSlider->value());
        return {};
    }

    // Checks that the rescale base is taken from the current frame when the slider gains the
    // focus.
    QString sliderFocus() {
        note(QStringLiteral("focus to the slider from Change by"));
        // Moves the focus away first; a slider that already has it would get no focus event from
        // the second setFocus().
        p_.resizePane->resizeStepChoice->button(p_.resizePane->resizeStepChoice->itemIndex())
            ->setFocus(Qt::TabFocusReason);
        // If the slider kept the focus all the same, nothing was gained below and the base is not
        // checked.
        const bool had = p_.rescalePane->rescaleSlider->hasFocus();
        p_.rescalePane->rescaleSlider->setFocus(Qt::TabFocusReason);
        if (!had && p_.rescalePane->rescaleSlider->hasFocus() &&
            (qmtest::model().rescaleBase().height() != frame().height ||
             qmtest::model().rescaleBase().width() != frame().width))
            return QStringLiteral("the slider took the focus but the base is %1x%2")
                .arg(qmtest::model().rescaleBase().width())
                .arg(qmtest::model().rescaleBase().height());
        return {};
    }

    QString colour() {
        // The dialog's custom colours, white and its near neighbours, anything; or cancel.
        static const qm::Colour kFavourites[] = {0x000000, 0x0000FF, 0xFFFFFF, 0xFEFFFF,
                                                 0xFFFFFE, 0xC0C0C0, 0x00FF00, 0x1FFFFFFF};
        std::optional<qm::Colour> choice;
        // Two in ten cancel; the rest split evenly between the favourites and a random 24-bit
        // value.
        if (!chance(20))
            choice = chance(50) ? kFavourites[pick(int(std::size(kFavourites)))]
                                : qm::Colour(rng_.bounded(0x1000000u));
        // Must be set before the trigger: the hook installed by randomActions() reads it while the
        // action runs.
        nextColour_ = choice;
        note(choice ? QStringLiteral("colour 0x%1").arg(*choice, 6, 16, QLatin1Char('0'))
                    : QStringLiteral("colour dialog cancelled"));
        const qm::Colour old = qmtest::model().reticleColour();
        p_.selectColourItem->action()->trigger();
        // A cancelled dialog must leave the old colour. A chosen one must arrive unchanged in both
        // the model and the frame's pen, even 0x1FFFFFFF, which has more than 24 bits.
        const qm::Colour want = choice ? *choice : old;
        if (qmtest::model().reticleColour() != want ||
            qmtest::overlay().frameShape.penColour() != want)
            return QStringLiteral("reticle colour 0x%1")
                .arg(qmtest::model().reticleColour(), 0, 16);
        return {};
    }

    // Unlike menuItem(), this announces the submenu before choosing from it, as happens when a
    // user opens the menu.
    QString penWidth() {
        MenuEntry* items[] = {p_.linePenItem(1),   p_.linePenItem(2),   p_.linePenItem(3),
                              p_.circlePenItem(1), p_.circlePenItem(2), p_.circlePenItem(3)};
        MenuEntry* item = items[pick(6)];
        note(QStringLiteral("pen width \"%1\" (%2)")
                 .arg(item->caption(), item->groupIndex() == 1 ? "lines" : "circles"));
        // The group index tells which submenu holds the item: 1 is Lines, otherwise Circles. The
        // brackets make menu() apply to whichever of the two was picked.
        emit(item->groupIndex() == 1 ? p_.linePenMenu : p_.circlePenMenu)->menu()->aboutToShow();
        item->action()->trigger();
        return {};
    }

    QString visible() {
        note(QStringLiteral("Reticle visible"));
        p_.reticleVisibleItem->action()->trigger();
        if (p_.reticleVisibleItem->checked() != qmtest::overlay().isVisible())
            return QStringLiteral("Reticle visible %1, overlay visible %2")
                .arg(p_.reticleVisibleItem->checked())
                .arg(qmtest::overlay().isVisible());
        // Looked at straight after the trigger, before the event loop runs, so a tick of a running
        // motion cannot have moved the overlay yet.
        if (qmtest::overlay().isVisible() &&
            (qmtest::overlay().left() != 0 || qmtest::overlay().top() != 0))
            return QStringLiteral("shown again at %1,%2, not at 0,0")
                .arg(qmtest::overlay().left())
                .arg(qmtest::overlay().top());
        return {};
    }

    // Has no check of its own; invariants() afterwards requires that the panel is still visible
    // and that the overlay is shown or hidden as its menu item says.
    QString stayOnTop() {
        note(QStringLiteral("Stay on top"));
        p_.stayOnTopItem->action()->trigger();
        return {};
    }

    QString nightVision() {
        note(QStringLiteral("Night vision"));
        // The colour change must not shift the window, so the position is compared exactly.
        const QPoint at = p_.pos();
        p_.nightVisionItem->action()->trigger();
        if (p_.pos() != at)
            return QStringLiteral("night vision moved the panel from %1,%2 to %3,%4")
                .arg(at.x())
                .arg(at.y())
                .arg(p_.x())
                .arg(p_.y());
        return {};
    }

    QString customise() {
        note(QStringLiteral("Customise, then close the note"));
        // Armed before the trigger, because the note is closed from the event loop that runs while
        // the trigger is still under way. Armed afterwards, it could not end that loop.
        QTimer::singleShot(0, qmtest::current().note, &QDialog::reject);
        p_.customiseItem->action()->trigger();
        if (qmtest::current().note->isVisible())
            return QStringLiteral("the note stayed open");
        return {};
    }

    // Tries one of the two ways to close the panel; both must ask exactly once and then respect
    // the No.
    QString refusedClose() {
        const bool menu = chance(50);
        note(menu ? QStringLiteral("File > Exit, answer No")
                  : QStringLiteral("close box, answer No"));
        // The confirm hook counts up from here, so the test below sees only the questions of this
        // action.
        asked_ = 0;
        if (menu)
            p_.exitItem->action()->trigger();
        else
            p_.close();
        if (asked_ != 1)
            return QStringLiteral("the close question was asked %1 times").arg(asked_);
        if (!p_.isVisible())
            return QStringLiteral("the panel closed although the answer was No");
        return {};
    }

    QString ticks() {
        // The inner choice is drawn first: eight in ten waits last 1 to 10 ms, the others 1 to 60
        // ms.
        const int ms = 1 + pick(chance(80) ? 10 : 60);
        note(QStringLiteral("wait %1 ms").arg(ms));
        QTest::qWait(ms);
        return {};
    }

    // ---- checks

    // Lets every posted event and paint run, then checks that no more painting is asked for.
    QString settle() {
        // No paint count equals -1, so the loop makes at least two rounds before it can stop.
        int last = -1;
        // Ends early once a round adds no paint. The limit of 20 keeps endless repainting from
        // hanging the test; the comparison after the loop then reports it.
        for (int round = 0; round < 20; ++round) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            if (qmtest::overlay().paintCount() == last)
                break;
            last = qmtest::overlay().paintCount();
        }
        // Two more passes must add no paint, which catches a paint that asks for another one.
        const int rested = qmtest::overlay().paintCount();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        if (qmtest::overlay().paintCount() != rested)
            return QStringLiteral("painting does not come to rest (%1 -> %2)")
                .arg(rested)
                .arg(qmtest::overlay().paintCount());
        // Counted before the test, so the comparison falls on steps 50, 100 and so on. If the
        // overlay is hidden at that step, the comparison waits for the next multiple of 50.
        ++checks_;
        // The colour key, now and then: the full-screen comparison is the slow part of a step.
        if (checks_ % 50 == 0 && qmtest::overlay().isVisible()) {
            // Brings the scene up to date first, so that the image and the key describe the same
            // state.
            qmtest::overlay().renderIfStale();
            const QImage& scene = qmtest::overlay().scene();
            // A larger scene is accepted; a smaller one would leave part of the overlay without
            // pixels.
            if (scene.width() < qmtest::overlay().deviceWidth() ||
                scene.height() < qmtest::overlay().deviceHeight())
                return QStringLiteral("the scene is smaller than the overlay");
            // Works the mask out afresh from the image, so a key left over from an earlier scene
            // shows up.
            if (qmtest::overlay().colourKey().mask() != qm::ColourKey::maskOf(scene))
                return QStringLiteral("the colour key is not the scene's non-white pixels");
        }
        return {};
    }

    // Reads state without changing it, so it can follow any action. It returns the first rule
    // found broken.
    QString invariants() {
        if (!warnings().isEmpty())
            return QStringLiteral("Qt warned: ") + warnings().join(QStringLiteral(" | "));

        const auto count = [](std::initializer_list<MenuEntry*> items) {
            int n = 0;
            for (MenuEntry* i : items)
                n += i->checked() ? 1 : 0;
            return n;
        };
        // Thirds and golden mean are represented by their submenu items, so choosing one of their
        // designs must mark the submenu as well as the design below it.
        if (count({p_.designItem(qm::Design::Default), p_.designItem(qm::Design::Quarters),
                   p_.designItem(qm::Design::DiagonalCross), p_.submenuOf(qm::Design::ThirdsBoth),
                   p_.submenuOf(qm::Design::GoldenLeft)}) != 1)
            return QStringLiteral("not exactly one Type item is checked");

        // Pairs an item with the key of its design. The keys are not the enumerator names:
        // GoldenLeft goes with "GoldenMeanLeft".
        struct Sub {
            MenuEntry* item;
            const char* design;
        };
        const Sub subs[] = {{p_.designItem(qm::Design::ThirdsHorizontal), "ThirdsHorizontal"},
                            {p_.designItem(qm::Design::ThirdsVertical), "ThirdsVertical"},
                            {p_.designItem(qm::Design::ThirdsBoth), "ThirdsBoth"},
                            {p_.designItem(qm::Design::GoldenLeft), "GoldenMeanLeft"},
                            {p_.designItem(qm::Design::GoldenRight), "GoldenMeanRight"},
                            {p_.designItem(qm::Design::GoldenTop), "GoldenMeanTop"},
                            {p_.designItem(qm::Design::GoldenBottom), "GoldenMeanBottom"}};
        int subsChecked = 0;
        for (const Sub& s : subs) {
            if (!s.item->checked())
                continue;
            ++subsChecked;
            if (qm::designs::keyOf(qmtest::model().design()) != s.design)
                return QStringLiteral("\"%1\" is checked but the design is %2")
                    .arg(s.item->caption(), QString::fromStdString(std::string(
                                                qm::designs::keyOf(qmtest::model().design()))));
        }
        // None is fine, since the design may be one without a sub-item in this list, such as
        // Default.
        if (subsChecked > 1)
            return QStringLiteral("%1 design sub-items are checked").arg(subsChecked);
        // The two items show one shared setting, so both must follow it whichever design is
        // chosen.
        if (p_.circleItem(qm::Design::Quarters)->checked() != qmtest::model().centralCircle() ||
            p_.circleItem(qm::Design::DiagonalCross)->checked() != qmtest::model().centralCircle())
            return QStringLiteral("the central-circle items differ from centralCircle");

        // Pen widths: one mark per group, and it is what the pens use.
        const MenuEntry* lines[] = {p_.linePenItem(1), p_.linePenItem(2), p_.linePenItem(3)};
        const MenuEntry* circles[] = {p_.circlePenItem(1), p_.circlePenItem(2),
                                      p_.circlePenItem(3)};
        int lineWidth = 0, circleWidth = 0, nLines = 0, nCircles = 0;
        // The position gives the width: a mark on lines[1] means 2. With several marks the last
        // one wins, but the count then fails the check below.
        for (int i = 0; i < 3; ++i) {
            if (lines[i]->checked()) {
                ++nLines;
                lineWidth = i + 1;
            }
            if (circles[i]->checked()) {
                ++nCircles;
                circleWidth = i + 1;
            }
        }
        // Comes before the widths are compared, because without exactly one mark lineWidth or
        // circleWidth would mean nothing.
        if (nLines != 1 || nCircles != 1)
            return QStringLiteral("%1 Lines and %2 Circles items are checked")
                .arg(nLines)
                .arg(nCircles);
        const qm::OverlayWindow& rd = qmtest::overlay();
        // Three places must agree: the menu mark, the stored setting and the pen that draws the
        // frame.
        if (qmtest::model().linePenWidth() != lineWidth || rd.frameShape.penWidth() != lineWidth)
            return QStringLiteral("Lines mark %1, linePenWidth %2, frame pen %3")
                .arg(lineWidth)
                .arg(qmtest::model().linePenWidth())
                .arg(rd.frameShape.penWidth());
        for (const qm::widgets::ShapeControl* c :
             {&rd.innerCircleShape, &rd.outerCircleShape, &rd.centralCircleShape})
            if (c->penWidth() != circleWidth)
                return QStringLiteral("Circles mark %1, a circle's pen %2")
                    .arg(circleWidth)
                    .arg(c->penWidth());

        // Repeated shrinking and rescaling must stop at zero. A size of 0 is allowed.
        for (const qm::widgets::ShapeControl* s : rd.shapesInPaintOrder())
            if (s->width() < 0 || s->height() < 0)
                return QStringLiteral("a shape is %1 by %2").arg(s->width()).arg(s->height());
        if (p_.rescalePane->rescaleSlider->value() < 0 ||
            p_.rescalePane->rescaleSlider->value() > 1000)
            return QStringLiteral("slider at %1").arg(p_.rescalePane->rescaleSlider->value());

        if (p_.reticleVisibleItem->checked() != rd.isVisible())
            return QStringLiteral("Reticle visible disagrees with the overlay");
        // Compares in both directions: red without the mark is as wrong as the mark without red.
        if (p_.nightVisionItem->checked() != (p_.windowColour() == qm::colours::red))
            return QStringLiteral("Night vision disagrees with the panel's colour");
        // No action may leave the panel hidden, neither a refused close nor a change of its window
        // settings.
        if (!p_.isVisible())
            return QStringLiteral("the panel is hidden");
        return {};
    }

    // The only source of chance in the sequence; seeded once and never reseeded.
    QRandomGenerator rng_;
    ControlPanel& p_;
    std::deque<QString> history_;
    // Counts the steps at which painting came to rest; settle() uses it to space out the
    // colour-key comparison.
    int checks_ = 0;
};

} // namespace

// Has a single test function, since the whole sequence shares one set of windows and one seed.
class RandomUse : public QObject {
    Q_OBJECT

private slots:
    void randomActions();
};

void RandomUse::randomActions() {
    bool ok = false;
    // ok is false when the variable is missing or not a number, so 0 remains usable as a seed.
    quint32 seed = qEnvironmentVariable("QM_RANDOM_SEED").toUInt(&ok);
    if (!ok)
        seed = QRandomGenerator::global()->generate();
    int count = qEnvironmentVariableIntValue("QM_RANDOM_ACTIONS", &ok);
    // A missing, unreadable, zero or negative count falls back to the default, so the run is never
    // empty.
    if (!ok || count <= 0)
        count = 3000;
    // Printed before anything happens, so the seed is known even if the run crashes or is stopped
    // by the timeout.
    qInfo("QM_RANDOM_SEED=%u QM_RANDOM_ACTIONS=%d", seed, count);

    // Owns the windows and is declared before the runner, so it is destroyed after it.
    qmtest::Windows w;
    ControlPanel* panel = w.panel.get();
    panel->activateWindow();
    // The keyboard focus that sliderFocus() checks needs an active window. A failure returns here,
    // before any hook is installed, so there is nothing to undo.
    QVERIFY(QTest::qWaitForWindowActive(panel));

    Runner runner(seed, *panel);
    // Answers in place of the colour dialog, which would otherwise wait for a user. It refers to
    // the local runner and so must be removed before this function returns.
    qm::widgets::ColourPicker::setChooseHook(
        [&runner](qm::Colour, const std::vector<qm::Colour>&) { return runner.nextColour_; });
    // Counts each question and refuses it, which keeps the panel open for the rest of the
    // sequence.
    qm::widgets::setConfirmHook([&runner](const QString&, const QString&) {
        ++runner.asked_;
        return qm::widgets::ConfirmAnswer::No;
    });
    // Messages from building the windows do not count; only those printed from here on can fail
    // the run.
    warnings().clear();
    previousHandler = qInstallMessageHandler(messageHandler);

    QElapsedTimer clock;
    clock.start();
    const QString fault = runner.run(count);
    // The handler and both hooks are put back before the result is looked at, because QFAIL
    // returns from the function at once and would skip anything after it.
    qInstallMessageHandler(previousHandler);
    qm::widgets::ColourPicker::setChooseHook({});
    qm::widgets::setConfirmHook({});
    if (!fault.isEmpty())
        QFAIL(qPrintable(QStringLiteral("%1\nseed %2 (rerun with QM_RANDOM_SEED=%2); last "
                                        "actions, oldest first:\n%3")
                             .arg(fault)
                             .arg(seed)
                             .arg(runner.history())));
    qInfo("%d actions in %.1f s", count, double(clock.elapsed()) / 1000.0);
}

// Written out instead of using a Qt Test macro, because the timeout has to be in the environment
// before the test starts. A value set by the user is left alone.
int main(int argc, char** argv) {
    // Qt Test stops a test function after five minutes; a long run is allowed 100 ms an action.
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT")) {
        // An unset variable reads as 0, so the default length is the minimum: 3000 * 100 + 60000 =
        // 360000 ms, six minutes. The fixed minute covers the start and the end.
        const int actions = std::max(3000, qEnvironmentVariableIntValue("QM_RANDOM_ACTIONS"));
        // Computed in 64 bits, since an int would overflow from about 21 million actions on.
        qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number(qint64(actions) * 100 + 60000));
    }
    QApplication app(argc, argv);
    QTEST_SET_MAIN_SOURCE_PATH
    RandomUse test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_random.moc"
