// SPDX-License-Identifier: GPL-3.0-or-later
// The Colour and Options menus on a 1920 x 1080 screen: what each handler leaves in the overlay's
// shapes, the settings and the panel. The colour dialog is answered through its hook (and once
// for real, without a user, to see what it shows and that it leaves no file behind); the menu
// items are chosen as the menu bar would choose them, so the menu rules take part.

#include "PanelFixture.h"

#include "widgets/Colours.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <optional>
#include <vector>

using qm::Colour;
using qm::ControlPanel;
using qm::OverlayWindow;
using qm::widgets::ColourPicker;
using qm::widgets::ShapeControl;
using qmtest::menuAction;
using qmtest::Windows;

namespace {

// The custom-colour slots the dialog must show: the first sixteen entries of the panel's list.
const Colour kSlots[16] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                           0x808000, 0x808080, 0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF,
                           0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

// Chooses the item at path ("Options/Pen width/Lines/3 pixels") as a click on it does.
void choose(ControlPanel& p, const QString& path) {
    QAction* a = menuAction(p.menuBar(), path.split(QLatin1Char('/')));
    QVERIFY2(a, qPrintable(path));
    a->trigger();
}

// Lets every pending render of the overlay happen, so a later render means a new request.
void settleOverlay() {
    for (int i = 0; i < 5; ++i) {
        const int before = qmtest::overlay().paintCount();
        qmtest::overlay().renderIfStale();
        if (qmtest::overlay().paintCount() == before)
            return;
    }
}

// Whether the overlay has been asked to repaint since it last settled.
bool repaintRequested() {
    const int before = qmtest::overlay().paintCount();
    qmtest::overlay().renderIfStale();
    return qmtest::overlay().paintCount() != before;
}

// The pens of the six shapes, in the overlay's paint order: frameShape, outerCircleShape,
// centralCircleShape, hatchShape, innerCircleShape, blankCentreShape.
struct Pens {
    Colour colour[6];
    int width[6];
};

Pens pens() {
    Pens out{};
    const auto s = qmtest::overlay().shapesInPaintOrder();
    for (std::size_t i = 0; i < s.size(); ++i) {
        out.colour[i] = s[i]->penColour();
        out.width[i] = s[i]->penWidth();
    }
    return out;
}

// Answers the colour dialog: records what it was opened with and gives `answer` back.
struct DialogScript {
    std::vector<Colour> preselected;
    std::vector<std::vector<Colour>> palettes;
    std::optional<Colour> answer;
    DialogScript() {
        ColourPicker::setChooseHook([this](Colour current, const std::vector<Colour>& palette) {
            preselected.push_back(current);
            palettes.push_back(palette);
            return answer;
        });
    }
    ~DialogScript() { ColourPicker::setChooseHook({}); }
};

// The overlay as the program creates it, noting the state of the colour steps each time a shape
// asks for a repaint: that shows in which order the handler changed them.
class RecordingOverlay : public OverlayWindow {
public:
    explicit RecordingOverlay(qm::ReticleModel& m) : OverlayWindow(m) {}
    struct Snapshot {
        Colour frame, hatch, setting, outer, inner;
    };
    std::vector<Snapshot> snapshots;
    bool recording = false;
    void shapeAreaChanged(const QRect& area) override {
        if (recording)
            snapshots.push_back({frameShape.penColour(), hatchShape.penColour(),
                                 qmtest::model().reticleColour(), outerCircleShape.penColour(),
                                 innerCircleShape.penColour()});
        OverlayWindow::shapeAreaChanged(area);
    }
};

// Activates the overlay and then w, as a user's click on each would.
void reactivate(QWidget& w) {
    qmtest::overlay().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&qmtest::overlay()));
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

// Red as the style draws a red background: Fusion darkens a group box's inside a shade.
bool looksRed(const QColor& c) {
    return c.red() >= 240 && c.green() <= 16 && c.blue() <= 16;
}

} // namespace

