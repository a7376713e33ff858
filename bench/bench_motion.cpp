// SPDX-License-Identifier: GPL-3.0-or-later
// Motion benchmark, run on an X display: the overlay and the control panel as the program
// creates them (overlay above the panel), a move button held through the panel's handlers, right
// for half the time and left for the other half. One row per case and speed, the cases being
// every design (the two crosses with and without the central circle) at the pens the program
// starts with, then the plainest and the costliest design with the thinnest and thickest pens
// (QM_BENCH_CASES=all: every design at every pen width; QM_BENCH_DESIGNS="Default;Golden > left"
// keeps only the rows of the designs named, by their labels):
//  - the travel the display server carried out (the places it reported taking, per second of
//    holding) beside the speed asked, and whether that is within 5 %,
//  - the ticks the program counted per second,
//  - the visible steps per second: how often one row of the screen through the reticle changed,
//    read by a probe on a connection of its own (about 500 looks a second, so no more than about
//    that many steps can be seen); at "Fast" the aim is at least 50 and no more than the screen's
//    refresh rate (what the screen reports, as a viewer would take it: 60 Hz where it reports
//    none or a figure no display has),
//  - the processor time of the program, of the display server (QM_XSERVER_PID) and of the
//    compositor (QM_COMPOSITOR_PID), as shares of one core; at "Fast" the display server and the
//    compositor together aim at no more than 25 % of a core with Default everywhere and with any
//    design under a compositor,
//  - how long after the last release the server held the final place, how many moves were sent,
//    and whether the window ended exactly where the ticks put it.
// The set-up's name (QM_BENCH_SETUP) is printed with each row.
#include "model/ReticleModel.h"
#include "bench/ScreenProbe.h"
#include "overlay/ColourKey.h"
#include "platform/Platform.h"
#include "overlay/OverlayWindow.h"
#include "panel/ControlPanel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <sys/resource.h>
#include <unistd.h>

using namespace qm;

