// SPDX-License-Identifier: GPL-3.0-or-later
// The reticle frame, slider and rescale base that the panel's creation leaves behind, on the
// screen this run has (the test runs once per screen size, each with its own offscreen screen).

#include "PanelFixture.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

using qmtest::Windows;

class PanelStartup : public QObject {
    Q_OBJECT

private slots:
    void startFigures();
};

namespace {

struct Expected {
    QSize screen;
    QRect frame;
    int slider;
    int base; // BaseHeight and BaseWidth
    int lastScalePosition;
};

const Expected kExpected[] = {
    // The slider takes the frame's height and the rescale gives back the same frame.
    {{1920, 1080}, {690, 270, 540, 540}, 540, 540, 540},
    // 1050 div 2 = 525, and 525 div 2 = 262.
    {{1680, 1050}, {578, 263, 525, 525}, 525, 525, 525},
    // 1080 is beyond the slider's range: it holds at 1000 and the frame is rescaled to fit,
    // from the 1080 x 1080 base.
    {{3840, 2160}, {1420, 580, 1000, 1000}, 1000, 1080, 1000},
    // Height 500 equals the slider's start position: no change, so no rescale.
    {{1600, 1000}, {550, 250, 500, 500}, 500, 500, 0},
};

} // namespace

void PanelStartup::startFigures() {
    const QSize screen = QGuiApplication::primaryScreen()->size();
    const Expected* e = nullptr;
    for (const Expected& x : kExpected)
        if (x.screen == screen)
            e = &x;
    QVERIFY2(e, qPrintable(QStringLiteral("no figures for a %1x%2 screen")
                               .arg(screen.width())
                               .arg(screen.height())));

    Windows w;
    QCOMPARE(qmtest::overlay().deviceWidth(), screen.width());
    QCOMPARE(qmtest::overlay().deviceHeight(), screen.height());
    QCOMPARE(qmtest::overlay().frameShape.bounds(), e->frame);
    QCOMPARE(w.panel->rescalePane->rescaleSlider->value(), e->slider);
    QCOMPARE(qmtest::model().rescaleBase().height(), e->base);
    QCOMPARE(qmtest::model().rescaleBase().width(), e->base);
    QCOMPARE(qmtest::current().panel->rescalePane->lastAppliedSliderValue, e->lastScalePosition);
    QVERIFY(qmtest::current().panel->rescalePane->rescalingEnabled);
    QVERIFY(w.panel->isVisible());
}

QTEST_MAIN(PanelStartup)
#include "tst_panel_startup.moc"
