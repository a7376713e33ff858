// SPDX-License-Identifier: GPL-3.0-or-later
// The painter's frame around the designs: set-up of the canvas, dispatch on the design name and
// the closing re-centring of the blank centre.

#include "Recorder.h"

#include <algorithm>
#include <string>
#include <utility>

using namespace qm;
using namespace qm::designs;
using namespace qm::designs::testing;

namespace {

const Frame kFrame{710, 290, 500, 500}; // centre (960, 540)

} // namespace

class TestPainter : public QObject {
    Q_OBJECT

private slots:
    void setUpPrecedesDrawing_data();
    void setUpPrecedesDrawing();
    void dispatchesOnExactName_data();
    void dispatchesOnExactName();
    void closingStepRecentresBlankCentre_data();
    void closingStepRecentresBlankCentre();
};

void TestPainter::setUpPrecedesDrawing_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<uint>("background");
    QTest::addColumn<uint>("colour");
    QTest::addColumn<int>("lineWidth");

    QTest::newRow("Default, start values")
        << "Default" << uint(colours::seeThrough) << uint(colours::red) << 2;
    QTest::newRow("golden mean, green, width 3")
        << "GoldenMeanLeft" << uint(colours::seeThrough) << uint(0x00FF00) << 3;
    QTest::newRow("no design, white background")
        << "" << uint(colours::white) << uint(0x123456) << 1;
}

// Clear with the background, keep the brush on it, then the pen: before any design step.
void TestPainter::setUpPrecedesDrawing() {
    QFETCH(QString, type);
    QFETCH(uint, background);
    QFETCH(uint, colour);
    QFETCH(int, lineWidth);

    const std::string name = type.toStdString();
    PaintInputs in = inputs(name, kFrame);
    in.background = background;
    in.reticleColour = colour;
    in.lineWidth = lineWidth;
    Scene scene;
    scene.paint(in);

    const QString bg = RecordingCanvas::hex(background);
    const QStringList expected{
        "canvas.setBrushColour(" + bg + ")",
        "canvas.fillBackground()",
        "canvas.setBrushColour(" + bg + ")",
        "canvas.setPenColour(" + RecordingCanvas::hex(colour) + ")",
        "canvas.setPenWidth(" + QString::number(lineWidth) + ")",
    };
    QCOMPARE(scene.log.mid(0, expected.size()), expected);
    // Nothing touches the canvas's colours or pen afterwards.
    for (const QString& op : scene.log.mid(expected.size())) {
        QVERIFY2(!op.startsWith("canvas.set") && !op.startsWith("canvas.fill"), qPrintable(op));
    }
}

void TestPainter::dispatchesOnExactName_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("strokes");
    QTest::addColumn<QStringList>("shown"); // shapes made visible, blank centre included

    QTest::newRow("Default") << "Default" << 10 << QStringList{"outer", "inner", "blankCentre"};
    QTest::newRow("SimpleCross") << "SimpleCross" << 2 << QStringList{"blankCentre"};
    QTest::newRow("DiagonalCross") << "DiagonalCross" << 2 << QStringList{"blankCentre"};
    QTest::newRow("ThirdsHorizontal") << "ThirdsHorizontal" << 6 << QStringList{};
    QTest::newRow("ThirdsVertical") << "ThirdsVertical" << 6 << QStringList{};
    QTest::newRow("ThirdsBoth") << "ThirdsBoth" << 12 << QStringList{};
    QTest::newRow("GoldenMeanLeft") << "GoldenMeanLeft" << 4 << QStringList{"hatch"};
    QTest::newRow("GoldenMeanRight") << "GoldenMeanRight" << 4 << QStringList{"hatch"};
    QTest::newRow("GoldenMeanTop") << "GoldenMeanTop" << 4 << QStringList{"hatch"};
    QTest::newRow("GoldenMeanBottom") << "GoldenMeanBottom" << 4 << QStringList{"hatch"};
    // Exact, case-sensitive equality: anything else draws nothing and shows nothing.
    QTest::newRow("empty (start value)") << "" << 0 << QStringList{};
    QTest::newRow("lower case") << "default" << 0 << QStringList{};
    QTest::newRow("upper case") << "SIMPLECROSS" << 0 << QStringList{};
    QTest::newRow("trailing space") << "Default " << 0 << QStringList{};
    QTest::newRow("leading space") << " GoldenMeanTop" << 0 << QStringList{};
    QTest::newRow("prefix of a name") << "Thirds" << 0 << QStringList{};
    QTest::newRow("menu caption") << "Quarters" << 0 << QStringList{};
}

