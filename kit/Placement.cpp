// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/Placement.h"

#include "overlay/designs/Arithmetic.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace qm::kit {

namespace {

// The window's frame and client area as the window system has them once the window is exposed
// (the widget's own figures may still lack the frame a window manager added meanwhile).
QRect frameOf(const QWidget& w) {
    const QWindow* h = w.windowHandle();
    return h && h->isExposed() ? h->frameGeometry() : w.frameGeometry();
}

QRect clientOf(const QWidget& w) {
    const QWindow* h = w.windowHandle();
    return h && h->isExposed() ? h->geometry() : w.geometry();
}

void moveFrame(QWidget& w, const QPoint& corner) {
    // Once framed, the client area is placed by hand: Qt's frame-inclusive positioning of a
    // mapped window does not reach every window manager.
    if (QWindow* h = w.windowHandle(); h && h->isExposed())
        h->setPosition(corner + (h->geometry().topLeft() - h->frameGeometry().topLeft()));
    else
        w.move(corner);
}

// Where centring on the desktop puts the window's frame corner.
QPoint centredCorner(const QWidget& window) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect desk = screen ? screen->virtualGeometry() : QRect();
    return {desk.x() + arith::centred(desk.width(), window.width()),
            desk.y() + arith::centred(desk.height(), window.height())};
}

// Where the window's frame goes if its corner is to be wanted: there, or the screen's corner.
QPoint reachable(const QWidget& window, const QPoint& wanted) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return wanted;
    // The strip from the frame's top edge to the menu bar's foot. Before a window manager has
    // framed the window once its frame is not known: the strip then starts at the client area.
    const QRect frame = frameOf(window);
    int band = clientOf(window).y() - frame.y();
    if (const auto* main = qobject_cast<const QMainWindow*>(&window); main && main->menuWidget())
        band += std::max(main->menuWidget()->geometry().bottom() + 1,
                         main->menuWidget()->sizeHint().height());
    QRegion areas;
    for (const QScreen* s : screen->virtualSiblings())
        areas += s->availableGeometry();
    return reachableCorner(wanted, frame.width(), band, areas, screen->availableGeometry());
}

// Until a window manager has framed a window, Qt cannot tell how large the frame is, and the
// manager puts the client area, not the frame, where the window was asked to go: the title bar
// lands above it. Once the window is first exposed its frame is known, and it is placed again,
// unless the program has put it elsewhere meanwhile.
class PlaceWhenFramed final : public QObject {
public:
    explicit PlaceWhenFramed(QWidget& window) : QObject(&window), window_(window) {
        window.windowHandle()->installEventFilter(this);
        placed_ = window.geometry().topLeft();
    }

    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Expose && window_.windowHandle()->isExposed()) {
            watched->removeEventFilter(this);
            deleteLater();
            // No frame: no window manager. Moved since: by the program, on purpose.
            const QRect frame = frameOf(window_);
            const QRect client = clientOf(window_);
            if (frame == client || window_.geometry().topLeft() != placed_)
                return false;
            // Qt works the frame out from the window tree; while the manager is still framing
            // the window the figures can be those of no frame at all: left as it is then.
            const QMargins m(client.left() - frame.left(), client.top() - frame.top(),
                             frame.right() - client.right(), frame.bottom() - client.bottom());
            constexpr int kLargestFrame = 100;
            if (std::min({m.left(), m.top(), m.right(), m.bottom()}) < 0 ||
                std::max({m.left(), m.top(), m.right(), m.bottom()}) > kLargestFrame)
                return false;
            if (const QPoint to = reachable(window_, centredCorner(window_)); to != frame.topLeft())
                moveFrame(window_, to);
        }
        return false;
    }

private:
    QWidget& window_;
    QPoint placed_;
};

} // namespace

void centreOnDesktop(QWidget& window) {
    if (!QGuiApplication::primaryScreen())
        return;
    window.move(reachable(window, centredCorner(window)));
    // Once a window has been framed, Qt knows the frame and places it by it.
    if (window.windowHandle() && window.frameGeometry() == window.geometry())
        new PlaceWhenFramed(window);
}

void keepReachable(QWidget& window) {
    if (!window.isVisible())
        return; // placed when it is shown
    const QPoint corner = frameOf(window).topLeft();
    if (const QPoint to = reachable(window, corner); to != corner)
        moveFrame(window, to);
}

QPoint reachableCorner(const QPoint& wanted, int width, int band, const QRegion& reachable,
                       const QRect& fallback) {
    const QRect strip(wanted, QSize(std::max(width, 1), std::max(band, 1)));
    return (QRegion(strip) - reachable).isEmpty() ? wanted : fallback.topLeft();
}

} // namespace qm::kit
