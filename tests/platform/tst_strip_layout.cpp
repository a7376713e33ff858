// SPDX-License-Identifier: GPL-3.0-or-later
// The strips of the layer-shell overlay on scaled outputs, checked against a model of what a
// compositor does with them: a strip placed at logical P with a buffer of device pixels shown
// 1:1 (a viewport's destination, or a whole buffer scale) puts its buffer pixel (c, r) on device
// pixel P * scale + (c, r). For every scale and every rest of a place, each of the scene's device
// pixels must come out at the place plus its own position, from exactly one strip, from memory
// inside the frame, and the logical pixel it falls in must take its clicks.
#include "platform/wayland/StripLayout.h"

#include <QTest>

#include <algorithm>
#include <vector>

using namespace qm::platform::wayland;

Q_DECLARE_METATYPE(QSize)

namespace {

constexpr int kStripRows = 16;

// Rows worth checking: the first and last strips whole and a band in the middle.
std::vector<int> sampleRows(int height, int stripRows) {
    std::vector<int> rows;
    for (int y = 0; y < height; ++y)
        if (y < 3 * stripRows || y >= height - 3 * stripRows ||
            (y >= height / 2 - stripRows && y < height / 2 + stripRows))
            rows.push_back(y);
    return rows;
}

// Places that give every rest of the grid, around the corner and far off it both ways.
std::vector<QPoint> samplePlaces(int grid) {
    std::vector<QPoint> places;
    for (int d = -grid - 1; d <= grid + 1; ++d)
        places.emplace_back(d, grid - d);
    places.emplace_back(-701, 333);
    places.emplace_back(1279, -17);
    return places;
}

} // namespace

class StripLayoutTest : public QObject {
    Q_OBJECT
private slots:
    void scenesAreShownExactly_data();
    void scenesAreShownExactly();
    void scaleRoundsUpWithoutViewports();
    void blankStripsShowNothingAtAnyRest_data();
    void blankStripsShowNothingAtAnyRest();
    void piecesJoinCloseRuns_data();
    void piecesJoinCloseRuns();
    void piecesShowTheStripExactly_data();
    void piecesShowTheStripExactly();
};

void StripLayoutTest::scenesAreShownExactly_data() {
    QTest::addColumn<int>("scale120");
    QTest::addColumn<bool>("viewports");
    QTest::addColumn<QSize>("scene");
    const QSize sizes[] = {{1920, 1200}, {1367, 769}, {7, 5}};
    for (const int scale : {120, 150, 180, 210, 240, 300, 360})
        for (const QSize& size : sizes)
            QTest::addRow("%d/120 viewports %dx%d", scale, size.width(), size.height())
                << scale << true << size;
    for (const int scale : {120, 240, 360})
        QTest::addRow("%d/120 buffer scale", scale) << scale << false << QSize(1367, 769);
}

