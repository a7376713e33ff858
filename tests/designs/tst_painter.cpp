// SPDX-License-Identifier: GPL-3.0-or-later
// The painter's frame around the designs: the scene's background and pen, dispatch on the design
// name and the closing re-centring of the blank centre.

#include "SceneTesting.h"

#include <string>

using namespace qm;
using namespace qm::designs;
using namespace qm::designs::testing;

namespace {

const Frame kFrame{710, 290, 500, 500}; // centre (960, 540)

} // namespace

class TestPainter : public QObject {
    Q_OBJECT

private slots:
    void backgroundAndPen_data();
    void backgroundAndPen();
    void dispatchesOnExactName_data();
    void dispatchesOnExactName();
    void closingStepRecentresBlankCentre_data();
    void closingStepRecentresBlankCentre();
};

void TestPainter::backgroundAndPen_data() {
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

// The scene is cleared to the background and every stroke drawn with the reticle colour at the
// line pen's width, whatever the design.
void TestPainter::backgroundAndPen() {
    QFETCH(QString, type);
    QFETCH(uint, background);
    QFETCH(uint, colour);
    QFETCH(int, lineWidth);

    const std::string name = type.toStdString();
    PaintInputs in = inputs(name, kFrame);
    in.background = background;
    in.reticleColour = colour;
    in.lineWidth = lineWidth;
    const Scene scene = reticleScene(in);

    QCOMPARE(scene.background, Colour(background));
    QCOMPARE(scene.penColour, Colour(colour));
    QCOMPARE(scene.penWidth, lineWidth);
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
    const Scene scene = reticleScene(inputs(name, kFrame));

    QCOMPARE(qsizetype(scene.strokes.size()), qsizetype(strokes));
    QStringList expectedShown = shown;
    expectedShown.sort();
    QCOMPARE(shownShapes(scene), expectedShown);
    QVERIFY(eachShapeOnce(scene));
    // Whatever the name, the closing step puts the blank centre on the frame centre.
    QVERIFY(scene.placementOf(ShapeRole::BlankCentre));
    QCOMPARE(scene.placementOf(ShapeRole::BlankCentre)->bounds, (Bounds{950, 530, 20, 20}));
}

void TestPainter::closingStepRecentresBlankCentre_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<Frame>("frame");
    QTest::addColumn<Size>("blankSize");
    QTest::addColumn<Bounds>("blankAfter");

    // Odd sizes: R(10.5) = 10 but R(11.5) = 12, R(5.5) = 6.
    QTest::newRow("20 by 20") << "" << kFrame << Size{20, 20} << Bounds{950, 530, 20, 20};
    QTest::newRow("21 by 21") << "" << kFrame << Size{21, 21} << Bounds{950, 530, 21, 21};
    QTest::newRow("23 by 23") << "" << kFrame << Size{23, 23} << Bounds{948, 528, 23, 23};
    QTest::newRow("20 by 11, odd frame")
        << "" << Frame{100, 50, 301, 200} << Size{20, 11} << Bounds{240, 144, 20, 11};
    QTest::newRow("zero size") << "" << kFrame << Size{0, 0} << Bounds{960, 540, 0, 0};
    QTest::newRow("after a thirds design")
        << "ThirdsBoth" << kFrame << Size{21, 21} << Bounds{950, 530, 21, 21};
    QTest::newRow("after a golden-mean design")
        << "GoldenMeanTop" << kFrame << Size{23, 23} << Bounds{948, 528, 23, 23};
}

// Where the design does not show the blank centre, the closing step only moves it: its size is
// kept and it is not shown.
void TestPainter::closingStepRecentresBlankCentre() {
    QFETCH(QString, type);
    QFETCH(Frame, frame);
    QFETCH(Size, blankSize);
    QFETCH(Bounds, blankAfter);

    const std::string name = type.toStdString();
    PaintInputs in = inputs(name, frame);
    in.blankCentre = blankSize;
    const Scene scene = reticleScene(in);

    const ShapePlacement* blank = scene.placementOf(ShapeRole::BlankCentre);
    QVERIFY(blank);
    QCOMPARE(blank->bounds, blankAfter);
    QVERIFY(!blank->show);
    QVERIFY(!blank->penColour);
    QVERIFY(eachShapeOnce(scene));
}

QTEST_APPLESS_MAIN(TestPainter)
#include "tst_painter.moc"
