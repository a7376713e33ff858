// SPDX-License-Identifier: GPL-3.0-or-later
// The baseline for footprint, start-up and idle figures: a bare Qt full-screen window that paints
// itself white once and quits shortly after its first frame (with --stay it stays until ended).
// With --translucent it is the compositor's floor beneath a screen-sized overlay instead: kept
// above everything, every pixel fully transparent, clicks passing through, and it stays; with
// --translucent --moving it also moves 16 pixels right and back, a move every 16 ms, as the
// reticle's window does while a move button is held at "Fast" (about 60 steps a second).
// --one-pixel adds a bounding shape of one pixel, the least a shaped screen-sized window can
// show: what a compositor still spends on it goes by the window's size, not by what it shows.
// --moves N then moves it by one pixel N times a second (each move waits for the server), as a
// held move button moves the overlay; without --one-pixel the whole window is shown (all of it
// transparent) as it moves, which is what a compositor that repaints where a moved window was
// and is, whatever its shape, pays for each move. --size WxH makes the translucent window that
// size, in the middle of the screen, as the overlay's window is beside a compositor (the part
// around the reticle). The frame counts as shown once the X server has taken it (as the program's
// start-up ends once the server holds its key): Qt hands the picture over only after the paint, and
// the server carries it out after that.
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <xcb/shape.h>
#include <xcb/xcb.h>

namespace {
class Bare : public QWidget {
public:
    QElapsedTimer clock;
    bool painted = false;
    bool stay = false;
    bool translucent = false;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        if (translucent) {
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.fillRect(rect(), Qt::transparent);
        } else {
            p.fillRect(rect(), Qt::white);
        }
        if (!painted) {
            painted = true;
            // Once the paint has been handed over, one round trip tells that the server has
            // carried it out.
            QTimer::singleShot(0, this, [this] {
                if (auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>())
                    std::free(xcb_get_input_focus_reply(
                        x11->connection(), xcb_get_input_focus(x11->connection()), nullptr));
                std::printf("bare window: first frame shown after %.1f ms\n",
                            clock.nsecsElapsed() / 1e6);
                std::fflush(stdout);
                if (!stay)
                    QTimer::singleShot(500, qApp, &QCoreApplication::quit);
            });
        }
    }
};

bool hasOption(int argc, char** argv, const char* option) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], option) == 0)
            return true;
    return false;
}

// The one-pixel bounding shape of --one-pixel and the moves of --moves.
void shapeAndMove(QWidget& w, bool onePixel, int movesPerSecond) {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return;
    xcb_connection_t* c = x11->connection();
    const auto win = xcb_window_t(w.winId());
    const QPoint from = w.geometry().topLeft();
    if (onePixel) {
        const xcb_rectangle_t pixel{0, 0, 1, 1};
        xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED,
                             win, 0, 0, 1, &pixel);
        xcb_flush(c);
    }
    if (movesPerSecond <= 0)
        return;
    auto* timer = new QTimer(&w);
    QObject::connect(timer, &QTimer::timeout, &w, [c, win, from, step = 0]() mutable {
        // Twenty pixels right, twenty back.
        const int x = step < 20 ? step : 40 - step;
        step = (step + 1) % 40;
        const uint32_t xy[] = {uint32_t(from.x() + x), uint32_t(from.y())};
        xcb_configure_window(c, win, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, xy);
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    });
    timer->start(1000 / movesPerSecond);
}
} // namespace

int main(int argc, char** argv) {
    QElapsedTimer clock;
    clock.start();
    QApplication app(argc, argv);
    Bare w;
    w.clock = clock;
    w.translucent = argc > 1 && std::strcmp(argv[1], "--translucent") == 0;
    w.stay = w.translucent || (argc > 1 && std::strcmp(argv[1], "--stay") == 0);
    if (w.translucent) {
        w.setAttribute(Qt::WA_TranslucentBackground);
        w.setAttribute(Qt::WA_TransparentForMouseEvents);
        w.setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                         Qt::X11BypassWindowManagerHint | Qt::WindowTransparentForInput);
    } else {
        w.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    }
    // Placed and sized by hand: without a window manager nothing acts on a full-screen request,
    // and the window would stay small, which would make the baseline meaningless.
    QRect screen = QGuiApplication::primaryScreen()->geometry();
    for (int i = 1; i + 1 < argc; ++i) {
        int sw = 0, sh = 0;
        if (std::strcmp(argv[i], "--size") == 0 &&
            std::sscanf(argv[i + 1], "%dx%d", &sw, &sh) == 2 && sw > 0 && sh > 0)
            screen = QRect(screen.center() - QPoint(sw / 2, sh / 2), QSize(sw, sh));
    }
    w.setGeometry(screen);
    w.show();
    QTimer steps;
    if (w.translucent && hasOption(argc, argv, "--moving")) {
        QObject::connect(&steps, &QTimer::timeout, &w, [&w, screen] {
            w.move(w.x() == screen.x() ? screen.topLeft() + QPoint(16, 0) : screen.topLeft());
        });
        steps.start(16);
    }
    int moves = 0;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--moves") == 0)
            moves = std::atoi(argv[i + 1]);
    const bool onePixel = hasOption(argc, argv, "--one-pixel");
    if (w.translucent && (onePixel || moves > 0))
        shapeAndMove(w, onePixel, moves);
    return app.exec();
}
