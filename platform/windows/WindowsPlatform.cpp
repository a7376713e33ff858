// SPDX-License-Identifier: GPL-3.0-or-later
// The program's Windows calls. The overlay is a layered window (Qt makes a frameless window with
// an alpha channel one and hands it each frame with UpdateLayeredWindow): Windows neither shows
// nor hit-tests its fully transparent pixels, so the colour key is carried by the scene itself
// and no shape is ever sent. Stacking and moves go to the window manager directly, in device
// pixels: Qt makes the program per-monitor DPI aware (version 2 where Windows has it, else 1),
// so the window manager's coordinates are the screen's own pixels at any scale.
#include "platform/Platform.h"

#include <QGuiApplication>
#include <QImage>
#include <QPoint>
#include <QScreen>
#include <QSize>
#include <QWindow>

#include <windows.h>

#include <dwmapi.h>

namespace qm::platform {

namespace {

// Whether Qt runs on the window manager's own platform: on another (the offscreen one of the
// tests) a window id is no window handle, and nothing here applies.
bool onWindowsPlatform() {
    return QGuiApplication::platformName() == QLatin1String("windows");
}

HWND hwndOf(QWindow* window) {
    return onWindowsPlatform() && window && window->handle()
               ? reinterpret_cast<HWND>(window->winId())
               : nullptr;
}

// Moves and restacks return when the window manager has carried them out; tokens only count.
quint32 nextToken() {
    static quint32 token = 0;
    if (++token == 0)
        token = 1;
    return token;
}

// What EnumDisplayMonitors looks for: the monitor whose top-left corner is at origin (Qt keeps
// each screen's corner in device pixels), and its size.
struct MonitorSearch {
    QPoint origin;
    QSize size;
};

BOOL CALLBACK matchMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
    auto* search = reinterpret_cast<MonitorSearch*>(data);
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (!GetMonitorInfoW(monitor, &info) ||
        QPoint(int(info.rcMonitor.left), int(info.rcMonitor.top)) != search->origin)
        return TRUE;
    search->size = QSize(int(info.rcMonitor.right - info.rcMonitor.left),
                         int(info.rcMonitor.bottom - info.rcMonitor.top));
    return FALSE;
}

} // namespace

bool isX11() {
    return false;
}

bool transparentPassesClicks() {
    return onWindowsPlatform();
}

bool canMoveNative() {
    return onWindowsPlatform();
}

bool shapesWindows() {
    return false; // the scene's transparent pixels are the key (see above)
}

bool remapsToChangeMonitor(QWindow*) {
    return false; // Windows redraws what a moved layered window leaves
}

quint32 sendShapeMask(QWindow*, const QImage&, KeyShape, const QRect&, const std::vector<QRect>&,
                      int, std::vector<QRect>*, const QRect&) {
    return 0; // the scene's transparent pixels are the key (see above)
}

quint32 sendCover(QWindow*, const std::vector<QRect>&, const QRect&) {
    return 0;
}

void resetShape(QWindow*, KeyShape) {}

bool shapeApplied(quint32) {
    return true;
}

void waitShapeApplied(quint32) {}

bool compositorRuns(QWindow*) {
    if (!onWindowsPlatform())
        return false;
    // Windows 8 and later always compose; Windows 7 could switch composition off, which leaves a
    // layered window's transparent pixels transparent all the same.
    BOOL on = FALSE;
    return SUCCEEDED(DwmIsCompositionEnabled(&on)) && on;
}

bool setStayOnTop(QWindow* window, bool on) {
    const HWND hwnd = hwndOf(window);
    if (!hwnd)
        return false;
    // The topmost band is the window manager's own: a window in it stays above every window
    // outside it, whoever raises or opens those later, with no help from the program.
    SetWindowPos(hwnd, on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    return true;
}

bool raiseAsPager(QWindow*) {
    // Windows has no request for raising another program's window on the user's behalf; a
    // window shown by the program the user just started comes up in front by itself.
    return false;
}

void holdWindowSystem(QWindow*) {}
void releaseWindowSystem(QWindow*) {}

void raiseNative(QWindow* window) {
    if (const HWND hwnd = hwndOf(window))
        SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

QSize screenDeviceSize(const QScreen* screen) {
    // The window manager knows each monitor's rectangle in device pixels; Qt's logical size is
    // rounded (1600 device pixels at 150 % are 1067 logical ones, which give back 1601).
    if (!screen || !onWindowsPlatform())
        return {};
    MonitorSearch search{screen->geometry().topLeft(), {}};
    EnumDisplayMonitors(nullptr, nullptr, matchMonitor, reinterpret_cast<LPARAM>(&search));
    return search.size;
}

quint32 moveNative(QWindow* window, const QPoint& pos) {
    const HWND hwnd = hwndOf(window);
    if (!hwnd)
        return 0;
    SetWindowPos(hwnd, nullptr, pos.x(), pos.y(), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    return nextToken();
}

} // namespace qm::platform