class Appearance : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void colourPreselectsBlackThenLastAccepted();
    void colourGoesToTheShapesInOrder();
    void colourCancelChangesNothing_data();
    void colourCancelChangesNothing();
    void colourReachesTheCentralCircleAtItsNextPaint();
    void realDialogShowsPreselectionAndSlots_data();
    void realDialogShowsPreselectionAndSlots();

    void linePens_data();
    void linePens();
    void circlePens_data();
    void circlePens();
    void circlePenWithoutCirclesShowsLater();

    void reticleVisibleUndoesTheMove();
    void reticleHiddenStillFollowsResize();

    void stayOnTopInPlace();

    void nightVisionLooks_data();
    void nightVisionLooks();
    void nightVisionFocusAndBase_data();
    void nightVisionFocusAndBase();
    void nightVisionWithThePointerKeepsTheBase();
    void nightVisionKeepsThePanelWhereItWas();
    void optionsAreIndependent();

private:
    QTemporaryDir config_;
};

void Appearance::initTestCase() {
    // The program keeps nothing between runs; a stray settings file would show up here.
    QVERIFY(config_.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_.path()));
    qputenv("HOME", QFile::encodeName(config_.path()));
}

// ---- Colour > Select

void Appearance::colourPreselectsBlackThenLastAccepted() {
    Windows w;
    DialogScript dialog;
    QCOMPARE(qmtest::model().reticleColour(),
             qm::colours::red); // the reticle is red, yet black comes first
    dialog.answer = 0x00FF8040;
    choose(*w.panel, "Colour/Select");
    dialog.answer = std::nullopt; // cancelled: the last accepted colour stays preselected
    choose(*w.panel, "Colour/Select");
    dialog.answer = 0x00123456;
    choose(*w.panel, "Colour/Select");
    choose(*w.panel, "Colour/Select");

    const std::vector<Colour> expected{qm::colours::black, 0x00FF8040, 0x00FF8040, 0x00123456};
    QCOMPARE(dialog.preselected, expected);
    for (const std::vector<Colour>& palette : dialog.palettes)
        QCOMPARE(palette, std::vector<Colour>(std::begin(kSlots), std::end(kSlots)));
}

void Appearance::colourGoesToTheShapesInOrder() {
    auto model = std::make_unique<qm::ReticleModel>(qm::OverlayWindow::screenDeviceSize());
    auto overlay = std::make_unique<RecordingOverlay>(*model);
    auto panel = std::make_unique<ControlPanel>(*model);
    qmtest::current() = {model.get(), overlay.get(), panel.get()};
    DialogScript dialog;
    // Every shape the handler colours is shown, so each reports its change.
    for (ShapeControl* s :
         {&overlay->hatchShape, &overlay->outerCircleShape, &overlay->innerCircleShape})
        s->show();
    const Pens before = pens();
    const Colour c = 0x00A0B0C0;
    dialog.answer = c;
    overlay->recording = true;
    choose(*panel, "Colour/Select");
    overlay->recording = false;

    const Colour red = qm::colours::red, black = qm::colours::black;
    using S = RecordingOverlay::Snapshot;
    // Frame first, then the hatch, then the setting, then outer and inner circle.
    const std::vector<S> expected{
        {c, black, red, red, red}, {c, c, red, red, red}, {c, c, c, c, red}, {c, c, c, c, c}};
    QCOMPARE(overlay->snapshots.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const S& got = overlay->snapshots[i];
        const S& want = expected[i];
        QCOMPARE(got.frame, want.frame);
        QCOMPARE(got.hatch, want.hatch);
        QCOMPARE(got.setting, want.setting);
        QCOMPARE(got.outer, want.outer);
        QCOMPARE(got.inner, want.inner);
    }
    // The blank centre and the central circle keep their pens; no width changes.
    const Pens after = pens();
    QCOMPARE(after.colour[5], before.colour[5]);
    QCOMPARE(after.colour[5], qm::colours::seeThrough);
    QCOMPARE(after.colour[2], before.colour[2]);
    for (int i = 0; i < 6; ++i)
        QCOMPARE(after.width[i], before.width[i]);
    panel.reset();
    overlay.reset();
    model.reset();
    qmtest::current() = {};
}

