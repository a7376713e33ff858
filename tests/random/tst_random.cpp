// SPDX-License-Identifier: GPL-3.0-or-later
// Drives the real windows through a long random sequence of user actions (menu items and
// submenus, move and resize buttons, Change by and Speed items, slider moves and key steps,
// up-down arrows, colour choices, pen widths, hide and show, stay on top, night vision, the
// customise note, a refused close, timer ticks) and checks after every action what must hold
// whatever the user did before:
//  - exactly one Type radio item and one item of each pen-width group is checked, and the marks
//    agree with the settings and the shapes' pens;
//  - at most one design sub-item is checked, and it names the design in ReticleType;
//  - both central-circle items equal CentralCircle;
//  - no shape has a negative size, the slider stays within 0..1000;
//  - a move press takes one one-pixel step at once, the release stops the motion;
//  - a resize click changes the frame as the resize rules say;
//  - painting comes to rest, and the colour key is the scene's non-white pixels;
//  - Qt prints no warning.
// QM_RANDOM_SEED picks the sequence (a random seed otherwise) and QM_RANDOM_ACTIONS its length
// (3000 by default). A failure prints the seed and the last actions. Timer ticks depend on the
// machine's speed, so the same seed replays the same actions but not always the same ticks.

#include "widgets/ColorDialog.h"
#include "widgets/MessageBox.h"
#include "overlay/ReticleUnit.h"
#include "panel/ControlPanel.h"
#include "panel/Customise.h"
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
using qm::TControlPanelFm;
using qm::kit::MenuItem;

namespace {

// ---- Qt's messages: any warning fails the run at the next check.

QtMessageHandler previousHandler = nullptr;
QStringList& warnings() {
    static QStringList list;
    return list;
}

void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    // The offscreen platform has no native window functions; it says so, which is no fault.
    const bool harmless = text.startsWith(QLatin1String("This plugin does not support"));
    if (harmless)
        return;
    if (type == QtWarningMsg || type == QtCriticalMsg)
        warnings().append(text);
    if (previousHandler)
        previousHandler(type, context, text);
}

// ---- pointer input through the window, as a user's pointer reaches a control.

QWindow* windowOf(QWidget* w) {
    return w->window()->windowHandle();
}

QPoint windowPos(QWidget* w) {
    return windowOf(w)->mapFromGlobal(w->mapToGlobal(w->rect().center()));
}

void press(QWidget* w, Qt::MouseButton b) {
    QTest::mousePress(windowOf(w), b, {}, windowPos(w));
}

void release(QWidget* w, Qt::MouseButton b) {
    QTest::mouseRelease(windowOf(w), b, {}, windowPos(w));
}

void click(QWidget* w, Qt::MouseButton b = Qt::LeftButton) {
    QTest::mouseClick(windowOf(w), b, {}, windowPos(w));
}

struct FrameRect {
    int left, top, width, height;
    bool operator==(const FrameRect&) const = default;
};

FrameRect frame() {
    const qm::kit::ShapeControl& f = qmtest::overlay().Shape1;
    return {f.left(), f.top(), f.width(), f.height()};
}

QString describe(const FrameRect& f) {
    return QStringLiteral("%1,%2 %3x%4").arg(f.left).arg(f.top).arg(f.width).arg(f.height);
}

constexpr int kSteps[] = {1, 6, 10, 50};
constexpr int kIntervals[] = {500, 20, 1};

class Runner {
public:
    Runner(quint32 seed, TControlPanelFm& panel) : rng_(seed), p_(panel) {}

    // Runs `count` actions; returns an empty string or what went wrong.
    QString run(int count) {
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < count; ++i) {
            const QString fault = step();
            if (!fault.isEmpty())
                return QStringLiteral("action %1: %2").arg(i + 1).arg(fault);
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
        QStringList out;
        for (const QString& a : history_)
            out << QStringLiteral("  ") + a;
        return out.join(QLatin1Char('\n'));
    }

private:
    int pick(int n) { return int(rng_.bounded(n)); }
    bool chance(int percent) { return pick(100) < percent; }

