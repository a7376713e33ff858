// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up on screens from 640x480 to 7680x4320, odd sizes and scaled screens included: the
// overlay covers the screen in device pixels, the frame and the slider get their start figures
// (worked by hand below), the panel is centred, and every design paints inside the frame without
// overflow, with a colour key equal to the scene's non-white pixels. The test runs once per
// screen; QM_SCREEN names the screen the run was given ("WIDTHxHEIGHT" in device pixels, with
// "@RATIO" on a scaled screen), so a wrong screen set-up cannot pass by accident.

#include "model/ReticleModel.h"
#include "overlay/OverlayWindow.h"
#include "panel/ControlPanel.h"
#include "panel/DesignRequestNote.h"
#include "panel/PanelFixture.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>

#include <memory>

namespace {

struct Expected {
    QSize screen; // device pixels
    QRect frame;
    int slider;
    int base; // BaseHeight and BaseWidth
    int lastScalePosition;
};

// Frame: side H div 2, Left W div 2 - side div 2, Top H div 2 - side div 2; then the slider
// takes the side (at most 1000) and, when it moved from 500, rescales to that height, centred.
const Expected kExpected[] = {
    // 240 x 240 at 320 - 120, 240 - 120.
    {{640, 480}, {200, 120, 240, 240}, 240, 240, 240},
    // 479 div 2 = 239; 641 div 2 - 239 div 2 = 320 - 119; 239 - 119.
    {{641, 479}, {201, 120, 239, 239}, 239, 239, 239},
    {{1366, 768}, {491, 192, 384, 384}, 384, 384, 384},
    {{1920, 1080}, {690, 270, 540, 540}, 540, 540, 540},
    // 1441 div 2 = 720; 1280 - 360, 720 - 360.
    {{2561, 1441}, {920, 360, 720, 720}, 720, 720, 720},
    // Side 500: the slider's start position, so no rescale runs and nothing is recorded.
    {{1779, 1001}, {639, 250, 500, 500}, 500, 500, 0},
    // Side 1000: the last height the slider holds; the rescale gives back the same frame.
    {{3557, 2001}, {1278, 500, 1000, 1000}, 1000, 1000, 1000},
    // Side 1001 is beyond the slider: it holds at 1000, the frame becomes 1000 x 1000 around
    // 1780, 1001, and the base keeps 1001.
    {{3560, 2002}, {1280, 501, 1000, 1000}, 1000, 1001, 1000},
    {{3840, 2160}, {1420, 580, 1000, 1000}, 1000, 1080, 1000},
    // 4319 div 2 = 2159, held at 1000; 3839 - 500, 2159 - 500.
    {{7679, 4319}, {3339, 1659, 1000, 1000}, 1000, 2159, 1000},
    {{7680, 4320}, {3340, 1660, 1000, 1000}, 1000, 2160, 1000},
};

// The screen this run was given, from QM_SCREEN.
QSize givenScreen(qreal* ratio) {
    const QString given = qEnvironmentVariable("QM_SCREEN");
    const QStringList parts = given.split(QLatin1Char('@'));
    const QStringList size = parts.value(0).split(QLatin1Char('x'));
    *ratio = parts.size() > 1 ? parts[1].toDouble() : 1.0;
    return size.size() == 2 ? QSize(size[0].toInt(), size[1].toInt()) : QSize();
}

const Expected* expectedFor(QSize screen) {
    for (const Expected& e : kExpected)
        if (e.screen == screen)
            return &e;
    return nullptr;
}

bool isWhite(QRgb p) {
    return (p & 0xFFFFFFu) == 0xFFFFFFu;
}

} // namespace

using qmtest::Windows;

class Screens : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void startFigures();
    void overlayCoversTheScreen();
    void panelCentred();
    void everyDesignPaintsInsideTheFrame_data();
    void everyDesignPaintsInsideTheFrame();

private:
    QSize screen_;
    qreal ratio_ = 1.0;
    const Expected* expected_ = nullptr;
};

void Screens::initTestCase() {
    screen_ = givenScreen(&ratio_);
    QVERIFY2(screen_.isValid(), "QM_SCREEN names no screen");
    expected_ = expectedFor(screen_);
    QVERIFY2(expected_, qPrintable(QStringLiteral("no figures for a %1x%2 screen")
                                       .arg(screen_.width())
                                       .arg(screen_.height())));
    const QScreen* s = QGuiApplication::primaryScreen();
    QVERIFY(s);
    QCOMPARE(s->devicePixelRatio(), ratio_);
}