void Appearance::colourCancelChangesNothing_data() {
    QTest::addColumn<QStringList>("before"); // menu items chosen (and colours accepted) first
    QTest::newRow("fresh") << QStringList{};
    QTest::newRow("after an accepted colour") << QStringList{"colour 0x00336699"};
    QTest::newRow("golden mean, thick pens")
        << QStringList{"Options/Pen width/Lines/3 pixels", "Options/Pen width/Circles/2 pixels",
                       "colour 0x0000FF00", "Type/Golden mean/Square at top"};
}

void Appearance::colourCancelChangesNothing() {
    QFETCH(QStringList, before);
    Windows w;
    DialogScript dialog;
    for (const QString& step : before) {
        if (step.startsWith(QLatin1String("colour "))) {
            dialog.answer = Colour(step.mid(7).toUInt(nullptr, 16));
            choose(*w.panel, "Colour/Select");
        } else {
            QAction* a = menuAction(w.panel->menuBar(), step.split('/'));
            QVERIFY(a);
            if (a->menu())
                emit a->menu()->aboutToShow();
            else
                a->trigger();
        }
    }
    settleOverlay();
    const Pens was = pens();
    const Colour colourWas = qmtest::model().reticleColour();
    const int lineWidthWas = qmtest::model().linePenWidth();
    const Colour preselect = w.panel->colourPicker->colour;

    dialog.answer = std::nullopt;
    choose(*w.panel, "Colour/Select");

    const Pens now = pens();
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(now.colour[i], was.colour[i]);
        QCOMPARE(now.width[i], was.width[i]);
    }
    QCOMPARE(qmtest::model().reticleColour(), colourWas);
    QCOMPARE(qmtest::model().linePenWidth(), lineWidthWas);
    QCOMPARE(w.panel->colourPicker->colour, preselect);
    QVERIFY(!repaintRequested());
}

void Appearance::colourReachesTheCentralCircleAtItsNextPaint() {
    Windows w;
    DialogScript dialog;
    emit menuAction(w.panel->menuBar(), {"Type", "Quarters"})->menu()->aboutToShow();
    choose(*w.panel, "Type/Quarters/With central circle");
    settleOverlay();
    QVERIFY(qmtest::overlay().centralCircleShape.isVisible());
    QCOMPARE(qmtest::overlay().centralCircleShape.penColour(), qm::colours::red);

    dialog.answer = 0x00808000;
    choose(*w.panel, "Colour/Select");
    // Not by the handler: the painter gives the circle the reticle colour when it draws it.
    QCOMPARE(qmtest::overlay().centralCircleShape.penColour(), qm::colours::red);
    qmtest::overlay().invalidate();
    settleOverlay();
    QCOMPARE(qmtest::overlay().centralCircleShape.penColour(), Colour(0x00808000));
    // And the scene shows it: the painted lines take the new colour too.
    const QImage& scene = qmtest::overlay().scene();
    const QRect f = qmtest::overlay().frameShape.bounds();
    const QRgb teal = qRgb(0x00, 0x80, 0x80);
    QCOMPARE(scene.pixel(f.center().x(), f.top() + 10), teal); // the vertical line
}

void Appearance::realDialogShowsPreselectionAndSlots_data() {
    QTest::addColumn<bool>("accept");
    QTest::newRow("accept") << true;
    QTest::newRow("cancel") << false;
}