    void note(const QString& action) {
        history_.push_back(action);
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
        int total = 0;
        for (const auto& a : kActions)
            total += a.first;
        int r = pick(total);
        for (const auto& a : kActions) {
            if (r < a.first) {
                QString fault = (this->*a.second)();
                if (fault.isEmpty())
                    fault = settle();
                if (fault.isEmpty())
                    fault = invariants();
                return fault;
            }
            r -= a.first;
        }
        return QStringLiteral("no action picked");
    }

    // ---- actions

    std::vector<MenuItem*> leaves() const {
        return {p_.miDefault,          p_.miSimpleWithCircle, p_.miDiagonalWithCircle,
                p_.miThirdsHorizontal, p_.miThirdsVertical,   p_.miThirdsBoth,
                p_.miGoldenLeft,       p_.miGoldenRight,      p_.miGoldenTop,
                p_.miGoldenBottom,     p_.miLine1Pixel,       p_.miLine2Pixels,
                p_.miLine3Pixels,      p_.miCircles1Pixel,    p_.miCircles2Pixels,
                p_.miCircles3Pixels};
    }

    std::vector<MenuItem*> submenus() const {
        return {p_.FileMenu,  p_.MenuItem3, p_.miSimpleCross, p_.miDiagonalCross,
                p_.MenuItem6, p_.MenuItem7, p_.MenuItem1,     p_.OptionsMenu,
                p_.MenuItem4, p_.MenuItem5, p_.MenuItem8};
    }

    QString menuItem() {
        const std::vector<MenuItem*> items = leaves();
        MenuItem* item = items[std::size_t(pick(int(items.size())))];
        note(QStringLiteral("choose \"%1\"").arg(item->caption()));
        item->action()->trigger();
        return {};
    }

    QString submenu() {
        const std::vector<MenuItem*> items = submenus();
        MenuItem* item = items[std::size_t(pick(int(items.size())))];
        note(QStringLiteral("open \"%1\"").arg(item->caption()));
        emit item->menu()->aboutToShow();
        return {};
    }

    QString move() {
        struct Button {
            qm::kit::SpeedButton* TControlPanelFm::*button;
            int dx, dy;
            const char* name;
        };
        static const Button kMove[] = {{&TControlPanelFm::SpeedButton1, 0, -1, "up"},
                                       {&TControlPanelFm::SpeedButton3, -1, 0, "left"},
                                       {&TControlPanelFm::SpeedButton2, 1, 0, "right"},
                                       {&TControlPanelFm::SpeedButton4, 0, 1, "down"}};
        static const Qt::MouseButton kMouse[] = {Qt::LeftButton, Qt::LeftButton, Qt::RightButton,
                                                 Qt::MiddleButton};
        const Button& b = kMove[pick(4)];
        const Qt::MouseButton mouse = kMouse[pick(4)];
        const int hold = chance(60) ? 0 : pick(40);
        // Released on a move button (any one) or elsewhere in the panel.
        const int where = pick(5);
        QWidget* releaseOn =
            where < 4 ? (p_.*kMove[where].button) : static_cast<QWidget*>(p_.Label1);
        note(QStringLiteral("move %1: press button %2, hold %3 ms, release on %4")
                 .arg(QLatin1String(b.name))
                 .arg(int(mouse))
                 .arg(hold)
                 .arg(where < 4 ? QLatin1String(kMove[where].name) : QLatin1String("Label1")));

        const int left = qmtest::overlay().Left(), top = qmtest::overlay().Top();
        press(p_.*b.button, mouse);
        // The step at once; QTest lets posted events run after the press, so a tick of a fast
        // timer may already have added more.
        const int moved =
            (qmtest::overlay().Left() - left) * b.dx + (qmtest::overlay().Top() - top) * b.dy;
        if (moved < 1 || (b.dx == 0 && qmtest::overlay().Left() != left) ||
            (b.dy == 0 && qmtest::overlay().Top() != top))
            return QStringLiteral("the press moved the overlay from %1,%2 to %3,%4")
                .arg(left)
                .arg(top)
                .arg(qmtest::overlay().Left())
                .arg(qmtest::overlay().Top());
        if (!qmtest::model().Timer1->isActive())
            return QStringLiteral("the motion timer is off while a move button is held");
        if (hold > 0)
            QTest::qWait(hold);
        // While held, every tick went the same way.
        const int dx = qmtest::overlay().Left() - left, dy = qmtest::overlay().Top() - top;
        if (dx * b.dy != 0 || dy * b.dx != 0 || dx * b.dx < 0 || dy * b.dy < 0)
            return QStringLiteral("held %1, the overlay went %2,%3")
                .arg(QLatin1String(b.name))
                .arg(dx)
                .arg(dy);
        release(releaseOn, mouse);
        // A left press holds the mouse for its button; any release on a move button stops.
        const bool stops = mouse == Qt::LeftButton || where < 4;
        if (stops && qmtest::model().Timer1->isActive())
            return QStringLiteral("the motion goes on after the release");
        return {};
    }

