// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The overlay window: borderless, as large as the primary screen, see-through and click-through
// wherever it is pure white. It paints the current design straight into its backing store, in
// device pixels (so a 1-pixel step is one screen pixel on a scaled screen too), computes the
// colour key from those pixels and turns the keyed ones transparent there: the window holds one
// full-screen picture, the one the window system shows.

#include "overlay/ColourKey.h"
#include "overlay/MoveCoalescer.h"
#include "platform/Monitors.h"
#include "platform/OverlaySurface.h"
#include "widgets/ShapeControl.h"
#include "model/ReticleModel.h"
#include "designs/Painter.h"
#include "overlay/WindowPart.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <array>
#include <memory>

namespace qm {

class OverlayWindow : public QWidget, public widgets::ShapeHost {
    Q_OBJECT
public:
    // Builds the window, sized to the model's area, and shows it. The window renders model and
    // follows what it announces; model must outlive the window. Given a surface of the window
    // system's own (a Wayland layer surface), the scene goes there and the window itself never
    // appears.
    explicit OverlayWindow(ReticleModel& model,
                           std::unique_ptr<platform::OverlaySurface> surface = {},
                           QWidget* parent = nullptr);
    ~OverlayWindow() override;

    // Geometry in overlay (device) pixels: the window's place on the screen and its size.
    int left() const;
    int top() const;
    int deviceWidth() const { return width_; }
    int deviceHeight() const { return height_; }
    void setLeft(int v);
    void setTop(int v);
    void setSize(int w, int h);

    // Where the native window lies on the desktop, device pixels: the whole scene's area at
    // (left, top), or beside an X11 compositor only the part of it around what is drawn.
    QRect windowArea() const;
    // The overlay surface the scene goes to, where the window system gives one (else null).
    const platform::OverlaySurface* surface() const { return surface_.get(); }

    // The primary screen's size in device pixels: every overlay coordinate is a device pixel.
    // On an overlay surface, the size of its output.
    static QSize screenDeviceSize(const platform::OverlaySurface* surface = nullptr);

    // The reticle the window renders.
    ReticleModel& model() const { return model_; }

    // The monitors the overlay can be put on (they must outlive the window): from now on the
    // window covers the model's monitor and tells the model which one it covers. A chosen
    // monitor that goes away gives way to the primary one (on a layer surface, to the output the
    // desktop gives). Without a list the window covers the primary screen.
    void setMonitors(platform::MonitorList* monitors);
    // Where the window is to lie: the place and size of the monitor it covers, device pixels of
    // the desktop. On an overlay surface, its output's size from the output's own corner.
    QRect monitorArea() const;

    // Asks for a repaint of the whole window on the next paint cycle.
    void invalidate();
    // Shows the window (placed by its placement rule when it was hidden) and brings it to front.
    void showAndRaise();

    // What the painter reads, taken from the model and the blank centre as they are now.
    designs::PaintInputs paintInputs() const;

    // How many times the design has been rendered (tests check that painting comes to rest).
    int paintCount() const { return paintCount_; }
    // A copy of the last rendered scene, device pixels, keyed pixels white (tests, benchmarks).
    QImage scene() const;
    // Renders now if anything changed since the last render (tests and benchmarks).
    void renderIfStale();
    // Gives the window the part its picture needs at rest: once the picture has rested, or at
    // once where a test is to see the resting reticle.
    void fitRestingPart();
    ColourKey& colourKey() { return *colourKey_; }
    // Carries the window's moves to the display server, one at a time.
    MoveCoalescer& mover() { return *mover_; }

    // The reticle frame. It shows the model's frame and pen; only the window itself changes it.
    const widgets::ShapeControl& frameShape = frame_;
    widgets::ShapeControl blankCentreShape;
    widgets::ShapeControl outerCircleShape;
    widgets::ShapeControl centralCircleShape;
    widgets::ShapeControl hatchShape;
    widgets::ShapeControl innerCircleShape;
    // The five shapes the designs place and show: every shape but the frame.
    std::array<widgets::ShapeControl*, 5> designShapes() {
        return {&blankCentreShape, &centralCircleShape, &hatchShape, &outerCircleShape,
                &innerCircleShape};
    }
    // The shape a scene's placement names.
    widgets::ShapeControl& shapeFor(designs::ShapeRole role);
    // Every shape in the order of creation, which is the order they are painted in: each later
    // one above the earlier ones.
    std::array<const widgets::ShapeControl*, 6> shapesInPaintOrder() const {
        return {&frameShape, &outerCircleShape, &centralCircleShape,
                &hatchShape, &innerCircleShape, &blankCentreShape};
    }

