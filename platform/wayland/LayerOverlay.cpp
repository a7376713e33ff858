// SPDX-License-Identifier: GPL-3.0-or-later
// The overlay on a layer-shell compositor. The layer surface itself covers the output, shows
// nothing (a transparent 1x1 buffer) and takes no clicks; the scene is a stack of horizontal
// strips, each a subsurface of it, which together form the screen-sized picture at the
// overlay's offset. Moving the overlay only repositions the strips (one commit of the layer
// surface, paced by its frame callbacks): the scene is neither redrawn nor sent again.
//
// The strips exist for the input regions: a compositor adds each rectangle of a region to what
// it holds so far, at a cost that grows with what it holds, so one region of a detailed scene (a
// golden-mean hatch is ~100 rectangles a row) costs it time quadratic in the rectangles. A
// region per strip of a few rows keeps every region small.
#include "platform/wayland/LayerOverlay.h"

#include "platform/wayland/WaylandDisplay.h"

#include <QElapsedTimer>

#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#include <wayland-client.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace qm::platform::wayland {

namespace {

// Device rows per strip (rounded down to a multiple of the output scale).
constexpr int kStripRows = 16;
// A frame callback may not come at all when a move changes nothing the compositor shows; a move
// counts as done after this long without one.
constexpr qint64 kFrameWaitMs = 100;
// How long the compositor has to give the new layer surface its size.
constexpr int kConfigureWaitMs = 3000;

// Shared memory for buffers: an anonymous file, mapped.
struct Memory {
    int fd = -1;
    uchar* data = nullptr;
    size_t bytes = 0;
    wl_shm_pool* pool = nullptr;

    bool create(wl_shm* shm, size_t size) {
        bytes = std::max<size_t>(size, 4);
        fd = memfd_create("quellmark-overlay", MFD_CLOEXEC);
        if (fd < 0 || ftruncate(fd, off_t(bytes)) < 0)
            return false;
        void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (p == MAP_FAILED)
            return false;
        data = static_cast<uchar*>(p);
        pool = wl_shm_create_pool(shm, fd, int32_t(bytes));
        return true;
    }
    ~Memory() {
        if (pool)
            wl_shm_pool_destroy(pool);
        if (data)
            munmap(data, bytes);
        if (fd >= 0)
            ::close(fd);
    }
};

// A screen-sized picture in shared memory, one buffer per strip.
struct Frame {
    Memory memory;
    QImage image;
    std::vector<wl_buffer*> buffers;
    std::vector<bool> busy; // the compositor may still read the strip's buffer
    ~Frame() {
        for (wl_buffer* b : buffers)
            wl_buffer_destroy(b);
    }
    bool free() const {
        return std::none_of(busy.begin(), busy.end(), [](bool b) { return b; });
    }
};

struct Strip {
    wl_surface* surface = nullptr;
    wl_subsurface* sub = nullptr;
    int top = 0;  // device rows
    int rows = 0; // device rows
    QByteArray sentMask;
};

class LayerOverlay final : public OverlaySurface {
public:
    LayerOverlay(WaylandDisplay& display, QObject* parent);
    ~LayerOverlay() override;
    bool start();

    QSize deviceSize() const override { return logical_ * scale_; }
    QImage& beginFrame(const QSize& size) override;
    void present(const QImage& mask) override;
    QImage presented() const override;
    void setShown(bool shown) override;
    quint32 moveTo(const QPoint& pos) override;
    bool moveDone(quint32 token) override;
    void waitMoveDone(quint32 token) override;

    // What the compositor tells (libwayland calls these).
    static void configure(void* data, zwlr_layer_surface_v1*, uint32_t serial, uint32_t width,
                          uint32_t height);
    static void closed(void* data, zwlr_layer_surface_v1*);
    static void enter(void* data, wl_surface*, wl_output* output);
    static void leave(void*, wl_surface*, wl_output*) {}
    static void released(void* data, wl_buffer* buffer);
    static void callbackDone(void* data, wl_callback* callback, uint32_t);

private:
    // Makes the strips for a scene of the given height (device rows), if they differ.
    void layOut(const QSize& size);
    void destroyStrips();
    std::unique_ptr<Frame> makeFrame(const QSize& size);
    // Sets the strip's input region from its rows of mask, if they changed.
    void sendRegion(Strip& strip, const QImage& mask);
    // Attaches the shown frame's strips (or nothing, hidden) and commits them.
    void attachStrips();
    void placeStrips();
    void setScale(int scale);

