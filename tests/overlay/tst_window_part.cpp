// SPDX-License-Identifier: GPL-3.0-or-later
// The part of the scene the overlay's window holds beside a compositor, and the key of a scene
// rendered only in that part.
#include "overlay/ColourKey.h"
#include "overlay/WindowPart.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QTest>

using qm::PartFit;
using qm::windowPart;

namespace {
bool onGrid(const QRect& r, const QSize& area) {
    const int g = qm::kWindowPartGrid;
    const bool left = r.left() % g == 0, top = r.top() % g == 0;
    // An edge may also be the scene's own.
    const bool right = (r.right() + 1) % g == 0 || r.right() + 1 == area.width();
    const bool bottom = (r.bottom() + 1) % g == 0 || r.bottom() + 1 == area.height();
    return left && top && right && bottom;
}
} // namespace

class TstWindowPart : public QObject {
    Q_OBJECT
private slots:
    void part_data() {
        QTest::addColumn<QRect>("drawn");
        QTest::addColumn<QSize>("area");
        QTest::addColumn<QRect>("current");
        QTest::addColumn<PartFit>("fit");
        QTest::addColumn<QRect>("expected");
        const QSize hd(1920, 1080);
        const PartFit rest = PartFit::Resting, changing = PartFit::Changing;
        // 660..1259 less the margin and the slack is 580, on the grid 576; 1259 + 80 = 1339,
        // up to the grid line after it, 1344.
        QTest::newRow("first part, on the grid with margin and slack")
            << QRect(660, 240, 600, 600) << hd << QRect() << rest << QRect(576, 160, 768, 768);
        QTest::newRow("held while what is drawn fits")
            << QRect(670, 250, 580, 580) << hd << QRect(576, 160, 768, 768) << rest
            << QRect(576, 160, 768, 768);
        QTest::newRow("a frame one margin from the part's edge makes a new one")
            << QRect(660, 240, 680, 600) << hd << QRect(576, 160, 768, 768) << rest
            << QRect(576, 160, 864, 768);
        QTest::newRow("shrunk to a quarter: made anew")
            << QRect(900, 500, 100, 80) << hd << QRect(576, 160, 768, 768) << rest
            << QRect(800, 416, 288, 256);
        QTest::newRow("clipped to the scene at its edges")
            << QRect(-50, -50, 2100, 1200) << hd << QRect() << rest << QRect(0, 0, 1920, 1080);
        QTest::newRow("odd scene size: the right edge is the scene's")
            << QRect(1300, 700, 60, 60) << QSize(1366, 768) << QRect() << rest
            << QRect(1216, 608, 150, 160);
        QTest::newRow("nothing drawn keeps the part held")
            << QRect() << hd << QRect(576, 160, 768, 768) << rest << QRect(576, 160, 768, 768);
        QTest::newRow("nothing drawn, nothing held: one grid cell")
            << QRect() << hd << QRect() << rest << QRect(0, 0, 32, 32);
        QTest::newRow("a part held outside a smaller scene is not kept")
            << QRect(10, 10, 20, 20) << QSize(640, 480) << QRect(576, 160, 768, 768) << rest
            << QRect(0, 0, 128, 128);
        QTest::newRow("drawn wholly outside the scene keeps the part held")
            << QRect(3000, 10, 20, 20) << hd << QRect(0, 0, 128, 128) << rest
            << QRect(0, 0, 128, 128);
        QTest::newRow("empty scene")
            << QRect(0, 0, 10, 10) << QSize(0, 0) << QRect() << rest << QRect();
        // While the picture changes the part never shrinks, and a new one holds the old.
        QTest::newRow("changing: shrunk to a quarter, the part held")
            << QRect(900, 500, 100, 80) << hd << QRect(576, 160, 768, 768) << changing
            << QRect(576, 160, 768, 768);
        QTest::newRow("changing: grown past the part, the new one holds the old")
            << QRect(660, 240, 680, 600) << hd << QRect(576, 160, 768, 768) << changing
            << QRect(576, 160, 864, 768);
        // Beside the part held: 1200 less the margin, on the grid, 1184, less the slack 1120;
        // 1400 plus the margin 1416, on the grid 1440, plus the slack 1504.
        QTest::newRow("changing: drawn beside the part, one part holds both")
            << QRect(1200, 100, 200, 200) << hd << QRect(0, 0, 128, 128) << changing
            << QRect(0, 0, 1504, 384);
        QTest::newRow("changing: first part as at rest")
            << QRect(660, 240, 600, 600) << hd << QRect() << changing << QRect(576, 160, 768, 768);
        QTest::newRow("changing: a part outside a smaller scene is not kept")
            << QRect(10, 10, 20, 20) << QSize(640, 480) << QRect(576, 160, 768, 768) << changing
            << QRect(0, 0, 128, 128);
    }
    void part() {
        QFETCH(QRect, drawn);
        QFETCH(QSize, area);
        QFETCH(QRect, current);
        QFETCH(PartFit, fit);
        QFETCH(QRect, expected);
        QCOMPARE(windowPart(drawn, area, current, fit), expected);
    }

