// SPDX-License-Identifier: GPL-3.0-or-later
// The baseline for footprint and start-up figures: a bare Qt full-screen window that paints
// itself white once and quits shortly after its first frame.
#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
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
    w.showFullScreen();
    return app.exec();
}
