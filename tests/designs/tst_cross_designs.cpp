// SPDX-License-Identifier: GPL-3.0-or-later
// The simple and diagonal cross, the three thirds designs and the central circle of the crosses.

#include "SceneTesting.h"

#include <string>

using namespace qm;
using namespace qm::designs;
using namespace qm::designs::testing;

namespace {

const Frame kSquare{710, 290, 500, 500};
const Frame kOdd{100, 50, 301, 200};

// The strokes of a group on the 500 by 500 frame: x1 = 876, x2 = 1043 (R(333.33)), y1 = 456,
// y2 = 623.
const QList<Stroke> kSquareVerticalGroup{{876, 290, 876, 789}, {1043, 290, 1043, 789},
                                         {866, 456, 886, 456}, {1033, 456, 1053, 456},
                                         {866, 623, 886, 623}, {1033, 623, 1053, 623}};
const QList<Stroke> kSquareHorizontalGroup{{710, 456, 1209, 456},  {710, 623, 1209, 623},
                                           {876, 446, 876, 466},   {876, 613, 876, 633},
                                           {1043, 446, 1043, 466}, {1043, 613, 1043, 633}};

} // namespace

class TestCrossDesigns : public QObject {
    Q_OBJECT

private slots:
    void crossesDrawTwoStrokes_data();
    void crossesDrawTwoStrokes();
    void thirdsGroups_data();
    void thirdsGroups();
    void centralCircle_data();
    void centralCircle();
    void centralCircleOffLeavesShapeAlone_data();
    void centralCircleOffLeavesShapeAlone();
    void crossWithCircleIsWholeScene();
};

void TestCrossDesigns::crossesDrawTwoStrokes_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<Frame>("frame");
    QTest::addColumn<QList<Stroke>>("strokes");

    QTest::newRow("simple, 500x500")
        << "SimpleCross" << kSquare << QList<Stroke>{{960, 290, 960, 789}, {710, 540, 1209, 540}};
    QTest::newRow("diagonal, 500x500")
        << "DiagonalCross" << kSquare
        << QList<Stroke>{{710, 290, 1209, 789}, {1209, 290, 710, 789}};
    QTest::newRow("simple, 301x200")
        << "SimpleCross" << kOdd << QList<Stroke>{{250, 50, 250, 249}, {100, 150, 400, 150}};
    QTest::newRow("diagonal, 301x200")
        << "DiagonalCross" << kOdd << QList<Stroke>{{100, 50, 400, 249}, {400, 50, 100, 249}};
    QTest::newRow("simple, height 0") << "SimpleCross" << Frame{100, 50, 300, 0}
                                      << QList<Stroke>{{250, 50, 250, 49}, {100, 50, 399, 50}};
    QTest::newRow("diagonal, 0x0") << "DiagonalCross" << Frame{10, 20, 0, 0}
                                   << QList<Stroke>{{10, 20, 9, 19}, {9, 20, 10, 19}};
}

// Without the central circle a cross shows the blank centre and nothing else.
void TestCrossDesigns::crossesDrawTwoStrokes() {
    QFETCH(QString, type);
    QFETCH(Frame, frame);
    QFETCH(QList<Stroke>, strokes);

    const std::string name = type.toStdString();
    const Scene scene = reticleScene(inputs(name, frame));

    QCOMPARE(strokesOf(scene), strokes);
    QCOMPARE(placedShapes(scene), QStringList{"blankCentre"});
    QCOMPARE(shownShapes(scene), QStringList{"blankCentre"});
}

void TestCrossDesigns::thirdsGroups_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<Frame>("frame");
    QTest::addColumn<QList<Stroke>>("strokes");

    QTest::newRow("ThirdsHorizontal, 500x500 (vertical lines)")
        << "ThirdsHorizontal" << kSquare << kSquareVerticalGroup;
    QTest::newRow("ThirdsVertical, 500x500 (horizontal lines)")
        << "ThirdsVertical" << kSquare << kSquareHorizontalGroup;
    QTest::newRow("ThirdsBoth, 500x500: vertical group first")
        << "ThirdsBoth" << kSquare << kSquareVerticalGroup + kSquareHorizontalGroup;
    // W = 301: the first third truncates (100), the second rounds (R(200.67) = 201).
    QTest::newRow("ThirdsHorizontal, 301x200")
        << "ThirdsHorizontal" << kOdd
        << QList<Stroke>{{200, 50, 200, 249},  {301, 50, 301, 249},  {190, 116, 210, 116},
                         {291, 116, 311, 116}, {190, 183, 210, 183}, {291, 183, 311, 183}};
    QTest::newRow("ThirdsVertical, 301x200")
        << "ThirdsVertical" << kOdd
        << QList<Stroke>{{100, 116, 400, 116}, {100, 183, 400, 183}, {200, 106, 200, 126},
                         {200, 173, 200, 193}, {301, 106, 301, 126}, {301, 173, 301, 193}};
    // 31 wide: x2 + 10 = L + 31, one column past the frame; ticks are not clipped.
    QTest::newRow("ThirdsHorizontal, 31x31")
        << "ThirdsHorizontal" << Frame{0, 0, 31, 31}
        << QList<Stroke>{{10, 0, 10, 30},  {21, 0, 21, 30}, {0, 10, 20, 10},
                         {11, 10, 31, 10}, {0, 21, 20, 21}, {11, 21, 31, 21}};
    QTest::newRow("ThirdsVertical, 31x31")
        << "ThirdsVertical" << Frame{0, 0, 31, 31}
        << QList<Stroke>{{0, 10, 30, 10},  {0, 21, 30, 21}, {10, 0, 10, 20},
                         {10, 11, 10, 31}, {21, 0, 21, 20}, {21, 11, 21, 31}};
    // 32 wide: 2 * 32 / 3 = 21.33 rounds down, and the tick ends on the last column.
    QTest::newRow("ThirdsHorizontal, 32x32 at 5,7")
        << "ThirdsHorizontal" << Frame{5, 7, 32, 32}
        << QList<Stroke>{{15, 7, 15, 38},  {26, 7, 26, 38}, {5, 17, 25, 17},
                         {16, 17, 36, 17}, {5, 28, 25, 28}, {16, 28, 36, 28}};
    QTest::newRow("ThirdsBoth, height 0")
        << "ThirdsBoth" << Frame{0, 0, 3, 0}
        << QList<Stroke>{{1, 0, 1, -1},   {2, 0, 2, -1},   {-9, 0, 11, 0},  {-8, 0, 12, 0},
                         {-9, 0, 11, 0},  {-8, 0, 12, 0},  {0, 0, 2, 0},    {0, 0, 2, 0},
                         {1, -10, 1, 10}, {1, -10, 1, 10}, {2, -10, 2, 10}, {2, -10, 2, 10}};
}