    QString resize() {
        struct Button {
            qm::kit::SpeedButton* TControlPanelFm::*button;
            bool height;
            int grow;
            const char* name;
        };
        static const Button kResize[] = {{&TControlPanelFm::SpeedButton5, true, 1, "height +"},
                                         {&TControlPanelFm::SpeedButton6, true, -1, "height -"},
                                         {&TControlPanelFm::SpeedButton7, false, -1, "width -"},
                                         {&TControlPanelFm::SpeedButton8, false, 1, "width +"}};
        if (chance(30)) {
            const int index = pick(4);
            note(QStringLiteral("Change by \"%1\"").arg(p_.rgChangeBy->items()[index]));
            click(p_.rgChangeBy->button(index));
            if (p_.rgChangeBy->itemIndex() != index)
                return QStringLiteral("the Change by item was not selected");
        }
        const Button& b = kResize[pick(4)];
        const int s = kSteps[p_.rgChangeBy->itemIndex()];
        note(QStringLiteral("resize %1 by %2").arg(QLatin1String(b.name)).arg(s));

        // What the resize rules make of the frame.
        const FrameRect before = frame();
        const bool toggle =
            s == 1 ? !qmtest::model().HalfPixelToggle() : qmtest::model().HalfPixelToggle();
        const int shift = (s == 1 && toggle) ? 1 : s / 2;
        FrameRect want = before;
        if (b.height) {
            want.height = std::max(0, before.height + b.grow * s);
            want.top = before.top - b.grow * shift;
        } else {
            want.width = std::max(0, before.width + b.grow * s);
            want.left = before.left - b.grow * shift;
        }
        const int slider = p_.TrackBar1->value();
        click(p_.*b.button);
        if (frame() != want)
            return QStringLiteral("the frame went from %1 to %2, not %3")
                .arg(describe(before), describe(frame()), describe(want));
        if (qmtest::model().HalfPixelToggle() != toggle)
            return QStringLiteral("HalfPixelToggle is %1").arg(qmtest::model().HalfPixelToggle());
        if (qmtest::model().BaseHeight() != want.height ||
            qmtest::model().BaseWidth() != want.width)
            return QStringLiteral("the base was not taken from the resized frame");
        const int wantSlider = b.height ? std::clamp(want.height, 0, 1000) : slider;
        if (p_.TrackBar1->value() != wantSlider)
            return QStringLiteral("slider %1, not %2").arg(p_.TrackBar1->value()).arg(wantSlider);
        return {};
    }

    QString speed() {
        const int index = pick(3);
        note(QStringLiteral("Speed \"%1\"").arg(p_.rgSpeed->items()[index]));
        click(p_.rgSpeed->button(index));
        if (qmtest::model().Timer1->interval() != kIntervals[index])
            return QStringLiteral("interval %1").arg(qmtest::model().Timer1->interval());
        return {};
    }

    QString slider() {
        // Ends, values around the screen's size and anywhere in between.
        static const int kFavourites[] = {0, 1, 2, 999, 1000, 383, 384, 767, 768};
        const int to = chance(30) ? kFavourites[pick(int(std::size(kFavourites)))] : pick(1001);
        note(QStringLiteral("slider to %1").arg(to));
        p_.TrackBar1->setValue(to);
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
        for (int i = 0; i < times; ++i)
            QTest::keyClick(p_.TrackBar1, key.first);
        return {};
    }

