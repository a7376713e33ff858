// SPDX-License-Identifier: GPL-3.0-or-later
// What every design's scene holds, over the designs table and a range of frames: it stays on the
// frame, it moves with the frame, and each design places the shapes it has.

#include "SceneTesting.h"

#include <algorithm>
#include <cstdlib>

using namespace qm;
using namespace qm::designs;
using namespace qm::designs::testing;

Q_DECLARE_METATYPE(qm::designs::Design)

namespace {

// Frames a user can make with the resize and rescale controls (every side at least 64), at
// places off the origin: square, wide, tall, odd sides, both sides of the golden-mean threshold
// and a whole screen.
const Frame kFrames[] = {
    {0, 0, 64, 64},    {37, 21, 64, 64}, {100, 50, 301, 200}, {710, 290, 500, 500},
    {5, 7, 162, 100},  {5, 7, 161, 100}, {9, 3, 100, 162},    {9, 3, 100, 161},
    {11, 13, 65, 431}, {2, 3, 999, 77},  {0, 0, 1920, 1080},  {-40, -30, 333, 334},
};

QString frameName(const Frame& f) {
    return QStringLiteral("%1x%2 at %3,%4").arg(f.width).arg(f.height).arg(f.left).arg(f.top);
}

// Every design with and without the central circle, on every frame.
void addDesignFrameRows() {
    QTest::addColumn<Design>("design");
    QTest::addColumn<bool>("circle");
    QTest::addColumn<Frame>("frame");
    for (const DesignRow& row : kDesigns)
        for (bool circle : {false, true})
            for (const Frame& f : kFrames)
                QTest::newRow(qPrintable(QStringLiteral("%1%2, %3")
                                             .arg(QLatin1String(row.key.data(), row.key.size()))
                                             .arg(circle ? QStringLiteral(" + circle") : QString())
                                             .arg(frameName(f))))
                    << row.design << circle << f;
}

PaintInputs inputsFor(Design design, bool circle, const Frame& frame) {
    PaintInputs in;
    in.design = design;
    in.centralCircle = circle;
    in.frame = frame;
    return in;
}

bool within(int v, int low, int high) {
    return v >= low && v <= high;
}

Scene moved(Scene s, int dx, int dy) {
    for (Stroke& k : s.strokes)
        k = {k.x1 + dx, k.y1 + dy, k.x2 + dx, k.y2 + dy};
    for (ShapePlacement& p : s.placements) {
        p.bounds.left += dx;
        p.bounds.top += dy;
    }
    return s;
}

} // namespace

class TestScene : public QObject {
    Q_OBJECT

private slots:
    void staysOnTheFrame_data() { addDesignFrameRows(); }
    void staysOnTheFrame();
    void movesWithTheFrame_data() { addDesignFrameRows(); }
    void movesWithTheFrame();
    void placesItsShapes_data();
    void placesItsShapes();
};

// Every stroke and every shape but the blank centre lies on the frame or at most one pixel
// beyond it (the designs' own one-pixel overhangs); the blank centre sits on the frame's centre.
void TestScene::staysOnTheFrame() {
    QFETCH(Design, design);
    QFETCH(bool, circle);
    QFETCH(Frame, frame);

    const Scene scene = reticleScene(inputsFor(design, circle, frame));
    const int left = frame.left - 1, right = frame.left + frame.width;
    const int top = frame.top - 1, bottom = frame.top + frame.height;
    for (const Stroke& s : scene.strokes)
        QVERIFY2(within(s.x1, left, right) && within(s.x2, left, right) &&
                     within(s.y1, top, bottom) && within(s.y2, top, bottom),
                 qPrintable(describe(s)));
    for (const ShapePlacement& p : scene.placements) {
        const Bounds& b = p.bounds;
        if (p.shape == ShapeRole::BlankCentre) {
            QVERIFY2(std::abs(2 * b.left + b.width - (2 * frame.left + frame.width)) <= 2 &&
                         std::abs(2 * b.top + b.height - (2 * frame.top + frame.height)) <= 2,
                     qPrintable(describe(p)));
            continue;
        }
        QVERIFY2(b.left >= left && b.top >= top && b.left + std::max(b.width, 0) <= right + 1 &&
                     b.top + std::max(b.height, 0) <= bottom + 1,
                 qPrintable(describe(p)));
    }
}

