// SPDX-License-Identifier: GPL-3.0-or-later
// The four golden-mean designs: the case chosen against phi, the four strokes and the hatch.

#include "SceneTesting.h"

#include <string>

using namespace qm::designs;
using namespace qm::designs::testing;

namespace {

// The hatch as the design places it; the sizes are as computed, before the shape turns a
// negative one into 0.
Bounds hatchBounds(int left, int width, int top, int height) {
    // The parameters go axis by axis (left and width, top and height), while Bounds takes left,
    // top, width, height. Swapping a call for a plain Bounds means exchanging the two middle
    // numbers.
    return {left, top, width, height};
}

// One frame takes a different case depending on the design: this one is wide for Left and Right
// but short for Top and Bottom.
const Frame kWide{100, 50, 400, 200};
// The same sides exchanged, so each design meets its other case with the same sizes (324, 124, 77
// or 124, 77, 48).
const Frame kTall{100, 50, 200, 400};
// Guards against choosing the case by W > H: this frame is wider than high and still counts as
// narrow.
const Frame kLandscape{0, 0, 320, 240};

} // namespace

// One table-driven test covers the four designs. Each row names a design and a frame and lists the
// four strokes in drawing order and the hatch. The rows go from clear cases of each kind, through
// a frame between the two thresholds, to frames one pixel apart at the threshold and frames of
// height 0. The designs are not exact mirror images of one another, so a row cannot be derived by
// reflecting another one.
class TestGoldenMean : public QObject {
    Q_OBJECT

private slots:
    void strokesAndHatch_data();
    void strokesAndHatch();
};

