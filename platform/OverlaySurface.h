// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The overlay as a surface of the window system's own, where a toplevel window cannot do what
// the overlay needs: on a Wayland compositor no client window can stay above the others, cover
// the output at its corner or let clicks through to native windows beneath, while a layer
// surface on the overlay layer can. The overlay paints its scene into frames the surface hands
// out and tells it which pixels take clicks; the surface puts the scene on the screen and moves
// it. Where no such surface is chosen (X11, and Wayland compositors without layer-shell), the
// overlay is an ordinary top-level Qt window and none of this is used.

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <memory>
#include <vector>

namespace qm::platform {

class OverlaySurface : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~OverlaySurface() override = default;

    // The size of the output the surface covers, in device pixels.
    virtual QSize deviceSize() const = 0;

    // An image of the given size (device pixels, ARGB32 premultiplied) to paint the next scene
    // into; it belongs to the surface and stays valid until present() or the next call.
    virtual QImage& beginFrame(const QSize& size) = 0;
    // Puts the scene painted since beginFrame() on the screen, taking clicks exactly where mask
    // (Format_MonoLSB, the scene's size) has a 1 bit; elsewhere clicks reach what lies beneath.
    virtual void present(const QImage& mask) = 0;
    // The scene last presented (keyed pixels transparent), or a null image before the first.
    virtual QImage presented() const = 0;

    // Shows or hides the surface; the scene and its place are kept while hidden.
    virtual void setShown(bool shown) = 0;

    // Puts the scene's top-left corner at pos, device pixels from the output's corner; what
    // falls outside the output is not shown. Returns a token for moveDone(), never 0.
    virtual quint32 moveTo(const QPoint& pos) = 0;
    // Whether the compositor has shown the move behind token (does not block).
    virtual bool moveDone(quint32 token) = 0;
    // Blocks until the compositor has shown the move behind token.
    virtual void waitMoveDone(quint32 token) = 0;

    // Puts the surface on the output of that name (a monitor's name), or on the one the
    // compositor chooses when name is empty or names no output. The surface is made anew there:
    // outputChanged() follows, and the next scene is needed. The place of the scene is kept.
    virtual void setOutput(const QString& name) = 0;
    // The name of the output the surface is on (empty while the compositor has not said).
    virtual QString outputName() const = 0;

    // The parts of the output the compositor is given a buffer for (logical pixels from the
    // output's corner; none while hidden): what it blends over whatever lies beneath, for every
    // frame of that, and so what the overlay costs the program beneath it.
    virtual std::vector<QRect> shownParts() const = 0;

signals:
    // The output changed size (or scale): deviceSize() says the new size.
    void sizeChanged();
    // The surface was made anew on another output (setOutput(), or its output went away): the
    // scene is to be presented again, at deviceSize().
    void outputChanged();
};

// The overlay surface of the window system chosen at start (chooseOverlay()), or null where
// the overlay is to be an ordinary top-level window. Call once the application object exists.
std::unique_ptr<OverlaySurface> createOverlaySurface(QObject* parent = nullptr);

} // namespace qm::platform
