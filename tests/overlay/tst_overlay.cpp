// SPDX-License-Identifier: GPL-3.0-or-later
// The overlay window on the offscreen platform, with the screen size taken from QM_TEST_SCREEN
// (WIDTHxHEIGHT): its start-up figures, the motion step, what the rendered scene and colour key
// hold for each design, and that painting comes to rest.
#include "model/ReticleModel.h"
#include "overlay/ColourKey.h"
#include "overlay/OverlayWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using qm::OverlayWindow;
using qm::ReticleModel;

namespace {

QSize screenUnderTest() {
    const QByteArray s = qgetenv("QM_TEST_SCREEN");
    const QList<QByteArray> parts = s.split('x');
    if (parts.size() != 2)
        return {1366, 768};
    return {parts[0].toInt(), parts[1].toInt()};
}

constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kRed = 0xFFFF0000;

// Lets every posted paint run and renders what is still stale.
void settle(OverlayWindow& w) {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        w.renderIfStale();
    }
}

bool maskBit(const QImage& mask, int x, int y) {
    return mask.pixelIndex(x, y) == 1;
}

// The overlay as the program composes it: over a fresh reticle model.
struct Overlay {
    ReticleModel m{OverlayWindow::screenDeviceSize()};
    OverlayWindow w{m};
};

} // namespace

class TestOverlay : public QObject {
    Q_OBJECT
private slots:
    // The overlay shows the model's start values: the frame half the screen's height, in its
    // middle, with the Default design.
    void startFigures_data() {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QRect>("frame");
        QTest::newRow("1366x768") << QSize(1366, 768) << QRect(491, 192, 384, 384);
        // The odd pixel goes to the right and the bottom.
        QTest::newRow("1365x767") << QSize(1365, 767) << QRect(491, 192, 383, 383);
        QTest::newRow("640x480") << QSize(640, 480) << QRect(200, 120, 240, 240);
        QTest::newRow("7x3") << QSize(7, 3) << QRect(3, 1, 1, 1);
    }
    void startFigures() {
        QFETCH(QSize, screen);
        QFETCH(QRect, frame);
        if (screen != screenUnderTest())
            QSKIP("figures for another screen size");
        Overlay o;
        OverlayWindow& w = o.w;
        ReticleModel& model = o.m;
        QCOMPARE(QSize(model.areaWidth(), model.areaHeight()), screen);
        QCOMPARE(QSize(w.deviceWidth(), w.deviceHeight()), screen);
        QCOMPARE(QPoint(w.left(), w.top()), QPoint(0, 0));
        QCOMPARE(w.frameShape.bounds(), frame);
        QCOMPARE(w.frameShape.penWidth(), 2);
        QCOMPARE(w.frameShape.penColour(), qm::colours::red);
        QCOMPARE(w.frameShape.brushStyle(), qm::widgets::BrushStyle::Clear);
        QCOMPARE(model.linePenWidth(), 2);
        QCOMPARE(model.reticleColour(), qm::colours::red);
        QCOMPARE(model.centralCircle(), false);
        QCOMPARE(model.motionTimer()->interval(), 20);
        QVERIFY(!model.motionTimer()->enabled()); // it runs only while a move button is held
        QVERIFY(w.isVisible());
        QCOMPARE(model.design(), qm::Design::Default);
        settle(w);
        QVERIFY(w.blankCentreShape.isVisible());
        QVERIFY(!w.centralCircleShape.isVisible());
        QVERIFY(!w.hatchShape.isVisible());
        QVERIFY(w.outerCircleShape.isVisible());
        QVERIFY(w.innerCircleShape.isVisible());
    }

    // One tick moves the whole window one pixel along the step; no step moves nothing.
    void motionStep_data() {
        QTest::addColumn<QPoint>("direction");
        QTest::addColumn<QPoint>("offset");
        QTest::newRow("up") << QPoint(0, -1) << QPoint(0, -1);
        QTest::newRow("left") << QPoint(-1, 0) << QPoint(-1, 0);
        QTest::newRow("right") << QPoint(1, 0) << QPoint(1, 0);
        QTest::newRow("down") << QPoint(0, 1) << QPoint(0, 1);
        QTest::newRow("none") << QPoint(0, 0) << QPoint(0, 0);
    }
    void motionStep() {
        QFETCH(QPoint, direction);
        QFETCH(QPoint, offset);
        Overlay o;
        OverlayWindow& w = o.w;
        ReticleModel& model = o.m;
        model.motionTimer()->setEnabled(false);
        settle(w);
        const int paints = w.paintCount();
        model.setMoveStep({direction.x(), direction.y()});
        const QPoint before(w.left(), w.top());
        model.step();
        model.step();
        QCOMPARE(QPoint(w.left(), w.top()), before + 2 * offset);
        QCOMPARE(w.pos(), before + 2 * offset);
        settle(w);
        QCOMPARE(w.paintCount(), paints); // moving asks for no repaint
    }