void Appearance::realDialogShowsPreselectionAndSlots() {
    QFETCH(bool, accept);
    Windows w;
    ColourPicker& d = *w.panel->colourPicker;
    const QColor picked(0x12, 0x34, 0x56);

    QColor shownColour;
    std::vector<QColor> shownSlots;
    bool customPartShown = false;
    bool answered = false;
    // Answers from inside the dialog's own loop, as a user would.
    QTimer answerer;
    answerer.setInterval(10);
    connect(&answerer, &QTimer::timeout, this, [&] {
        auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        if (!dialog || answered)
            return;
        answered = true;
        shownColour = dialog->currentColor();
        for (int i = 0; i < QColorDialog::customCount(); ++i)
            shownSlots.push_back(QColorDialog::customColor(i));
        // The part for defining custom colours is there: its "Add to Custom Colors" button.
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            customPartShown |= b->isVisible() && b->text().contains(QLatin1String("Custom"));
        if (accept) {
            dialog->setCurrentColor(picked);
            dialog->accept();
        } else {
            dialog->reject();
        }
    });
    answerer.start();
    const bool accepted = d.choose();
    answerer.stop();

    QVERIFY(answered);
    QCOMPARE(accepted, accept);
    QCOMPARE(shownColour, QColor(Qt::black));
    QCOMPARE(shownSlots.size(), std::size_t(16));
    for (int i = 0; i < 16; ++i)
        QCOMPARE(shownSlots[std::size_t(i)], qm::widgets::toQColor(kSlots[i]));
    QVERIFY(customPartShown);
    QCOMPARE(d.colour, accept ? qm::widgets::fromQColor(picked) : qm::colours::black);
    // Nothing was written for a later run.
    QCOMPARE(QDir(config_.path())
                 .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                 .join(' '),
             QString());
}

// ---- Pen widths

void Appearance::linePens_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("from"); // the item chosen before
    QTest::newRow("1 pixel") << "1 pixel" << 1 << "";
    QTest::newRow("2 pixels, already") << "2 pixels" << 2 << "";
    QTest::newRow("3 pixels") << "3 pixels" << 3 << "";
    QTest::newRow("2 pixels after 3") << "2 pixels" << 2 << "3 pixels";
    QTest::newRow("1 pixel after 3") << "1 pixel" << 1 << "3 pixels";
}

void Appearance::linePens() {
    QFETCH(QString, item);
    QFETCH(int, n);
    QFETCH(QString, from);
    Windows w;
    const QString lines = QStringLiteral("Options/Pen width/Lines/");
    if (!from.isEmpty())
        choose(*w.panel, lines + from);
    settleOverlay();
    const Pens was = pens();

    choose(*w.panel, lines + item);

    const Pens now = pens();
    QCOMPARE(now.width[0], n); // the frame
    QCOMPARE(qmtest::model().linePenWidth(), n);
    for (int i = 1; i < 6; ++i)
        QCOMPARE(now.width[i], was.width[i]);
    for (int i = 0; i < 6; ++i)
        QCOMPARE(now.colour[i], was.colour[i]);
    // Asked to repaint even when the frame's pen did not change: the lines follow linePenWidth.
    QVERIFY(repaintRequested());
    // The radio group shows the choice.
    for (const char* other : {"1 pixel", "2 pixels", "3 pixels"})
        QCOMPARE(menuAction(w.panel->menuBar(), (lines + other).split('/'))->isChecked(),
                 item == QLatin1String(other));
    // The painted lines are n pixels wide: count the red columns of the Default design's
    // vertical centre line away from the circles.
    const QImage& scene = qmtest::overlay().scene();
    const QRect f = qmtest::overlay().frameShape.bounds();
    const int y = f.top() + 5;
    int red = 0;
    for (int x = f.left() + f.width() / 2 - 8; x <= f.left() + f.width() / 2 + 8; ++x)
        red += scene.pixel(x, y) == qRgb(255, 0, 0);
    QCOMPARE(red, n);
}

void Appearance::circlePens_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("n");
    QTest::newRow("1 pixel") << "1 pixel" << 1;
    QTest::newRow("2 pixels") << "2 pixels" << 2;
    QTest::newRow("3 pixels") << "3 pixels" << 3;
}

