// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Moves a native window no more often than its screen can show, and without ever queueing more
// moves than the display server carries out. At most one move goes out per refresh of the screen
// (moves are paced by the clock at the screen's refresh rate), and one move is in flight at a
// time; places asked for meanwhile replace each other, and once the server has taken the move in
// flight and the next refresh has come, the newest place is sent. So one request carries all the
// pixels travelled since the last one: the window travels at the asked speed however slow the
// server (a window with a very detailed shape and no compositor) or fast the ticks, and the last
// place asked for goes out within one refresh and is where the window ends. A move asked for
// after a pause longer than one refresh goes out at once.

#include <QElapsedTimer>
#include <QObject>
#include <QPoint>
#include <QTimer>

#include <functional>
#include <limits>
#include <memory>

class QWidget;

namespace qm {

namespace platform {
class OverlaySurface;
}

class MoveCoalescer : public QObject {
    Q_OBJECT
public:
    // The way to the display server: sends a move and tells when the server has taken it.
    class Link {
    public:
        virtual ~Link() = default;
        // Whether moves can be sent now (a native window exists on a platform that allows it).
        virtual bool available() = 0;
        // Sends a move to pos; returns a token for done(), never 0.
        virtual quint32 send(const QPoint& pos) = 0;
        // Whether the server has processed the move behind token (does not block).
        virtual bool done(quint32 token) = 0;
        // Blocks until the server has processed the move behind token.
        virtual void wait(quint32 token) = 0;
        // The refresh rate of the screen the window is on, in Hz: moves go out at most once per
        // refresh. 0 (the default) paces nothing.
        virtual qreal refreshRate() { return 0; }
    };

    // A monotonic clock in nanoseconds; tests hand in a fake one.
    using Clock = std::function<qint64()>;

    explicit MoveCoalescer(std::unique_ptr<Link> link, QObject* parent = nullptr, Clock clock = {});

    // The link that moves a top-level widget's native window, in device pixels of the screen,
    // paced by the refresh rate of the screen it is on.
    static std::unique_ptr<Link> windowLink(QWidget* window);
    // The link that moves an overlay surface's scene, in device pixels of its output.
    static std::unique_ptr<Link> surfaceLink(platform::OverlaySurface* surface);

    // The refresh rate to pace by, given what the window system reports for a screen: that
    // figure, or 60 Hz where it is none a display has (not finite, below 20 Hz or above
    // 1000 Hz: a mode without timings, as a virtual server reports, comes out as 0 or worse).
    static qreal paceRate(qreal reported);

    // Asks for the window at pos. Returns false (and does nothing) where the link is not
    // available, so the caller can place the window by other means.
    bool moveTo(const QPoint& pos);
    // Checks the move in flight; once it is taken and the next refresh has come, sends the
    // newest place (unless it went back to the place just taken).
    void poll();
    // Blocks until the server holds the newest place, sending it without waiting for a refresh
    // (tests, benchmarks, before a shape change that must land on the final place).
    void flush();
    // Forgets what was sent, e.g. after the native window was re-created.
    void reset();

    // Whether a move is in flight or waiting.
    bool busy() const { return token_ != 0 || waiting_; }
    // How many moves were sent so far.
    long sentCount() const { return sent_; }
    // How many of them the server has taken, and the time they were in flight, summed (ns):
    // how long the server takes to carry out a move, which bounds the steps a second.
    long takenCount() const { return taken_; }
    qint64 inFlightTotal() const { return inFlight_; }
    // The place last sent to the server.
    QPoint sentPlace() const { return sentPlace_; }

signals:
    // The server has taken a move to pos.
    void placed(const QPoint& pos);

private:
    void send();
    void taken();
    // Wakes poll() when there is something to do: at the next refresh, or (a move in flight past
    // it) every millisecond until the server has taken the move.
    void schedule();
    qint64 now() const;
    // Nanoseconds between two refreshes; 0 when nothing is paced.
    qint64 refreshInterval() const;

    std::unique_ptr<Link> link_;
    Clock clock_;
    QElapsedTimer elapsed_;
    QTimer poll_;
    QPoint target_;
    QPoint sentPlace_;
    quint32 token_ = 0;
    bool waiting_ = false;
    long sent_ = 0;
    long taken_ = 0;
    qint64 sentAt_ = 0;
    qint64 inFlight_ = 0;
    // The earliest time the next move may go out, and when poll_ is due (clock nanoseconds).
    static constexpr qint64 kNever = std::numeric_limits<qint64>::min();
    qint64 nextSlot_ = kNever;
    qint64 wakeAt_ = 0;
};

} // namespace qm
