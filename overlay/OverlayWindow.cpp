// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/OverlayWindow.h"

#include "overlay/KeyedImage.h"
#include "platform/OverlaySurface.h"
#include "platform/Platform.h"
#include "platform/WindowStacking.h"
#include "platform/PrimaryScreenWatch.h"
#include "widgets/Colours.h"
#include "designs/Arithmetic.h"
#include "overlay/ScreenFollow.h"
#include "overlay/WindowPart.h"

#include <QApplication>
#include <QBackingStore>
#include <QPaintEngine>
#include <QCloseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QtMath>

#include <algorithm>
#include <iterator>

namespace qm {

namespace {
// Where the shapes the designs place are before a design first places them.
constexpr QRect kBlankCentreLayout(136, 8, designs::kBlankCentreSide, designs::kBlankCentreSide);
constexpr QRect kOuterLayout(226, 112, 65, 65);
constexpr QRect kCentreLayout(128, 136, 65, 65);
constexpr QRect kHatchLayout(38, 126, 65, 65);
constexpr QRect kInnerLayout(154, 58, 65, 65);

} // namespace

// Qt's logical size is rounded (1366 device pixels at 1.5 are 911 logical ones, which give back
// 1367), so the display server is asked first; logical size x ratio is the fallback. An overlay
// surface covers its own output, whose size it knows.
QSize OverlayWindow::screenDeviceSize(const platform::OverlaySurface* surface) {
    if (surface)
        return surface->deviceSize();
    const QScreen* s = QGuiApplication::primaryScreen();
    if (!s)
        return {0, 0};
    const QSize native = platform::screenDeviceSize(s);
    if (!native.isEmpty())
        return native;
    const qreal r = s->devicePixelRatio();
    return {qRound(s->geometry().width() * r), qRound(s->geometry().height() * r)};
}

namespace {

// Clears the scene's area to its background and draws its strokes, in device pixels, without
// antialiasing: no pixel is blended into a near-white that the colour key would show as an opaque
// fringe.
void paintStrokes(QPainter& p, const QRect& area, const designs::Scene& scene) {
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(area, widgets::toQColor(scene.background));
    QPen pen(widgets::toQColor(scene.penColour), std::max(scene.penWidth, 1), Qt::SolidLine,
             Qt::SquareCap, Qt::MiterJoin);
    pen.setCosmetic(scene.penWidth <= 1);
    p.setPen(pen);
    for (const designs::Stroke& s : scene.strokes)
        p.drawLine(QPoint(s.x1, s.y1), QPoint(s.x2, s.y2));
}

// The primary screen's top-left corner on the desktop, device pixels (Qt scales positions
// around a screen's corner, so the corner itself is the same in both). An overlay surface counts
// from its output's corner.
QPoint screenOrigin(const platform::OverlaySurface* surface) {
    if (surface)
        return {};
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().topLeft() : QPoint();
}

// The image's own memory as an image without a device pixel ratio: a painter on an image that
// carries a ratio would scale every coordinate by it.
QImage devicePixels(QImage& image) {
    return QImage(image.bits(), image.width(), image.height(), image.bytesPerLine(),
                  image.format());
}
} // namespace

OverlayWindow::OverlayWindow(ReticleModel& model, std::unique_ptr<platform::OverlaySurface> surface,
                             QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint),
      blankCentreShape(*this, widgets::ShapeKind::Circle, kBlankCentreLayout),
      outerCircleShape(*this, widgets::ShapeKind::Circle, kOuterLayout),
      centralCircleShape(*this, widgets::ShapeKind::Circle, kCentreLayout),
      hatchShape(*this, widgets::ShapeKind::Rectangle, kHatchLayout),
      innerCircleShape(*this, widgets::ShapeKind::Circle, kInnerLayout),
      surface_(std::move(surface)), frame_(*this, widgets::ShapeKind::Rectangle, QRect()),
      model_(model) {
    setWindowTitle(QStringLiteral("ReticleDisplay"));
    // Every pixel is painted from the scene: no background erase, no flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // Where a compositor runs (or windows cannot be shaped), keyed pixels are drawn fully
    // transparent: the compositor shows what lies beneath through them and the colour key only
    // routes the clicks. Without one the key's bounding shape hides them and the window needs no
    // alpha channel, which an X server with the Composite extension would otherwise blend onto
    // the screen itself: mapping a full-screen window with one took the server ~40 ms longer
    // here. A compositor that starts later has the native window made anew with an alpha channel.
    if (!platform::shapesWindows() || platform::compositorRuns())
        setAttribute(Qt::WA_TranslucentBackground);
    if (surface_) {
        // The widget keeps its state (shown, hidden, size) but never appears itself.
        setAttribute(Qt::WA_DontShowOnScreen);
        connect(surface_.get(), &platform::OverlaySurface::sizeChanged, this,
                &OverlayWindow::followScreen);
        connect(surface_.get(), &platform::OverlaySurface::outputChanged, this,
                &OverlayWindow::followSurfaceOutput);
    }
    resend_.setSingleShot(true);
    connect(&resend_, &QTimer::timeout, this, &OverlayWindow::resendPicture);
    partRest_.setSingleShot(true);
    partRest_.setInterval(kWindowPartRestMs);
    connect(&partRest_, &QTimer::timeout, this, &OverlayWindow::fitRestingPart);
    colourKey_ = new ColourKey(this);
    // Where the window system lets clicks through transparent pixels, the translucent scene is
    // the key as well, just as on an overlay surface.
    colourKey_->setCarriedByScene(surface_ != nullptr || platform::transparentPassesClicks());
    // Queued: the notice comes while Qt hands out a window-system event, and the native
    // window is not to be destroyed under it.
    connect(colourKey_, &ColourKey::alphaWanted, this, &OverlayWindow::becomeTranslucent,
            Qt::QueuedConnection);
    connect(colourKey_, &ColourKey::coverNarrowed, this, &OverlayWindow::resendSoon);
    mover_ = new MoveCoalescer(surface_ ? MoveCoalescer::surfaceLink(surface_.get())
                                        : MoveCoalescer::windowLink(this),
                               this);

    // The look of each shape; the pens the user sets follow the model.
    frame_.setBrushColour(colours::seeThrough);
    frame_.setBrushStyle(widgets::BrushStyle::Clear);
    for (widgets::ShapeControl* s : {&outerCircleShape, &centralCircleShape, &innerCircleShape}) {
        s->setPenColour(colours::red);
        s->setBrushStyle(widgets::BrushStyle::Clear);
    }
    hatchShape.setBrushColour(colours::silver);
    hatchShape.setBrushStyle(widgets::BrushStyle::DiagCross);
    blankCentreShape.setPenColour(colours::seeThrough);
    blankCentreShape.setBrushColour(colours::seeThrough);
    blankCentreShape.setBrushStyle(widgets::BrushStyle::Solid);
    for (widgets::ShapeControl* s : designShapes())
        s->hide();
    for (PenRole role :
         {PenRole::Frame, PenRole::Hatch, PenRole::OuterCircle, PenRole::InnerCircle})
        applyPenColour(role);
    applyLinePenWidth();
    applyCirclePenWidth();
    applyFrame();

    connect(&model_, &ReticleModel::designShapesCleared, this, [this] {
        for (widgets::ShapeControl* s : designShapes())
            s->hide();
    });
    connect(&model_, &ReticleModel::repaintRequested, this, &OverlayWindow::invalidate);
    connect(&model_, &ReticleModel::penColourChanged, this, &OverlayWindow::applyPenColour);
    connect(&model_, &ReticleModel::linePenWidthChanged, this, &OverlayWindow::applyLinePenWidth);
    connect(&model_, &ReticleModel::circlePenWidthChanged, this,
            &OverlayWindow::applyCirclePenWidth);
    connect(&model_, &ReticleModel::frameChanged, this, &OverlayWindow::applyFrame);
    connect(&model_, &ReticleModel::nudged, this, &OverlayWindow::nudge);
    connect(&model_, &ReticleModel::visibleChanged, this, [this](bool on) {
        // Showing places the overlay by its placement rule again, which undoes any move.
        if (on)
            showAndRaise();
        else
            hide();
    });
    connect(&model_, &ReticleModel::stayOnTopChanged, this,
            [this](bool on) { platform::setStaysOnTop(this, on); });
    setSize(model_.areaWidth(), model_.areaHeight());
    showAndRaise();
    connect(new platform::PrimaryScreenWatch(this), &platform::PrimaryScreenWatch::changed, this,
            &OverlayWindow::followScreen);
    // Stacked like any other window until Stay on top says otherwise: a window that bypasses the
    // window manager would otherwise stay above every window the manager stacks.
    if (windowHandle())
        platform::setStayOnTop(windowHandle(), false);
}

OverlayWindow::~OverlayWindow() {
    detachFromModel();
}

void OverlayWindow::keyBeforeMapping() {
    // The key is a property of the native window; rebuilding it from the current scene before
    // the window is mapped means the window never appears as an opaque white sheet.
    renderIfStale();
    colourKey_->reapply();
}

void OverlayWindow::detachFromModel() {
    // No motion step or model change reaches the window while it is torn down.
    disconnect(&model_, nullptr, this, nullptr);
}

void OverlayWindow::applyPenColour(PenRole role) {
    const Colour c = model_.penColour(role);
    switch (role) {
    case PenRole::Frame:
        frame_.setPenColour(c);
        break;
    case PenRole::Hatch:
        hatchShape.setPenColour(c);
        break;
    case PenRole::OuterCircle:
        outerCircleShape.setPenColour(c);
        break;
    case PenRole::InnerCircle:
        innerCircleShape.setPenColour(c);
        break;
    }
}

void OverlayWindow::applyLinePenWidth() {
    frame_.setPenWidth(model_.linePenWidth());
}

void OverlayWindow::applyCirclePenWidth() {
    for (widgets::ShapeControl* s : {&innerCircleShape, &outerCircleShape, &centralCircleShape})
        s->setPenWidth(model_.circlePenWidth());
}

void OverlayWindow::applyFrame() {
    const designs::Frame& f = model_.frame();
    frame_.setBounds(f.left, f.top, f.width, f.height);
}

void OverlayWindow::nudge(int dx, int dy) {
    if (dx != 0)
        setLeft(left() + dx);
    if (dy != 0)
        setTop(top() + dy);
}

qreal OverlayWindow::dpr() const {
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    return s ? s->devicePixelRatio() : 1.0;
}

int OverlayWindow::left() const {
    return left_;
}
int OverlayWindow::top() const {
    return top_;
}

void OverlayWindow::setLeft(int v) {
    left_ = v;
    placeWindow();
}

void OverlayWindow::setTop(int v) {
    top_ = v;
    placeWindow();
}

void OverlayWindow::placeWindow() {
    // A motion step is one device pixel. Logical pixels cannot say that on a scaled screen (at
    // 1.5, left 1 and left 2 both round to device column 2), so the native window is moved in
    // device pixels where the platform allows; Qt learns the new place from the window system.
    if (mover_->moveTo(windowArea().topLeft()))
        return;
    moveLogically();
}

void OverlayWindow::moveLogically() {
    const QPoint corner = windowArea().topLeft();
    move(qRound(corner.x() / dpr()), qRound(corner.y() / dpr()));
}

QRect OverlayWindow::shownPart() const {
    return holdsPart() && !part_.isEmpty() ? part_ : QRect(0, 0, width_, height_);
}

QRect OverlayWindow::windowArea() const {
    return shownPart().translated(left_, top_);
}

bool OverlayWindow::holdsPart() const {
    // Beside a compositor, where the keyed pixels are transparent: without one the key is the
    // bounding shape, which the server clips to at no cost for the size, and a resize could not
    // be made in step with the new shape.
    return !surface_ && platform::shapesWindows() && testAttribute(Qt::WA_TranslucentBackground);
}

QRect OverlayWindow::drawnExtent() {
    const designs::Scene scene = designs::reticleScene(paintInputs());
    if (drawnRgb(scene.background) != drawnRgb(colours::white))
        return {0, 0, width_, height_};
    placeShapes(scene);
    QRect drawn;
    const int pw = std::max(scene.penWidth, 1);
    for (const designs::Stroke& st : scene.strokes)
        drawn |= QRect(QPoint(std::min(st.x1, st.x2), std::min(st.y1, st.y2)),
                       QPoint(std::max(st.x1, st.x2), std::max(st.y1, st.y2)))
                     .adjusted(-pw, -pw, pw, pw);
    for (const widgets::ShapeControl* shape : shapesInPaintOrder()) {
        if (!shape->isVisible())
            continue;
        const int w = std::max(shape->penWidth(), 1);
        drawn |= QRect(shape->left(), shape->top(), std::max(shape->width(), 1),
                       std::max(shape->height(), 1))
                     .adjusted(-w, -w, w, w);
    }
    return drawn;
}

bool OverlayWindow::partToTake(const QRect& drawn, PartFit fit, QRect& part, QSize& logical) {
    part = windowPart(drawn, QSize(width_, height_), part_, fit);
    // Rounded up, as the whole scene's size is: what lies beyond the part is keyed.
    logical = QSize(qCeil(part.width() / dpr()), qCeil(part.height() / dpr()));
    return part != part_ || size() != logical;
}

void OverlayWindow::fitWindow() {
    if (!holdsPart()) {
        part_ = {};
        return;
    }
    QRect part;
    QSize logical;
    if (!partToTake(drawnExtent(), PartFit::Resting, part, logical))
        return;
    part_ = part;
    resize(logical);
    placeWindow();
    stale_ = true;
}

bool OverlayWindow::refitShown(const QRect& drawn, PartFit fit) {
    QRect part;
    QSize logical;
    if (!partToTake(drawn, fit, part, logical))
        return false;
    part_ = part;
    // The slow work first, while the window still shows the old part whole: the new picture
    // and its key (which waits). A compositor that saw the window resized or moved before its
    // new picture came would show the old picture at the new place, or the new one under the
    // old shape.
    colourKey_->hold();
    prepared_ = QImage(qRound(logical.width() * dpr()), qRound(logical.height() * dpr()),
                       QImage::Format_ARGB32_Premultiplied);
    render(prepared_, true);
    platform::holdWindowSystem(windowHandle());
    // A move in flight lands first: the mover would not send its place again.
    mover_->flush();
    // Size and place in one request: kwin_x11 repaints too little of a window resized and then
    // moved, one frame with the frame's top cut off. The native move after it puts the window
    // on its device pixel where the logical place rounds (a scaled screen), and goes at once.
    const QPoint corner = windowArea().topLeft();
    setGeometry(QRect(QPoint(qRound(corner.x() / dpr()), qRound(corner.y() / dpr())), logical));
    placeWindow();
    mover_->flush();
    colourKey_->release();
    repaint(); // copies the picture made above
    platform::releaseWindowSystem(windowHandle());
    prepared_ = QImage();
    colourKey_->pictureSent();
    resendSoon();
    return true;
}

void OverlayWindow::resendSoon() {
    resends_ = 0;
    resend_.start(kResendAfterChangeMs[0]);
}

void OverlayWindow::resendPicture() {
    QBackingStore* store = backingStore();
    if (!store || !testAttribute(Qt::WA_Mapped) || !windowHandle() || !windowHandle()->handle())
        return;
    store->flush(QRegion(rect()), windowHandle());
    if (++resends_ < int(std::size(kResendAfterChangeMs)))
        resend_.start(kResendAfterChangeMs[resends_] - kResendAfterChangeMs[resends_ - 1]);
}

void OverlayWindow::awaitRest(const QRect& drawn) {
    if (windowPart(drawn, QSize(width_, height_), part_, PartFit::Resting) != part_)
        partRest_.start(); // counts from the newest picture
    else
        partRest_.stop();
}

void OverlayWindow::fitRestingPart() {
    partRest_.stop();
    if (!holdsPart())
        return;
    // A window hidden meanwhile takes its part now, not when it is shown.
    if (testAttribute(Qt::WA_Mapped))
        refitShown(drawnExtent(), PartFit::Resting);
    else
        fitWindow();
}

void OverlayWindow::setSize(int w, int h) {
    width_ = std::max(0, w);
    height_ = std::max(0, h);
    model_.setArea(width_, height_);
    if (holdsPart()) {
        fitWindow();
    } else {
        // Rounded up: Qt turns the logical size back into device pixels by rounding, and a
        // window one device pixel short of the screen would leave a column uncovered. What lies
        // beyond the scene is outside the colour key's shape and so never shown.
        resize(qCeil(width_ / dpr()), qCeil(height_ / dpr()));
    }
    stale_ = true;
    repaintSoon();
}

void OverlayWindow::invalidate() {
    stale_ = true;
    repaintSoon();
}

void OverlayWindow::showAndRaise() {
    show();
    raise();
    // The window system's own raise as well, without activating the window (a no-op where the
    // window system offers none).
    if (!surface_ && windowHandle())
        platform::raiseNative(windowHandle());
}

designs::PaintInputs OverlayWindow::paintInputs() const {
    designs::PaintInputs in;
    in.design = model_.design();
    in.reticleColour = model_.reticleColour();
    in.lineWidth = model_.linePenWidth();
    in.centralCircle = model_.centralCircle();
    in.frame = model_.frame();
    // The window's own colour, which draws as white.
    in.background = colours::seeThrough;
    in.blankCentre = {blankCentreShape.width(), blankCentreShape.height()};
    return in;
}

widgets::ShapeControl& OverlayWindow::shapeFor(designs::ShapeRole role) {
    switch (role) {
    case designs::ShapeRole::BlankCentre:
        return blankCentreShape;
    case designs::ShapeRole::OuterCircle:
        return outerCircleShape;
    case designs::ShapeRole::CentralCircle:
        return centralCircleShape;
    case designs::ShapeRole::Hatch:
        return hatchShape;
    case designs::ShapeRole::InnerCircle:
        break;
    }
    return innerCircleShape;
}

void OverlayWindow::placeShapes(const designs::Scene& scene) {
    for (const designs::ShapePlacement& p : scene.placements)
        shapeFor(p.shape).placeForPaint(p.bounds.left, p.bounds.top, p.bounds.width,
                                        p.bounds.height, p.show, p.penColour);
}

void OverlayWindow::shapeAreaChanged(const QRect&) {
    stale_ = true;
    repaintSoon();
}

void OverlayWindow::render(QImage& target, bool pictureFollows) {
    // The scene is drawn in device pixels, onto the target's own memory.
    QImage device = devicePixels(target);
    // The window holds the whole scene or a part of it; the target is the window's picture.
    const QRect part = shownPart();
    QRect area = QRect(QPoint(0, 0), part.size()) & device.rect();
    if (area.isEmpty())
        area = QRect(0, 0, 1, 1) & device.rect();
    stale_ = false;
    const designs::Scene scene = designs::reticleScene(paintInputs());
    // The shapes are part of the scene: they are put in place here, with the render that shows
    // them, and tell the window nothing.
    placeShapes(scene);
    {
        QPainter p(&device);
        p.setBrushOrigin(0, 0);
        // Whatever of the store lies beyond the scene (rounding of a scaled size) is keyed.
        if (area != device.rect()) {
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.fillRect(device.rect(), Qt::white);
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
        p.setClipRect(area);
        // Scene pixels from here on. The part's corner stands on a grid of the hatch's period,
        // so its pattern lies as it would in the whole scene.
        p.translate(-part.topLeft());
        p.setBrushOrigin(0, 0);
        paintStrokes(p, area.translated(part.topLeft()), scene);
        // Shapes lie above the strokes, in the order they were created.
        for (const widgets::ShapeControl* s : shapesInPaintOrder())
            s->paint(p);
    }
    ++paintCount_;
    if (!area.isEmpty()) {
        // The key is read from the opaque scene, before its white turns transparent.
        colourKey_->update(QImage(device.constBits(), area.width(), area.height(),
                                  device.bytesPerLine(), device.format()),
                           part.topLeft(), QSize(width_, height_), pictureFollows);
    }
    keyInPlace(device);
}

bool OverlayWindow::renderIntoStore() {
    QBackingStore* store = backingStore();
    if (!store || !windowHandle() || !windowHandle()->handle())
        return false;
    store->resize(size());
    store->beginPaint(QRegion(rect()));
    QPaintDevice* d = store->paintDevice();
    if (d && d->devType() == QInternal::Image)
        render(*static_cast<QImage*>(d));
    store->endPaint();
    return true;
}

void OverlayWindow::renderIfStale() {
    if (!stale_ && paintCount_ > 0)
        return;
    if (surface_) {
        renderIntoSurface();
        return;
    }
    if (testAttribute(Qt::WA_Mapped) && holdsPart()) {
        // While the picture changes the window only grows: each change of its size is a
        // moment where a compositor may show it cut, and changes back and forth would make one
        // each time.
        const QRect drawn = drawnExtent();
        const bool refitted = refitShown(drawn, PartFit::Changing);
        awaitRest(drawn);
        if (refitted)
            return;
    } else {
        fitWindow();
    }
    // Qt paints only a mapped window; before that the store is painted directly, so
    // the key is ready before the window first appears.
    if (testAttribute(Qt::WA_Mapped)) {
        repaint();
        // The repaint has sent the picture; a key that waited for it may follow.
        colourKey_->pictureSent();
    }
    if (stale_ || paintCount_ == 0)
        renderIntoStore();
}

QImage OverlayWindow::scene() const {
    if (surface_) {
        const QImage shown = surface_->presented();
        return sceneOf(shown, QRect(0, 0, width_, height_) & shown.rect());
    }
    QBackingStore* store = backingStore();
    if (!store || !windowHandle() || !windowHandle()->handle())
        return {};
    // Reading the store between these calls keeps Qt from writing to it meanwhile.
    store->beginPaint(QRegion());
    QImage out;
    QPaintDevice* d = store->paintDevice();
    const QRect part = shownPart();
    if (d && d->devType() == QInternal::Image) {
        const auto* image = static_cast<const QImage*>(d);
        out = sceneOf(*image, QRect(QPoint(0, 0), part.size()) & image->rect());
    }
    store->endPaint();
    if (!out.isNull() && part != QRect(0, 0, width_, height_)) {
        // The rest of the scene is white, as the window would hold it.
        QImage whole(width_, height_, QImage::Format_RGB32);
        whole.fill(Qt::white);
        QPainter p(&whole);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(part.topLeft(), out);
        p.end();
        out = whole;
    }
    out.setDevicePixelRatio(dpr());
    return out;
}

void OverlayWindow::paintEvent(QPaintEvent*) {
    if (surface_)
        return; // the surface shows the scene
    QPainter p(this);
    // The painter draws into the backing store's image (or, for a grab, into a pixmap).
    QPaintDevice* target = p.paintEngine() ? p.paintEngine()->paintDevice() : nullptr;
    if (target && target->devType() == QInternal::Image) {
        p.end();
        // Qt sends the backing store's picture once this paint returns, after the key that
        // render() sends; the key learns when it has gone (at the latest in the next pass of
        // the loop).
        auto* image = static_cast<QImage*>(target);
        if (!prepared_.isNull() && prepared_.size() == image->size()) {
            QImage device = devicePixels(*image); // pixel for pixel
            QPainter copy(&device);
            copy.setCompositionMode(QPainter::CompositionMode_Source);
            copy.drawImage(0, 0, prepared_);
            return;
        }
        render(*image, true);
        QMetaObject::invokeMethod(colourKey_, &ColourKey::pictureSent, Qt::QueuedConnection);
        return;
    }
    QImage image(qCeil(width() * dpr()), qCeil(height() * dpr()),
                 QImage::Format_ARGB32_Premultiplied);
    render(image);
    image.setDevicePixelRatio(dpr());
    // Source, not blending: transparent pixels must replace what the window showed before.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QPointF(0, 0), image);
}

void OverlayWindow::setMonitors(platform::MonitorList* monitors) {
    if (monitors_)
        disconnect(monitors_, nullptr, this, nullptr);
    monitors_ = monitors;
    disconnect(&model_, &ReticleModel::monitorChanged, this, &OverlayWindow::applyMonitor);
    if (!monitors_)
        return;
    connect(monitors_, &platform::MonitorList::changed, this, &OverlayWindow::followMonitors);
    connect(&model_, &ReticleModel::monitorChanged, this, &OverlayWindow::applyMonitor);
    followMonitors();
}

QRect OverlayWindow::monitorArea() const {
    if (surface_)
        return {QPoint(), surface_->deviceSize()};
    if (monitors_) {
        const std::vector<platform::Monitor> list = monitors_->monitors();
        if (const platform::Monitor* m = platform::findMonitor(list, model_.monitor()))
            return m->geometry;
    }
    return {screenOrigin(nullptr), screenDeviceSize(nullptr)};
}

void OverlayWindow::applyMonitor() {
    if (!surface_) {
        followScreen();
        return;
    }
    // The surface is made anew only for another output; it tells when it is there.
    if (model_.monitor() != surface_->outputName())
        surface_->setOutput(model_.monitor());
}

void OverlayWindow::followMonitors() {
    const std::vector<platform::Monitor> list = monitors_->monitors();
    if (surface_) {
        // Gone: the output the desktop gives, which the surface then names.
        if (!model_.monitor().isEmpty() && !platform::findMonitor(list, model_.monitor()))
            model_.setMonitor({});
        else
            model_.setMonitor(surface_->outputName());
        return;
    }
    if (!platform::findMonitor(list, model_.monitor())) {
        // Not chosen yet, or gone: the primary monitor (the first where none is marked).
        const auto primary = std::find_if(list.begin(), list.end(),
                                          [](const platform::Monitor& m) { return m.primary; });
        model_.setMonitor(primary != list.end() ? primary->name
                          : list.empty()        ? QString()
                                                : list.front().name);
    }
    // The one covered may have changed its size or place.
    followScreen();
}

void OverlayWindow::followSurfaceOutput() {
    model_.setMonitor(surface_->outputName());
    followScreen();
    // The new surface has no scene yet.
    invalidate();
}

void OverlayWindow::followScreen() {
    const QRect area = monitorArea();
    const QSize to = area.size();
    const QPoint origin = area.topLeft();
    // The size and the available area change apart: the second notice finds nothing to do.
    if (to.isEmpty() || (to == QSize(width_, height_) && origin == origin_))
        return;
    // Where the frame is on the desktop, moves made with the move buttons included: the overlay
    // goes to cover the new monitor whole, and the frame alone keeps its place relative to the
    // monitor's centre.
    const designs::Frame& f = model_.frame();
    const QRect frame(f.left, f.top, f.width, f.height);
    const QPoint corner = frameAfterMonitorChange(frame.translated(left_, top_),
                                                  QRect(origin_, QSize(width_, height_)), area);
    // A compositor (xcompmgr, at least) leaves what the window showed where it was when it moves
    // to another monitor and shrinks at once; unmapped there and mapped anew here, it is redrawn
    // on both.
    const bool remap = !surface_ && origin != origin_ && isVisible() &&
                       platform::remapsToChangeMonitor(windowHandle());
    if (remap) {
        remaking_ = true;
        hide();
    }
    origin_ = origin;
    setSize(to.width(), to.height());
    left_ = origin.x();
    top_ = origin.y();
    moveLogically();
    placeWindow();
    model_.setFrameBounds(corner.x(), corner.y(), frame.width(), frame.height());
    invalidate();
    if (remap) {
        show(); // showEvent puts the native window at (left_, top_)
        remaking_ = false;
        platform::setStaysOnTop(this, model_.stayOnTop());
    }
}

void OverlayWindow::showEvent(QShowEvent* e) {
    // Placement rule: centred on the screen each time the window is shown, unless it is only
    // the native window that was made anew.
    if (!remaking_) {
        const QRect area = monitorArea();
        const QSize screen = area.size();
        origin_ = area.topLeft();
        left_ = origin_.x() + arith::div(screen.width() - deviceWidth(), 2);
        top_ = origin_.y() + arith::div(screen.height() - deviceHeight(), 2);
        moveLogically();
    }
    placeWindow();
    QWidget::showEvent(e);
    keyBeforeMapping();
    if (surface_)
        surface_->setShown(true);
}

void OverlayWindow::hideEvent(QHideEvent* e) {
    if (surface_)
        surface_->setShown(false);
    QWidget::hideEvent(e);
}

void OverlayWindow::repaintSoon() {
    if (!surface_ && !holdsPart()) {
        update();
        return;
    }
    // Changes made in one pass of the loop (a design sets several shapes) make one frame, and
    // a window that holds a part is fitted to the scene they make before it is painted.
    if (renderQueued_)
        return;
    renderQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        renderQueued_ = false;
        renderIfStale();
    });
}