void Screens::startFigures() {
    Windows w;
    QCOMPARE(qmtest::overlay().deviceWidth(), screen_.width());
    QCOMPARE(qmtest::overlay().deviceHeight(), screen_.height());
    QCOMPARE(qmtest::overlay().frameShape.bounds(), expected_->frame);
    QCOMPARE(w.panel->rescalePane->rescaleSlider->value(), expected_->slider);
    QCOMPARE(qmtest::model().rescaleBase().height(), expected_->base);
    QCOMPARE(qmtest::model().rescaleBase().width(), expected_->base);
    QCOMPARE(qmtest::current().panel->rescalePane->lastAppliedSliderValue,
             expected_->lastScalePosition);
}

void Screens::overlayCoversTheScreen() {
    Windows w;
    qm::OverlayWindow& rd = qmtest::overlay();
    QVERIFY(QTest::qWaitForWindowExposed(&rd));
    QCOMPARE(QPoint(rd.left(), rd.top()), QPoint(0, 0));
    // The native window covers the whole screen: Qt's window geometry (logical) holds the
    // screen's, and the overlay's own size, in device pixels, is the screen's.
    const QWindow* win = rd.windowHandle();
    QVERIFY(win);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QVERIFY2(win->geometry().contains(screen),
             qPrintable(QStringLiteral("window %1x%2 on a %3x%4 screen")
                            .arg(win->geometry().width())
                            .arg(win->geometry().height())
                            .arg(screen.width())
                            .arg(screen.height())));
    rd.renderIfStale();
    QCOMPARE(rd.scene().size(), screen_);
    QCOMPARE(rd.colourKey().mask().size(), screen_);
}

void Screens::panelCentred() {
    Windows w;
    const QRect desk = QGuiApplication::primaryScreen()->virtualGeometry();
    // Placed by its outer corner, sized without the window manager's border, as the placement
    // rule measures a window.
    const QRect panel(w.panel->pos(), w.panel->size());
    QVERIFY(w.panel->isVisible());
    // Wider than the screen, or centred so that its menu bar would start above it: at the
    // screen's corner instead, menu bar and all on the screen.
    if (panel.width() > desk.width() || desk.height() / 2 - panel.height() / 2 < 0) {
        QCOMPARE(panel.topLeft(), QGuiApplication::primaryScreen()->availableGeometry().topLeft());
        return;
    }
    // Centred to the pixel (the odd pixel may go either way) and wholly on the screen.
    QVERIFY2(qAbs(2 * (panel.x() - desk.x()) - (desk.width() - panel.width())) <= 2 &&
                 qAbs(2 * (panel.y() - desk.y()) - (desk.height() - panel.height())) <= 2,
             qPrintable(QStringLiteral("panel at %1,%2 size %3x%4 on %5x%6")
                            .arg(panel.x())
                            .arg(panel.y())
                            .arg(panel.width())
                            .arg(panel.height())
                            .arg(desk.width())
                            .arg(desk.height())));
    // A panel scaled like any other window may be larger than a small scaled screen.
    if (desk.width() >= panel.width() && desk.height() >= panel.height())
        QVERIFY(desk.contains(panel));
}

void Screens::everyDesignPaintsInsideTheFrame_data() {
    QTest::addColumn<QStringList>("steps"); // "open A/B" opens a submenu, "choose A/B" picks
    const auto row = [](const char* name, QStringList steps) { QTest::newRow(name) << steps; };
    row("Default", {"open Type", "choose Type/Default"});
    row("Quarters", {"open Type", "open Type/Quarters"});
    row("Quarters with circle", {"open Type/Quarters", "choose Type/Quarters/With central circle"});
    row("Diagonal cross", {"open Type/Diagonal cross"});
    row("Diagonal with circle, 3-pixel lines",
        {"open Type/Diagonal cross", "choose Type/Diagonal cross/With central circle",
         "choose Options/Pen width/Lines/3 pixels"});
    row("Thirds horizontal", {"open Type/Thirds", "choose Type/Thirds/Horizontal"});
    row("Thirds vertical", {"open Type/Thirds", "choose Type/Thirds/Vertical"});
    row("Thirds both, 1-pixel lines",
        {"open Type/Thirds", "choose Type/Thirds/Both", "choose Options/Pen width/Lines/1 pixel"});
    row("Golden left", {"open Type/Golden mean", "choose Type/Golden mean/Square at left"});
    row("Golden right", {"open Type/Golden mean", "choose Type/Golden mean/Square at right"});
    row("Golden top", {"open Type/Golden mean", "choose Type/Golden mean/Square at top"});
    row("Golden bottom, 3-pixel circles",
        {"open Type/Golden mean", "choose Type/Golden mean/Square at bottom",
         "choose Options/Pen width/Circles/3 pixels"});
}