void StripLayoutTest::scenesAreShownExactly() {
    QFETCH(int, scale120);
    QFETCH(bool, viewports);
    QFETCH(QSize, scene);
    const StripLayout l = StripLayout::make(scene, scale120, viewports, kStripRows);

    // A grid step is whole device pixels, and a strip's logical size is its device size exactly.
    QCOMPARE(qint64(l.grid) * kScaleUnit, qint64(l.step) * scale120);
    QCOMPARE(l.stripRows % l.grid, 0);
    QCOMPARE(l.stripWidth % l.grid, 0);
    QCOMPARE(qint64(l.logical(l.stripWidth)) * scale120, qint64(l.stripWidth) * kScaleUnit);
    QCOMPARE(qint64(l.logical(l.stripRows)) * scale120, qint64(l.stripRows) * kScaleUnit);

    const qint64 stride = qint64(l.frameWidth) * 4;
    const std::vector<int> rows = sampleRows(scene.height(), l.stripRows);
    const int columns[] = {0, 1, scene.width() / 2, scene.width() - 2, scene.width() - 1};
    for (const QPoint& place : samplePlaces(l.grid)) {
        const QPoint rest = l.rest(place);
        QVERIFY(rest.x() >= 0 && rest.x() < l.grid && rest.y() >= 0 && rest.y() < l.grid);
        // Every buffer lies in the frame's memory, its last row counted at its full stride as
        // the compositor counts it (else it ends the connection).
        for (int i = 0; i < l.stripCount; ++i) {
            const qint64 first = l.bufferOffset(i, rest);
            const qint64 end = first + l.stripRows * stride;
            QVERIFY2(first >= 0 && end <= l.frameBytes(),
                     qPrintable(QStringLiteral("strip %1 at rest %2,%3 reads %4..%5 of %6")
                                    .arg(i)
                                    .arg(rest.x())
                                    .arg(rest.y())
                                    .arg(first)
                                    .arg(end)
                                    .arg(l.frameBytes())));
        }
        for (const int y : rows) {
            for (const int x : columns) {
                if (x < 0 || x >= scene.width())
                    continue;
                const qint64 address = (l.margin + y) * stride + (l.margin + x) * 4;
                int shownBy = 0;
                for (int i = 0; i < l.stripCount; ++i) {
                    const qint64 inBuffer = address - l.bufferOffset(i, rest);
                    const qint64 r = inBuffer / stride, c = (inBuffer % stride) / 4;
                    if (inBuffer < 0 || r >= l.stripRows || c >= l.stripWidth)
                        continue;
                    ++shownBy;
                    const QPoint logical = l.stripPosition(i, place);
                    // The strip's corner is a whole device pixel.
                    QCOMPARE(qint64(logical.x()) * scale120 % kScaleUnit, 0);
                    QCOMPARE(qint64(logical.y()) * scale120 % kScaleUnit, 0);
                    const QPoint device(int(qint64(logical.x()) * scale120 / kScaleUnit + c),
                                        int(qint64(logical.y()) * scale120 / kScaleUnit + r));
                    QCOMPARE(device, place + QPoint(x, y));
                    // Its clicks: the strip's click area for it is every logical pixel the
                    // device pixel reaches into, in the strip's own pixels, and no other.
                    const QRect reached(
                        QPoint(floorDiv(qint64(device.x()) * kScaleUnit, scale120),
                               floorDiv(qint64(device.y()) * kScaleUnit, scale120)),
                        QPoint(ceilDiv(qint64(device.x() + 1) * kScaleUnit, scale120) - 1,
                               ceilDiv(qint64(device.y() + 1) * kScaleUnit, scale120) - 1));
                    const QRect inStrip =
                        reached.translated(-logical) &
                        QRect(0, 0, l.logical(l.stripWidth), l.logical(l.stripRows));
                    QCOMPARE(l.clickArea(i, x, x + 1, y, y + 1, rest), inStrip);
                }
                QCOMPARE(shownBy, 1);
            }
        }
    }
}

void StripLayoutTest::scaleRoundsUpWithoutViewports() {
    // Without viewports only whole buffer scales exist: 150 % is drawn for 2 and left to the
    // compositor; with them it is kept.
    const QSize scene(1920, 1200);
    QCOMPARE(StripLayout::make(scene, 180, false, kStripRows).scale120, 240);
    QCOMPARE(StripLayout::make(scene, 180, true, kStripRows).scale120, 180);
    QCOMPARE(StripLayout::make(scene, 180, true, kStripRows).grid, 3);
    QCOMPARE(StripLayout::make(scene, 150, true, kStripRows).step, 4);
}

void StripLayoutTest::blankStripsShowNothingAtAnyRest_data() {
    QTest::addColumn<int>("scale120");
    QTest::addColumn<bool>("viewports");
    QTest::addColumn<QSize>("scene");
    for (const int scale : {120, 150, 180, 240, 300})
        QTest::addRow("%d/120 viewports", scale) << scale << true << QSize(61, 203);
    QTest::addRow("240/120 buffer scale") << 240 << false << QSize(61, 203);
    QTest::addRow("one strip") << 150 << true << QSize(9, 5);
}

void StripLayoutTest::blankStripsShowNothingAtAnyRest() {
    // A strip without a buffer must not hide a drawn pixel at any rest, and one that shows no
    // drawn pixel at any rest must be found blank: for each single drawn row, the strips said to
    // draw are exactly those whose buffer shows that row (by the model above) at some rest.
    QFETCH(int, scale120);
    QFETCH(bool, viewports);
    QFETCH(QSize, scene);
    const StripLayout l = StripLayout::make(scene, scale120, viewports, kStripRows);
    const qint64 stride = qint64(l.frameWidth) * 4;
    const std::vector<bool> blank(size_t(scene.height()), false);
    QCOMPARE(l.drawnStrips(blank), std::vector<bool>(size_t(l.stripCount), false));
    for (int y = 0; y < scene.height(); ++y) {
        std::vector<bool> rowDrawn = blank;
        rowDrawn[size_t(y)] = true;
        std::vector<bool> shows(size_t(l.stripCount), false);
        for (int ry = 0; ry < l.grid; ++ry)
            for (int rx = 0; rx < l.grid; ++rx)
                for (int i = 0; i < l.stripCount; ++i)
                    for (const int x : {0, scene.width() - 1}) {
                        const qint64 inBuffer = (l.margin + y) * stride + (l.margin + x) * 4 -
                                                l.bufferOffset(i, QPoint(rx, ry));
                        if (inBuffer >= 0 && inBuffer / stride < l.stripRows &&
                            (inBuffer % stride) / 4 < l.stripWidth)
                            shows[size_t(i)] = true;
                    }
        QVERIFY2(l.drawnStrips(rowDrawn) == shows, qPrintable(QStringLiteral("row %1").arg(y)));
    }
}

