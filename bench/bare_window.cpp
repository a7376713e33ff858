// SPDX-License-Identifier: GPL-3.0-or-later
// The baseline for footprint, start-up and idle figures: a bare Qt full-screen window that paints
// itself white once and quits shortly after its first frame (with --stay it stays until ended).
// With --translucent it is the compositor's floor beneath a screen-sized overlay instead: kept
// above everything, every pixel fully transparent, clicks passing through, and it stays; with
// --translucent --moving it also moves 16 pixels right and back, a move every 16 ms, as the
// reticle's window does while a move button is held at "Fast" (about 60 steps a second).
// The frame counts as shown once the X server has taken it (as the program's start-up ends once
// the server holds its key): Qt hands the picture over only after the paint, and the server
// carries it out after that.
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
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    w.setGeometry(screen);
    w.show();
    QTimer steps;
    if (w.translucent && argc > 2 && std::strcmp(argv[2], "--moving") == 0) {
        QObject::connect(&steps, &QTimer::timeout, &w, [&w, screen] {
            w.move(w.x() == screen.x() ? screen.topLeft() + QPoint(16, 0) : screen.topLeft());
        });
        steps.start(16);
    }
    return app.exec();
}
