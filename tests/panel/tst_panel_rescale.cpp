// SPDX-License-Identifier: GPL-3.0-or-later
// Rescaling the reticle frame from the slider, on a 1920 x 1080 screen: the figures, the rounding
// of the width, the cases where nothing may change, and the slider that drives it.

#include "PanelFixture.h"

#include <QSignalSpy>
#include <QTest>

using qmtest::Windows;

class PanelRescale : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void scale_data();
    void scale();
    void zeroBaseHeight();
    void disabledOrUnchanged_data();
    void disabledOrUnchanged();
    void slider();
    void focusCapturesBase();
};

namespace {

// Gives the frame a size and captures it as the rescale base.
void setBase(qm::ControlPanel* p, int width, int height) {
    qmtest::model().setFrameWidth(width);
    qmtest::model().setFrameHeight(height);
    p->rescalePane->captureRescaleBase();
}

} // namespace

void PanelRescale::initTestCase() {
    Windows w;
    QCOMPARE(QSize(qmtest::overlay().deviceWidth(), qmtest::overlay().deviceHeight()),
             QSize(1920, 1080));
}

void PanelRescale::scale_data() {
    QTest::addColumn<int>("baseWidth");
    QTest::addColumn<int>("baseHeight");
    QTest::addColumn<QList<int>>("positions"); // slider moves, in order
    QTest::addColumn<QRect>("frame");

    QTest::newRow("500x400 to 250") << 400 << 500 << QList<int>{250} << QRect(860, 415, 200, 250);
    // Back to the base position gives back the base size: no rounding piles up.
    QTest::newRow("500x400 to 250 and back")
        << 400 << 500 << QList<int>{250, 500} << QRect(760, 290, 400, 500);
    QTest::newRow("odd sizes centre with the odd pixel right and below")
        << 301 << 300 << QList<int>{301} << QRect(960 - 151, 540 - 150, 302, 301);
    // Exact halves go to the even neighbour.
    QTest::newRow("tie 250.5 -> 250") << 501 << 500 << QList<int>{250} << QRect(835, 415, 250, 250);
    QTest::newRow("tie 251.5 -> 252") << 503 << 500 << QList<int>{250} << QRect(834, 415, 252, 250);
    // The factor is rounded to double before the product: 1/10 lies just above 0.1, 1/6 just
    // below, which moves these products off their exact halves.
    QTest::newRow("5 x 1/10 -> 1") << 5 << 10 << QList<int>{1} << QRect(960, 540, 1, 1);
    QTest::newRow("9 x 1/6 -> 1") << 9 << 6 << QList<int>{1} << QRect(960, 540, 1, 1);
    QTest::newRow("zero base width stays zero")
        << 0 << 500 << QList<int>{250} << QRect(960, 415, 0, 250);
    QTest::newRow("to zero") << 400 << 500 << QList<int>{0} << QRect(960, 540, 0, 0);
}

void PanelRescale::scale() {
    QFETCH(int, baseWidth);
    QFETCH(int, baseHeight);
    QFETCH(QList<int>, positions);
    QFETCH(QRect, frame);
    Windows w;
    qm::ControlPanel* p = w.panel.get();
    setBase(p, baseWidth, baseHeight);
    for (int pos : positions) {
        p->rescalePane->rescaleSlider->setValue(pos);
        // Applied before setValue returned, and recorded as applied.
        QCOMPARE(qmtest::overlay().frameShape.height(), pos);
        QCOMPARE(qmtest::current().panel->rescalePane->lastAppliedSliderValue, pos);
    }
    QCOMPARE(qmtest::overlay().frameShape.bounds(), frame);
    QCOMPARE(qmtest::model().rescaleBase().width(), baseWidth);
    QCOMPARE(qmtest::model().rescaleBase().height(), baseHeight);
}

