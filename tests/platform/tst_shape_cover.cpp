// SPDX-License-Identifier: GPL-3.0-or-later
// The bounding shape's cover of a colour key: every shown pixel inside it, one rectangle per
// band of rows at most, each no larger than the band's shown rows and columns.
#include "platform/ShapeCover.h"

#include <QRandomGenerator>
#include <QRegion>
#include <QTest>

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
        // The server's bit order may be either: both give the same cover.
        for (QImage::Format f : {QImage::Format_MonoLSB, QImage::Format_Mono}) {
            const std::vector<QRect> got = shapeCover(maskWith(size, points, f), band);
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
            const std::vector<QRect> cover = shapeCover(mask, 16);
            QRegion covered;
            for (const QRect& r : cover)
                covered += r;
            for (const QPoint& p : points)
                QVERIFY2(covered.contains(p),
                         qPrintable(QStringLiteral("%1,%2 not covered").arg(p.x()).arg(p.y())));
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
};

QTEST_APPLESS_MAIN(TestShapeCover)
#include "tst_shape_cover.moc"
