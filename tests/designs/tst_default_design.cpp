// SPDX-License-Identifier: GPL-3.0-or-later
// The Default design: centre lines, outer and inner circle, eight ticks and the blank centre.

#include "SceneTesting.h"

using namespace qm::designs;
using namespace qm::designs::testing;

// Checks the scene built for the Default design against fixed pixel values: ten strokes, two
// circles and the blank centre. Both tests read a frame from a table, have reticleScene build the
// scene for it and compare the result as plain data. The first covers the geometry, including the
// order of the strokes; the second compares the complete placements of the two circles, with
// visibility and colour. They share no state, so either can run alone. The expected numbers rest
// on truncated centre coordinates, halves rounded to even, and lines that end on L + W - 1 and T +
// H - 1.
class TestDefaultDesign : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs these slots by name: the _data slot fills the table, then the slot without the
    // suffix runs once per row. Renaming one of a pair alone breaks the link.
    void drawsCirclesAndTicks_data();
    void drawsCirclesAndTicks();
    void placesCirclesShown_data();
    void placesCirclesShown();
};

// How the values arise: cx = L + W / 2 and cy = T + H / 2, truncated. Do is nine tenths of the
// shorter side, rounded; Di is Do / 2 truncated, so Do = 47 gives 23 and not 24. The ticks lie n =
// R(Do / 8) and f = R(3 * Do / 8) from the centre. For Do = 180 and cy = 150 that is rows 82, 128,
// 172 and 218.
void TestDefaultDesign::drawsCirclesAndTicks_data() {
    QTest::addColumn<Frame>("frame");
    QTest::addColumn<Bounds>("outer");
    QTest::addColumn<Bounds>("inner");
    // Listed in drawing order: the vertical and the horizontal centre line, four ticks across the
    // vertical line from top to bottom, four across the horizontal line from left to right.
    QTest::addColumn<QList<Stroke>>("strokes");
    // 20 by 20 at (cx - 10, cy - 10) in each row, so for the 10x10 frame at 5,5 it starts at 0,0,
    // outside the frame.
    QTest::addColumn<Bounds>("blank");

    // Square: Do = 450, Di = 225 (R(112.5) = 112), n = 56, f = R(168.75) = 169.
    QTest::newRow("500x500 at 710,290")
        << Frame{710, 290, 500, 500} << Bounds{735, 315, 450, 450} << Bounds{848, 428, 225, 225}
        << QList<Stroke>{{960, 290, 960, 789},  {710, 540, 1209, 540}, {950, 371, 970, 371},
                         {950, 484, 970, 484},  {950, 596, 970, 596},  {950, 709, 970, 709},
                         {791, 530, 791, 550},  {904, 530, 904, 550},  {1016, 530, 1016, 550},
                         {1129, 530, 1129, 550}}
        << Bounds{950, 530, 20, 20};
    // Wide: the height decides. Do = 180 leaves 4 on division by 8: n = R(22.5) = 22 and
    // f = R(67.5) = 68.
    QTest::newRow("301x200 at 100,50")
        << Frame{100, 50, 301, 200} << Bounds{160, 60, 180, 180} << Bounds{205, 105, 90, 90}
        << QList<Stroke>{{250, 50, 250, 249},  {100, 150, 400, 150}, {240, 82, 260, 82},
                         {240, 128, 260, 128}, {240, 172, 260, 172}, {240, 218, 260, 218},
                         {182, 140, 182, 160}, {228, 140, 228, 160}, {272, 140, 272, 160},
                         {318, 140, 318, 160}}
        << Bounds{240, 140, 20, 20};
    // Narrow (W < H): the width decides; 9 * 45 / 10 = 40.5 rounds to the even 40.
    QTest::newRow("shorter side 45, narrow")
        << Frame{0, 0, 45, 100} << Bounds{2, 30, 40, 40} << Bounds{12, 40, 20, 20}
        << QList<Stroke>{{22, 0, 22, 99},  {0, 50, 44, 50},  {12, 35, 32, 35}, {12, 45, 32, 45},
                         {12, 55, 32, 55}, {12, 65, 32, 65}, {7, 40, 7, 60},   {17, 40, 17, 60},
                         {27, 40, 27, 60}, {37, 40, 37, 60}}
        << Bounds{12, 40, 20, 20};
    // Wide: 9 * 55 / 10 = 49.5 rounds to the even 50; Di = 25 is placed at cx - R(12.5).
    QTest::newRow("shorter side 55, wide")
        << Frame{0, 0, 100, 55} << Bounds{25, 2, 50, 50} << Bounds{38, 15, 25, 25}
        << QList<Stroke>{{50, 0, 50, 54},  {0, 27, 99, 27},  {40, 8, 60, 8},   {40, 21, 60, 21},
                         {40, 33, 60, 33}, {40, 46, 60, 46}, {31, 17, 31, 37}, {44, 17, 44, 37},
                         {56, 17, 56, 37}, {69, 17, 69, 37}}
        << Bounds{40, 17, 20, 20};
    // Do = 45: the outer circle goes to cx - R(22.5) = cx - 22.
    QTest::newRow("Do 45") << Frame{0, 0, 50, 50} << Bounds{3, 3, 45, 45} << Bounds{14, 14, 22, 22}
                           << QList<Stroke>{{25, 0, 25, 49},  {0, 25, 49, 25},  {15, 8, 35, 8},
                                            {15, 19, 35, 19}, {15, 31, 35, 31}, {15, 42, 35, 42},
                                            {8, 15, 8, 35},   {19, 15, 19, 35}, {31, 15, 31, 35},
                                            {42, 15, 42, 35}}
                           << Bounds{15, 15, 20, 20};
    // Do = 47 (R(46.8)): cx - R(23.5) = cx - 24; Di = 23 at cx - R(11.5) = cx - 12.
    QTest::newRow("Do 47") << Frame{0, 0, 52, 60} << Bounds{2, 6, 47, 47} << Bounds{14, 18, 23, 23}
                           << QList<Stroke>{{26, 0, 26, 59},  {0, 30, 51, 30},  {16, 12, 36, 12},
                                            {16, 24, 36, 24}, {16, 36, 36, 36}, {16, 48, 36, 48},
                                            {8, 20, 8, 40},   {20, 20, 20, 40}, {32, 20, 32, 40},
                                            {44, 20, 44, 40}}
                           << Bounds{16, 20, 20, 20};
    // Ticks reach 10 pixels either side whatever the frame; they are not clipped to it.
    QTest::newRow("10x10, ticks beyond the frame")
        << Frame{5, 5, 10, 10} << Bounds{6, 6, 9, 9} << Bounds{8, 8, 4, 4}
        << QList<Stroke>{{10, 5, 10, 14}, {5, 10, 14, 10}, {0, 7, 20, 7}, {0, 9, 20, 9},
                         {0, 11, 20, 11}, {0, 13, 20, 13}, {7, 0, 7, 20}, {9, 0, 9, 20},
                         {11, 0, 11, 20}, {13, 0, 13, 20}}
        << Bounds{0, 0, 20, 20};
    // Height 0: zero-sized circles at the centre, the vertical line runs from T to T - 1.
    QTest::newRow("height 0") << Frame{100, 50, 300, 0} << Bounds{250, 50, 0, 0}
                              << Bounds{250, 50, 0, 0}
                              << QList<Stroke>{{250, 50, 250, 49}, {100, 50, 399, 50},
                                               {240, 50, 260, 50}, {240, 50, 260, 50},
                                               {240, 50, 260, 50}, {240, 50, 260, 50},
                                               {250, 40, 250, 60}, {250, 40, 250, 60},
                                               {250, 40, 250, 60}, {250, 40, 250, 60}}
                              << Bounds{240, 40, 20, 20};
}

