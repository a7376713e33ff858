// SPDX-License-Identifier: GPL-3.0-or-later
// A Windows program beneath the overlay in the end-to-end tests: a borderless window of one
// colour over the given rectangle of the screen, which prints "press X Y" (screen device pixels)
// for every mouse press it receives and "ready" once it is shown. A line "raise" on its standard
// input brings it to the top, as a program that comes to the front does.
// Usage: beneath RRGGBB X Y WIDTH HEIGHT (device pixels)
#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <QtMath>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include <windows.h>

namespace {

class Beneath final : public QWidget {
public:
    explicit Beneath(const QColor& colour)
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), colour_(colour) {
        setWindowTitle(QStringLiteral("Beneath"));
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), colour_); }
    // Qt hands a press over in logical pixels, rounded; the message holds the device pixel.
    bool nativeEvent(const QByteArray& type, void* message, qintptr* result) override {
        const MSG* msg = static_cast<const MSG*>(message);
        if (type == "windows_generic_MSG" && msg->message == WM_LBUTTONDOWN) {
            std::printf("press %d %d\n", int(msg->pt.x), int(msg->pt.y));
            std::fflush(stdout);
        }
        return QWidget::nativeEvent(type, message, result);
    }
    void showEvent(QShowEvent*) override {
        std::printf("ready\n");
        std::fflush(stdout);
    }

private:
    QColor colour_;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 6) {
        std::fprintf(stderr, "usage: beneath RRGGBB X Y WIDTH HEIGHT\n");
        return 2;
    }
    Beneath w(QColor(QLatin1Char('#') + QString::fromLatin1(argv[1])));
    // Device pixels to Qt's logical ones, on the primary screen whose corner is the origin.
    const qreal r = QGuiApplication::primaryScreen()->devicePixelRatio();
    const auto logical = [r](const char* v) { return qRound(QByteArray(v).toInt() / r); };
    w.setGeometry(logical(argv[2]), logical(argv[3]), logical(argv[4]), logical(argv[5]));
    w.show();
    std::thread([&w] {
        std::string line;
        while (std::getline(std::cin, line))
            if (line.rfind("raise", 0) == 0)
                QMetaObject::invokeMethod(&w, [&w] {
                    w.raise();
                    w.activateWindow();
                });
    }).detach();
    const int status = app.exec();
    std::fflush(stdout);
    std::_Exit(status); // the reader may still wait on standard input
}
