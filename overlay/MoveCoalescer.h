// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Moves a native window without ever queueing more moves than the display server carries out.
// One move is in flight at a time; places asked for meanwhile replace each other, and once the
// server has taken the move in flight, the newest place is sent. When the server keeps up, every
// place is sent; when a move costs it longer (a window with a very detailed shape and no
// compositor), one request carries all the pixels travelled meanwhile, so the window still
// travels at the asked speed and ends exactly where it was last put.

#include <QObject>
#include <QPoint>
#include <QTimer>

#include <memory>

class QWidget;

namespace qm {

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
    };

    explicit MoveCoalescer(std::unique_ptr<Link> link, QObject* parent = nullptr);

    // The link that moves a top-level widget's native window, in device pixels of the screen.
    static std::unique_ptr<Link> windowLink(QWidget* window);

    // Asks for the window at pos. Returns false (and does nothing) where the link is not
    // available, so the caller can place the window by other means.
    bool moveTo(const QPoint& pos);
    // Checks the move in flight; once taken, sends the newest place if it differs.
    void poll();
    // Blocks until the server holds the newest place (tests, benchmarks, before a shape change
    // that must land on the final place).
    void flush();
    // Forgets what was sent, e.g. after the native window was re-created.
    void reset();

    // Whether a move is in flight or waiting.
    bool busy() const { return token_ != 0 || waiting_; }
    // How many moves were sent so far.
    long sentCount() const { return sent_; }
    // The place last sent to the server.
    QPoint sentPlace() const { return sentPlace_; }

signals:
    // The server has taken a move to pos.
    void placed(const QPoint& pos);

private:
    void send();
    void taken();

    std::unique_ptr<Link> link_;
    QTimer poll_;
    QPoint target_;
    QPoint sentPlace_;
    quint32 token_ = 0;
    bool waiting_ = false;
    long sent_ = 0;
};

} // namespace qm