    QString upDown() {
        const bool next = chance(50);
        const int hold = chance(95) ? 0 : 300 + pick(150);
        note(QStringLiteral("up-down %1, hold %2 ms").arg(next ? "+" : "_").arg(hold));
        QWidget* arrow = next ? static_cast<QWidget*>(p_.UpDown1->nextArrow())
                              : static_cast<QWidget*>(p_.UpDown1->prevArrow());
        if (hold == 0) {
            click(arrow);
        } else {
            press(arrow, Qt::LeftButton);
            QTest::qWait(hold);
            release(arrow, Qt::LeftButton);
        }
        if (qmtest::current().panel->LastScalePosition != -1 &&
            qmtest::current().panel->LastScalePosition != p_.TrackBar1->value())
            return QStringLiteral("after an up-down click LastScalePosition is %1, slider %2")
                .arg(qmtest::current().panel->LastScalePosition)
                .arg(p_.TrackBar1->value());
        return {};
    }

    QString sliderFocus() {
        note(QStringLiteral("focus to the slider from Change by"));
        p_.rgChangeBy->button(p_.rgChangeBy->itemIndex())->setFocus(Qt::TabFocusReason);
        const bool had = p_.TrackBar1->hasFocus();
        p_.TrackBar1->setFocus(Qt::TabFocusReason);
        if (!had && p_.TrackBar1->hasFocus() &&
            (qmtest::model().BaseHeight() != frame().height ||
             qmtest::model().BaseWidth() != frame().width))
            return QStringLiteral("the slider took the focus but the base is %1x%2")
                .arg(qmtest::model().BaseWidth())
                .arg(qmtest::model().BaseHeight());
        return {};
    }

    QString colour() {
        // The dialog's custom colours, white and its near neighbours, anything; or cancel.
        static const qm::Colour kFavourites[] = {0x000000, 0x0000FF, 0xFFFFFF, 0xFEFFFF,
                                                 0xFFFFFE, 0xC0C0C0, 0x00FF00, 0x1FFFFFFF};
        std::optional<qm::Colour> choice;
        if (!chance(20))
            choice = chance(50) ? kFavourites[pick(int(std::size(kFavourites)))]
                                : qm::Colour(rng_.bounded(0x1000000u));
        nextColour_ = choice;
        note(choice ? QStringLiteral("colour 0x%1").arg(*choice, 6, 16, QLatin1Char('0'))
                    : QStringLiteral("colour dialog cancelled"));
        const qm::Colour old = qmtest::model().ReticleColour();
        p_.MenuItem2->action()->trigger();
        const qm::Colour want = choice ? *choice : old;
        if (qmtest::model().ReticleColour() != want || qmtest::overlay().Shape1.penColour() != want)
            return QStringLiteral("reticle colour 0x%1")
                .arg(qmtest::model().ReticleColour(), 0, 16);
        return {};
    }

    QString penWidth() {
        MenuItem* items[] = {p_.miLine1Pixel,    p_.miLine2Pixels,    p_.miLine3Pixels,
                             p_.miCircles1Pixel, p_.miCircles2Pixels, p_.miCircles3Pixels};
        MenuItem* item = items[pick(6)];
        note(QStringLiteral("pen width \"%1\" (%2)")
                 .arg(item->caption(), item->groupIndex() == 1 ? "lines" : "circles"));
        emit(item->groupIndex() == 1 ? p_.MenuItem5 : p_.MenuItem8)->menu()->aboutToShow();
        item->action()->trigger();
        return {};
    }

    QString visible() {
        note(QStringLiteral("Reticle visible"));
        p_.miReticleVisible->action()->trigger();
        if (p_.miReticleVisible->checked() != qmtest::overlay().isVisible())
            return QStringLiteral("Reticle visible %1, overlay visible %2")
                .arg(p_.miReticleVisible->checked())
                .arg(qmtest::overlay().isVisible());
        if (qmtest::overlay().isVisible() &&
            (qmtest::overlay().Left() != 0 || qmtest::overlay().Top() != 0))
            return QStringLiteral("shown again at %1,%2, not at 0,0")
                .arg(qmtest::overlay().Left())
                .arg(qmtest::overlay().Top());
        return {};
    }

    QString stayOnTop() {
        note(QStringLiteral("Stay on top"));
        p_.miStayOnTop->action()->trigger();
        return {};
    }

