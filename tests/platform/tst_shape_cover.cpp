// SPDX-License-Identifier: GPL-3.0-or-later
// The bounding shape's cover of a colour key: every shown pixel inside it, a few spans of
// columns per band of rows at most, each no larger than the band's shown rows and its own shown
// columns, and no shown pixel between two spans; and the wider shape while the picture changes,
// which keeps the picture before covered where the window held it.
#include "platform/ShapeCover.h"

#include <QRandomGenerator>
#include <QRegion>
#include <QTest>

using qm::platform::changingCover;
using qm::platform::kCoverGapColumns;
using qm::platform::shapeCover;

namespace {
using Points = QList<QPoint>;

QImage maskWith(QSize size, const Points& points, QImage::Format format) {
    QImage m(size, format);
    m.fill(0);
    for (const QPoint& p : points)
        m.setPixel(p, 1);
    return m;
}

// The first of the points that no rectangle of the cover holds, as "x,y"; empty when it holds
// them all.
QString uncovered(const std::vector<QRect>& cover, const Points& points) {
    QRegion covered;
    for (const QRect& r : cover)
        covered += r;
    for (const QPoint& p : points)
        if (!covered.contains(p))
            return QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
    return {};
}
} // namespace

class TestShapeCover : public QObject {
    Q_OBJECT
private slots:
    void cover_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("band");
        QTest::addColumn<Points>("points");
        QTest::addColumn<QList<QRect>>("expected");
        QTest::newRow("nothing shown") << QSize(40, 20) << 4 << Points{} << QList<QRect>{};
        QTest::newRow("one pixel")
            << QSize(40, 20) << 4 << Points{{5, 7}} << QList<QRect>{QRect(5, 7, 1, 1)};
        QTest::newRow("two pixels of one band")
            << QSize(40, 20) << 4 << Points{{1, 0}, {10, 3}} << QList<QRect>{QRect(1, 0, 10, 4)};
        QTest::newRow("two bands, one empty between")
            << QSize(40, 20) << 4 << Points{{3, 1}, {20, 13}, {21, 14}}
            << QList<QRect>{QRect(3, 1, 1, 1), QRect(20, 13, 2, 2)};
        // Bits of a row's last byte past the mask's width are no pixels.
        QTest::newRow("last column of an odd width")
            << QSize(13, 3) << 8 << Points{{12, 2}, {0, 0}} << QList<QRect>{QRect(0, 0, 13, 3)};
        QTest::newRow("a last band shorter than the others")
            << QSize(16, 10) << 4 << Points{{8, 9}} << QList<QRect>{QRect(8, 9, 1, 1)};
        QTest::newRow("a full row")
            << QSize(37, 5) << 2 << Points{{0, 4}, {36, 4}} << QList<QRect>{QRect(0, 4, 37, 1)};
    }
    void cover() {
        QFETCH(QSize, size);
        QFETCH(int, band);
        QFETCH(Points, points);
        QFETCH(QList<QRect>, expected);
        // The server's bit order may be either: both give the same cover. One span per band:
        // the band's whole shown box (the spans have their own table below).
        for (QImage::Format f : {QImage::Format_MonoLSB, QImage::Format_Mono}) {
            const std::vector<QRect> got =
                shapeCover(maskWith(size, points, f), band, kCoverGapColumns, 1);
            QCOMPARE(QList<QRect>(got.begin(), got.end()), expected);
        }
    }

    // A random scatter: every shown pixel covered, nothing beyond its band's shown rows and
    // columns.
    void coversEveryShownPixel() {
        QRandomGenerator random(29);
        for (int round = 0; round < 20; ++round) {
            const QSize size(1 + random.bounded(300), 1 + random.bounded(200));
            Points points;
            const int n = random.bounded(60);
            for (int i = 0; i < n; ++i)
                points.append({random.bounded(size.width()), random.bounded(size.height())});
            const QImage mask = maskWith(size, points, QImage::Format_MonoLSB);
            // One span per band: each rectangle is then the band's whole shown box.
            const std::vector<QRect> cover = shapeCover(mask, 16, kCoverGapColumns, 1);
            const QString missed = uncovered(cover, points);
            QVERIFY2(missed.isEmpty(), qPrintable(missed + QStringLiteral(" not covered")));
            QVERIFY(int(cover.size()) <= (size.height() + 15) / 16);
            for (const QRect& r : cover) {
                QVERIFY(QRect(QPoint(0, 0), size).contains(r));
                QCOMPARE(r.top() / 16, r.bottom() / 16);
                // Each edge of the rectangle touches a shown pixel of its band.
                bool left = false, right = false, top = false, bottom = false;
                for (const QPoint& p : points) {
                    if (!r.contains(p))
                        continue;
                    left |= p.x() == r.left();
                    right |= p.x() == r.right();
                    top |= p.y() == r.top();
                    bottom |= p.y() == r.bottom();
                }
                QVERIFY(left && right && top && bottom);
            }
        }
    }

    // Spans of columns within a band: split where at least gapColumns columns show nothing.
    void spans_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("gap");
        QTest::addColumn<int>("spans");
        QTest::addColumn<Points>("points");
        QTest::addColumn<QList<QRect>>("expected");
        // Bands of 8 rows throughout.
        QTest::newRow("a frame's two sides")
            << QSize(200, 8) << 32 << 8 << Points{{10, 0}, {10, 7}, {150, 0}, {150, 7}}
            << QList<QRect>{QRect(10, 0, 1, 8), QRect(150, 0, 1, 8)};
        QTest::newRow("a gap one column narrower than the least is closed")
            << QSize(200, 8) << 32 << 8 << Points{{10, 3}, {42, 3}}
            << QList<QRect>{QRect(10, 3, 33, 1)};
        QTest::newRow("a gap of the least splits")
            << QSize(200, 8) << 32 << 8 << Points{{10, 3}, {43, 3}}
            << QList<QRect>{QRect(10, 3, 1, 1), QRect(43, 3, 1, 1)};
        // All spans of a band have its rows, so the shape stays one band of rectangles.
        QTest::newRow("spans share the band's shown rows")
            << QSize(200, 8) << 32 << 8 << Points{{5, 2}, {100, 6}, {101, 4}}
            << QList<QRect>{QRect(5, 2, 1, 5), QRect(100, 2, 2, 5)};
        QTest::newRow("a run of several columns across a byte border")
            << QSize(64, 8) << 4 << 8 << Points{{6, 1}, {7, 1}, {8, 1}, {9, 1}, {30, 1}}
            << QList<QRect>{QRect(6, 1, 4, 1), QRect(30, 1, 1, 1)};
        QTest::newRow("more runs than spans: the narrowest gap is closed")
            << QSize(200, 8) << 10 << 2 << Points{{0, 0}, {50, 0}, {140, 0}}
            << QList<QRect>{QRect(0, 0, 51, 1), QRect(140, 0, 1, 1)};
        QTest::newRow("one span: the band's whole box")
            << QSize(200, 16) << 10 << 1 << Points{{3, 1}, {90, 5}, {180, 2}, {7, 12}}
            << QList<QRect>{QRect(3, 1, 178, 5), QRect(7, 12, 1, 1)};
        QTest::newRow("the last column of an odd width")
            << QSize(77, 8) << 8 << 8 << Points{{0, 0}, {76, 7}}
            << QList<QRect>{QRect(0, 0, 1, 8), QRect(76, 0, 1, 8)};
    }
    void spans() {
        QFETCH(QSize, size);
        QFETCH(int, gap);
        QFETCH(int, spans);
        QFETCH(Points, points);
        QFETCH(QList<QRect>, expected);
        for (QImage::Format f : {QImage::Format_MonoLSB, QImage::Format_Mono}) {
            const std::vector<QRect> got = shapeCover(maskWith(size, points, f), 8, gap, spans);
            QCOMPARE(QList<QRect>(got.begin(), got.end()), expected);
        }
    }

    // A random scatter of short lines at the program's own band, gap and span count: every
    // shown pixel covered, no shown pixel between two spans of a band, a band's spans all of
    // its shown rows and each edge on a shown column, and few rectangles.
    void spansCoverEveryShownPixel() {
        using qm::platform::kCoverBandRows;
        using qm::platform::kCoverSpans;
        QRandomGenerator random(2160);
        for (int round = 0; round < 20; ++round) {
            const QSize size(1 + random.bounded(1200), 1 + random.bounded(300));
            Points points;
            const int lines = random.bounded(40);
            for (int i = 0; i < lines; ++i) {
                const QPoint start(random.bounded(size.width()), random.bounded(size.height()));
                const bool across = random.bounded(2) == 0;
                for (int k = 0, n = random.bounded(80); k < n; ++k) {
                    const QPoint p = start + (across ? QPoint(k, 0) : QPoint(0, k));
                    if (QRect(QPoint(0, 0), size).contains(p))
                        points.append(p);
                }
            }
            const QImage mask = maskWith(size, points, QImage::Format_MonoLSB);
            const std::vector<QRect> cover = shapeCover(mask);
            const QString missed = uncovered(cover, points);
            QVERIFY2(missed.isEmpty(), qPrintable(missed + QStringLiteral(" not covered")));
            const int bands = (size.height() + kCoverBandRows - 1) / kCoverBandRows;
            QVERIFY(int(cover.size()) <= bands * kCoverSpans);
            for (size_t i = 0; i < cover.size(); ++i) {
                const QRect& r = cover[i];
                const int band = r.top() / kCoverBandRows;
                QVERIFY(QRect(QPoint(0, 0), size).contains(r));
                QCOMPARE(r.bottom() / kCoverBandRows, band);
                // The band's shown rows, and a shown pixel on the left and right column.
                const QRect bandRows(0, band * kCoverBandRows, size.width(), kCoverBandRows);
                int top = size.height(), bottom = -1;
                bool left = false, right = false;
                for (const QPoint& p : points) {
                    if (!bandRows.contains(p))
                        continue;
                    top = std::min(top, p.y());
                    bottom = std::max(bottom, p.y());
                    left |= p.x() == r.left();
                    right |= p.x() == r.right();
                }
                QCOMPARE(r.top(), top);
                QCOMPARE(r.bottom(), bottom);
                QVERIFY(left && right);
                // Between this span and the next of its band nothing is shown.
                if (i + 1 < cover.size() && cover[i + 1].top() / kCoverBandRows == band) {
                    const QRect between(QPoint(r.right() + 1, top),
                                        QPoint(cover[i + 1].left() - 1, bottom));
                    QVERIFY(cover[i + 1].left() > r.right() + 1);
                    for (const QPoint& p : points)
                        QVERIFY(!between.contains(p));
                }
            }
        }
    }

    // The bounding shape while the picture changes, in the window's pixels. The window's part
    // (in the scene's pixels) is 100,100 200x100; before, where it had another, 300,200
    // 100x100. The old picture's cover (alsoCover, scene pixels) at 320,220 20x20: in the new
    // part at 220,120, outside its 200x100, so only as the old part held it (20,20).
    void changing_data() {
        QTest::addColumn<QList<QRect>>("own");
        QTest::addColumn<int>("grow");
        QTest::addColumn<QList<QRect>>("also");
        QTest::addColumn<QRect>("before");
        QTest::addColumn<QList<QRect>>("expected");
        QTest::newRow("own cover grown, cut to the window")
            << QList<QRect>{QRect(0, 10, 50, 20), QRect(180, 90, 20, 10)} << 5 << QList<QRect>{}
            << QRect() << QList<QRect>{QRect(0, 5, 55, 30), QRect(175, 85, 25, 15)};
        QTest::newRow("the old cover where the same part holds it")
            << QList<QRect>{QRect(10, 10, 5, 5)} << 0 << QList<QRect>{QRect(150, 150, 10, 10)}
            << QRect() << QList<QRect>{QRect(10, 10, 5, 5), QRect(50, 50, 10, 10)};
        QTest::newRow("same part before: nothing twice")
            << QList<QRect>{} << 0 << QList<QRect>{QRect(150, 150, 10, 10)}
            << QRect(100, 100, 200, 100) << QList<QRect>{QRect(50, 50, 10, 10)};
        // Shrunk and moved: the old picture's lines lie beyond the new window, and still stand
        // as the old window held them, not cut to the new one's size.
        QTest::newRow("another part before")
            << QList<QRect>{QRect(10, 10, 5, 5)} << 0 << QList<QRect>{QRect(320, 220, 20, 20)}
            << QRect(300, 200, 100, 100)
            << QList<QRect>{QRect(10, 10, 5, 5), QRect(20, 20, 20, 20)};
        QTest::newRow("the old cover cut to the old part")
            << QList<QRect>{} << 0 << QList<QRect>{QRect(390, 190, 30, 20)}
            << QRect(300, 200, 100, 100) << QList<QRect>{QRect(90, 0, 10, 10)};
        // Grown: the old picture, at its place in the new window and as the old one held it.
        QTest::newRow("grown from a part inside")
            << QList<QRect>{} << 0 << QList<QRect>{QRect(150, 150, 10, 10)}
            << QRect(140, 120, 40, 60)
            << QList<QRect>{QRect(50, 50, 10, 10), QRect(10, 30, 10, 10)};
    }
    void changing() {
        QFETCH(QList<QRect>, own);
        QFETCH(int, grow);
        QFETCH(QList<QRect>, also);
        QFETCH(QRect, before);
        QFETCH(QList<QRect>, expected);
        const std::vector<QRect> got = changingCover(
            std::vector<QRect>(own.begin(), own.end()), grow,
            std::vector<QRect>(also.begin(), also.end()), QRect(100, 100, 200, 100), before);
        QCOMPARE(QList<QRect>(got.begin(), got.end()), expected);
    }
};

QTEST_APPLESS_MAIN(TestShapeCover)
#include "tst_shape_cover.moc"