    // Hiding and showing places the window at the screen's centre again, undoing every move.
    void showPlacesAtCentre() {
        Overlay o;
        OverlayWindow& w = o.w;
        ReticleModel& model = o.m;
        model.motionTimer()->setEnabled(false);
        model.setMoveStep(qm::moves::left);
        for (int i = 0; i < 30; ++i)
            model.step();
        QCOMPARE(w.left(), -30);
        w.hide();
        w.showAndRaise();
        QCOMPARE(QPoint(w.left(), w.top()), QPoint(0, 0));
    }

    // The key holds exactly the non-white scene pixels, 0xFEFFFF and 0xFFFFFE included.
    void colourKeyIsExact() {
        QImage scene(16, 4, QImage::Format_RGB32);
        scene.fill(kWhite);
        scene.setPixel(1, 0, 0xFFFEFFFF);
        scene.setPixel(2, 1, 0xFFFFFFFE);
        scene.setPixel(9, 2, kRed);
        scene.setPixel(15, 3, 0xFF000000);
        const QImage m = qm::ColourKey::maskOf(scene);
        int shown = 0;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 16; ++x)
                shown += maskBit(m, x, y) ? 1 : 0;
        QCOMPARE(shown, 4);
        QVERIFY(maskBit(m, 1, 0));
        QVERIFY(maskBit(m, 2, 1));
        QVERIFY(maskBit(m, 9, 2));
        QVERIFY(maskBit(m, 15, 3));
    }

    // The key made anew over the previous one: it reuses that memory, says whether any bit
    // changed (the last, partly used byte of a row included), and leaves a copy held elsewhere
    // untouched.
    void colourKeyInPlace() {
        QImage scene(13, 3, QImage::Format_RGB32);
        scene.fill(kWhite);
        scene.setPixel(4, 1, kRed);
        QImage mask;
        QVERIFY(qm::ColourKey::maskInto(scene, mask));
        const uchar* memory = mask.constBits();
        QVERIFY(!qm::ColourKey::maskInto(scene, mask));
        QCOMPARE(mask.constBits(), memory);

        const QImage held = mask;
        scene.setPixel(12, 2, kRed);
        QVERIFY(qm::ColourKey::maskInto(scene, mask));
        QVERIFY(maskBit(mask, 12, 2));
        QVERIFY(!maskBit(held, 12, 2));
        QCOMPARE(mask, qm::ColourKey::maskOf(scene));

        scene.setPixel(4, 1, kWhite);
        QVERIFY(qm::ColourKey::maskInto(scene, mask));
        QVERIFY(!maskBit(mask, 4, 1));

        const QImage wider = scene.copy(0, 0, 14, 3);
        QVERIFY(qm::ColourKey::maskInto(wider, mask));
        QCOMPARE(mask.size(), QSize(14, 3));
    }

    // The frame alone: a red two-pixel band, everything else pure white and keyed out.
    void frameScene() {
        if (screenUnderTest().width() < 402 || screenUnderTest().height() < 251)
            QSKIP("needs a screen that holds the frame at 100,50 301x200");
        Overlay o;
        OverlayWindow& w = o.w;
        ReticleModel& model = o.m;
        model.chooseDesign(qm::Design::None);
        model.setFrameBounds(100, 50, 301, 200);
        settle(w);
        const QImage& s = w.scene();
        QCOMPARE(s.pixel(100, 150), kRed);
        QCOMPARE(s.pixel(101, 150), kRed);
        QCOMPARE(s.pixel(102, 150), kWhite);
        QCOMPARE(s.pixel(400, 249), kRed);
        QCOMPARE(s.pixel(99, 150), kWhite);
        const QImage& m = w.colourKey().mask();
        QVERIFY(maskBit(m, 100, 150));
        QVERIFY(!maskBit(m, 250, 150));
        QVERIFY(!maskBit(m, 99, 150));
    }

    // With a 1-pixel pen the strokes land on the columns and rows the designs compute.
    void strokesWithOnePixelPen_data() {
        QTest::addColumn<QString>("design");
        QTest::addColumn<QList<QPoint>>("drawn");
        QTest::addColumn<QList<QPoint>>("clear");
        // Frame 500x500 at 710,290: centre (960, 540).
        QTest::newRow("SimpleCross")
            << "SimpleCross" << QList<QPoint>{{960, 300}, {960, 789}, {720, 540}, {1209, 540}}
            << QList<QPoint>{{959, 300}, {961, 300}, {720, 539}, {720, 541}};
        QTest::newRow("DiagonalCross") << "DiagonalCross" << QList<QPoint>{{760, 340}, {1159, 340}}
                                       << QList<QPoint>{{761, 340}, {960, 340}};
        QTest::newRow("ThirdsBoth")
            << "ThirdsBoth" << QList<QPoint>{{876, 300}, {1043, 300}, {720, 456}, {720, 623}}
            << QList<QPoint>{{877, 300}, {1042, 300}, {720, 457}, {720, 622}};
        QTest::newRow("Default ticks")
            << "Default" << QList<QPoint>{{955, 371}, {955, 484}, {791, 545}, {1129, 545}}
            << QList<QPoint>{{955, 372}, {955, 483}, {792, 545}, {1128, 545}};
    }
    void strokesWithOnePixelPen() {
        QFETCH(QString, design);
        QFETCH(QList<QPoint>, drawn);
        QFETCH(QList<QPoint>, clear);
        if (screenUnderTest().width() < 1300 || screenUnderTest().height() < 800)
            QSKIP("needs a screen that holds the 500x500 frame at 710,290");
        Overlay o;
        OverlayWindow& w = o.w;
        ReticleModel& model = o.m;
        model.setFrameBounds(710, 290, 500, 500);
        model.setLinePenWidth(1);
        model.chooseDesign(*qm::designs::designFromKey(design.toStdString()));
        settle(w);
        for (const QPoint& p : drawn)
            QVERIFY2(w.scene().pixel(p) == kRed,
                     qPrintable(QStringLiteral("%1,%2 not drawn").arg(p.x()).arg(p.y())));
        for (const QPoint& p : clear)
            QVERIFY2(w.scene().pixel(p) == kWhite,
                     qPrintable(QStringLiteral("%1,%2 drawn").arg(p.x()).arg(p.y())));
    }

    // The blank centre punches a see-through hole into the centre lines; the hatch gaps are
    // see-through while its lines are not.
    void holesAndGaps() {
        if (screenUnderTest().width() < 1300 || screenUnderTest().height() < 800)
            QSKIP("needs a screen that holds the 500x500 frame at 710,290");
        Overlay o;
        OverlayWindow& w = o.w;
        ReticleModel& model = o.m;
        model.setFrameBounds(710, 290, 500, 500);
        model.chooseDesign(*qm::designs::designFromKey("SimpleCross"));
        settle(w);
        const QImage& m = w.colourKey().mask();
        QVERIFY(maskBit(m, 960, 520));  // the vertical line above the hole
        QVERIFY(!maskBit(m, 960, 540)); // the centre itself
        QVERIFY(!maskBit(m, 955, 540)); // the horizontal line inside the hole
        QVERIFY(maskBit(m, 940, 540));

        model.chooseDesign(*qm::designs::designFromKey(
            "GoldenMeanTop")); // short case: hatch right of x = 710 + 309
        settle(w);
        QVERIFY(w.hatchShape.isVisible());
        const QRect h = w.hatchShape.bounds().adjusted(2, 2, -2, -2);
        int shown = 0, hidden = 0;
        for (int y = h.top(); y < h.top() + 40; ++y)
            for (int x = h.left(); x < h.left() + 40; ++x)
                (maskBit(m, x, y) ? shown : hidden)++;
        QVERIFY2(shown > 100 && hidden > shown,
                 qPrintable(QStringLiteral("shown %1 hidden %2").arg(shown).arg(hidden)));
    }

    // After a change the design is rendered a bounded number of times and then never again.
    void paintingComesToRest_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("design") << "design";
        QTest::newRow("frame") << "frame";
        QTest::newRow("central circle") << "circle";
        QTest::newRow("golden mean") << "golden";
    }
    void paintingComesToRest() {
        QFETCH(QString, change);
        Overlay o;
        OverlayWindow& w = o.w;
        ReticleModel& model = o.m;
        model.motionTimer()->setEnabled(false);
        model.chooseDesign(*qm::designs::designFromKey("SimpleCross"));
        settle(w);
        const int before = w.paintCount();
        if (change == QLatin1String("design"))
            model.chooseDesign(*qm::designs::designFromKey("Default"));
        else if (change == QLatin1String("frame"))
            model.setFrameBounds(w.frameShape.left() + 3, w.frameShape.top(), 301, 200);
        else if (change == QLatin1String("circle")) {
            w.centralCircleShape.hide();
            model.setCentralCircle(true);
        } else
            model.chooseDesign(*qm::designs::designFromKey("GoldenMeanLeft"));
        for (int i = 0; i < 20; ++i) {
            QCoreApplication::processEvents();
            QTest::qWait(5);
        }
        const int after = w.paintCount();
        QVERIFY2(after - before >= 1 && after - before <= 2,
                 qPrintable(QStringLiteral("%1 paints").arg(after - before)));
        QTest::qWait(100);
        QCOMPARE(w.paintCount(), after);
    }
};

int main(int argc, char** argv) {
    // Give the offscreen platform the screen size under test. The path is relative (a folder in
    // the working one): Qt splits platform options at colons, which a Windows drive letter has.
    QTemporaryDir dir(QStringLiteral("tst_overlay-XXXXXX"));
    const QSize s = screenUnderTest();
    const QString config =
        QDir::current().relativeFilePath(dir.filePath(QStringLiteral("screens.json")));
    QFile f(config);
    if (!f.open(QIODevice::WriteOnly))
        return 2;
    f.write(QStringLiteral(R"({"screens":[{"name":"test","x":0,"y":0,"width":%1,"height":%2,)"
                           R"("logicalDpi":96,"logicalBpi":96,"dpr":1}]})")
                .arg(s.width())
                .arg(s.height())
                .toUtf8());
    f.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
    QApplication app(argc, argv);
    TestOverlay t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_overlay.moc"