    QString nightVision() {
        note(QStringLiteral("Night vision"));
        const QPoint at = p_.pos();
        p_.miNightVision->action()->trigger();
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
        QTimer::singleShot(0, qmtest::current().note, &QDialog::reject);
        p_.MenuItem9->action()->trigger();
        if (qmtest::current().note->isVisible())
            return QStringLiteral("the note stayed open");
        return {};
    }

    QString refusedClose() {
        const bool menu = chance(50);
        note(menu ? QStringLiteral("File > Exit, answer No")
                  : QStringLiteral("close box, answer No"));
        asked_ = 0;
        if (menu)
            p_.ExitMenuItem->action()->trigger();
        else
            p_.close();
        if (asked_ != 1)
            return QStringLiteral("the close question was asked %1 times").arg(asked_);
        if (!p_.isVisible())
            return QStringLiteral("the panel closed although the answer was No");
        return {};
    }

    QString ticks() {
        const int ms = 1 + pick(chance(80) ? 10 : 60);
        note(QStringLiteral("wait %1 ms").arg(ms));
        QTest::qWait(ms);
        return {};
    }

    // ---- checks

    // Lets every posted event and paint run, then checks that no more painting is asked for.
    QString settle() {
        int last = -1;
        for (int round = 0; round < 20; ++round) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            if (qmtest::overlay().paintCount() == last)
                break;
            last = qmtest::overlay().paintCount();
        }
        const int rested = qmtest::overlay().paintCount();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        if (qmtest::overlay().paintCount() != rested)
            return QStringLiteral("painting does not come to rest (%1 -> %2)")
                .arg(rested)
                .arg(qmtest::overlay().paintCount());
        ++checks_;
        // The colour key, now and then: the full-screen comparison is the slow part of a step.
        if (checks_ % 50 == 0 && qmtest::overlay().isVisible()) {
            qmtest::overlay().renderIfStale();
            const QImage& scene = qmtest::overlay().scene();
            if (scene.width() < qmtest::overlay().Width() ||
                scene.height() < qmtest::overlay().Height())
                return QStringLiteral("the scene is smaller than the overlay");
            if (qmtest::overlay().colourKey().mask() != qm::kit::ColourKey::maskOf(scene))
                return QStringLiteral("the colour key is not the scene's non-white pixels");
        }
        return {};
    }

    QString invariants() {
        if (!warnings().isEmpty())
            return QStringLiteral("Qt warned: ") + warnings().join(QStringLiteral(" | "));

        const auto count = [](std::initializer_list<MenuItem*> items) {
            int n = 0;
            for (MenuItem* i : items)
                n += i->checked() ? 1 : 0;
            return n;
        };
        if (count({p_.miDefault, p_.miSimpleCross, p_.miDiagonalCross, p_.MenuItem6,
                   p_.MenuItem7}) != 1)
            return QStringLiteral("not exactly one Type item is checked");

        struct Sub {
            MenuItem* item;
            const char* design;
        };
        const Sub subs[] = {{p_.miThirdsHorizontal, "ThirdsHorizontal"},
                            {p_.miThirdsVertical, "ThirdsVertical"},
                            {p_.miThirdsBoth, "ThirdsBoth"},
                            {p_.miGoldenLeft, "GoldenMeanLeft"},
                            {p_.miGoldenRight, "GoldenMeanRight"},
                            {p_.miGoldenTop, "GoldenMeanTop"},
                            {p_.miGoldenBottom, "GoldenMeanBottom"}};
        int subsChecked = 0;
        for (const Sub& s : subs) {
            if (!s.item->checked())
                continue;
            ++subsChecked;
            if (qmtest::model().ReticleType() != s.design)
                return QStringLiteral("\"%1\" is checked but the design is %2")
                    .arg(s.item->caption(), QString::fromStdString(qmtest::model().ReticleType()));
        }
        if (subsChecked > 1)
            return QStringLiteral("%1 design sub-items are checked").arg(subsChecked);
        if (p_.miSimpleWithCircle->checked() != qmtest::model().CentralCircle() ||
            p_.miDiagonalWithCircle->checked() != qmtest::model().CentralCircle())
            return QStringLiteral("the central-circle items differ from CentralCircle");

        // Pen widths: one mark per group, and it is what the pens use.
        const MenuItem* lines[] = {p_.miLine1Pixel, p_.miLine2Pixels, p_.miLine3Pixels};
        const MenuItem* circles[] = {p_.miCircles1Pixel, p_.miCircles2Pixels, p_.miCircles3Pixels};
        int lineWidth = 0, circleWidth = 0, nLines = 0, nCircles = 0;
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
        if (nLines != 1 || nCircles != 1)
            return QStringLiteral("%1 Lines and %2 Circles items are checked")
                .arg(nLines)
                .arg(nCircles);
        const qm::TReticleDisplay& rd = qmtest::overlay();
        if (qmtest::model().LineWidth() != lineWidth || rd.Shape1.penWidth() != lineWidth)
            return QStringLiteral("Lines mark %1, LineWidth %2, frame pen %3")
                .arg(lineWidth)
                .arg(qmtest::model().LineWidth())
                .arg(rd.Shape1.penWidth());
        for (const qm::kit::ShapeControl* c : {&rd.shpInner, &rd.shpOuter, &rd.shpCentre})
            if (c->penWidth() != circleWidth)
                return QStringLiteral("Circles mark %1, a circle's pen %2")
                    .arg(circleWidth)
                    .arg(c->penWidth());

        for (const qm::kit::ShapeControl* s : rd.shapesInPaintOrder())
            if (s->width() < 0 || s->height() < 0)
                return QStringLiteral("a shape is %1 by %2").arg(s->width()).arg(s->height());
        if (p_.TrackBar1->value() < 0 || p_.TrackBar1->value() > 1000)
            return QStringLiteral("slider at %1").arg(p_.TrackBar1->value());

        if (p_.miReticleVisible->checked() != rd.isVisible())
            return QStringLiteral("Reticle visible disagrees with the overlay");
        if (p_.miNightVision->checked() != (p_.color() == qm::clRed))
            return QStringLiteral("Night vision disagrees with the panel's colour");
        if (!p_.isVisible())
            return QStringLiteral("the panel is hidden");
        return {};
    }

    QRandomGenerator rng_;
    TControlPanelFm& p_;
    std::deque<QString> history_;
    int checks_ = 0;
};

} // namespace