    WaylandDisplay& display_;
    wl_surface* base_ = nullptr;
    zwlr_layer_surface_v1* layer_ = nullptr;
    Memory clearMemory_;
    wl_buffer* clear_ = nullptr;
    QSize logical_;
    int scale_ = 1;
    bool configured_ = false;
    bool shown_ = false;
    QSize laidOut_;
    int laidOutScale_ = 1;
    std::vector<Strip> strips_;
    std::vector<std::unique_ptr<Frame>> frames_;
    Frame* drawing_ = nullptr;
    Frame* shownFrame_ = nullptr;
    QPoint pos_;
    // Moves: the newest token handed out, the newest shown, and when the newest was sent.
    quint32 lastToken_ = 0;
    quint32 doneToken_ = 0;
    QElapsedTimer lastSent_;
    std::map<wl_callback*, quint32> callbacks_;
};

const zwlr_layer_surface_v1_listener layerListener = {&LayerOverlay::configure,
                                                      &LayerOverlay::closed};
const wl_surface_listener surfaceListener = {&LayerOverlay::enter, &LayerOverlay::leave};
const wl_buffer_listener bufferListener = {&LayerOverlay::released};
const wl_callback_listener callbackListener = {&LayerOverlay::callbackDone};

LayerOverlay::LayerOverlay(WaylandDisplay& display, QObject* parent)
    : OverlaySurface(parent), display_(display) {}

bool LayerOverlay::start() {
    // Until the surface enters an output, a single output's scale is the best guess.
    if (display_.outputs().size() == 1)
        scale_ = display_.outputs().front()->scale;
    base_ = wl_compositor_create_surface(display_.compositor());
    wl_surface_add_listener(base_, &surfaceListener, this);
    layer_ = zwlr_layer_shell_v1_get_layer_surface(display_.layerShell(), base_, nullptr,
                                                   ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "quellmark");
    zwlr_layer_surface_v1_add_listener(layer_, &layerListener, this);
    zwlr_layer_surface_v1_set_anchor(
        layer_, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                    ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    zwlr_layer_surface_v1_set_size(layer_, 0, 0);
    // Neither pushed aside by panels nor pushing anything aside; never the keyboard's focus.
    zwlr_layer_surface_v1_set_exclusive_zone(layer_, -1);
    zwlr_layer_surface_v1_set_keyboard_interactivity(layer_, 0);
    wl_region* none = wl_compositor_create_region(display_.compositor());
    wl_surface_set_input_region(base_, none);
    wl_region_destroy(none);
    wl_surface_commit(base_);

    QElapsedTimer waited;
    waited.start();
    while (!configured_ && waited.elapsed() < kConfigureWaitMs)
        if (!display_.dispatchWait(int(kConfigureWaitMs - waited.elapsed())) && !configured_ &&
            wl_display_get_error(display_.display()) != 0)
            return false;
    if (!configured_ || logical_.isEmpty())
        return false;

    // The layer surface shows one transparent pixel: it must have a buffer to be shown at all,
    // and its strips are what shows the scene.
    if (!clearMemory_.create(display_.shm(), 4))
        return false;
    std::memset(clearMemory_.data, 0, 4);
    clear_ = wl_shm_pool_create_buffer(clearMemory_.pool, 0, 1, 1, 4, WL_SHM_FORMAT_ARGB8888);
    wl_surface_attach(base_, clear_, 0, 0);
    wl_surface_damage(base_, 0, 0, 1, 1);
    wl_surface_commit(base_);
    display_.attachToEventLoop();
    display_.flush();
    return true;
}

LayerOverlay::~LayerOverlay() {
    for (const auto& [callback, token] : callbacks_)
        wl_callback_destroy(callback);
    destroyStrips();
    frames_.clear();
    if (layer_)
        zwlr_layer_surface_v1_destroy(layer_);
    if (base_)
        wl_surface_destroy(base_);
    if (clear_)
        wl_buffer_destroy(clear_);
    display_.flush();
}

void LayerOverlay::configure(void* data, zwlr_layer_surface_v1* layer, uint32_t serial,
                             uint32_t width, uint32_t height) {
    auto* self = static_cast<LayerOverlay*>(data);
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    const QSize size{int(width), int(height)};
    const bool changed = self->configured_ && size != self->logical_;
    self->logical_ = size;
    self->configured_ = true;
    if (changed) {
        // The new size takes effect with the next commit, which the new scene brings.
        emit self->sizeChanged();
    }
}

void LayerOverlay::closed(void*, zwlr_layer_surface_v1*) {
    // The compositor shows the surface no more (its output went away).
    std::fprintf(stderr, "quellmark: the compositor closed the overlay\n");
}

void LayerOverlay::enter(void* data, wl_surface*, wl_output* output) {
    auto* self = static_cast<LayerOverlay*>(data);
    for (const auto& o : self->display_.outputs())
        if (o->proxy == output)
            self->setScale(o->scale);
}

void LayerOverlay::setScale(int scale) {
    if (scale == scale_)
        return;
    scale_ = scale;
    emit sizeChanged();
}

void LayerOverlay::released(void* data, wl_buffer* buffer) {
    auto* frame = static_cast<Frame*>(data);
    for (size_t i = 0; i < frame->buffers.size(); ++i)
        if (frame->buffers[i] == buffer)
            frame->busy[i] = false;
}

void LayerOverlay::callbackDone(void* data, wl_callback* callback, uint32_t) {
    auto* self = static_cast<LayerOverlay*>(data);
    const auto it = self->callbacks_.find(callback);
    if (it != self->callbacks_.end()) {
        self->doneToken_ = std::max(self->doneToken_, it->second);
        self->callbacks_.erase(it);
    }
    wl_callback_destroy(callback);
}

void LayerOverlay::layOut(const QSize& size) {
    if (size == laidOut_ && scale_ == laidOutScale_ && !strips_.empty())
        return;
    destroyStrips();
    laidOut_ = size;
    laidOutScale_ = scale_;
    const int rows = std::max(scale_, kStripRows - kStripRows % scale_);
    for (int top = 0; top < size.height(); top += rows) {
        Strip s;
        s.top = top;
        s.rows = std::min(rows, size.height() - top);
        s.surface = wl_compositor_create_surface(display_.compositor());
        s.sub = wl_subcompositor_get_subsurface(display_.subcompositor(), s.surface, base_);
        wl_surface_set_buffer_scale(s.surface, scale_);
        // A new surface takes clicks everywhere until told otherwise.
        wl_region* none = wl_compositor_create_region(display_.compositor());
        wl_surface_set_input_region(s.surface, none);
        wl_region_destroy(none);
        strips_.push_back(s);
    }
    // Frames of another size or strip layout are of no further use.
    std::erase_if(frames_, [&](const std::unique_ptr<Frame>& f) {
        return f.get() != drawing_ &&
               (f->image.size() != size || f->buffers.size() != strips_.size());
    });
    shownFrame_ = nullptr;
    placeStrips();
}

void LayerOverlay::destroyStrips() {
    for (Strip& s : strips_) {
        wl_subsurface_destroy(s.sub);
        wl_surface_destroy(s.surface);
    }
    strips_.clear();
    laidOut_ = QSize();
}

std::unique_ptr<Frame> LayerOverlay::makeFrame(const QSize& size) {
    auto f = std::make_unique<Frame>();
    const int stride = size.width() * 4;
    if (!f->memory.create(display_.shm(), size_t(stride) * size_t(size.height())))
        return nullptr;
    // ARGB32 premultiplied in the machine's byte order is what Wayland calls ARGB8888.
    f->image = QImage(f->memory.data, size.width(), size.height(), stride,
                      QImage::Format_ARGB32_Premultiplied);
    for (const Strip& s : strips_) {
        wl_buffer* b = wl_shm_pool_create_buffer(f->memory.pool, s.top * stride, size.width(),
                                                 s.rows, stride, WL_SHM_FORMAT_ARGB8888);
        wl_buffer_add_listener(b, &bufferListener, f.get());
        f->buffers.push_back(b);
        f->busy.push_back(false);
    }
    return f;
}

QImage& LayerOverlay::beginFrame(const QSize& size) {
    layOut(size);
    display_.dispatch(); // buffers the compositor has let go of since
    drawing_ = nullptr;
    for (const auto& f : frames_)
        if (f.get() != shownFrame_ && f->image.size() == size && f->free())
            drawing_ = f.get();
    if (!drawing_) {
        auto f = makeFrame(size);
        if (!f) {
            // Out of shared memory: a throwaway image keeps the caller going; nothing is shown.
            static QImage nowhere;
            nowhere = QImage(size, QImage::Format_ARGB32_Premultiplied);
            return nowhere;
        }
        drawing_ = f.get();
        frames_.push_back(std::move(f));
    }
    return drawing_->image;
}

void LayerOverlay::sendRegion(Strip& s, const QImage& mask) {
    const int bpl = int(mask.bytesPerLine());
    const QByteArray rows(reinterpret_cast<const char*>(mask.constScanLine(s.top)),
                          qsizetype(bpl) * s.rows);
    if (rows == s.sentMask)
        return;
    s.sentMask = rows;
    wl_region* region = wl_compositor_create_region(display_.compositor());
    const int w = mask.width();
    // Runs of set bits per row; a row with the runs of the row above extends its rectangles.
    using Runs = std::vector<std::pair<int, int>>;
    Runs open;
    int openTop = 0;
    int added = 0;
    const auto emitRuns = [&](const Runs& runs, int top, int bottom) {
        for (const auto& [x0, x1] : runs) {
            // Logical coordinates; at an integer scale, a partly covered logical pixel counts.
            const int l = x0 / scale_, r = (x1 + scale_ - 1) / scale_;
            const int t = top / scale_, b = (bottom + scale_ - 1) / scale_;
            wl_region_add(region, l, t, r - l, b - t);
            // libwayland drops the connection when its 4 KB buffer is full and the socket has no
            // room (a compositor slow to take a long region): send each 2.4 KB as it comes, and
            // wait for room when there is none.
            if (++added % 100 == 0)
                display_.flush();
        }
    };
    Runs runs;
    for (int y = 0; y < s.rows; ++y) {
        runs.clear();
        const uchar* line = reinterpret_cast<const uchar*>(rows.constData()) + qsizetype(y) * bpl;
        int x = 0;
        while (x < w) {
            if ((x & 7) == 0 && line[x >> 3] == 0) {
                x += 8;
                continue;
            }
            if (!(line[x >> 3] & (1u << (x & 7)))) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < w && (line[x >> 3] & (1u << (x & 7))))
                ++x;
            runs.emplace_back(start, x);
        }
        if (runs != open) {
            emitRuns(open, openTop, y);
            open = runs;
            openTop = y;
        }
    }
    emitRuns(open, openTop, s.rows);
    wl_surface_set_input_region(s.surface, region);
    wl_region_destroy(region);
}

void LayerOverlay::present(const QImage& mask) {
    if (!drawing_)
        return;
    Frame* f = drawing_;
    drawing_ = nullptr;
    if (f->image.size() != laidOut_)
        return;
    shownFrame_ = f;
    const bool sameSize = mask.size() == f->image.size();
    for (Strip& s : strips_)
        if (sameSize)
            sendRegion(s, mask);
    attachStrips();
}

void LayerOverlay::attachStrips() {
    for (size_t i = 0; i < strips_.size(); ++i) {
        Strip& s = strips_[i];
        if (shown_ && shownFrame_) {
            wl_surface_attach(s.surface, shownFrame_->buffers[i], 0, 0);
            shownFrame_->busy[i] = true;
            if (display_.compositorVersion() >= 4)
                wl_surface_damage_buffer(s.surface, 0, 0, laidOut_.width(), s.rows);
            else
                wl_surface_damage(s.surface, 0, 0, laidOut_.width(), s.rows);
        } else {
            wl_surface_attach(s.surface, nullptr, 0, 0);
        }
        // The strips are synchronised with the layer surface: their commits take effect with its
        // own, all at once.
        wl_surface_commit(s.surface);
    }
    wl_surface_commit(base_);
    display_.flush();
}

QImage LayerOverlay::presented() const {
    return shownFrame_ ? shownFrame_->image.copy() : QImage();
}

void LayerOverlay::setShown(bool shown) {
    if (shown == shown_)
        return;
    shown_ = shown;
    attachStrips();
}

void LayerOverlay::placeStrips() {
    for (const Strip& s : strips_)
        wl_subsurface_set_position(s.sub, pos_.x() / scale_, (pos_.y() + s.top) / scale_);
}

quint32 LayerOverlay::moveTo(const QPoint& pos) {
    pos_ = pos;
    placeStrips();
    // While shown, the move is done when the compositor draws the frame that shows it; hidden,
    // nothing is drawn, and the compositor's answer to a sync is enough.
    wl_callback* callback = shown_ ? wl_surface_frame(base_) : wl_display_sync(display_.display());
    wl_callback_add_listener(callback, &callbackListener, this);
    callbacks_[callback] = ++lastToken_;
    wl_surface_commit(base_);
    display_.flush();
    lastSent_.start();
    return lastToken_;
}

bool LayerOverlay::moveDone(quint32 token) {
    if (doneToken_ >= token)
        return true;
    display_.dispatch();
    if (doneToken_ >= token)
        return true;
    return lastSent_.isValid() && lastSent_.elapsed() > kFrameWaitMs;
}

void LayerOverlay::waitMoveDone(quint32 token) {
    while (!moveDone(token))
        display_.dispatchWait(int(kFrameWaitMs));
}

} // namespace

std::unique_ptr<OverlaySurface> createLayerOverlay(QObject* parent) {
    WaylandDisplay* display = WaylandDisplay::instance();
    if (!display || !display->hasLayerShell())
        return nullptr;
    auto overlay = std::make_unique<LayerOverlay>(*display, parent);
    if (!overlay->start())
        return nullptr;
    return overlay;
}

} // namespace qm::platform::wayland
