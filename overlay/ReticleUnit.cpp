// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/ReticleUnit.h"

#include "overlay/KeyedImage.h"
#include "platform/Platform.h"
#include "platform/WindowStacking.h"
#include "platform/PrimaryScreenWatch.h"
#include "overlay/SceneCanvas.h"
#include "designs/Arithmetic.h"
#include "overlay/ScreenFollow.h"

#include <QApplication>
#include <QBackingStore>
#include <QPaintEngine>
#include <QCloseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <QtMath>

namespace qm {

namespace {
// Layout bounds of the shapes before the creation handler changes them.
constexpr QRect kShape1Layout(46, 27, 65, 65);
constexpr QRect kBlankCentreLayout(136, 8, 20, 20);
constexpr QRect kOuterLayout(226, 112, 65, 65);
constexpr QRect kCentreLayout(128, 136, 65, 65);
constexpr QRect kShape4Layout(38, 126, 65, 65);
constexpr QRect kInnerLayout(154, 58, 65, 65);
constexpr int kStartTimerInterval = 20;
constexpr int kStartFrameSide = 500;

// The primary screen's size in device pixels: every overlay coordinate is a device pixel. Qt's
// logical size is rounded (1366 device pixels at 1.5 are 911 logical ones, which give back 1367),
// so the display server is asked first; logical size x ratio is the fallback.
QSize screenDeviceSize() {
    const QScreen* s = QGuiApplication::primaryScreen();
    if (!s)
        return {0, 0};
    const QSize native = kit::platform::screenDeviceSize(s);
    if (!native.isEmpty())
        return native;
    const qreal r = s->devicePixelRatio();
    return {qRound(s->geometry().width() * r), qRound(s->geometry().height() * r)};
}

// The primary screen's top-left corner on the desktop, device pixels (Qt scales positions
// around a screen's corner, so the corner itself is the same in both).
QPoint screenOrigin() {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().topLeft() : QPoint();
}
} // namespace

TReticleDisplay::TReticleDisplay(ReticleModel& model, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint),
      shpblankCentre(*this, kit::ShapeKind::Circle, kBlankCentreLayout),
      shpOuter(*this, kit::ShapeKind::Circle, kOuterLayout),
      shpCentre(*this, kit::ShapeKind::Circle, kCentreLayout),
      Shape4(*this, kit::ShapeKind::Rectangle, kShape4Layout),
      shpInner(*this, kit::ShapeKind::Circle, kInnerLayout),
      frame_(*this, kit::ShapeKind::Rectangle, kShape1Layout), model_(model) {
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
    if (!kit::platform::isX11() || kit::platform::compositorRuns())
        setAttribute(Qt::WA_TranslucentBackground);
    colourKey_ = new kit::ColourKey(this);
    // Queued: the notice comes while the toolkit hands out a window-system event, and the native
    // window is not to be destroyed under it.
    connect(colourKey_, &kit::ColourKey::alphaWanted, this, &TReticleDisplay::becomeTranslucent,
            Qt::QueuedConnection);
    mover_ = new kit::MoveCoalescer(kit::MoveCoalescer::windowLink(this), this);

    // The layout's look of each shape.
    frame_.setPenColour(clRed);
    frame_.setPenWidth(2);
    frame_.setBrushColour(clWhite);
    frame_.setBrushStyle(kit::BrushStyle::Solid);
    for (kit::ShapeControl* s : {&shpOuter, &shpCentre, &shpInner}) {
        s->setPenColour(clRed);
        s->setBrushStyle(kit::BrushStyle::Clear);
    }
    shpOuter.hide();
    Shape4.setPenColour(clBlack);
    Shape4.setBrushColour(clSilver);
    Shape4.setBrushStyle(kit::BrushStyle::DiagCross);
    Shape4.hide();
    shpblankCentre.setPenColour(clNone);
    shpblankCentre.setBrushColour(clNone);
    shpblankCentre.setBrushStyle(kit::BrushStyle::Solid);

    model_.setFrameBounds(Shape1.left(), Shape1.top(), Shape1.width(), Shape1.height());
    connect(&model_, &ReticleModel::decksCleared, this, [this] {
        for (kit::ShapeControl* s : designShapes())
            s->hide();
    });
    connect(&model_, &ReticleModel::repaintRequested, this, &TReticleDisplay::Invalidate);
    connect(&model_, &ReticleModel::penChanged, this, &TReticleDisplay::applyPen);
    connect(&model_, &ReticleModel::frameChanged, this, &TReticleDisplay::applyFrame);
    connect(&model_, &ReticleModel::nudged, this, &TReticleDisplay::nudge);
    connect(&model_, &ReticleModel::visibleChanged, this, [this](bool on) {
        // Showing places the overlay by its placement rule again, which undoes any move.
        if (on)
            showAndRaise();
        else
            hide();
    });
    connect(&model_, &ReticleModel::stayOnTopChanged, this,
            [this](bool on) { kit::setStaysOnTop(this, on); });
    setSize(width_, height_);
    setLeft(left_);
    setTop(top_);

    FormCreate();
    connect(new kit::PrimaryScreenWatch(this), &kit::PrimaryScreenWatch::changed, this,
            &TReticleDisplay::followScreen);
    // Stacked like any other window until Stay on top says otherwise: a window that bypasses the
    // window manager would otherwise stay above every window the manager stacks.
    if (windowHandle())
        kit::platform::setStayOnTop(windowHandle(), false);
}

TReticleDisplay::~TReticleDisplay() {
    FormDestroy();
}

void TReticleDisplay::FormCreate() {
    const QSize screen = screenDeviceSize();
    setSize(width_, screen.height());
    setSize(screen.width(), height_);
    model_.setLineWidth(2);
    model_.setPenColour(Pen::Frame, clRed);
    frame_.setBrushColour(clNone);
    frame_.setBrushStyle(kit::BrushStyle::Clear);
    model_.setFrameHeight(kStartFrameSide);
    model_.setFrameWidth(model_.frame().height);
    model_.centreFrame();
    shpblankCentre.setPenColour(clNone);
    shpblankCentre.hide();
    shpCentre.setPenColour(clRed);
    shpCentre.hide();
    model_.setPenColour(Pen::Outer, clRed);
    model_.setPenColour(Pen::Inner, clRed);
    model_.setReticleColour(clRed);
    showAndRaise();
    model_.setCentralCircle(false);
    model_.setMotionInterval(kStartTimerInterval);
}

void TReticleDisplay::FormShow() {
    // The key is a property of the native window; rebuilding it from the current scene before
    // the window is mapped means the window never appears as an opaque white sheet.
    renderIfStale();
    colourKey_->reapply();
}

void TReticleDisplay::FormDestroy() {
    // No motion step or model change reaches the window while it is torn down.
    disconnect(&model_, nullptr, this, nullptr);
}

void TReticleDisplay::applyPen(Pen pen) {
    switch (pen) {
    case Pen::Frame:
        frame_.setPenColour(model_.penColour(Pen::Frame));
        frame_.setPenWidth(model_.LineWidth());
        break;
    case Pen::Hatch:
        Shape4.setPenColour(model_.penColour(Pen::Hatch));
        break;
    case Pen::Outer:
        shpOuter.setPenColour(model_.penColour(Pen::Outer));
        break;
    case Pen::Inner:
        shpInner.setPenColour(model_.penColour(Pen::Inner));
        break;
    case Pen::Circles:
        for (kit::ShapeControl* s : {&shpInner, &shpOuter, &shpCentre})
            s->setPenWidth(model_.circlePenWidth());
        break;
    }
}

void TReticleDisplay::applyFrame() {
    const designs::Frame& f = model_.frame();
    frame_.setBounds(f.left, f.top, f.width, f.height);
}

void TReticleDisplay::nudge(int dx, int dy) {
    if (dx != 0)
        setLeft(Left() + dx);
    if (dy != 0)
        setTop(Top() + dy);
}

qreal TReticleDisplay::dpr() const {
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    return s ? s->devicePixelRatio() : 1.0;
}

int TReticleDisplay::Left() const {
    return left_;
}
int TReticleDisplay::Top() const {
    return top_;
}

void TReticleDisplay::setLeft(int v) {
    left_ = v;
    placeWindow();
}

void TReticleDisplay::setTop(int v) {
    top_ = v;
    placeWindow();
}

void TReticleDisplay::placeWindow() {
    // A motion step is one device pixel. Logical pixels cannot say that on a scaled screen (at
    // 1.5, left 1 and left 2 both round to device column 2), so the native window is moved in
    // device pixels where the platform allows; Qt learns the new place from the window system.
    if (mover_->moveTo(QPoint(left_, top_)))
        return;
    move(qRound(left_ / dpr()), qRound(top_ / dpr()));
}

void TReticleDisplay::setSize(int w, int h) {
    width_ = std::max(0, w);
    height_ = std::max(0, h);
    model_.setArea(width_, height_);
    // Rounded up: Qt turns the logical size back into device pixels by rounding, and a window
    // one device pixel short of the screen would leave a column uncovered. What lies beyond the
    // scene is outside the colour key's shape and so never shown.
    resize(qCeil(width_ / dpr()), qCeil(height_ / dpr()));
    stale_ = true;
    update();
}

void TReticleDisplay::Invalidate() {
    stale_ = true;
    update();
}

void TReticleDisplay::showAndRaise() {
    show();
    raise();
    if (kit::platform::isX11() && windowHandle())
        kit::platform::raiseNative(windowHandle());
}

void TReticleDisplay::PaintBox1Paint(designs::Canvas& canvas) {
    designs::PaintInputs in;
    in.reticleType = model_.ReticleType();
    in.reticleColour = model_.ReticleColour();
    in.lineWidth = model_.LineWidth();
    in.centralCircle = model_.CentralCircle();
    in.frame = model_.frame();
    // The paint box has the window's colour, clNone, which draws as white.
    in.background = clNone;
    ShapeAdapter blank(shpblankCentre), outer(shpOuter), centre(shpCentre), hatch(Shape4),
        inner(shpInner);
    designs::Shapes shapes{blank, outer, centre, hatch, inner};
    designs::paintReticle(in, canvas, shapes);
}

void TReticleDisplay::shapeAreaChanged(const QRect&) {
    // A render repaints the whole scene with every shape where it now is, so changes made by the
    // painter during a render need no further paint: that is what lets painting come to rest.
    if (rendering_)
        return;
    stale_ = true;
    update();
}

void TReticleDisplay::render(QImage& target) {
    // The scene is drawn in device pixels, onto the target's own memory: a painter on an image
    // that carries a ratio would scale every coordinate by it.
    QImage device(target.bits(), target.width(), target.height(), target.bytesPerLine(),
                  target.format());
    QRect area = QRect(0, 0, width_, height_) & device.rect();
    if (area.isEmpty())
        area = QRect(0, 0, 1, 1) & device.rect();
    rendering_ = true;
    stale_ = false;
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
        SceneCanvas canvas(p, area);
        PaintBox1Paint(canvas);
        // Shapes lie above the paint box, in the order they were created.
        for (const kit::ShapeControl* s : shapesInPaintOrder())
            s->paint(p);
    }
    rendering_ = false;
    ++paintCount_;
    if (!area.isEmpty()) {
        // The key is read from the opaque scene, before its white turns transparent.
        colourKey_->update(QImage(device.constBits(), area.width(), area.height(),
                                  device.bytesPerLine(), device.format()));
    }
    kit::keyInPlace(device);
}

