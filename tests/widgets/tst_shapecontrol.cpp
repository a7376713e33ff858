// SPDX-License-Identifier: GPL-3.0-or-later
// Shape controls: where the outline and circle fall for each pen width, what they paint, and
// that only real changes ask the host for a repaint.
#include "widgets/ShapeControl.h"

#include <QImage>
#include <QPainter>
#include <QTest>

using qm::widgets::BrushStyle;
using qm::widgets::ShapeControl;
using qm::widgets::ShapeKind;

namespace {

struct CountingHost : qm::widgets::ShapeHost {
    int calls = 0;
    QRegion area;
    void shapeAreaChanged(const QRect& a) override {
        ++calls;
        area += a;
    }
};

constexpr QRgb kWhite = 0xFFFFFFFF;

QImage render(const ShapeControl& s, QSize size) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(kWhite);
    QPainter p(&img);
    s.paint(p);
    return img;
}

bool isWhite(const QImage& img, int x, int y) {
    return img.pixel(x, y) == kWhite;
}

} // namespace

class TestShapeControl : public QObject {
    Q_OBJECT
private slots:
    void outlineRect_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("pen");
        QTest::addColumn<QRect>("expected"); // left, top, right and bottom exclusive as size
        // left/top inset w div 2, right/bottom inset (w - 1) div 2.
        QTest::newRow("pen 1") << 65 << 40 << 1 << QRect(0, 0, 65, 40);
        QTest::newRow("pen 2") << 500 << 500 << 2 << QRect(1, 1, 499, 499);
        QTest::newRow("pen 3") << 100 << 50 << 3 << QRect(1, 1, 98, 48);
        QTest::newRow("pen 4") << 100 << 50 << 4 << QRect(2, 2, 97, 47);
        // An outline that would be empty grows to one pixel.
        QTest::newRow("zero size") << 0 << 0 << 1 << QRect(0, 0, 1, 1);
        QTest::newRow("width 1 pen 2") << 1 << 10 << 2 << QRect(1, 1, 1, 9);
    }
    void outlineRect() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, pen);
        QFETCH(QRect, expected);
        QCOMPARE(ShapeControl::outlineRect(width, height, pen), expected);
    }

    void circleSquare_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("pen");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("square") << 20 << 20 << 1 << QRect(0, 0, 20, 20);
        // Wider than high: the square is centred horizontally, the odd pixel to the right.
        QTest::newRow("wide") << 65 << 40 << 1 << QRect(12, 0, 40, 40);
        QTest::newRow("tall, pen 2") << 30 << 61 << 2 << QRect(1, 16, 29, 29);
    }
    void circleSquare() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, pen);
        QFETCH(QRect, expected);
        QCOMPARE(ShapeControl::circleSquare(width, height, pen), expected);
    }

    // The rectangle's outline is a band exactly pen pixels wide, flush inside the bounds.
    void rectangleBand_data() {
        QTest::addColumn<int>("pen");
        QTest::newRow("1") << 1;
        QTest::newRow("2") << 2;
        QTest::newRow("3") << 3;
    }
    void rectangleBand() {
        QFETCH(int, pen);
        CountingHost host;
        ShapeControl s(host, ShapeKind::Rectangle, QRect(10, 20, 40, 30));
        s.setPenColour(qm::colours::red);
        s.setPenWidth(pen);
        s.setBrushStyle(BrushStyle::Clear);
        const QImage img = render(s, QSize(80, 80));
        for (int d = 0; d < pen; ++d) {
            QCOMPARE(img.pixel(10 + d, 35), qRgb(255, 0, 0)); // left band
            QCOMPARE(img.pixel(49 - d, 35), qRgb(255, 0, 0)); // right band
            QCOMPARE(img.pixel(30, 20 + d), qRgb(255, 0, 0)); // top band
            QCOMPARE(img.pixel(30, 49 - d), qRgb(255, 0, 0)); // bottom band
        }
        QVERIFY(isWhite(img, 10 + pen, 35)); // clear brush: inside untouched
        QVERIFY(isWhite(img, 49 - pen, 35));
        QVERIFY(isWhite(img, 9, 35)); // nothing outside the bounds
        QVERIFY(isWhite(img, 50, 35));
        QVERIFY(isWhite(img, 30, 19));
        QVERIFY(isWhite(img, 30, 50));
    }

    // A hatch paints its lines in the brush colour and leaves the gaps as they were.
    void hatchLeavesGaps() {
        CountingHost host;
        ShapeControl s(host, ShapeKind::Rectangle, QRect(0, 0, 64, 64));
        s.setPenColour(qm::colours::black);
        s.setBrushColour(qm::colours::silver);
        s.setBrushStyle(BrushStyle::DiagCross);
        const QImage img = render(s, QSize(64, 64));
        int silver = 0, white = 0, other = 0;
        for (int y = 1; y < 63; ++y)
            for (int x = 1; x < 63; ++x) {
                const QRgb p = img.pixel(x, y);
                if (p == qRgb(192, 192, 192))
                    ++silver;
                else if (p == kWhite)
                    ++white;
                else
                    ++other;
            }
        QVERIFY2(silver > 300, qPrintable(QString::number(silver)));
        QVERIFY2(white > silver, "the gaps must stay unpainted");
        QCOMPARE(other, 0);                        // no blending into near-white
        QCOMPARE(img.pixel(0, 30), qRgb(0, 0, 0)); // the one-pixel outline
    }

    // A solid colours::seeThrough brush and pen draw pure white: a see-through hole over what lies
    // beneath.
    void noneDrawsPureWhite() {
        CountingHost host;
        ShapeControl s(host, ShapeKind::Circle, QRect(0, 0, 20, 20));
        s.setPenColour(qm::colours::seeThrough);
        s.setBrushColour(qm::colours::seeThrough);
        s.setBrushStyle(BrushStyle::Solid);
        QImage img(20, 20, QImage::Format_RGB32);
        img.fill(qRgb(255, 0, 0));
        QPainter p(&img);
        s.paint(p);
        p.end();
        QCOMPARE(img.pixel(10, 10), kWhite);
        QCOMPARE(img.pixel(0, 10), kWhite);         // the outline itself
        QCOMPARE(img.pixel(0, 0), qRgb(255, 0, 0)); // the corner lies outside the circle
    }

    void hiddenPaintsNothing() {
        CountingHost host;
        ShapeControl s(host, ShapeKind::Rectangle, QRect(0, 0, 10, 10));
        s.setPenColour(qm::colours::red);
        s.hide();
        const QImage img = render(s, QSize(10, 10));
        QVERIFY(isWhite(img, 0, 0));
    }

    // Setting what a shape already holds asks for nothing; a change asks for its old and new area.
    void repaintsOnlyRealChanges() {
        CountingHost host;
        ShapeControl s(host, ShapeKind::Rectangle, QRect(10, 10, 20, 20));
        s.setPenColour(qm::colours::red);
        s.setPenWidth(2);
        host.calls = 0;
        host.area = QRegion();
        s.setLeft(10);
        s.setBounds(10, 10, 20, 20);
        s.setPenColour(qm::colours::red);
        s.setPenWidth(2);
        s.show();
        QCOMPARE(host.calls, 0);

        s.setLeft(100);
        QVERIFY(host.calls > 0);
        QVERIFY(host.area.contains(QRect(10, 10, 20, 20)));
        QVERIFY(host.area.contains(QRect(100, 10, 20, 20)));

        // A hidden shape changes silently but keeps the new values for when it is shown.
        s.hide();
        host.calls = 0;
        s.setLeft(200);
        s.setPenColour(qm::colours::black);
        QCOMPARE(host.calls, 0);
        QCOMPARE(s.left(), 200);
        s.show();
        QCOMPARE(host.calls, 1);
    }

    void negativeSizeStoredAsZero() {
        CountingHost host;
        ShapeControl s(host, ShapeKind::Rectangle, QRect(0, 0, 10, 10));
        s.setWidth(-1);
        s.setHeight(-30);
        QCOMPARE(s.width(), 0);
        QCOMPARE(s.height(), 0);
        s.setLeft(-5); // positions are not limited
        QCOMPARE(s.left(), -5);
    }

    // A placement from the host's own scene: taken whole (a negative size as 0), shows but never
    // hides, sets the pen only where it comes with one, and tells the host nothing, since the
    // host paints the shape right after.
    void placeForPaint_data() {
        QTest::addColumn<bool>("visibleBefore");
        QTest::addColumn<bool>("show");
        QTest::addColumn<bool>("withPen");
        QTest::addColumn<QRect>("place"); // as the scene computed it
        QTest::addColumn<QRect>("held");
        QTest::addColumn<bool>("visibleAfter");
        QTest::newRow("hidden, shown")
            << false << true << false << QRect(7, 8, 30, 40) << QRect(7, 8, 30, 40) << true;
        QTest::newRow("hidden, only moved")
            << false << false << false << QRect(-7, 8, 30, 40) << QRect(-7, 8, 30, 40) << false;
        QTest::newRow("shown, only moved, keeps showing")
            << true << false << true << QRect(7, 8, 30, 40) << QRect(7, 8, 30, 40) << true;
        QTest::newRow("negative size")
            << false << true << true << QRect(163, 1, -1, 98) << QRect(163, 1, 0, 98) << true;
    }
    void placeForPaint() {
        QFETCH(bool, visibleBefore);
        QFETCH(bool, show);
        QFETCH(bool, withPen);
        QFETCH(QRect, place);
        QFETCH(QRect, held);
        QFETCH(bool, visibleAfter);
        CountingHost host;
        ShapeControl s(host, ShapeKind::Circle, QRect(1, 2, 3, 4));
        s.setPenColour(qm::colours::black);
        s.setVisible(visibleBefore);
        host.calls = 0;
        s.placeForPaint(place.x(), place.y(), place.width(), place.height(), show,
                        withPen ? std::optional<qm::Colour>(qm::colours::red) : std::nullopt);
        QCOMPARE(s.bounds(), held);
        QCOMPARE(s.isVisible(), visibleAfter);
        QCOMPARE(s.penColour(), withPen ? qm::colours::red : qm::colours::black);
        QCOMPARE(host.calls, 0);
        // What it took is what a later change starts from.
        s.setLeft(held.x() + 1);
        QCOMPARE(s.bounds(), held.translated(1, 0));
    }
};

QTEST_GUILESS_MAIN(TestShapeControl)
#include "tst_shapecontrol.moc"