void Appearance::circlePens() {
    QFETCH(QString, item);
    QFETCH(int, n);
    Windows w;
    settleOverlay();
    const Pens was = pens();
    const int lineWidth = qmtest::model().linePenWidth();

    choose(*w.panel, "Options/Pen width/Circles/" + item);

    const Pens now = pens();
    OverlayWindow& rd = qmtest::overlay();
    QCOMPARE(rd.innerCircleShape.penWidth(), n);
    QCOMPARE(rd.outerCircleShape.penWidth(), n);
    QCOMPARE(rd.centralCircleShape.penWidth(), n);
    QCOMPARE(rd.frameShape.penWidth(), was.width[0]);
    QCOMPARE(rd.hatchShape.penWidth(), was.width[3]);
    QCOMPARE(rd.blankCentreShape.penWidth(), was.width[5]);
    QCOMPARE(qmtest::model().linePenWidth(), lineWidth);
    for (int i = 0; i < 6; ++i)
        QCOMPARE(now.colour[i], was.colour[i]);
    // The Default design shows both circles: they redraw themselves when their pen changed.
    QCOMPARE(repaintRequested(), n != was.width[4]);
    // The outer circle's ring is n pixels thick at its top, just beside the vertical line.
    const QImage& scene = rd.scene();
    const QRect o = rd.outerCircleShape.bounds();
    int red = 0;
    for (int y = o.top(); y < o.top() + 6; ++y)
        red += scene.pixel(o.center().x() + 6, y) == qRgb(255, 0, 0);
    QCOMPARE(red, n);
}

void Appearance::circlePenWithoutCirclesShowsLater() {
    Windows w;
    choose(*w.panel, "Type/Thirds/Both");
    settleOverlay();
    QVERIFY(!qmtest::overlay().outerCircleShape.isVisible());
    const QImage before = qmtest::overlay().scene().copy();

    choose(*w.panel, "Options/Pen width/Circles/3 pixels");
    // Nothing visible changed, so nothing is repainted.
    QVERIFY(!repaintRequested());
    QCOMPARE(qmtest::overlay().scene(), before);

    choose(*w.panel, "Type/Default");
    settleOverlay();
    QCOMPARE(qmtest::overlay().outerCircleShape.penWidth(), 3);
    QCOMPARE(qmtest::overlay().innerCircleShape.penWidth(), 3);
}

// ---- Reticle visible

void Appearance::reticleVisibleUndoesTheMove() {
    Windows w;
    OverlayWindow& rd = qmtest::overlay();
    choose(*w.panel, "Type/Golden mean/Square at left");
    // Moved with the move buttons: each tick moves the whole window.
    qm::ReticleModel& m = qmtest::model();
    m.setMoveStep(qm::moves::right);
    for (int i = 0; i < 7; ++i)
        m.step();
    m.setMoveStep(qm::moves::down);
    for (int i = 0; i < 4; ++i)
        m.step();
    m.setMoveStep(qm::moves::none);
    QCOMPARE(QPoint(rd.left(), rd.top()), QPoint(7, 4));
    settleOverlay();
    const QRect frame = rd.frameShape.bounds();
    const QImage mask = rd.colourKey().mask().copy();
    QAction* item = menuAction(w.panel->menuBar(), {"Options", "Reticle visible"});

    choose(*w.panel, "Options/Reticle visible");
    QVERIFY(!rd.isVisible());
    QVERIFY(!item->isChecked());

    choose(*w.panel, "Options/Reticle visible");
    QVERIFY(rd.isVisible());
    QVERIFY(item->isChecked());
    QCOMPARE(QPoint(rd.left(), rd.top()), QPoint(0, 0));
    QCOMPARE(rd.pos(), QPoint(0, 0));
    QCOMPARE(rd.frameShape.bounds(), frame);
    QCOMPARE(std::string(qm::designs::keyOf(qmtest::model().design())),
             std::string("GoldenMeanLeft"));
    QVERIFY(rd.hatchShape.isVisible());
    // The colour key is the same: white still see-through, the design still solid.
    settleOverlay();
    QCOMPARE(rd.colourKey().mask(), mask);
    QCOMPARE(rd.colourKey().mask(), qm::ColourKey::maskOf(rd.scene()));
}