bool TReticleDisplay::renderIntoStore() {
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

void TReticleDisplay::renderIfStale() {
    if (!stale_ && paintCount_ > 0)
        return;
    // The toolkit paints only a mapped window; before that the store is painted directly, so
    // the key is ready before the window first appears.
    if (testAttribute(Qt::WA_Mapped))
        repaint();
    if (stale_ || paintCount_ == 0)
        renderIntoStore();
}

QImage TReticleDisplay::scene() const {
    QBackingStore* store = backingStore();
    if (!store || !windowHandle() || !windowHandle()->handle())
        return {};
    // Reading the store between these calls keeps the toolkit from writing to it meanwhile.
    store->beginPaint(QRegion());
    QImage out;
    QPaintDevice* d = store->paintDevice();
    if (d && d->devType() == QInternal::Image) {
        const auto* image = static_cast<const QImage*>(d);
        out = kit::sceneOf(*image, QRect(0, 0, width_, height_) & image->rect());
    }
    store->endPaint();
    out.setDevicePixelRatio(dpr());
    return out;
}

void TReticleDisplay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The painter draws into the backing store's image (or, for a grab, into a pixmap).
    QPaintDevice* target = p.paintEngine() ? p.paintEngine()->paintDevice() : nullptr;
    if (target && target->devType() == QInternal::Image) {
        p.end();
        render(*static_cast<QImage*>(target));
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

void TReticleDisplay::followScreen() {
    const QSize to = screenDeviceSize();
    const QPoint origin = screenOrigin();
    // The size and the available area change apart: the second notice finds nothing to do.
    if (to.isEmpty() || (to == QSize(width_, height_) && origin == origin_))
        return;
    // Where the frame is on the screen, moves made with the move buttons included: the overlay
    // goes back to cover the new screen whole, and the frame alone keeps that place.
    const designs::Frame& f = model_.frame();
    const QRect frame(f.left, f.top, f.width, f.height);
    const QPoint corner = frameAfterScreenChange(
        frame.translated(left_ - origin_.x(), top_ - origin_.y()), QSize(width_, height_), to);
    origin_ = origin;
    setSize(to.width(), to.height());
    left_ = origin.x();
    top_ = origin.y();
    move(qRound(left_ / dpr()), qRound(top_ / dpr()));
    placeWindow();
    model_.setFrameBounds(corner.x(), corner.y(), frame.width(), frame.height());
    Invalidate();
}

void TReticleDisplay::showEvent(QShowEvent* e) {
    // Placement rule: centred on the screen each time the window is shown, unless it is only
    // the native window that was made anew.
    if (!remaking_) {
        const QSize screen = screenDeviceSize();
        origin_ = screenOrigin();
        left_ = origin_.x() + arith::div(screen.width() - Width(), 2);
        top_ = origin_.y() + arith::div(screen.height() - Height(), 2);
        move(qRound(left_ / dpr()), qRound(top_ / dpr()));
    }
    placeWindow();
    QWidget::showEvent(e);
    FormShow();
}

void TReticleDisplay::becomeTranslucent() {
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
    Invalidate();
    if (shown)
        show(); // showEvent puts the native window at (left_, top_)
    remaking_ = false;
    kit::setStaysOnTop(this, model_.stayOnTop());
}

void TReticleDisplay::closeEvent(QCloseEvent* e) {
    // The overlay is the main window: closing it ends the program without a question.
    e->accept();
    // exit() rather than quit(): quit() first tries to close every window, which would ask the
    // control panel's close question again.
    QCoreApplication::exit(0);
}

bool TReticleDisplay::event(QEvent* e) {
    if (e->type() == QEvent::WinIdChange) {
        mover_->reset();
        colourKey_->reapply();
    }
    return QWidget::event(e);
}

} // namespace qm