// Runs of drawn columns [x, y) and pieces (left, width), as points.
using Spans = QList<QPoint>;

void StripLayoutTest::piecesJoinCloseRuns_data() {
    QTest::addColumn<int>("scale120");
    QTest::addColumn<bool>("viewports");
    QTest::addColumn<int>("width");
    QTest::addColumn<Spans>("runs");
    QTest::addColumn<int>("gap");
    QTest::addColumn<int>("most");
    QTest::addColumn<Spans>("pieces");
    QTest::addRow("nothing drawn") << 120 << true << 1920 << Spans{} << 32 << 8 << Spans{};
    QTest::addRow("a line") << 120 << true << 1920 << Spans{{959, 961}} << 32 << 8
                            << Spans{{959, 2}};
    QTest::addRow("far apart") << 120 << true << 1920 << Spans{{0, 2}, {50, 52}} << 32 << 8
                               << Spans{{0, 2}, {50, 2}};
    QTest::addRow("within the gap")
        << 120 << true << 1920 << Spans{{0, 2}, {50, 52}} << 48 << 8 << Spans{{0, 52}};
    QTest::addRow("just past the gap")
        << 120 << true << 1920 << Spans{{0, 2}, {35, 36}} << 32 << 8 << Spans{{0, 2}, {35, 1}};
    QTest::addRow("overlapping, any order")
        << 120 << true << 1920 << Spans{{50, 60}, {5, 8}, {55, 70}} << 0 << 8
        << Spans{{5, 3}, {50, 20}};
    QTest::addRow("the right edge")
        << 120 << true << 100 << Spans{{98, 100}} << 32 << 8 << Spans{{98, 2}};
    QTest::addRow("the closest joined first")
        << 120 << true << 1920 << Spans{{0, 1}, {10, 11}, {100, 101}, {300, 301}} << 0 << 2
        << Spans{{0, 101}, {300, 1}};
    // At most one (as on KWin): from the first drawn column to the last, whatever the gaps.
    QTest::addRow("one piece") << 120 << true << 1920 << Spans{{1900, 1901}, {0, 2}, {50, 52}} << 32
                               << 1 << Spans{{0, 1901}};
    QTest::addRow("one piece, 150/120")
        << 150 << true << 1920 << Spans{{100, 101}, {7, 8}} << 32 << 1 << Spans{{5, 100}};
    // 150/120: a grid of 5 device pixels (4 logical), a margin of 4: a column is shown up to 4
    // columns right of its own, and pieces start and end on the grid.
    QTest::addRow("150/120") << 150 << true << 1920 << Spans{{7, 8}} << 32 << 8 << Spans{{5, 10}};
    QTest::addRow("150/120, the right edge")
        << 150 << true << 61 << Spans{{60, 61}} << 32 << 8 << Spans{{60, 5}};
    QTest::addRow("150/120 without viewports: 240/120")
        << 150 << false << 1920 << Spans{{3, 4}} << 32 << 8 << Spans{{2, 4}};
}

void StripLayoutTest::piecesJoinCloseRuns() {
    QFETCH(int, scale120);
    QFETCH(bool, viewports);
    QFETCH(int, width);
    QFETCH(Spans, runs);
    QFETCH(int, gap);
    QFETCH(int, most);
    QFETCH(Spans, pieces);
    const StripLayout l = StripLayout::make(QSize(width, 100), scale120, viewports, kStripRows);
    std::vector<std::pair<int, int>> given;
    for (const QPoint& r : runs)
        given.emplace_back(r.x(), r.y());
    Spans got;
    for (const StripPiece& p : l.pieces(given, gap, most))
        got.append(QPoint(p.left, p.width));
    QCOMPARE(got, pieces);
}

void StripLayoutTest::piecesShowTheStripExactly_data() {
    QTest::addColumn<int>("scale120");
    QTest::addColumn<bool>("viewports");
    QTest::addColumn<int>("gap");
    QTest::addColumn<int>("most");
    for (const int scale : {120, 150, 180, 240, 300})
        for (const int gap : {0, 8})
            QTest::addRow("%d/120 viewports gap %d", scale, gap) << scale << true << gap << 8;
    QTest::addRow("240/120 buffer scale") << 240 << false << 0 << 8;
    QTest::addRow("150/120 at most 2") << 150 << true << 0 << 2;
    for (const int scale : {120, 150, 240})
        QTest::addRow("%d/120 viewports at most 1", scale) << scale << true << 0 << 1;
    QTest::addRow("240/120 buffer scale at most 1") << 240 << false << 0 << 1;
}