// In the wide or tall case, s is the side across: G = R(s * phi), S2 = G - s, S3 = R(S2 / phi),
// and the hatch fills what lies beyond G. In the narrow or short case, S1 = R(s / phi), and S2 and
// S3 each divide the rounded size before them by phi. With s = 200, S1 = 124 and S2 = R(76.6) =
// 77; dividing the unrounded 123.6 would give 76.
void TestGoldenMean::strokesAndHatch_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<Frame>("frame");
    QTest::addColumn<QList<Stroke>>("strokes");
    QTest::addColumn<Bounds>("hatch");

    // 400 >= 200 phi = 323.61: wide for Left and Right, G = 324, S2 = 124, S3 = 77.
    // 200 < 400 phi: short for Top and Bottom, S1 = 124, S2 = 77, S3 = 48.
    QTest::newRow("Left, wide 400x200") << "GoldenMeanLeft" << kWide
                                        << QList<Stroke>{{300, 50, 300, 249},
                                                         {424, 50, 424, 249},
                                                         {300, 174, 424, 174},
                                                         {347, 174, 347, 249}}
                                        << hatchBounds(425, 75, 51, 198);
    // Not a mirror image: stroke 2 runs to T + H, stroke 3 lies on row T + S2 - 1.
    QTest::newRow("Right, wide 400x200") << "GoldenMeanRight" << kWide
                                         << QList<Stroke>{{300, 50, 300, 249},
                                                          {176, 50, 176, 250},
                                                          {176, 173, 300, 173},
                                                          {253, 174, 253, 249}}
                                         << hatchBounds(101, 75, 51, 198);
    // H = 200 sets the sizes, so stroke 1 lies at 100 + 124 = 224. Stroke 4 lies S3 above the
    // bottom, 250 - 48 = 202, and stops at 223, one column short of stroke 1. The hatch is W - S1
    // - 1 = 275 wide.
    QTest::newRow("Top, short 400x200") << "GoldenMeanTop" << kWide
                                        << QList<Stroke>{{224, 50, 224, 249},
                                                         {100, 174, 224, 174},
                                                         {177, 174, 177, 249},
                                                         {177, 202, 223, 202}}
                                        << hatchBounds(224, 275, 51, 198);
    // Measured from the bottom: stroke 1 lies at 250 - 124 = 126 and stroke 4 at 50 + 48 = 98.
    // Stroke 4 runs up to column 224 here, where Top stops at 223. The hatch is the same as for
    // Top.
    QTest::newRow("Bottom, short 400x200") << "GoldenMeanBottom" << kWide
                                           << QList<Stroke>{{100, 126, 224, 126},
                                                            {224, 50, 224, 249},
                                                            {177, 50, 177, 126},
                                                            {177, 98, 224, 98}}
                                           << hatchBounds(224, 275, 51, 198);

    // 200 < 400 phi: narrow for Left and Right; 400 >= 200 phi: tall for Top and Bottom.
    // The Left hatch is H - S1 high, so its last row (450) lies below the frame's (449).
    QTest::newRow("Left, narrow 200x400") << "GoldenMeanLeft" << kTall
                                          << QList<Stroke>{{224, 50, 224, 174},
                                                           {100, 174, 299, 174},
                                                           {224, 127, 299, 127},
                                                           {252, 127, 252, 173}}
                                          << hatchBounds(101, 198, 175, 276);
    // Stroke 3 lies at T + S2 - 1 = 126, one row above the 127 of Left. The hatch is H - S1 - 1 =
    // 275 high, one less than for Left, and ends on the frame's last row, 449.
    QTest::newRow("Right, narrow 200x400") << "GoldenMeanRight" << kTall
                                           << QList<Stroke>{{176, 50, 176, 174},
                                                            {100, 174, 299, 174},
                                                            {100, 126, 176, 126},
                                                            {148, 127, 148, 173}}
                                           << hatchBounds(101, 198, 175, 275);
    // W = 200 sets the sizes: stroke 1 at 50 + 200 = 250, stroke 2 at 50 + 324 = 374, stroke 4 at
    // 374 - 77 = 297. The hatch fills the 400 - 324 - 1 = 75 rows below stroke 2.
    QTest::newRow("Top, tall 200x400") << "GoldenMeanTop" << kTall
                                       << QList<Stroke>{{100, 250, 299, 250},
                                                        {100, 374, 299, 374},
                                                        {224, 250, 224, 374},
                                                        {224, 297, 299, 297}}
                                       << hatchBounds(100, 199, 375, 75);
    // Tall and short cases of Bottom turn opposite ways: the second square on the right here.
    QTest::newRow("Bottom, tall 200x400") << "GoldenMeanBottom" << kTall
                                          << QList<Stroke>{{100, 250, 299, 250},
                                                           {100, 126, 299, 126},
                                                           {176, 126, 176, 250},
                                                           {100, 203, 177, 203}}
                                          << hatchBounds(100, 199, 51, 75);

    // Wider than high, yet narrower than 240 phi = 388.33 and lower than 320 phi: all case B.
    // Left/Right: S1 = 198, S2 = 122, S3 = 75. Top/Bottom: S1 = 148, S2 = 91, S3 = 56.
    QTest::newRow("Left, 320x240 is narrow") << "GoldenMeanLeft" << kLandscape
                                             << QList<Stroke>{{198, 0, 198, 198},
                                                              {0, 198, 319, 198},
                                                              {198, 122, 319, 122},
                                                              {245, 122, 245, 197}}
                                             << hatchBounds(1, 318, 199, 42);
    // Stroke 3 lies on S2 - 1 = 121 while stroke 4 starts at S2 = 122. The hatch is 240 - 198 - 1
    // = 41 high, against 42 for Left.
    QTest::newRow("Right, 320x240 is narrow") << "GoldenMeanRight" << kLandscape
                                              << QList<Stroke>{{122, 0, 122, 198},
                                                               {0, 198, 319, 198},
                                                               {0, 121, 122, 121},
                                                               {75, 122, 75, 197}}
                                              << hatchBounds(1, 318, 199, 41);
    // Stroke 4 lies at 240 - 56 = 184 and again ends one column before stroke 1, at 147.
    QTest::newRow("Top, 320x240 is short") << "GoldenMeanTop" << kLandscape
                                           << QList<Stroke>{{148, 0, 148, 239},
                                                            {0, 148, 148, 148},
                                                            {91, 148, 91, 239},
                                                            {91, 184, 147, 184}}
                                           << hatchBounds(148, 171, 1, 238);
    // Stroke 1 lies at 240 - 148 = 92, and stroke 4 at S3 = 56 runs the full way to column 148.
    QTest::newRow("Bottom, 320x240 is short")
        << "GoldenMeanBottom" << kLandscape
        << QList<Stroke>{{0, 92, 148, 92}, {148, 0, 148, 239}, {91, 0, 91, 92}, {91, 56, 148, 56}}
        << hatchBounds(148, 171, 1, 238);

    // The threshold: 162 >= 100 phi = 161.80 is wide with G = 162 = W, so stroke 2 runs one
    // column past the frame and the hatch gets Width -1; 161 is narrow.
    QTest::newRow("Left, 162x100 just wide") << "GoldenMeanLeft" << Frame{0, 0, 162, 100}
                                             << QList<Stroke>{{100, 0, 100, 99},
                                                              {162, 0, 162, 99},
                                                              {100, 62, 162, 62},
                                                              {124, 62, 124, 99}}
                                             << hatchBounds(163, -1, 1, 98);
    // W - G = 0 puts stroke 2 on the frame's first column; it runs to T + H = 100, one row past
    // the last. The hatch starts at column 1 with width 162 - 162 - 1 = -1.
    QTest::newRow("Right, 162x100 just wide")
        << "GoldenMeanRight" << Frame{0, 0, 162, 100}
        << QList<Stroke>{{62, 0, 62, 99}, {0, 0, 0, 100}, {0, 61, 62, 61}, {38, 62, 38, 99}}
        << hatchBounds(1, -1, 1, 98);
    // S1 = R(99.504) = 100 equals the height, so stroke 2 lies on row 100, just below the last
    // row, 99. The hatch height H - S1 comes to 0, not -1.
    QTest::newRow("Left, 161x100 just narrow") << "GoldenMeanLeft" << Frame{0, 0, 161, 100}
                                               << QList<Stroke>{{100, 0, 100, 100},
                                                                {0, 100, 160, 100},
                                                                {100, 62, 160, 62},
                                                                {123, 62, 123, 99}}
                                               << hatchBounds(1, 159, 101, 0);
    // The same threshold with the sides exchanged: G = 162 = H, so stroke 2 lies one row below the
    // frame and the hatch height is -1.
    QTest::newRow("Top, 100x162 just tall") << "GoldenMeanTop" << Frame{0, 0, 100, 162}
                                            << QList<Stroke>{{0, 100, 99, 100},
                                                             {0, 162, 99, 162},
                                                             {62, 100, 62, 162},
                                                             {62, 124, 99, 124}}
                                            << hatchBounds(0, 99, 163, -1);
    // H - G = 0 puts stroke 2 on the first row. Stroke 4 ends on the column of stroke 3 here (38),
    // whereas in the 200x400 row it ends one column past it (177 against 176).
    QTest::newRow("Bottom, 100x162 just tall")
        << "GoldenMeanBottom" << Frame{0, 0, 100, 162}
        << QList<Stroke>{{0, 62, 99, 62}, {0, 0, 99, 0}, {38, 0, 38, 62}, {0, 38, 38, 38}}
        << hatchBounds(0, 99, 1, -1);
    // S1 = 100 equals the width, so stroke 2 lies on column 100, one past the last, and the hatch
    // width is 100 - 100 - 1 = -1.
    QTest::newRow("Bottom, 100x161 just short")
        << "GoldenMeanBottom" << Frame{0, 0, 100, 161}
        << QList<Stroke>{{0, 61, 100, 61}, {100, 0, 100, 160}, {62, 0, 62, 61}, {62, 38, 100, 38}}
        << hatchBounds(100, -1, 1, 159);

    // Height 0 is wide (W >= 0): every size is 0.
    QTest::newRow("Left, height 0") << "GoldenMeanLeft" << Frame{100, 50, 300, 0}
                                    << QList<Stroke>{{100, 50, 100, 49},
                                                     {100, 50, 100, 49},
                                                     {100, 50, 100, 50},
                                                     {100, 50, 100, 49}}
                                    << hatchBounds(101, 299, 51, -2);
    // The fixed offsets of Right remain when the sizes are 0: stroke 2 ends at T + H = 50, stroke
    // 3 lies on T + S2 - 1 = 49, and the hatch height is H - 2 = -2.
    QTest::newRow("Right, height 0") << "GoldenMeanRight" << Frame{100, 50, 300, 0}
                                     << QList<Stroke>{{400, 50, 400, 49},
                                                      {400, 50, 400, 50},
                                                      {400, 49, 400, 49},
                                                      {400, 50, 400, 49}}
                                     << hatchBounds(101, 299, 51, -2);
}