void TestPainter::dispatchesOnExactName() {
    QFETCH(QString, type);
    QFETCH(int, strokes);
    QFETCH(QStringList, shown);

    const std::string name = type.toStdString();
    Scene scene;
    scene.paint(inputs(name, kFrame));

    QVERIFY(scene.canvas.wellFormed());
    QCOMPARE(scene.canvas.strokes().size(), strokes);
    QStringList actuallyShown;
    const std::pair<const char*, const RecordingShape*> all[] = {
        {"outer", &scene.outer},
        {"inner", &scene.inner},
        {"centre", &scene.centre},
        {"hatch", &scene.hatch},
        {"blankCentre", &scene.blankCentre}};
    for (const auto& [shapeName, shape] : all) {
        if (shape->visible()) {
            actuallyShown << shapeName;
        }
    }
    QStringList expectedShown = shown;
    std::sort(expectedShown.begin(), expectedShown.end());
    std::sort(actuallyShown.begin(), actuallyShown.end());
    QCOMPARE(actuallyShown, expectedShown);
    // Whatever the name, the closing step puts the blank centre on the frame centre.
    QCOMPARE(scene.blankCentre.bounds(), (Bounds{950, 530, 20, 20}));
}

void TestPainter::closingStepRecentresBlankCentre_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<Frame>("frame");
    QTest::addColumn<Bounds>("blankBefore");
    QTest::addColumn<Bounds>("blankAfter");

    // Odd sizes: R(10.5) = 10 but R(11.5) = 12, R(5.5) = 6.
    QTest::newRow("20 by 20") << "" << kFrame << Bounds{3, 4, 20, 20} << Bounds{950, 530, 20, 20};
    QTest::newRow("21 by 21") << "" << kFrame << Bounds{3, 4, 21, 21} << Bounds{950, 530, 21, 21};
    QTest::newRow("23 by 23") << "" << kFrame << Bounds{3, 4, 23, 23} << Bounds{948, 528, 23, 23};
    QTest::newRow("20 by 11, odd frame")
        << "" << Frame{100, 50, 301, 200} << Bounds{0, 0, 20, 11} << Bounds{240, 144, 20, 11};
    QTest::newRow("zero size") << "" << kFrame << Bounds{3, 4, 0, 0} << Bounds{960, 540, 0, 0};
    QTest::newRow("after a thirds design")
        << "ThirdsBoth" << kFrame << Bounds{3, 4, 21, 21} << Bounds{950, 530, 21, 21};
    QTest::newRow("after a golden-mean design")
        << "GoldenMeanTop" << kFrame << Bounds{3, 4, 23, 23} << Bounds{948, 528, 23, 23};
}

// Where the design does not show the blank centre, the closing step only moves it: Left, then
// Top, size and visibility left alone.
void TestPainter::closingStepRecentresBlankCentre() {
    QFETCH(QString, type);
    QFETCH(Frame, frame);
    QFETCH(Bounds, blankBefore);
    QFETCH(Bounds, blankAfter);

    const std::string name = type.toStdString();
    QStringList log;
    RecordingCanvas canvas(log);
    RecordingShape blank("blankCentre", log, blankBefore);
    RecordingShape outer("outer", log), centre("centre", log), hatch("hatch", log),
        inner("inner", log);
    Shapes shapes{blank, outer, centre, hatch, inner};
    paintReticle(inputs(name, frame), canvas, shapes);

    QCOMPARE(blank.bounds(), blankAfter);
    QCOMPARE(blank.ops(), (QStringList{QStringLiteral("setLeft(%1)").arg(blankAfter.left),
                                       QStringLiteral("setTop(%1)").arg(blankAfter.top)}));
    QVERIFY(!blank.visible());
    // It is the very last thing a paint does.
    QCOMPARE(log.mid(log.size() - 2),
             (QStringList{"blankCentre." + blank.ops().at(0), "blankCentre." + blank.ops().at(1)}));
}

QTEST_APPLESS_MAIN(TestPainter)
#include "tst_painter.moc"