    void shapeAreaChanged(const QRect& area) override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    bool event(QEvent* e) override;

private:
    void keyBeforeMapping();
    void detachFromModel();
    // Paints the scene into an image of at least the window's device size, computes the key
    // from it and makes the keyed pixels transparent where the image has an alpha channel.
    // pictureFollows: the image goes to the window system only after this returns (see
    // ColourKey::update()).
    void render(QImage& target, bool pictureFollows = false);
    // Puts the design shapes where the scene places them, as part of rendering it.
    void placeShapes(const designs::Scene& scene);
    // Renders into the backing store outside a paint event (before the window is mapped, when
    // Qt does not paint). Returns false when there is no store yet.
    bool renderIntoStore();
    // Follows the model: a shape's pen, the frame's bounds, a motion step.
    void applyPenColour(PenRole role);
    void applyLinePenWidth();
    void applyCirclePenWidth();
    void applyFrame();
    void nudge(int dx, int dy);
    // Puts the native window at (left_, top_), device pixels, or its part's corner there.
    void placeWindow();
    // Qt's own placement of the native window's corner, in logical pixels (before the
    // device-pixel move, and where the platform cannot move in device pixels).
    void moveLogically();
    // Whether the native window holds only the part of the scene around what is drawn.
    bool holdsPart() const;
    // The part of the scene the native window holds, scene pixels (the whole scene unless it
    // holds a part).
    QRect shownPart() const;
    // Gives the native window the part the current scene needs, when that differs from the one
    // it holds: resized, and placed so that the scene stays where it is.
    void fitWindow();
    // The part a scene drawing drawn (see drawnExtent()) needs and the window's logical size
    // for it; whether the window lacks either.
    bool partToTake(const QRect& drawn, PartFit fit, QRect& part, QSize& logical);
    // Where a shown window must hold another part: makes the part's picture and key, then
    // gives the window its size, place, key and picture while the window system is held, so
    // that a compositor sees the window change in one go. Returns whether it did.
    bool refitShown(const QRect& drawn, PartFit fit);
    // After a change of the picture, which draws drawn: the wait for its rest starts again
    // where the part held is larger than the resting picture needs, and stops where it is not.
    void awaitRest(const QRect& drawn);
    // Sends the backing store's picture to the window again (see kResendAfterChangeMs).
    void resendPicture();
    // Has the picture sent again at each of kResendAfterChangeMs from now.
    void resendSoon();
    // Every pixel the current scene may draw, scene pixels; the shapes are put in place first.
    QRect drawnExtent();
    // The monitor changed (another one chosen, or the one covered changed size or place): cover
    // it whole again, the frame keeping its place relative to the monitor's centre.
    void followScreen();
    // The model's monitor was chosen: the window goes there.
    void applyMonitor();
    // Monitors came or went: a chosen one that is gone gives way, and the model learns the
    // name of the one covered.
    void followMonitors();
    // The overlay surface was made anew on another output: the model learns its name, and the
    // scene is shown there.
    void followSurfaceOutput();
    // A compositor started while the window has no alpha channel: give it one, so that keyed
    // pixels are drawn transparent and the key becomes the (cheap to move) input shape.
    void becomeTranslucent();
    qreal dpr() const;
    // Where the window system shows the overlay as a surface of its own (a Wayland layer
    // surface), the widget never shows a native window: the scene is rendered into the surface's
    // frames, soon after each change, and the surface carries the key and the moves.
    void repaintSoon();
    void renderIntoSurface();
    std::unique_ptr<platform::OverlaySurface> surface_;
    bool renderQueued_ = false;
    platform::MonitorList* monitors_ = nullptr;

    int width_ = 320;
    int height_ = 240;
    int left_ = 498;
    int top_ = 92;
    // The monitor's corner when the window was last placed on it, device pixels.
    QPoint origin_;
    // The part of the scene the native window holds where it holds a part (holdsPart()).
    QRect part_;
    // Runs from the newest picture while the part held waits to shrink.
    QTimer partRest_;
    // After a refit, and after the bounding shape alone was cut to the resting picture, the
    // window's picture goes to the window system again, as it is, at these times (ms after; 0:
    // once the event loop runs again, the change sent): mutter (X11), when busy, at times shows
    // a window whose size or shape changed only from a picture that comes after it has taken in
    // the change, and until then nothing of it (after the shape alone, up to the next change:
    // in 4 of 12 runs of the grab test four at a time; 2 of 12 and under 30 ms with the resends
    // from 30 ms on, none with the one at once).
    static constexpr int kResendAfterChangeMs[] = {0, 30, 100, 300};
    QTimer resend_;
    int resends_ = 0;
    bool stale_ = true;
    // Set while the native window is made anew (showing it then does not place it again).
    bool remaking_ = false;
    int paintCount_ = 0;
    // The picture of a new part, made before the window takes the part's size and place (see
    // refitShown()); the paint copies it into the backing store.
    QImage prepared_;
    ColourKey* colourKey_ = nullptr;
    MoveCoalescer* mover_ = nullptr;
    widgets::ShapeControl frame_;
    ReticleModel& model_;
};

} // namespace qm
