// SPDX-License-Identifier: GPL-3.0-or-later
// Motion benchmark, run on an X display: the overlay and the control panel as the program
// creates them (overlay above the panel), a move button held through the panel's handlers for a
// few seconds, right for half the time and left for the other half. One row per case with
//  - the one-pixel moves per second achieved (ticks; the step at each press is left out) beside
//    the rate the interval asks for,
//  - the CPU time this process used meanwhile (user + system), also as a share of one core, and
//    the display server's, when QM_XSERVER_PID names it,
//  - how many colour-key shapes were sent and how often the overlay was repainted while moving:
//    moving the window must do neither,
//  - whether the display server holds the window where the overlay says it is.
// The cases: "Fast" and "Medium" with the start design (Default), "Fast" with the frame alone,
// and the timer's own rate at 1 ms with nothing to move.
#include "model/Settings.h"
#include "kit/ColourKey.h"
#include "kit/Platform.h"
#include "overlay/ReticleUnit.h"
#include "panel/ControlPanel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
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

// CPU seconds used so far by the display server named by QM_XSERVER_PID; negative if unknown.
double serverCpuSeconds() {
    const QByteArray pid = qgetenv("QM_XSERVER_PID");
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

// Counts the paint events of the overlay widget.
struct PaintCounter : QObject {
    long paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

void setDesign(TReticleDisplay& overlay, const char* design) {
    for (auto* s : overlay.designShapes())
        s->hide();
    settings().ReticleType = design;
    overlay.Invalidate();
    drain();
    overlay.renderIfStale();
    overlay.colourKey().flush();
}

struct Speed {
    const char* name;
    int index; // in the Speed group
    int interval;
};

void benchSpeed(TControlPanelFm& panel, TReticleDisplay& overlay, const char* design,
                const Speed& speed, int seconds) {
    setDesign(overlay, design);
    panel.rgSpeed->setItemIndex(speed.index);
    panel.rgSpeedClick();
    // Start from a stopped timer, as every press after the first one does.
    panel.SpeedButton1MouseUp();
    drain();

    const int sentBefore = overlay.colourKey().sentCount();
    PaintCounter painted;
    overlay.installEventFilter(&painted);
    long ticks = 0;
    const QMetaObject::Connection counting =
        QObject::connect(overlay.Timer1, &kit::Timer::timeout, [&ticks] { ++ticks; });
    const int left0 = overlay.Left();

    const int halfMs = seconds * 500;
    const double cpu0 = cpuSeconds();
    const double server0 = serverCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    panel.SpeedButton2MouseDown();
    spin(halfMs);
    panel.SpeedButton1MouseUp();
    const long ticksRight = ticks;
    panel.SpeedButton3MouseDown();
    spin(halfMs);
    panel.SpeedButton1MouseUp();
    const double elapsed = wall.nsecsElapsed() / 1e9;
    const double cpu = cpuSeconds() - cpu0;
    const double server = serverCpuSeconds() - server0;
    QObject::disconnect(counting);
    overlay.removeEventFilter(&painted);

    drain();
    overlay.colourKey().flush();
    const int sentDuring = overlay.colourKey().sentCount() - sentBefore;
    // Two presses took one step each; every tick took one more.
    const int expectedLeft = left0 + int(ticksRight + 1) - int(ticks - ticksRight + 1);
    // The server may still be working through the last moves.
    const auto nativeLeft = [&overlay] {
        return overlay.windowHandle() ? overlay.windowHandle()->position().x() : INT_MIN;
    };
    QElapsedTimer catchUp;
    catchUp.start();
    while (nativeLeft() != overlay.Left() && catchUp.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const bool placed = overlay.Left() == expectedLeft && nativeLeft() == overlay.Left();
    if (!placed)
        std::fprintf(stderr, "overlay Left %d, expected %d, native %d\n", overlay.Left(),
                     expectedLeft, nativeLeft());

    const double asked = 1000.0 / speed.interval;
    const double achieved = ticks / elapsed;
    std::string serverText = "X server CPU unknown";
    if (server0 >= 0) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "X server CPU %5.0f ms", server * 1e3);
        serverText = buf;
    }
    std::printf("motion      %-10s %-6s interval %3d ms   asked %5.0f moves/s   achieved %6.1f "
                "moves/s (%5.1f %%)   CPU %5.0f ms in %.2f s (%5.1f %% of a core)   %s   shapes "
                "sent %d   repaints %ld   window placed %s\n",
                design, speed.name, speed.interval, asked, achieved, 100.0 * achieved / asked,
                cpu * 1e3, elapsed, 100.0 * cpu / elapsed, serverText.c_str(), sentDuring,
                painted.paints, placed ? "yes" : "NO");
    std::fflush(stdout);
}

// The timer's own rate at 1 ms with nothing to move (MoveDirection 0): the ceiling for "Fast".
void benchIdleTicks(TReticleDisplay& overlay, int seconds) {
    settings().MoveDirection = 0;
    overlay.Timer1->setInterval(1);
    overlay.Timer1->setEnabled(false);
    long ticks = 0;
    const QMetaObject::Connection counting =
        QObject::connect(overlay.Timer1, &kit::Timer::timeout, [&ticks] { ++ticks; });
    const double cpu0 = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    overlay.Timer1->setEnabled(true);
    spin(seconds * 1000);
    overlay.Timer1->setEnabled(false);
    const double elapsed = wall.nsecsElapsed() / 1e9;
    const double cpu = cpuSeconds() - cpu0;
    QObject::disconnect(counting);
    std::printf("motion      no move    timer  interval   1 ms   asked  1000 ticks/s   achieved "
                "%6.1f ticks/s (%5.1f %%)   CPU %5.0f ms in %.2f s (%5.1f %% of a core)\n",
                ticks / elapsed, ticks / elapsed / 10.0, cpu * 1e3, elapsed, 100.0 * cpu / elapsed);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (!kit::platform::isX11()) {
        std::fprintf(stderr, "bench_motion needs an X display\n");
        return 2;
    }
    const char* env = std::getenv("QM_BENCH_SECONDS");
    const int seconds = env ? std::max(1, std::atoi(env)) : 4;

    resetSettings();
    TReticleDisplay overlay;
    TControlPanelFm panel;
    // As the program starts: the overlay above the panel.
    overlay.showAndRaise();
    drain();

    std::printf("motion      screen %dx%d, %d s per case\n", overlay.Width(), overlay.Height(),
                seconds);
    std::fflush(stdout);
    const Speed fast{"Fast", 2, 1}, medium{"Medium", 1, 20};
    benchSpeed(panel, overlay, "Default", fast, seconds);
    benchSpeed(panel, overlay, "Default", medium, seconds);
    // Only the frame: far fewer edges in the key for the server to work through on each move.
    benchSpeed(panel, overlay, "none", fast, seconds);
    benchIdleTicks(overlay, seconds);
    return 0;
}