void TestDefaultDesign::drawsCirclesAndTicks() {
    QFETCH(Frame, frame);
    QFETCH(Bounds, outer);
    QFETCH(Bounds, inner);
    QFETCH(QList<Stroke>, strokes);
    QFETCH(Bounds, blank);

    const Scene scene = reticleScene(inputs("Default", frame));

    // The lists are compared element by element, so a missing, extra or reordered stroke fails the
    // row.
    QCOMPARE(strokesOf(scene), strokes);
    // A failed QCOMPARE leaves the function, so this check also keeps the bounds checks below from
    // dereferencing a null pointer when a shape has no placement.
    QCOMPARE(placedShapes(scene), (QStringList{"blankCentre", "inner", "outer"}));
    QCOMPARE(shownShapes(scene), (QStringList{"blankCentre", "inner", "outer"}));
    QCOMPARE(scene.placementOf(ShapeRole::OuterCircle)->bounds, outer);
    QCOMPARE(scene.placementOf(ShapeRole::InnerCircle)->bounds, inner);
    QCOMPARE(scene.placementOf(ShapeRole::BlankCentre)->bounds, blank);
    // placementOf returns a single placement, so a second one for the same shape would not show in
    // the bounds checks above.
    QVERIFY(eachShapeOnce(scene));
}

void TestDefaultDesign::placesCirclesShown_data() {
    QTest::addColumn<Frame>("frame");
    QTest::addColumn<Bounds>("outer");
    QTest::addColumn<Bounds>("inner");

    // Do = 180 around the centre 250,150: the outer circle starts at 250 - 90 = 160 and 150 - 90 =
    // 60.
    QTest::newRow("wide: the height decides")
        << Frame{100, 50, 301, 200} << Bounds{160, 60, 180, 180} << Bounds{205, 105, 90, 90};
    // Di = 225 is odd: the inner circle starts at 960 - R(112.5) = 960 - 112 = 848.
    QTest::newRow("square") << Frame{710, 290, 500, 500} << Bounds{735, 315, 450, 450}
                            << Bounds{848, 428, 225, 225};
    // cx = 45 / 2 truncates to 22, so the outer circle of 40 starts at 22 - 20 = 2.
    QTest::newRow("narrow: the width decides")
        << Frame{0, 0, 45, 100} << Bounds{2, 30, 40, 40} << Bounds{12, 40, 20, 20};
}

// Both circles are square, shown, and keep the pens the look gave them.
void TestDefaultDesign::placesCirclesShown() {
    QFETCH(Frame, frame);
    QFETCH(Bounds, outer);
    QFETCH(Bounds, inner);

    const Scene scene = reticleScene(inputs("Default", frame));

    const ShapePlacement* o = scene.placementOf(ShapeRole::OuterCircle);
    const ShapePlacement* i = scene.placementOf(ShapeRole::InnerCircle);
    QVERIFY(o && i);
    // Compares role, bounds, visibility and colour in one go. std::nullopt means the placement
    // carries no colour, unlike the central circle of the crosses, which carries the reticle
    // colour.
    QCOMPARE(*o, (ShapePlacement{ShapeRole::OuterCircle, outer, true, std::nullopt}));
    QCOMPARE(*i, (ShapePlacement{ShapeRole::InnerCircle, inner, true, std::nullopt}));
    QVERIFY(scene.placementOf(ShapeRole::BlankCentre)->show);
}

// Generates a main() that runs the slots without an application object, which is enough as long as
// the tests only compare plain data. The moc output is included below because the Q_OBJECT class
// is defined in a source file and not in a header.
QTEST_APPLESS_MAIN(TestDefaultDesign)
#include "tst_default_design.moc"
