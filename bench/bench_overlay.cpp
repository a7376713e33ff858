// SPDX-License-Identifier: GPL-3.0-or-later
// Overlay benchmark, run on an X display the size of the screen under test:
//  - colour key: from a change of the frame to the key applied on the mapped overlay (render,
//    mask and one X round trip included), beside storing the same shape on an unmapped window,
//    for a plain frame and for a frame with a 1000x500 hatched rectangle; with a compositor the
//    key is the input shape and the hatch's must be applied within 16 ms;
//  - paint: one full paint (geometry, strokes, shapes, key) per design, beside the geometry
//    alone.
// Prints one row per measurement; medians of repeated runs.
#include "model/ReticleModel.h"
#include "overlay/ColourKey.h"
#include "platform/Platform.h"
#include "overlay/OverlayWindow.h"
#include "designs/Painter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace qm;

namespace {

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

void drain() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

void chooseDesign(OverlayWindow& o, designs::Design design) {
    o.model().chooseDesign(design);
}

void benchColourKey(OverlayWindow& o, const QSize& screen) {
    const bool input = o.colourKey().inputOnly();
    QWidget unmapped(nullptr,
                     Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    unmapped.resize(screen);
    unmapped.winId(); // a native window that is never mapped

    for (bool hatch : {false, true}) {
        chooseDesign(o, designs::Design::None);
        o.model().setFrameBounds(screen.width() / 4, screen.height() / 4, 700, 500);
        if (hatch) {
            o.hatchShape.setBounds(screen.width() / 4 - 100, screen.height() / 4 - 50, 1000, 500);
            o.hatchShape.show();
        }
        drain();
        o.renderIfStale();
        o.colourKey().flush();

        std::vector<double> mapped, floor;
        for (int i = 0; i < 15; ++i) {
            QElapsedTimer t;
            t.start();
            o.model().setFrameWidth(700 + (i % 2 ? 2 : 0) + 2);
            o.renderIfStale();
            o.colourKey().flush();
            mapped.push_back(t.nsecsElapsed() / 1e6);

            QElapsedTimer u;
            u.start();
            const quint32 token =
                platform::sendShapeMask(unmapped.windowHandle(), o.colourKey().mask());
            platform::waitShapeApplied(token);
            floor.push_back(u.nsecsElapsed() / 1e6);
        }
        const double m = median(mapped), f = median(floor);
        const char* aim = !hatch      ? ""
                          : !input    ? "   (no aim without a compositor)"
                          : m <= 16.0 ? "   (aim <= 16 ms: met)"
                                      : "   (aim <= 16 ms: MISSED)";
        std::printf("colour key  %4dx%-4d %-22s %-26s change->applied %8.2f ms   unmapped "
                    "floor %7.2f ms   ratio %5.1f%s\n",
                    screen.width(), screen.height(),
                    hatch ? "frame + 1000x500 hatch" : "plain frame",
                    input ? "compositor, input shape" : "no compositor, bounding", m, f,
                    f > 0 ? m / f : 0.0, aim);
    }
    o.hatchShape.hide();
}

void benchPaint(OverlayWindow& o, const QSize& screen) {
    o.model().setFrameBounds(screen.width() / 2 - screen.height() / 4, screen.height() / 4,
                             screen.height() / 2, screen.height() / 2);
    for (const designs::DesignRow& row : designs::kDesigns) {
        const std::string_view name = row.key;
        chooseDesign(o, row.design);
        o.model().setCentralCircle(true);
        drain();
        o.renderIfStale();
        o.colourKey().flush();

        std::vector<double> full;
        for (int i = 0; i < 9; ++i) {
            o.invalidate();
            QElapsedTimer t;
            t.start();
            o.renderIfStale();
            o.colourKey().flush();
            full.push_back(t.nsecsElapsed() / 1e6);
        }

        designs::PaintInputs in;
        in.design = row.design;
        in.centralCircle = true;
        in.frame = {o.frameShape.left(), o.frameShape.top(), o.frameShape.width(),
                    o.frameShape.height()};
        constexpr int kReps = 20000;
        // Read from every scene, so that none is left unmade.
        std::size_t made = 0;
        QElapsedTimer g;
        g.start();
        for (int i = 0; i < kReps; ++i) {
            const designs::Scene scene = designs::reticleScene(in);
            made += scene.strokes.size() + scene.placements.size();
        }
        const double geometry = g.nsecsElapsed() / 1e6 / kReps;
        if (made == 0)
            std::printf("no scene made\n");
        const double paint = median(full);
        std::printf("paint       %4dx%-4d %-18s full paint %8.2f ms   geometry %9.5f ms   share "
                    "%7.4f %%\n",
                    screen.width(), screen.height(), std::string(name).c_str(), paint, geometry,
                    paint > 0 ? 100.0 * geometry / paint : 0.0);
    }
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (!platform::isX11()) {
        std::fprintf(stderr, "bench_overlay needs an X display\n");
        return 2;
    }
    ReticleModel model(OverlayWindow::screenDeviceSize());
    OverlayWindow overlay(model);
    model.motionTimer()->setEnabled(false);
    drain();
    overlay.renderIfStale();
    overlay.colourKey().flush();
    const QSize screen(overlay.deviceWidth(), overlay.deviceHeight());
    benchColourKey(overlay, screen);
    if (!std::getenv("QM_BENCH_KEY_ONLY"))
        benchPaint(overlay, screen);
    return 0;
}