void StripLayoutTest::piecesShowTheStripExactly() {
    // What a strip's pieces show, each from its own memory (a copy of the frame's from its
    // corner on), must be what the strip's frame-wide buffer shows, by the model above: at every
    // rest each of the strip's buffer pixels is shown by at most one piece; one shown by a piece
    // reads the same pixel of the frame or (where a row runs on into the next) a transparent
    // one or one that is not drawn, where a pixel that is not drawn belongs; one shown by none
    // is not drawn. Each
    // piece's memory and buffers lie inside the frame and the piece's own memory, and every drawn
    // run's clicks fall in the piece that shows it.
    QFETCH(int, scale120);
    QFETCH(bool, viewports);
    QFETCH(int, gap);
    QFETCH(int, most);
    const QSize scene(61, 40);
    const StripLayout l = StripLayout::make(scene, scale120, viewports, kStripRows);
    const std::vector<std::pair<int, int>> runs{{0, 1}, {11, 13}, {20, 21}, {37, 45}, {60, 61}};
    const qint64 stride = qint64(l.frameWidth) * 4;
    for (int i = 0; i < l.stripCount; ++i) {
        const auto [first, last] = l.reachedRows(i);
        // The frame's pixel at an address may be drawn: its column is in a run, and in the
        // strip's own rows nothing else is; the other strips' rows may draw anything there.
        const auto drawn = [&](qint64 address) {
            const qint64 y = address / stride - l.margin, x = (address % stride) / 4 - l.margin;
            return y >= 0 && y < scene.height() && x >= 0 && x < scene.width() &&
                   (y < first || y >= last ||
                    std::any_of(runs.begin(), runs.end(),
                                [&](const auto& r) { return x >= r.first && x < r.second; }));
        };
        const std::vector<StripPiece> pieces = l.pieces(runs, gap, most);
        QVERIFY(!pieces.empty() && int(pieces.size()) <= most);
        for (size_t j = 0; j < pieces.size(); ++j) {
            const StripPiece& p = pieces[j];
            QCOMPARE(p.left % l.grid, 0);
            QCOMPARE(p.width % l.grid, 0);
            QVERIFY(p.width > 0 && p.left >= 0 && p.left + p.width <= l.stripWidth);
            QVERIFY(j == 0 || pieces[j - 1].left + pieces[j - 1].width <= p.left);
            const QPoint corner = l.pieceCorner(i, p);
            QVERIFY((corner.y() + l.pieceRows()) * stride <= l.frameBytes());
        }
        for (int ry = 0; ry < l.grid; ++ry)
            for (int rx = 0; rx < l.grid; ++rx) {
                const QPoint rest(rx, ry);
                for (int r = 0; r < l.stripRows; ++r)
                    for (int c = 0; c < l.stripWidth; ++c) {
                        const qint64 wanted = l.bufferOffset(i, rest) + r * stride + c * 4;
                        int shownBy = 0;
                        for (const StripPiece& p : pieces) {
                            if (c < p.left || c >= p.left + p.width)
                                continue;
                            ++shownBy;
                            const qint64 pieceStride = qint64(p.width) * 4;
                            const qint64 first = l.pieceOffset(p, rest);
                            QVERIFY(first >= 0 && first + l.stripRows * pieceStride <=
                                                      StripLayout::pieceBytes(p, l.pieceRows()));
                            const qint64 inPiece = first + r * pieceStride + (c - p.left) * 4;
                            const QPoint corner = l.pieceCorner(i, p);
                            const qint64 column = (inPiece % pieceStride) / 4;
                            const qint64 read = (corner.y() + inPiece / pieceStride) * stride +
                                                (corner.x() + column) * 4;
                            // The piece's first margin columns are transparent.
                            const bool clear = column < l.margin;
                            if (read != wanted || clear)
                                QVERIFY2((clear || !drawn(read)) && !drawn(wanted),
                                         qPrintable(QStringLiteral("strip %1 rest %2,%3 at %4,%5")
                                                        .arg(i)
                                                        .arg(rx)
                                                        .arg(ry)
                                                        .arg(c)
                                                        .arg(r)));
                        }
                        QVERIFY(shownBy <= 1);
                        if (shownBy == 0)
                            QVERIFY(!drawn(wanted));
                    }
                for (const auto& [x0, x1] : runs) {
                    const QRect click = l.clickArea(i, x0, x1, first, last, rest);
                    if (click.isEmpty())
                        continue;
                    QVERIFY(std::any_of(pieces.begin(), pieces.end(), [&](const StripPiece& p) {
                        return click.left() >= l.logical(p.left) &&
                               click.right() < l.logical(p.left + p.width);
                    }));
                }
            }
    }
}

QTEST_APPLESS_MAIN(StripLayoutTest)
#include "tst_strip_layout.moc"