// A frame moved by (dx, dy) gives the same scene moved by (dx, dy): no figure is measured from
// the screen instead of the frame.
void TestScene::movesWithTheFrame() {
    QFETCH(Design, design);
    QFETCH(bool, circle);
    QFETCH(Frame, frame);

    const Scene here = reticleScene(inputsFor(design, circle, frame));
    for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{-173, 211}}) {
        const Frame f{frame.left + dx, frame.top + dy, frame.width, frame.height};
        const Scene there = reticleScene(inputsFor(design, circle, f));
        const Scene expected = moved(here, dx, dy);
        QCOMPARE(strokesOf(there), strokesOf(expected));
        QCOMPARE(qsizetype(there.placements.size()), qsizetype(expected.placements.size()));
        for (const ShapePlacement& p : expected.placements) {
            QVERIFY(there.placementOf(p.shape));
            QCOMPARE(*there.placementOf(p.shape), p);
        }
    }
}

void TestScene::placesItsShapes_data() {
    QTest::addColumn<Design>("design");
    QTest::addColumn<bool>("circle");
    QTest::addColumn<QStringList>("shown");  // shapes the scene shows
    QTest::addColumn<QStringList>("placed"); // shapes it places, shown or not

    const QStringList blankOnly{"blankCentre"};
    QTest::newRow("no design") << Design::None << true << QStringList{} << blankOnly;
    QTest::newRow("Default") << Design::Default << false
                             << QStringList{"blankCentre", "inner", "outer"}
                             << QStringList{"blankCentre", "inner", "outer"};
    // The central circle belongs to the crosses alone.
    QTest::newRow("Default + circle")
        << Design::Default << true << QStringList{"blankCentre", "inner", "outer"}
        << QStringList{"blankCentre", "inner", "outer"};
    for (Design d : {Design::Quarters, Design::DiagonalCross}) {
        const QString key = QString::fromLatin1(keyOf(d).data(), keyOf(d).size());
        QTest::newRow(qPrintable(key)) << d << false << blankOnly << blankOnly;
        QTest::newRow(qPrintable(key + " + circle"))
            << d << true << QStringList{"blankCentre", "centre"}
            << QStringList{"blankCentre", "centre"};
    }
    for (Design d : {Design::ThirdsHorizontal, Design::ThirdsVertical, Design::ThirdsBoth})
        QTest::newRow(
            qPrintable(QString::fromLatin1(keyOf(d).data(), keyOf(d).size()) + " + circle"))
            << d << true << QStringList{} << blankOnly;
    for (Design d :
         {Design::GoldenLeft, Design::GoldenRight, Design::GoldenTop, Design::GoldenBottom})
        QTest::newRow(
            qPrintable(QString::fromLatin1(keyOf(d).data(), keyOf(d).size()) + " + circle"))
            << d << true << QStringList{"hatch"} << QStringList{"blankCentre", "hatch"};
}

// Which shapes each design places and shows; only the central circle takes a pen from the scene,
// in the reticle colour.
void TestScene::placesItsShapes() {
    QFETCH(Design, design);
    QFETCH(bool, circle);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, placed);

    PaintInputs in = inputsFor(design, circle, {100, 50, 301, 200});
    in.reticleColour = 0x123456;
    const Scene scene = reticleScene(in);
    QCOMPARE(shownShapes(scene), shown);
    QCOMPARE(placedShapes(scene), placed);
    QVERIFY(eachShapeOnce(scene));
    for (const ShapePlacement& p : scene.placements) {
        if (p.shape == ShapeRole::CentralCircle)
            QCOMPARE(p.penColour, std::optional<Colour>(0x123456));
        else
            QVERIFY2(!p.penColour, qPrintable(describe(p)));
    }
}

QTEST_APPLESS_MAIN(TestScene)
#include "tst_scene.moc"