void Appearance::reticleHiddenStillFollowsResize() {
    Windows w;
    OverlayWindow& rd = qmtest::overlay();
    choose(*w.panel, "Options/Reticle visible");
    QVERIFY(!rd.isVisible());
    // The resize buttons work on the hidden overlay.
    const QRect before = rd.frameShape.bounds();
    w.panel->resizePane->widerButton->click(); // width larger by 6
    QCOMPARE(rd.frameShape.width(), before.width() + 6);
    choose(*w.panel, "Options/Reticle visible");
    settleOverlay();
    QCOMPARE(rd.frameShape.width(), before.width() + 6);
    // The shown scene has the frame's right edge where the new width puts it.
    const QRect f = rd.frameShape.bounds();
    QCOMPARE(rd.scene().pixel(f.right(), f.center().y()), qRgb(255, 0, 0));
    QCOMPARE(rd.colourKey().mask(), qm::ColourKey::maskOf(rd.scene()));
}

// ---- Stay on top

void Appearance::stayOnTopInPlace() {
    Windows w;
    OverlayWindow& rd = qmtest::overlay();
    settleOverlay();
    QWidget* windows[] = {&rd, w.panel.get()};
    struct Before {
        QWindow* handle;
        WId id;
        QRect geometry;
        bool visible;
    };
    std::vector<Before> before;
    for (QWidget* x : windows)
        before.push_back({x->windowHandle(), x->winId(), x->geometry(), x->isVisible()});
    const QImage mask = rd.colourKey().mask().copy();
    QAction* item = menuAction(w.panel->menuBar(), {"Options", "Stay on top"});
    QVERIFY(!item->isChecked());

    for (bool on : {true, false, true}) {
        choose(*w.panel, "Options/Stay on top");
        QCOMPARE(item->isChecked(), on);
        for (std::size_t i = 0; i < 2; ++i) {
            QWidget* x = windows[i];
            QCOMPARE(x->windowFlags().testFlag(Qt::WindowStaysOnTopHint), on);
            QCOMPARE(x->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint), on);
            // In place: the same native window, where it was, as visible as it was.
            QCOMPARE(x->windowHandle(), before[i].handle);
            QCOMPARE(x->winId(), before[i].id);
            QCOMPARE(x->geometry(), before[i].geometry);
            QCOMPARE(x->isVisible(), before[i].visible);
        }
        // The overlay is still a borderless window that bypasses the window manager.
        QVERIFY(rd.windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(rd.windowFlags().testFlag(Qt::X11BypassWindowManagerHint));
        settleOverlay();
        QCOMPARE(rd.colourKey().mask(), mask);
    }
    // The customise note is not touched.
    QVERIFY(!w.note->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

// ---- Night vision

void Appearance::nightVisionLooks_data() {
    QTest::addColumn<int>("toggles");
    QTest::newRow("on") << 1;
    QTest::newRow("on, off") << 2;
    QTest::newRow("on, off, on") << 3;
}

void Appearance::nightVisionLooks() {
    QFETCH(int, toggles);
    Windows w;
    ControlPanel& p = *w.panel;
    const QImage day = p.grab().toImage();
    for (int i = 0; i < toggles; ++i)
        choose(p, "Options/Night vision");
    const bool night = toggles % 2 == 1;
    QCOMPARE(menuAction(p.menuBar(), {"Options", "Night vision"})->isChecked(), night);

    QCOMPARE(p.windowColour(), night ? qm::colours::red : qm::colours::windowDefault);
    for (qm::widgets::PictureButton* b :
         {p.movePane->moveUpButton, p.movePane->moveRightButton, p.movePane->moveLeftButton,
          p.movePane->moveDownButton, p.resizePane->tallerButton, p.resizePane->shorterButton,
          p.resizePane->narrowerButton, p.resizePane->widerButton})
        QCOMPARE(b->color(), night ? qm::colours::red : qm::colours::buttonFace);

    // What the user sees: the window, the panels, the radio groups, the labels and the button
    // faces red, or exactly the day look again.
    struct Spot {
        QWidget* widget;
        QPoint at;
    };
    const Spot spots[] = {
        {p.client(), {3, 3}},                        // the window between the panels
        {p.movePane, {60, 138}},                     // inside the move panel
        {p.rescalePane, {10, 150}},                  // inside the rescale panel
        {p.movePane->speedChoice, {75, 40}},         // inside the Speed group
        {p.resizePane->resizeStepChoice, {78, 100}}, // inside the Change by group
        {p.resizePane->heightLabel,
         {p.resizePane->heightLabel->width() - 1, 1}}, // behind the label "Height"
        {p.movePane->moveUpButton, {1, 1}},    // a move button's face, in a corner of its picture
        {p.resizePane->widerButton, {26, 26}}, // a resize button's face
    };
    const QImage now = p.grab().toImage();
    if (qEnvironmentVariableIsSet("QM_SAVE_GRAB"))
        now.save(qEnvironmentVariable("QM_SAVE_GRAB"));
    for (const Spot& s : spots) {
        const QPoint at = s.widget->mapTo(&p, s.at);
        const QColor got = now.pixelColor(at);
        if (night)
            QVERIFY2(looksRed(got), qPrintable(QStringLiteral("%1 at %2,%3 is %4")
                                                   .arg(s.widget->objectName())
                                                   .arg(at.x())
                                                   .arg(at.y())
                                                   .arg(got.name())));
        else
            QCOMPARE(got, day.pixelColor(at));
    }
    if (!night)
        QCOMPARE(now, day);
}

void Appearance::nightVisionFocusAndBase_data() {
    QTest::addColumn<QString>("focusBefore"); // "speedChoice", "slider" or "" (panel not active)
    QTest::addColumn<bool>("baseTaken");
    QTest::newRow("focus on the Speed group") << "speedChoice" << true;
    QTest::newRow("slider had the focus") << "slider" << false;
    QTest::newRow("panel not the active window") << "" << true;
}

void Appearance::nightVisionFocusAndBase() {
    QFETCH(QString, focusBefore);
    QFETCH(bool, baseTaken);
    Windows w;
    ControlPanel& p = *w.panel;
    if (focusBefore.isEmpty()) {
        // Another window is active (without a window manager nothing activates the panel).
        qmtest::overlay().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&qmtest::overlay()));
        QVERIFY(!p.isActiveWindow());
    } else {
        p.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&p));
        if (focusBefore == QLatin1String("slider"))
            p.rescalePane->rescaleSlider->setFocus(Qt::TabFocusReason);
        else
            p.movePane->speedChoice->button(1)->setFocus(Qt::TabFocusReason);
    }
    // The frame now differs from the base taken at start-up.
    qmtest::model().setFrameBounds(700, 300, 431, 377);
    const int baseHeight = qmtest::model().rescaleBase().height(),
              baseWidth = qmtest::model().rescaleBase().width();
    QVERIFY(baseHeight != 377 && baseWidth != 431);

    choose(p, "Options/Night vision");
    // Taken at once, by the handler, before the event loop runs again.
    QCOMPARE(qmtest::model().rescaleBase().height(), baseTaken ? 377 : baseHeight);
    QCOMPARE(qmtest::model().rescaleBase().width(), baseTaken ? 431 : baseWidth);
    QCOMPARE(p.focusWidget(), p.rescalePane->rescaleSlider);
    // The frame itself is left alone, and the slider was not moved.
    QCOMPARE(qmtest::overlay().frameShape.bounds(), QRect(700, 300, 431, 377));
    QCOMPARE(p.rescalePane->rescaleSlider->value(), 540);
}