// Four strokes and the hatch, shown; no circle is placed and the blank centre is only re-centred.
void TestGoldenMean::strokesAndHatch() {
    QFETCH(QString, type);
    QFETCH(Frame, frame);
    QFETCH(QList<Stroke>, strokes);
    QFETCH(Bounds, hatch);

    const std::string name = type.toStdString();
    // The third argument switches on the central circle of the crosses. The shape lists checked
    // below show that it adds nothing to these designs.
    const Scene scene = reticleScene(inputs(name, frame, true));

    QCOMPARE(strokesOf(scene), strokes);
    const ShapePlacement* h = scene.placementOf(ShapeRole::Hatch);
    // Leaves the function when there is no hatch, before the pointer is dereferenced.
    QVERIFY(h);
    // The sizes are compared unclamped: a scene that turned -1 or -2 into 0 would fail the
    // threshold and height 0 rows.
    QCOMPARE(*h, (ShapePlacement{ShapeRole::Hatch, hatch, true, std::nullopt}));

    QCOMPARE(placedShapes(scene), (QStringList{"blankCentre", "hatch"}));
    // The blank centre is in the list of placed shapes but not in this one: its placement gives a
    // position without showing it.
    QCOMPARE(shownShapes(scene), QStringList{"hatch"});
    QVERIFY(eachShapeOnce(scene));
}

// No application object is created; the tests need none, since they compare scenes as data.
QTEST_APPLESS_MAIN(TestGoldenMean)
#include "tst_golden_mean.moc"