    // Whatever the sequence of frames, changing or at rest, the part holds every drawn pixel
    // inside the scene, lies inside it, stands on the grid, a part that held the last frame is
    // kept while the frame grows by less than the margin, and while the picture changes the
    // part never shrinks.
    void partHoldsWhatIsDrawn() {
        QRandomGenerator rng(29);
        const QSize area(1920, 1080);
        QRect part;
        for (int i = 0; i < 5000; ++i) {
            const int w = rng.bounded(1, 2200), h = rng.bounded(1, 1300);
            const QRect drawn(rng.bounded(-200, 2000), rng.bounded(-200, 1100), w, h);
            const QRect before = part;
            const PartFit fit = rng.bounded(2) ? PartFit::Changing : PartFit::Resting;
            part = windowPart(drawn, area, part, fit);
            if (fit == PartFit::Changing && !before.isEmpty())
                QVERIFY2(part.contains(before), qPrintable(QString::number(i)));
            const QRect shown = drawn & QRect(QPoint(), area);
            QVERIFY2(QRect(QPoint(), area).contains(part), qPrintable(QString::number(i)));
            QVERIFY2(shown.isEmpty() || part.contains(shown), qPrintable(QString::number(i)));
            QVERIFY2(onGrid(part, area), qPrintable(QString::number(i)));
            if (!shown.isEmpty() && before.contains(shown.adjusted(-40, -40, 40, 40)) &&
                qint64(before.width()) * before.height() <= qint64(shown.width()) * shown.height())
                QCOMPARE(part, before);
        }
    }

    // The key of a scene of which only a part is rendered equals the key of the whole scene
    // rendered, and pixels the part no longer holds are cleared.
    void keyOfPart_data() {
        QTest::addColumn<QRect>("part");
        QTest::newRow("the whole scene") << QRect(0, 0, 203, 97);
        QTest::newRow("inside, on bytes") << QRect(32, 16, 96, 64);
        QTest::newRow("to the right edge, odd width") << QRect(64, 0, 139, 97);
        QTest::newRow("off a byte boundary") << QRect(13, 5, 77, 40);
    }
    void keyOfPart() {
        QFETCH(QRect, part);
        const QSize size(203, 97);
        QImage whole(size, QImage::Format_RGB32);
        whole.fill(Qt::white);
        {
            QPainter p(&whole);
            p.setPen(Qt::red);
            // Everything drawn lies inside each part of the table (columns 64-89, rows 16-44),
            // touching the edges of the narrowest.
            p.drawRect(66, 18, 20, 20);
            p.drawLine(64, 40, 88, 44);
            p.drawPoint(89, 44);
        }
        // What the mask held before: bits all over the scene, also outside the part.
        QImage mask = qm::ColourKey::maskOf(QImage(size, QImage::Format_RGB32));
        mask.fill(1);
        const bool changed = qm::ColourKey::maskInto(whole.copy(part), part.topLeft(), size, mask);
        QVERIFY(changed);
        QCOMPARE(mask, qm::ColourKey::maskOf(whole));
        // Written again from the same part, nothing changes.
        QVERIFY(!qm::ColourKey::maskInto(whole.copy(part), part.topLeft(), size, mask));
    }
};

QTEST_GUILESS_MAIN(TstWindowPart)
#include "tst_window_part.moc"