void Appearance::nightVisionWithThePointerKeepsTheBase() {
    // Chosen with the pointer while the slider has the focus: the menu's popup takes the focus
    // and gives it back, and the panel is hidden and shown, yet the slider never stops being the
    // focused control, so no new base is taken.
    Windows w;
    ControlPanel& p = *w.panel;
    p.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&p));
    choose(p, "Options/Night vision");
    // Shown again, the panel is active again (a window manager activates it); the offscreen
    // platform needs another window activated in between to notice.
    reactivate(p);
    QTRY_VERIFY(p.rescalePane->rescaleSlider->hasFocus());
    const int baseHeight = qmtest::model().rescaleBase().height(),
              baseWidth = qmtest::model().rescaleBase().width();
    // The frame no longer matches the base (as a slider move between two bases leaves it).
    qmtest::model().setFrameWidth(baseWidth + 6);

    QMenuBar* bar = p.menuBar();
    QAction* options = menuAction(bar, {"Options"});
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(options).center());
    QMenu* menu = options->menu();
    QTRY_VERIFY(menu->isVisible());
    QAction* night = menuAction(bar, {"Options", "Night vision"});
    qmtest::clickMenuItem(menu, night);
    QTRY_COMPARE(p.windowColour(), qm::colours::windowDefault);
    reactivate(p);
    QTest::qWait(50);
    QVERIFY(p.rescalePane->rescaleSlider->hasFocus());
    QCOMPARE(qmtest::model().rescaleBase().height(), baseHeight);
    QCOMPARE(qmtest::model().rescaleBase().width(), baseWidth);
}

