// SPDX-License-Identifier: GPL-3.0-or-later
// Where the window cannot be shaped, the scene itself carries the key: pure white becomes fully
// transparent and nothing else does.
#include "overlay/KeyedImage.h"

#include <QTest>

class KeyedImage : public QObject {
    Q_OBJECT
private slots:
    void pixels_data();
    void pixels();
    void keepsSizeAndOddWidths();
};

void KeyedImage::pixels_data() {
    QTest::addColumn<QRgb>("in");
    QTest::addColumn<QRgb>("out");
    QTest::newRow("pure white goes") << qRgb(255, 255, 255) << QRgb(0);
    QTest::newRow("one step off white stays") << qRgb(254, 255, 255) << qRgba(254, 255, 255, 255);
    QTest::newRow("off in blue stays") << qRgb(255, 255, 254) << qRgba(255, 255, 254, 255);
    QTest::newRow("red stays") << qRgb(255, 0, 0) << qRgba(255, 0, 0, 255);
    QTest::newRow("black stays") << qRgb(0, 0, 0) << qRgba(0, 0, 0, 255);
}

void KeyedImage::pixels() {
    QFETCH(QRgb, in);
    QFETCH(QRgb, out);
    for (QImage::Format f : {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_RGB888}) {
        QImage scene(3, 2, f);
        scene.fill(Qt::white);
        scene.setPixel(1, 1, in);
        const QImage k = qm::keyedImage(scene);
        QCOMPARE(k.pixel(1, 1), out);
        QCOMPARE(qAlpha(k.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(k.pixel(2, 1)), 0);
    }
}

void KeyedImage::keepsSizeAndOddWidths() {
    // A width that is no multiple of anything convenient: the last column is keyed too.
    QImage scene(7, 3, QImage::Format_RGB32);
    scene.fill(Qt::red);
    for (int y = 0; y < 3; ++y)
        scene.setPixel(6, y, qRgb(255, 255, 255));
    const QImage k = qm::keyedImage(scene);
    QCOMPARE(k.size(), scene.size());
    for (int y = 0; y < 3; ++y) {
        QCOMPARE(qAlpha(k.pixel(5, y)), 255);
        QCOMPARE(qAlpha(k.pixel(6, y)), 0);
    }
}

QTEST_APPLESS_MAIN(KeyedImage)
#include "tst_keyed_image.moc"