class RandomUse : public QObject {
    Q_OBJECT

private slots:
    void randomActions();
};

void RandomUse::randomActions() {
    bool ok = false;
    quint32 seed = qEnvironmentVariable("QM_RANDOM_SEED").toUInt(&ok);
    if (!ok)
        seed = QRandomGenerator::global()->generate();
    int count = qEnvironmentVariableIntValue("QM_RANDOM_ACTIONS", &ok);
    if (!ok || count <= 0)
        count = 3000;
    qInfo("QM_RANDOM_SEED=%u QM_RANDOM_ACTIONS=%d", seed, count);

    qmtest::Windows w;
    TControlPanelFm* panel = w.panel.get();
    panel->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(panel));

    Runner runner(seed, *panel);
    qm::kit::ColorDialog::setExecuteHook(
        [&runner](qm::Colour, const std::vector<qm::Colour>&) { return runner.nextColour_; });
    qm::kit::setConfirmHook([&runner](const QString&, const QString&) {
        ++runner.asked_;
        return qm::kit::MsgAnswer::No;
    });
    warnings().clear();
    previousHandler = qInstallMessageHandler(messageHandler);

    QElapsedTimer clock;
    clock.start();
    const QString fault = runner.run(count);
    qInstallMessageHandler(previousHandler);
    qm::kit::ColorDialog::setExecuteHook({});
    qm::kit::setConfirmHook({});
    if (!fault.isEmpty())
        QFAIL(qPrintable(QStringLiteral("%1\nseed %2 (rerun with QM_RANDOM_SEED=%2); last "
                                        "actions, oldest first:\n%3")
                             .arg(fault)
                             .arg(seed)
                             .arg(runner.history())));
    qInfo("%d actions in %.1f s", count, double(clock.elapsed()) / 1000.0);
}

int main(int argc, char** argv) {
    // Qt Test stops a test function after five minutes; a long run is allowed 100 ms an action.
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT")) {
        const int actions = std::max(3000, qEnvironmentVariableIntValue("QM_RANDOM_ACTIONS"));
        qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number(qint64(actions) * 100 + 60000));
    }
    QApplication app(argc, argv);
    QTEST_SET_MAIN_SOURCE_PATH
    RandomUse test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_random.moc"
