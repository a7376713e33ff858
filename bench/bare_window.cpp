// SPDX-License-Identifier: GPL-3.0-or-later
// The baseline for footprint and start-up figures: a bare Qt full-screen window that paints
// itself white once and quits shortly after its first frame.
#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {
class Bare : public QWidget {
public:
    QElapsedTimer clock;
    bool painted = false;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), Qt::white);
        if (!painted) {
            painted = true;
            std::printf("bare window: first frame after %.1f ms\n", clock.nsecsElapsed() / 1e6);
            std::fflush(stdout);
            QTimer::singleShot(500, qApp, &QCoreApplication::quit);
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
    w.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    // Placed and sized by hand: without a window manager nothing acts on a full-screen request,
    // and the window would stay small, which would make the baseline meaningless.
    w.setGeometry(QGuiApplication::primaryScreen()->geometry());
    w.show();
    return app.exec();
}
