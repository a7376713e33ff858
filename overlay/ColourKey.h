// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The colour key: exactly the pure-white (0xFFFFFF) pixels of a window are invisible and pass
// the mouse to the window beneath; every other pixel is shown and opaque.
//
// On X11 the key is sent as a 1-bit bitmap built from the rendered scene (a region would be
// limited to 32,765 rectangles, which one hatched rectangle exceeds). Without a compositor it is
// the window's bounding shape. Where a compositor runs, the keyed pixels are drawn transparent
// and the key is only the input shape: moving a window with a detailed bounding shape makes the
// server recompute and repaint every edge of it, while the compositor merely copies a
// translucent one. The bounding shape is then a coarse cover of the shown pixels (a rectangle per
// band of rows), so that the compositor blends only where the reticle draws. The key follows a
// compositor that starts or stops while the program runs; a window without an alpha channel is
// asked to get one (alphaWanted) when a compositor starts. The server can take far longer to apply
// a shape than the program takes to produce one, so at most one shape is in flight: changes that
// arrive meanwhile replace each other, and only the newest is sent once the server has caught up.

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <vector>

class QWidget;
class QWindow;

namespace qm {

// While the picture changes, how far the window's bounding shape reaches beyond each cover, in
// pixels: more than the frame grows in one step of a held resize.
constexpr int kChangingCoverGrowth = 64;
// How long the picture must stay the same before the bounding shape is cut to its cover.
constexpr int kCoverNarrowDelayMs = 200;

class ColourKey : public QObject {
    Q_OBJECT
public:
    explicit ColourKey(QWidget* window);

    // Computes the key from a rendered scene (device pixels) and has it applied to the window.
    void update(const QImage& scene);
    // The same where the window holds only a part of a scene of the given size: part is that
    // part rendered, its corner at `at` in the scene. The rest of the scene counts as keyed; the
    // window is given the part of the key it holds.
    //
    // pictureFollows: the window's new picture goes out only after this call (the key is
    // computed while it is painted), and pictureSent() is called once it has. Beside a
    // compositor the window's bounding shape then shows more than the new key's cover for a
    // while: the cover of the picture before it as well, both grown by kChangingCoverGrowth,
    // until the picture has not changed for kCoverNarrowDelayMs. A compositor takes the shape
    // and the picture at different moments (kwin_x11 reads the picture as it is when it
    // paints, and the shape as it was when it last heard of a change), so a shape cut to one
    // picture may meet the next picture, whose moved lines it would hide.
    void update(const QImage& part, const QPoint& at, const QSize& size,
                bool pictureFollows = false);
    // The picture the newest key was computed from has gone out to the window system.
    void pictureSent();
    // While held, no key goes out (the window is about to change size and place, and the key
    // is cut for where it will be); release sends what waited. A key in flight is waited for
    // first, so that nothing keeps the release's back.
    void hold();
    void release();
    // Applies the current key again, e.g. after the native window was re-created (and perhaps
    // given an alpha channel).
    void reapply();
    // Blocks until the newest key has reached the display server (benchmarks, tests).
    void flush();
    // The key travels with the scene to an overlay surface (which takes clicks where the mask
    // is set), not to the window's native window: nothing is sent from here, and the key counts
    // as an input region beside transparent pixels.
    void setCarriedByScene(bool on);

    // The newest mask: Format_MonoLSB, bit 1 where the scene pixel is not pure white.
    const QImage& mask() const { return mask_; }
    // How many masks were handed to the window system so far.
    int sentCount() const { return sent_; }
    // Whether a newer mask waits for the one in flight, or the cover is yet to be narrowed.
    bool pending() const { return dirty_ || token_ != 0 || coverToNarrow_; }
    // Whether the key is only the input shape, beside transparent pixels (a compositor runs).
    bool inputOnly() const { return inputOnly_; }

    // The 1-bit mask of an RGB32 scene: 1 where the pixel is shown.
    static QImage maskOf(const QImage& scene);
    // The same, written into mask (whose memory is reused when it has the scene's size and no
    // other owner). Returns whether any bit differs from what mask held.
    static bool maskInto(const QImage& scene, QImage& mask);
    // The mask of a scene of the given size of which only part is rendered, its corner at `at`:
    // every pixel outside the part is keyed.
    static bool maskInto(const QImage& part, const QPoint& at, const QSize& size, QImage& mask);

signals:
    // The newest mask has been processed by the display server.
    void applied();
    // The bounding shape went out cut to the resting picture's cover, the picture itself
    // unchanged.
    void coverNarrowed();
    // A compositor runs, but the window has no alpha channel to draw the keyed pixels
    // transparent: until it gets one, the key stays the (costly to move) bounding shape. May
    // come while a window-system event is being handed out: connect it queued.
    void alphaWanted();

private:
    void sendIfReady();
    // Blocks until the key in flight, if any, has reached the display server.
    void awaitKeyInFlight();
    // Sets the bounding shape to the newest key's own cover once its picture is out.
    void narrowCover();
    // Whether the cover waits to be narrowed and the picture has rested long enough.
    bool narrowDue() const { return coverToNarrow_ && !narrowTimer_.isActive(); }
    void poll();
    void watchCompositor(QWindow* handle);
    void compositorChanged(bool running);
    bool canBeInputOnly() const;

    QPointer<QWidget> window_;
    QImage mask_;
    QRect part_;
    // Beside a compositor: the cover of the newest key sent (scene pixels). While the picture
    // changes (see update()) the window's bounding shape shows more, until coverToNarrow_ is
    // done once the picture has rested.
    std::vector<QRect> newCover_;
    // The native window newCover_ was sent to, and the part of the scene it held then.
    quintptr coverTo_ = 0;
    QRect coverPart_;
    bool pictureFollows_ = false;
    bool coverToNarrow_ = false;
    bool held_ = false;
    QTimer narrowTimer_;
    bool dirty_ = false;
    bool inputOnly_ = false;
    bool carriedByScene_ = false;
    // Whether a compositor runs on the watched window's screen, as last reported.
    bool compositing_ = false;
    // The kind of shape that carries the key on the native window, once one was sent.
    int sentKind_ = -1;
    // The native window the newest key was sent to (sentKind_ says as which shape).
    quintptr sentTo_ = 0;
    QPointer<QWindow> watched_;
    quint32 token_ = 0;
    int sent_ = 0;
    QTimer pollTimer_;
};

} // namespace qm
