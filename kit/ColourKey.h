// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The colour key: exactly the pure-white (0xFFFFFF) pixels of a window are invisible and pass
// the mouse to the window beneath; every other pixel is shown and opaque.
//
// On X11 the key is the window's bounding shape, sent as a 1-bit bitmap built from the rendered
// scene (a region would be limited to 32,765 rectangles, which one hatched rectangle exceeds).
// The server can take far longer to apply a shape than the program takes to produce one, so
// at most one shape is in flight: changes that arrive meanwhile replace each other, and only
// the newest is sent once the server has caught up.

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QWidget;

namespace qm::kit {

class ColourKey : public QObject {
    Q_OBJECT
public:
    explicit ColourKey(QWidget* window);

    // Computes the key from a rendered scene (device pixels) and has it applied to the window.
    void update(const QImage& scene);
    // Applies the current key again, e.g. after the native window was re-created.
    void reapply();
    // Blocks until the newest key has reached the display server (benchmarks, tests).
    void flush();

    // The newest mask: Format_MonoLSB, bit 1 where the scene pixel is not pure white.
    const QImage& mask() const { return mask_; }
    // How many masks were handed to the window system so far.
    int sentCount() const { return sent_; }
    // Whether a newer mask waits for the one in flight.
    bool pending() const { return dirty_ || token_ != 0; }

    // The 1-bit mask of an RGB32 scene: 1 where the pixel is shown.
    static QImage maskOf(const QImage& scene);

signals:
    // The newest mask has been processed by the display server.
    void applied();

private:
    void sendIfReady();
    void poll();

    QPointer<QWidget> window_;
    QImage mask_;
    QImage sentMask_;
    bool dirty_ = false;
    quint32 token_ = 0;
    int sent_ = 0;
    QTimer pollTimer_;
};

} // namespace qm::kit