namespace {

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// CPU seconds used so far by the process named in the environment variable; negative if unknown.
double processCpuSeconds(const char* variable) {
    const QByteArray pid = qgetenv(variable);
    if (pid.isEmpty())
        return -1;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(QString::fromLatin1(pid)));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // Fields after the command name in parentheses; utime and stime are the 14th and 15th.
    const QList<QByteArray> f = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (f.size() < 13)
        return -1;
    return double(f[11].toLongLong() + f[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

// The screen's refresh rate as a viewer takes it: what the window system reports, or 60 Hz where
// that is no figure a display has (a virtual server reports modes without timings).
double refreshRate(const QScreen* screen) {
    const double r = screen ? screen->refreshRate() : 0.0;
    return std::isfinite(r) && r >= 20.0 && r <= 1000.0 ? r : 60.0;
}

void drain() {
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Runs the event loop for ms milliseconds.
void spin(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

struct BenchCase {
    std::string label;
    const char* name;
    bool circle;
    int linePen = 2;   // the frame's and lines' pen, as the program starts
    int circlePen = 1; // the circles' pen
};

struct Speed {
    const char* name;
    int index; // in the Speed group
    int interval;
};

void setDesign(OverlayWindow& overlay, const BenchCase& d) {
    overlay.model().chooseDesign(*qm::designs::designFromKey(d.name));
    overlay.model().setCentralCircle(d.circle);
    overlay.model().setLinePenWidth(d.linePen);
    overlay.model().setCirclePenWidth(d.circlePen);
    drain();
    overlay.renderIfStale();
    overlay.colourKey().flush();
    overlay.mover().flush();
}

std::string share(double seconds, double elapsed) {
    if (seconds < 0)
        return "   ?  ";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%4.0f %%", 100.0 * seconds / elapsed);
    return buf;
}

void benchSpeed(ControlPanel& panel, OverlayWindow& overlay, const BenchCase& design,
                const Speed& speed, int seconds, const std::string& setup, bool compositor,
                double refresh) {
    setDesign(overlay, design);
    panel.movePane->speedChoice->setItemIndex(speed.index);
    panel.movePane->applySpeed();
    // Start from a stopped timer, as every press after the first one does.
    panel.movePane->stopMoving();
    drain();
    overlay.mover().flush();

    long ticks = 0;
    const QMetaObject::Connection counting = QObject::connect(
        overlay.model().motionTimer(), &MotionTimer::timeout, [&ticks] { ++ticks; });
    // The places the server reported taking, while a button is held.
    bool holding = false;
    double travelled = 0;
    int lastPlaced = overlay.left();
    const QMetaObject::Connection following =
        QObject::connect(&overlay.mover(), &MoveCoalescer::placed, [&](const QPoint& p) {
            if (holding)
                travelled += std::abs(p.x() - lastPlaced);
            lastPlaced = p.x();
        });
    const int left0 = overlay.left();
    const long sent0 = overlay.mover().sentCount();
    // A row through the upper part of the frame: its edges and the design's lines cross it. Not
    // through the control panel beneath, though: without a compositor the panel repaints what a
    // move uncovered a moment after the move, which would count as a second step.
    const widgets::ShapeControl& f = overlay.frameShape;
    const QRect beneath = panel.frameGeometry();
    int row = overlay.top() + f.top() + f.height() / 4;
    if (row >= beneath.top() && row <= beneath.bottom())
        row = std::max(overlay.top() + f.top(), beneath.top() - 1);
    bench::ScreenProbe probe(row, 0, overlay.deviceWidth());

    const int halfMs = seconds * 500;
    probe.start();
    const double cpu0 = cpuSeconds();
    const double server0 = processCpuSeconds("QM_XSERVER_PID");
    const double comp0 = processCpuSeconds("QM_COMPOSITOR_PID");
    QElapsedTimer wall;
    wall.start();
    holding = true;
    panel.movePane->startMoving(qm::moves::right);
    spin(halfMs);
    panel.movePane->stopMoving();
    const long ticksRight = ticks;
    panel.movePane->startMoving(qm::moves::left);
    spin(halfMs);
    panel.movePane->stopMoving();
    holding = false;
    const double elapsed = wall.nsecsElapsed() / 1e9;
    // Until the server holds the final place.
    QElapsedTimer lag;
    lag.start();
    while (overlay.mover().busy() && lag.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    const double lagMs = lag.nsecsElapsed() / 1e6;
    spin(100); // the last step reaches the screen
    const double total = wall.nsecsElapsed() / 1e9;
    probe.stop();
    const double cpu = cpuSeconds() - cpu0 - probe.cpuSeconds();
    const double server = processCpuSeconds("QM_XSERVER_PID") - server0;
    const double comp = processCpuSeconds("QM_COMPOSITOR_PID") - comp0;
    QObject::disconnect(counting);
    QObject::disconnect(following);

    // Two presses took one step each; every tick took one more.
    const int expectedLeft = left0 + int(ticksRight + 1) - int(ticks - ticksRight + 1);
    const auto nativeLeft = [&overlay] {
        return overlay.windowHandle() ? overlay.windowHandle()->position().x() : INT_MIN;
    };
    QElapsedTimer catchUp;
    catchUp.start();
    while (nativeLeft() != overlay.left() && catchUp.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const bool placed = overlay.left() == expectedLeft && nativeLeft() == overlay.left() &&
                        overlay.mover().sentPlace().x() == overlay.left();

    const double asked = 1000.0 / speed.interval;
    const double travel = travelled / elapsed;
    const bool travelMet = std::abs(travel - asked) <= 0.05 * asked;
    const double steps = probe.changes() / total;
    const bool probeLimit = probe.samples() > 0 && probe.changes() * 10 >= probe.samples() * 9;
    // The aims at "Fast": visible steps between 50 and the refresh rate everywhere; the server's
    // and the compositor's time together at most 25 % of a core with Default everywhere and with
    // any design under a compositor.
    std::string stepsAim, cpuAim;
    if (speed.interval == 1) {
        const bool stepsMet = steps >= 50 && steps <= refresh + 0.5;
        char buf[64];
        std::snprintf(buf, sizeof buf, " (aim 50-%.0f: %s)", refresh, stepsMet ? "met" : "MISSED");
        stepsAim = buf;
        const double both = std::max(0.0, server) + std::max(0.0, comp);
        if (server >= 0 && (compositor || design.name == std::string("Default")))
            cpuAim = 100.0 * both / total <= 25.0 ? " (X+compositor aim <= 25 %: met)"
                                                  : " (X+compositor aim <= 25 %: MISSED)";
    }
    std::printf(
        "motion  %-9s %-23s %-27s %-6s asked %4.0f px/s  travel %7.1f px/s %5.1f %% %-6s "
        " ticks %6.1f/s  visible steps %6.1f/s%s%s  CPU program %s  X %s  compositor %s%s"
        "  release lag %6.0f ms  moves %6ld  placed %s\n",
        (std::to_string(overlay.deviceWidth()) + "x" + std::to_string(overlay.deviceHeight()))
            .c_str(),
        setup.c_str(), design.label.c_str(), speed.name, asked, travel, 100.0 * travel / asked,
        travelMet ? "met" : "MISSED", ticks / elapsed, steps, probeLimit ? " (probe limit)" : "",
        stepsAim.c_str(), share(cpu, total).c_str(), share(server, total).c_str(),
        share(comp, total).c_str(), cpuAim.c_str(), lagMs, overlay.mover().sentCount() - sent0,
        placed ? "yes" : "NO");
    std::fflush(stdout);
}

// The timer's own rate at 1 ms with nothing to move: ticks by the clock,
// beside the wake-ups the system timer manages.
void benchIdleTicks(OverlayWindow& overlay, int seconds) {
    overlay.model().setMoveStep(qm::moves::none);
    overlay.model().motionTimer()->setInterval(1);
    overlay.model().motionTimer()->setEnabled(false);
    long ticks = 0;
    const QMetaObject::Connection counting = QObject::connect(
        overlay.model().motionTimer(), &MotionTimer::timeout, [&ticks] { ++ticks; });
    const double cpu0 = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    overlay.model().motionTimer()->setEnabled(true);
    spin(seconds * 1000);
    overlay.model().motionTimer()->setEnabled(false);
    const double elapsed = wall.nsecsElapsed() / 1e9;
    const double cpu = cpuSeconds() - cpu0;
    QObject::disconnect(counting);
    std::printf(
        "motion  timer alone, interval 1 ms: %6.1f ticks/s (asked 1000)   CPU %5.1f %% of a "
        "core\n",
        ticks / elapsed, 100.0 * cpu / elapsed);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (!platform::isX11()) {
        std::fprintf(stderr, "bench_motion needs an X display\n");
        return 2;
    }
    const char* env = std::getenv("QM_BENCH_SECONDS");
    const int seconds = env ? std::max(1, std::atoi(env)) : 2;
    const char* setupEnv = std::getenv("QM_BENCH_SETUP");
    const std::string setup = setupEnv ? setupEnv : "?";

    ReticleModel model(OverlayWindow::screenDeviceSize());
    OverlayWindow overlay(model);
    ControlPanel panel(model);
    // As the program starts: the overlay above the panel.
    overlay.showAndRaise();
    drain();
    overlay.renderIfStale();
    overlay.colourKey().flush();
    // The key follows a compositor that was already there when the window was made.
    const bool compositor = overlay.colourKey().inputOnly();

    // The standard cases: every design at the start pens, then the plainest and the costliest
    // design at the thinnest and thickest pens. QM_BENCH_CASES=all takes every design at every
    // line pen, and the designs that draw circles at every pair of line and circle pens (the
    // circle pen only reaches circles, so elsewhere it changes no pixel).
    struct Variant {
        const char* label;
        const char* name;
        bool circle;
        bool drawsCircles;
    };
    const Variant variants[] = {{"Default", "Default", false, true},
                                {"Quarters", "SimpleCross", false, false},
                                {"Quarters+circle", "SimpleCross", true, true},
                                {"Diagonal", "DiagonalCross", false, false},
                                {"Diagonal+circle", "DiagonalCross", true, true},
                                {"Thirds > Horizontal", "ThirdsHorizontal", false, false},
                                {"Thirds > Vertical", "ThirdsVertical", false, false},
                                {"Thirds > Both", "ThirdsBoth", false, false},
                                {"Golden > left", "GoldenMeanLeft", false, false},
                                {"Golden > right", "GoldenMeanRight", false, false},
                                {"Golden > top", "GoldenMeanTop", false, false},
                                {"Golden > bottom", "GoldenMeanBottom", false, false}};
    std::vector<BenchCase> designs;
    const char* casesEnv = std::getenv("QM_BENCH_CASES");
    if (casesEnv && std::string(casesEnv) == "all") {
        for (const Variant& v : variants)
            for (int line = 1; line <= 3; ++line)
                for (int circ = 1; circ <= (v.drawsCircles ? 3 : 1); ++circ) {
                    std::string label = v.label;
                    label += ", pens ";
                    label += std::to_string(line);
                    if (v.drawsCircles) {
                        label += '/';
                        label += std::to_string(circ);
                    }
                    designs.push_back({label, v.name, v.circle, line, circ});
                }
    } else {
        for (const Variant& v : variants)
            designs.push_back({v.label, v.name, v.circle});
        designs.push_back({"Default, pens 1/1", "Default", false, 1, 1});
        designs.push_back({"Default, pens 3/3", "Default", false, 3, 3});
        designs.push_back({"Golden > left, pens 1/1", "GoldenMeanLeft", false, 1, 1});
        designs.push_back({"Golden > left, pens 3/3", "GoldenMeanLeft", false, 3, 3});
    }
    if (const char* only = std::getenv("QM_BENCH_DESIGNS")) {
        const QStringList names = QString::fromUtf8(only).split(QLatin1Char(';'));
        std::erase_if(designs, [&names](const BenchCase& d) {
            return !names.contains(QString::fromStdString(d.label));
        });
    }
    const double refresh = refreshRate(overlay.screen());
    std::printf("motion  screen reports %.2f Hz; steps are held to %.2f Hz\n",
                overlay.screen() ? overlay.screen()->refreshRate() : 0.0, refresh);
    const Speed fast{"Fast", 2, 1}, medium{"Medium", 1, 20};
    for (const BenchCase& d : designs)
        for (const Speed& s : {fast, medium})
            benchSpeed(panel, overlay, d, s, seconds, setup, compositor, refresh);
    if (!setupEnv || setup == "none")
        benchIdleTicks(overlay, 1);
    return 0;
}