void Appearance::nightVisionKeepsThePanelWhereItWas() {
    Windows w;
    ControlPanel& p = *w.panel;
    const QPoint centred = p.pos();
    for (const QPoint where : {QPoint(123, 77), QPoint(0, 0), QPoint(1500, 700), centred}) {
        p.move(where);
        choose(p, "Options/Night vision");
        QCOMPARE(p.pos(), where);
        QVERIFY(p.isVisible());
        choose(p, "Options/Night vision");
        QCOMPARE(p.pos(), where);
    }
}

void Appearance::optionsAreIndependent() {
    // Each check item is a state of its own: toggling one leaves the others and the radio groups.
    Windows w;
    ControlPanel& p = *w.panel;
    choose(p, "Options/Pen width/Lines/3 pixels");
    choose(p, "Options/Pen width/Circles/2 pixels");
    choose(p, "Options/Stay on top");
    choose(p, "Options/Night vision");
    choose(p, "Options/Reticle visible");
    const auto checked = [&p](const char* path) {
        return menuAction(p.menuBar(), QString::fromLatin1(path).split('/'))->isChecked();
    };
    QVERIFY(!checked("Options/Reticle visible"));
    QVERIFY(checked("Options/Stay on top"));
    QVERIFY(checked("Options/Night vision"));
    QVERIFY(checked("Options/Pen width/Lines/3 pixels"));
    QVERIFY(checked("Options/Pen width/Circles/2 pixels"));
    QVERIFY(!qmtest::overlay().isVisible());
    QVERIFY(qmtest::overlay().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(p.windowColour(), qm::colours::red);
    QCOMPARE(qmtest::model().linePenWidth(), 3);
    QCOMPARE(qmtest::overlay().innerCircleShape.penWidth(), 2);

    choose(p, "Options/Night vision");
    QVERIFY(!qmtest::overlay().isVisible());
    QVERIFY(checked("Options/Stay on top"));
    QVERIFY(p.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

QTEST_MAIN(Appearance)
#include "tst_appearance.moc"
