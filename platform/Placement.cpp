// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Placement.h"

#include "designs/Arithmetic.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <iterator>

namespace qm::platform {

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

// Where centring on the desktop puts the window's frame corner. The size is the window system's
// once the window is exposed: while a manager frames it, the widget's own size can for a moment
// be another (Qt's default 640 x 480 was seen), and the centre would be wrong.
QPoint centredCorner(const QWidget& window) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect desk = screen ? screen->virtualGeometry() : QRect();
    const QSize size = clientOf(window).size();
    return {desk.x() + arith::centred(desk.width(), size.width()),
            desk.y() + arith::centred(desk.height(), size.height())};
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

// Whether Qt's figures for the window's frame are those of a frame: while a manager is still
// framing the window they can be those of no frame, or of a frame reaching to the screen's
// corner.
bool framed(const QWidget& w) {
    const QRect frame = frameOf(w);
    const QRect client = clientOf(w);
    const int m[] = {client.left() - frame.left(), client.top() - frame.top(),
                     frame.right() - client.right(), frame.bottom() - client.bottom()};
    constexpr int kLargestFrame = 100;
    return frame != client && *std::min_element(std::begin(m), std::end(m)) >= 0 &&
           *std::max_element(std::begin(m), std::end(m)) <= kLargestFrame;
}

// The dynamic property that marks a window whose placement by its frame is still to come.
constexpr char kPlacing[] = "qmPlacing";

void donePlacing(QWidget& window) {
    window.setProperty(kPlacing, QVariant());
}

// Once moved, the window is placed when the window system has it there (or, should the window
// manager keep it elsewhere, after a few tries).
void confirmPlaced(QPointer<QWidget> window, QPoint to, int tries) {
    if (!window)
        return;
    if (!window->isVisible() || frameOf(*window).topLeft() == to || tries <= 0) {
        donePlacing(*window);
        return;
    }
    QTimer::singleShot(50, window, [window, to, tries] { confirmPlaced(window, to, tries - 1); });
}

// Places a freshly framed window by its frame, once Qt knows the frame (asking again a few times
// while the manager is still at it), unless the program has put it elsewhere meanwhile.
void placeFramed(QPointer<QWidget> window, QPoint placed, int tries) {
    if (!window)
        return;
    // The window system's figures, not the widget's: those can for a moment be stale while the
    // manager frames the window (a corner of 0,0 was seen), which would read as a move by the
    // program.
    if (!window->isVisible() || clientOf(*window).topLeft() != placed) {
        donePlacing(*window);
        return;
    }
    if (!framed(*window)) {
        if (tries > 0)
            QTimer::singleShot(50, window,
                               [window, placed, tries] { placeFramed(window, placed, tries - 1); });
        else
            donePlacing(*window);
        return;
    }
    const QPoint to = reachable(*window, centredCorner(*window));
    if (to != frameOf(*window).topLeft())
        moveFrame(*window, to);
    confirmPlaced(window, to, 20);
}

// Until a window manager has framed a window, Qt cannot tell how large the frame is, and the
// manager puts the client area, not the frame, where the window was asked to go: the title bar
// lands above it. Once the window is first exposed it is placed again by its frame.
class PlaceWhenFramed final : public QObject {
public:
    explicit PlaceWhenFramed(QWidget& window) : QObject(&window), window_(&window) {
        window.windowHandle()->installEventFilter(this);
        window.setProperty(kPlacing, true);
        placed_ = window.geometry().topLeft();
    }

    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Expose && window_ && window_->windowHandle()->isExposed()) {
            watched->removeEventFilter(this);
            deleteLater();
            // Without a window manager no frame ever comes: a second of asking is enough.
            placeFramed(window_, placed_, 20);
        }
        return false;
    }

private:
    QPointer<QWidget> window_;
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

bool placementPending(const QWidget& window) {
    return window.isVisible() && window.property(kPlacing).toBool();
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

QPoint besideCorner(const QRect& window, const QSize& size, const QRect& available) {
    // Clear of the window's shadow and frame edge, which window managers draw a little outside
    // the figures a client is told.
    constexpr int kGap = 16;
    const QPoint candidates[] = {
        {window.right() + 1 + kGap, window.top()},
        {window.left() - kGap - size.width(), window.top()},
        {window.left(), window.bottom() + 1 + kGap},
        {window.left(), window.top() - kGap - size.height()},
    };
    for (const QPoint& c : candidates)
        if (available.contains(QRect(c, size)))
            return c;
    // No room beside it: the corner of the screen farthest from the window, which hides the
    // least of it.
    const QPoint centre = window.center();
    const int x = centre.x() - available.left() > available.right() - centre.x()
                      ? available.left()
                      : available.right() + 1 - size.width();
    const int y = centre.y() - available.top() > available.bottom() - centre.y()
                      ? available.top()
                      : available.bottom() + 1 - size.height();
    return {std::max(available.left(), x), std::max(available.top(), y)};
}

void placeBeside(QWidget& note, const QWidget& window) {
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    note.adjustSize();
    // The note's frame is not known before it is shown: its client area with a title bar's worth
    // of room stands for it.
    constexpr int kTitleBar = 40;
    const QSize size = note.size() + QSize(0, kTitleBar);
    note.move(besideCorner(frameOf(window), size, screen->availableGeometry()));
}

} // namespace qm::platform