void OverlayWindow::renderIntoSurface() {
    if (width_ <= 0 || height_ <= 0)
        return;
    QImage& frame = surface_->beginFrame(QSize(width_, height_));
    render(frame);
    surface_->present(colourKey_->mask());
}

void OverlayWindow::becomeTranslucent() {
    if (testAttribute(Qt::WA_TranslucentBackground) || !windowHandle())
        return;
    // Qt gives a window its alpha channel when it creates the native window, so the native
    // window is made anew; place, size, scene, key and stacking wish carry over.
    const bool shown = isVisible();
    remaking_ = true;
    if (shown)
        hide();
    destroy();
    setAttribute(Qt::WA_TranslucentBackground);
    create();
    invalidate();
    if (shown)
        show(); // showEvent puts the native window at (left_, top_)
    remaking_ = false;
    platform::setStaysOnTop(this, model_.stayOnTop());
}

void OverlayWindow::closeEvent(QCloseEvent* e) {
    // The overlay is the main window: closing it ends the program without a question.
    e->accept();
    // exit() rather than quit(): quit() first tries to close every window, which would ask the
    // control panel's close question again.
    QCoreApplication::exit(0);
}

bool OverlayWindow::event(QEvent* e) {
    if (e->type() == QEvent::WinIdChange) {
        mover_->reset();
        colourKey_->reapply();
    }
    return QWidget::event(e);
}

} // namespace qm
