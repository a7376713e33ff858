// SPDX-License-Identifier: GPL-3.0-or-later
// A plain native window for the end-to-end tests on Wayland compositors: it fills the output in a
// light grey that no part of the reticle uses (so a screenshot tells it apart from the bare
// desktop, from white and from the reticle's colours) and logs every button press it receives,
// so a test can tell whether a click reached the program beneath the overlay.
//
// Usage: wl_beneath LOG [fullscreen|maximized]
// LOG gets "shown W H" whenever the window has been painted at a new size, and "press X Y BUTTON"
// per press, X and Y in the window's own pixels.
#include <QFile>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QRasterWindow>
#include <QTextStream>

namespace {

// The window's colour; tests look for it in screenshots.
constexpr QRgb kBackground = 0xc0c0c0;

class BeneathWindow : public QRasterWindow {
public:
    explicit BeneathWindow(const QString& logPath) : log(logPath) {
        log.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered);
        setTitle(QStringLiteral("qmbeneath"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(QRect(QPoint(), size()), QColor(kBackground));
        // Each new size is announced once painted, so a test can wait for the size the
        // compositor settled on.
        if (size() != announced) {
            announced = size();
            writeLine(QStringLiteral("shown %1 %2").arg(width()).arg(height()));
        }
    }

    void mousePressEvent(QMouseEvent* event) override {
        const QPoint p = event->position().toPoint();
        writeLine(QStringLiteral("press %1 %2 %3")
                      .arg(p.x())
                      .arg(p.y())
                      .arg(static_cast<int>(event->button())));
    }

private:
    void writeLine(const QString& line) { log.write((line + QLatin1Char('\n')).toUtf8()); }

    QFile log;
    QSize announced;
};

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        QTextStream(stderr) << "usage: wl_beneath LOG [fullscreen|maximized]\n";
        return 2;
    }
    BeneathWindow window(QString::fromLocal8Bit(argv[1]));
    if (argc > 2 && qstrcmp(argv[2], "maximized") == 0)
        window.showMaximized();
    else
        window.showFullScreen();
    return app.exec();
}