// The thirds designs touch no shape apart from the closing re-centring of the blank centre.
void TestCrossDesigns::thirdsGroups() {
    QFETCH(QString, type);
    QFETCH(Frame, frame);
    QFETCH(QList<Stroke>, strokes);

    const std::string name = type.toStdString();
    const Scene scene = reticleScene(inputs(name, frame, true));

    QCOMPARE(strokesOf(scene), strokes);
    QCOMPARE(placedShapes(scene), QStringList{"blankCentre"});
    QVERIFY(shownShapes(scene).isEmpty());
}

void TestCrossDesigns::centralCircle_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<Frame>("frame");
    QTest::addColumn<Bounds>("centre");

    // Square: the width decides, Dc = 125, placed at cx - 62 (truncated, not rounded).
    QTest::newRow("500x500, width decides")
        << "SimpleCross" << kSquare << Bounds{898, 478, 125, 125};
    QTest::newRow("301x200, height decides") << "DiagonalCross" << kOdd << Bounds{225, 125, 50, 50};
    // Dc = 127: cx - 63, where rounding would have given cx - 64.
    QTest::newRow("odd diameter") << "SimpleCross" << Frame{0, 0, 508, 600}
                                  << Bounds{191, 237, 127, 127};
    // A side under 4 pixels: a zero-sized circle, still placed and shown.
    QTest::newRow("shorter side 3")
        << "DiagonalCross" << Frame{40, 30, 10, 3} << Bounds{45, 31, 0, 0};
}

void TestCrossDesigns::centralCircle() {
    QFETCH(QString, type);
    QFETCH(Frame, frame);
    QFETCH(Bounds, centre);

    const std::string name = type.toStdString();
    PaintInputs in = inputs(name, frame, true);
    in.reticleColour = 0x00FF00;
    const Scene scene = reticleScene(in);

    // Shown, in the reticle colour.
    const ShapePlacement* circle = scene.placementOf(ShapeRole::CentralCircle);
    QVERIFY(circle);
    QCOMPARE(*circle, (ShapePlacement{ShapeRole::CentralCircle, centre, true, Colour(0x00FF00)}));
    QCOMPARE(shownShapes(scene), (QStringList{"blankCentre", "centre"}));
    QVERIFY(eachShapeOnce(scene));
}

void TestCrossDesigns::centralCircleOffLeavesShapeAlone_data() {
    QTest::addColumn<QString>("type");
    QTest::newRow("SimpleCross") << "SimpleCross";
    QTest::newRow("DiagonalCross") << "DiagonalCross";
}

// Switched off, the circle is not moved, hidden or recoloured, whatever the frame and colour: the
// scene has no placement for it, so a circle shown by an earlier paint stays as it was until the
// design shapes are cleared.
void TestCrossDesigns::centralCircleOffLeavesShapeAlone() {
    QFETCH(QString, type);

    const std::string name = type.toStdString();
    PaintInputs in = inputs(name, kSquare, false);
    in.reticleColour = 0x00FF00;
    const Scene scene = reticleScene(in);

    QVERIFY(!scene.placementOf(ShapeRole::CentralCircle));
    QVERIFY(!centralCirclePlacement(in));
}

// The whole scene of a cross with its central circle: background, pen, the two lines, the circle
// and the blank centre, and nothing else.
void TestCrossDesigns::crossWithCircleIsWholeScene() {
    const Scene scene = reticleScene(inputs("SimpleCross", kOdd, true));

    QCOMPARE(scene.background, colours::seeThrough);
    QCOMPARE(scene.penColour, colours::red);
    QCOMPARE(scene.penWidth, 2);
    QCOMPARE(strokesOf(scene), (QList<Stroke>{{250, 50, 250, 249}, {100, 150, 400, 150}}));
    QCOMPARE(qsizetype(scene.placements.size()), qsizetype(2));
    QVERIFY(scene.placementOf(ShapeRole::CentralCircle) &&
            scene.placementOf(ShapeRole::BlankCentre));
    QCOMPARE(*scene.placementOf(ShapeRole::CentralCircle),
             (ShapePlacement{ShapeRole::CentralCircle, {225, 125, 50, 50}, true, colours::red}));
    QCOMPARE(*scene.placementOf(ShapeRole::BlankCentre),
             (ShapePlacement{ShapeRole::BlankCentre, {240, 140, 20, 20}, true, std::nullopt}));
}

QTEST_APPLESS_MAIN(TestCrossDesigns)
#include "tst_cross_designs.moc"