void Screens::everyDesignPaintsInsideTheFrame() {
    QFETCH(QStringList, steps);
    Windows w;
    qm::OverlayWindow& rd = qmtest::overlay();
    for (const QString& step : steps) {
        const qsizetype space = step.indexOf(QLatin1Char(' '));
        const QStringList path = step.mid(space + 1).split(QLatin1Char('/'));
        QList<QAction*> level = w.panel->menuBar()->actions();
        QAction* a = nullptr;
        for (const QString& caption : path) {
            a = nullptr;
            for (QAction* x : level)
                if (x->text() == caption)
                    a = x;
            QVERIFY2(a, qPrintable(step));
            level = a->menu() ? a->menu()->actions() : QList<QAction*>{};
        }
        if (step.startsWith(QLatin1String("open")))
            emit a->menu()->aboutToShow();
        else
            a->trigger();
    }
    const int before = rd.paintCount();
    QCoreApplication::processEvents();
    rd.renderIfStale();
    QVERIFY(rd.paintCount() > before);

    const QImage& scene = rd.scene();
    QCOMPARE(scene.size(), screen_);
    const QRect f = rd.frameShape.bounds();
    // The frame's own outline: its left and right edges at mid-height are drawn.
    QVERIFY(!isWhite(scene.pixel(f.left() + rd.frameShape.penWidth() / 2, f.center().y())));
    QVERIFY(!isWhite(scene.pixel(f.left() + f.width() - 1 - (rd.frameShape.penWidth() - 1) / 2,
                                 f.center().y())));
    // Nothing outside the frame: every row above and below it, every column beside it, white.
    // Strokes run from edge to edge (some to one past the far edge) and a pen wider than one
    // pixel may square off their ends, so the frame is widened by the line width plus one.
    const int margin = qmtest::model().linePenWidth() + 1;
    const QRect inside = f.adjusted(-margin, -margin, margin, margin).intersected(scene.rect());
    for (int y = 0; y < scene.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(scene.constScanLine(y));
        const bool rowInside = y >= inside.top() && y <= inside.bottom();
        for (int x = 0; x < scene.width(); ++x) {
            if (rowInside && x >= inside.left() && x <= inside.right()) {
                x = inside.right();
                continue;
            }
            if (!isWhite(row[x]))
                QFAIL(
                    qPrintable(QStringLiteral("pixel %1,%2 outside the frame %3,%4 %5x%6 is drawn")
                                   .arg(x)
                                   .arg(y)
                                   .arg(f.x())
                                   .arg(f.y())
                                   .arg(f.width())
                                   .arg(f.height())));
        }
    }
    QVERIFY(rd.colourKey().mask() == qm::ColourKey::maskOf(scene));
    // Where the key is the widget's mask (no X11 here), the mask is in logical pixels: the drawn
    // area scaled by the ratio, to within a pixel of rounding.
    const QRect drawn = QRegion(QBitmap::fromImage(rd.colourKey().mask())).boundingRect();
    const QRect masked = rd.mask().boundingRect();
    const auto near = [this](int logical, int device) {
        return qAbs(logical * ratio_ - device) <= ratio_ + 1;
    };
    QVERIFY2(near(masked.left(), drawn.left()) && near(masked.top(), drawn.top()) &&
                 near(masked.right() + 1, drawn.right() + 1) &&
                 near(masked.bottom() + 1, drawn.bottom() + 1),
             qPrintable(QStringLiteral("mask %1,%2 %3x%4 (logical) for drawn %5,%6 %7x%8")
                            .arg(masked.x())
                            .arg(masked.y())
                            .arg(masked.width())
                            .arg(masked.height())
                            .arg(drawn.x())
                            .arg(drawn.y())
                            .arg(drawn.width())
                            .arg(drawn.height())));
}

QTEST_MAIN(Screens)
#include "tst_screens.moc"
