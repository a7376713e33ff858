// SPDX-License-Identifier: GPL-3.0-or-later
// The strips of the layer-shell overlay on scaled outputs, checked against a model of what a
// compositor does with them: a strip placed at logical P with a buffer of device pixels shown
// 1:1 (a viewport's destination, or a whole buffer scale) puts its buffer pixel (c, r) on device
// pixel P * scale + (c, r). For every scale and every rest of a place, each of the scene's device
// pixels must come out at the place plus its own position, from exactly one strip, from memory
// inside the frame, and the logical pixel it falls in must take its clicks.
#include "platform/wayland/StripLayout.h"

#include <QTest>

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

QTEST_APPLESS_MAIN(StripLayoutTest)
#include "tst_strip_layout.moc"