void PanelRescale::zeroBaseHeight() {
    Windows w;
    qm::ControlPanel* p = w.panel.get();
    const qm::widgets::ShapeControl& f = qmtest::overlay().frameShape;
    qmtest::model().setFrameBounds(100, 200, 300, 0);
    p->rescalePane->captureRescaleBase();
    p->rescalePane->rescaleSlider->setValue(700);
    // No factor: the frame keeps its bounds, but the position still counts as applied.
    QCOMPARE(f.bounds(), QRect(100, 200, 300, 0));
    QCOMPARE(qmtest::current().panel->rescalePane->lastAppliedSliderValue, 700);
}

void PanelRescale::disabledOrUnchanged_data() {
    QTest::addColumn<bool>("scalingEnabled");
    QTest::addColumn<int>("lastScalePosition");
    QTest::newRow("scaling disabled") << false << 123;
    QTest::newRow("position applied last") << true << 300;
}

void PanelRescale::disabledOrUnchanged() {
    QFETCH(bool, scalingEnabled);
    QFETCH(int, lastScalePosition);
    Windows w;
    qm::ControlPanel* p = w.panel.get();
    setBase(p, 400, 500);
    const QRect frame = qmtest::overlay().frameShape.bounds();
    qmtest::current().panel->rescalePane->rescalingEnabled = scalingEnabled;
    qmtest::current().panel->rescalePane->lastAppliedSliderValue = lastScalePosition;
    p->rescalePane->rescaleSlider->setValue(300);
    QCOMPARE(p->rescalePane->rescaleSlider->value(), 300);
    QCOMPARE(qmtest::overlay().frameShape.bounds(), frame);
    QCOMPARE(qmtest::current().panel->rescalePane->lastAppliedSliderValue, lastScalePosition);
}

void PanelRescale::slider() {
    Windows w;
    qm::ControlPanel* p = w.panel.get();
    qm::widgets::FocusSlider* t = p->rescalePane->rescaleSlider;
    QCOMPARE(t->orientation(), Qt::Vertical);
    QCOMPARE(t->minimum(), 0);
    QCOMPARE(t->maximum(), 1000);
    QCOMPARE(t->singleStep(), 1);
    QCOMPARE(t->pageStep(), 2);
    QCOMPARE(t->tickPosition(), QSlider::NoTicks);

    // Clamped, silent when unchanged, and the change handler runs before setValue returns.
    QSignalSpy changed(t, &QSlider::valueChanged);
    t->setValue(1500);
    QCOMPARE(t->value(), 1000);
    QCOMPARE(qmtest::overlay().frameShape.height(), 1000);
    t->setValue(1000);
    QCOMPARE(changed.count(), 1);
    t->setValue(-3);
    QCOMPARE(t->value(), 0);
    QCOMPARE(qmtest::overlay().frameShape.height(), 0);
    QCOMPARE(changed.count(), 2);

    // Largest value at the top: Up and PageUp raise it, and so does a click high on the groove.
    t->setValue(500);
    QTest::keyClick(t, Qt::Key_Up);
    QCOMPARE(t->value(), 501);
    QTest::keyClick(t, Qt::Key_PageUp);
    QCOMPARE(t->value(), 503);
    QTest::keyClick(t, Qt::Key_Down);
    QCOMPARE(t->value(), 502);
    QTest::mouseClick(t, Qt::LeftButton, {}, QPoint(t->width() / 2, 3));
    QVERIFY(t->value() > 502);
    QCOMPARE(qmtest::overlay().frameShape.height(), t->value());
}

void PanelRescale::focusCapturesBase() {
    Windows w;
    qm::ControlPanel* p = w.panel.get();
    p->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(p));
    qmtest::model().setFrameWidth(321);
    qmtest::model().setFrameHeight(123);
    QVERIFY(qmtest::model().rescaleBase().height() != 123);
    p->rescalePane->rescaleSlider->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(p->rescalePane->rescaleSlider->hasFocus());
    QCOMPARE(qmtest::model().rescaleBase().height(), 123);
    QCOMPARE(qmtest::model().rescaleBase().width(), 321);
}

QTEST_MAIN(PanelRescale)
#include "tst_panel_rescale.moc"
