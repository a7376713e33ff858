// SPDX-License-Identifier: GPL-3.0-or-later
// The overlay on a layer-shell compositor. The layer surface itself covers the output, shows
// nothing (a transparent 1x1 buffer) and takes no clicks; the scene is a stack of horizontal
// strips, each shown by subsurfaces of it (below), which together form the screen-sized picture
// at the overlay's offset. Moving the overlay repositions the strips (one commit of the layer
// surface, paced by its frame callbacks): the scene is not redrawn, and its pixels are sent again
// only on a scaled output, and only where it draws (see below).
//
// The strips exist for the input regions: a compositor adds each rectangle of a region to what
// it holds so far, at a cost that grows with what it holds, so one region of a detailed scene (a
// golden-mean hatch is ~100 rectangles a row) costs it time quadratic in the rectangles. A
// region per strip of a few rows keeps every region small.
//
// On a scaled output the scene stays in device pixels, as on an unscaled screen: a buffer drawn
// at the logical size and scaled up would blur every line and put it off the pixel the user
// aligns to. Each strip's buffer is shown 1:1 in device pixels (a viewport's destination, or a
// whole buffer scale where there are no viewports). A subsurface can only be placed at whole
// logical pixels, so the strips sit on the coarsest grid whose points are whole device pixels
// (every logical pixel at scale 2, every 2nd at 1.5, every 4th at 1.25); the rest of a move, less
// than one step of that grid, is where each strip's buffer starts in the frame's memory, which
// holds the scene behind a transparent margin one step less wide than the grid. A move to a
// new rest attaches other buffers over the same memory (a viewport's source offset would say
// the same without new buffers, but the software renderer of Sway 1.7 ignores it). The input
// regions are in logical pixels: every logical pixel the scene's drawn pixels reach into where the
// scene stands. While it moves they lag behind by less than a grid step (the pointer is then on the
// control panel's button) and follow once it pauses.
//
// A strip is shown only by pieces over the columns it draws at some rest, each a subsurface of its
// own: a compositor blends every buffer it is given over what lies beneath, transparent or not,
// for every frame of the program beneath, and most of the output is see-through. (Measured on
// Sway 1.7 beneath a full-screen client that redraws every frame: 17 transparent subsurfaces of
// 1920x64 cost it 19 % of its frames, 34 of 64x64 nothing measurable.) A piece's buffer is cut
// from memory of its own, a row as long as the piece is wide (see StripLayout.h), copied from the
// frame once per scene; moves only place the pieces. A strip that draws nothing has none. KWin
// spends more on each surface than on the area, so there a strip is one piece (see
// kMostPiecesOnKWin).
#include "platform/wayland/LayerOverlay.h"

#include "platform/wayland/StripLayout.h"
#include "platform/wayland/WaylandDisplay.h"

#include <QElapsedTimer>

#include "fractional-scale-v1-client-protocol.h"
#include "viewporter-client-protocol.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#include <wayland-client.h>

#include <QTimer>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <numeric>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace qm::platform::wayland {

namespace {

// Device rows per strip (rounded down to a multiple of the placement grid): each strip is one more
// surface for the compositor to blend and each region grows with the rows; at 1920x1080 KWin 5.27
// drew a full-screen client beneath the reticle markedly faster with 64 rows than with 16.
constexpr int kStripRows = 64;
// Drawn columns this close together are shown by one piece, and a strip has at most so many:
// a few columns more to blend cost less than a surface more to place with each move.
constexpr int kPieceGap = 32;
constexpr int kMostPieces = 8;
// KWin 5.27 (software OpenGL) spends time of its own on every surface it shows, each frame, still
// or moved, where the blended area costs it little: a strip is one piece there, from its first
// drawn column to its last. (Measured beneath a full-screen client, KWin's main thread's time for
// each of its frames over its time alone: Default's 33 pieces at 1920x1080 2.8 ms at rest and
// 4.1 held at "Fast", one a strip 0.7 and 0.9; its 77 at 3840x2160 4.9 and 7.1, one a strip 0.0
// and 1.2. Sway 1.7 charges by the area instead, and keeps kMostPieces.)
constexpr int kMostPiecesOnKWin = 1;
// A frame callback may not come at all when a move changes nothing the compositor shows; a move
// counts as done after this long without one.
constexpr qint64 kFrameWaitMs = 100;
// How long moves pause before the input regions are made to fit where the scene stands.
constexpr int kRegionSettleMs = 100;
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

using Layout = StripLayout;

// A screen-sized picture. The scene lies margin pixels in from the top-left corner; what lies
// around it stays transparent. Each strip's pieces are copied from it into shared memory, each
// piece's rows one after the other, and shown by a buffer over its memory, one per rest of a
// move, made when first needed.
struct Frame {
    // Every request goes through the display's makeRoom() (the frame's buffers are many).
    WaylandDisplay* display = nullptr;
    std::vector<uchar> pixels;      // frameWidth * 4 bytes a row
    std::unique_ptr<Memory> memory; // the pieces
    Layout layout;
    QImage image; // the scene, on the pixels
    // Each strip's pieces, and where each one's memory starts.
    std::vector<std::vector<StripPiece>> pieces;
    std::vector<std::vector<qint64>> pieceStart;
    std::map<std::array<int, 4>, wl_buffer*> buffers; // by strip, piece, rest x, rest y
    std::map<wl_buffer*, bool> busy;                  // whether the compositor may still read it
    ~Frame() {
        destroyBuffers();
        if (display && memory && memory->pool)
            display->makeRoom(1); // the memory's pool
    }
    bool free() const {
        return std::none_of(busy.begin(), busy.end(), [](const auto& b) { return b.second; });
    }
    void destroyBuffers() {
        for (const auto& [key, b] : buffers) {
            if (display)
                display->makeRoom(1);
            wl_buffer_destroy(b);
        }
        buffers.clear();
        busy.clear();
    }
    // The pieces strip i shows of this frame's scene (none where it draws nothing).
    const std::vector<StripPiece>& stripPieces(size_t i) const {
        static const std::vector<StripPiece> none;
        return i < pieces.size() ? pieces[i] : none;
    }
    // The buffer that puts piece j of strip i rest pixels right and down.
    wl_buffer* buffer(int i, int j, const QPoint& rest);
    // Finds each strip's pieces: the columns of its reached rows with a pixel that is not fully
    // transparent or that takes clicks (mask, when it is the scene's size), and copies them into
    // memory of their own; false when there is no memory for them.
    bool cutPieces(const QImage& mask);
};

const wl_buffer_listener& bufferListener();

wl_buffer* Frame::buffer(int i, int j, const QPoint& rest) {
    const std::array<int, 4> key{i, j, rest.x(), rest.y()};
    const auto it = buffers.find(key);
    if (it != buffers.end())
        return it->second;
    const Layout& l = layout;
    const StripPiece& p = pieces[size_t(i)][size_t(j)];
    const int offset = int(pieceStart[size_t(i)][size_t(j)] + l.pieceOffset(p, rest));
    display->makeRoom(1);
    wl_buffer* b = wl_shm_pool_create_buffer(memory->pool, offset, p.width, l.stripRows,
                                             p.width * 4, WL_SHM_FORMAT_ARGB8888);
    wl_buffer_add_listener(b, &bufferListener(), this);
    buffers[key] = b;
    busy[b] = false;
    return b;
}

bool Frame::cutPieces(const QImage& mask) {
    destroyBuffers();
    const Layout& l = layout;
    const bool clicks = mask.size() == image.size();
    pieces.assign(size_t(l.stripCount), {});
    pieceStart.assign(size_t(l.stripCount), {});
    qint64 bytes = 0;
    // Each column's pixels of the strip's rows, or-ed together (a pixel that is not fully
    // transparent has bits in its alpha), and the same of the mask's bytes.
    std::vector<quint32> seen;
    std::vector<uchar> clicked;
    std::vector<std::pair<int, int>> runs;
    const int most = display->isKWin() ? kMostPiecesOnKWin : kMostPieces;
    const int w = image.width();
    for (int i = 0; i < l.stripCount; ++i) {
        const auto [first, last] = l.reachedRows(i);
        seen.assign(size_t(w), 0);
        clicked.assign(size_t(clicks ? mask.bytesPerLine() : 0), 0);
        for (int y = first; y < last; ++y) {
            const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
            for (int x = 0; x < w; ++x)
                seen[size_t(x)] |= line[x];
            const uchar* bits = clicks ? mask.constScanLine(y) : nullptr;
            for (size_t b = 0; b < clicked.size(); ++b)
                clicked[b] |= bits[b];
        }
        const auto drawn = [&](int x) {
            return (seen[size_t(x)] >> 24) != 0 ||
                   (clicks && (clicked[size_t(x >> 3)] & (1u << (x & 7))));
        };
        const bool any = std::any_of(seen.begin(), seen.end(), [](quint32 p) { return p >> 24; }) ||
                         std::any_of(clicked.begin(), clicked.end(), [](uchar b) { return b; });
        if (!any)
            continue;
        runs.clear();
        for (int x = 0; x < w;) {
            if (!drawn(x)) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < w && drawn(x))
                ++x;
            runs.emplace_back(start, x);
        }
        pieces[size_t(i)] = l.pieces(runs, kPieceGap, most);
        for (const StripPiece& p : pieces[size_t(i)]) {
            pieceStart[size_t(i)].push_back(bytes);
            bytes += Layout::pieceBytes(p, l.pieceRows());
        }
    }
    if (!memory || !memory->pool || bytes > qint64(memory->bytes)) {
        // Too small: made anew (its buffers are gone already).
        if (memory && memory->pool)
            display->makeRoom(1);
        memory.reset();
        display->makeRoom(1, 1);
        auto m = std::make_unique<Memory>();
        if (!m->create(display->shm(), size_t(std::max<qint64>(bytes, 4)))) {
            pieces.assign(size_t(l.stripCount), {});
            return false;
        }
        memory = std::move(m);
    }
    const int stride = l.frameWidth * 4;
    for (int i = 0; i < l.stripCount; ++i)
        for (size_t j = 0; j < pieces[size_t(i)].size(); ++j) {
            const StripPiece& p = pieces[size_t(i)][j];
            const QPoint corner = l.pieceCorner(i, p);
            uchar* to = memory->data + pieceStart[size_t(i)][j];
            // Its first margin columns stay transparent: a buffer row that starts in them at
            // one rest runs on into them at the end of the row before at another.
            for (int k = 0; k < l.pieceRows(); ++k) {
                uchar* row = to + qsizetype(k) * p.width * 4;
                std::memset(row, 0, size_t(l.margin) * 4);
                std::memcpy(row + l.margin * 4,
                            pixels.data() + qsizetype(corner.y() + k) * stride +
                                (corner.x() + l.margin) * 4,
                            size_t(p.width - l.margin) * 4);
            }
        }
    return true;
}

// A surface that shows one piece of a strip at a time (or nothing).
struct PieceSurface {
    wl_surface* surface = nullptr;
    wl_subsurface* sub = nullptr;
    wp_viewport* viewport = nullptr;
    int shownWidth = 0; // device columns of the buffer attached, 0 for none
};

struct Strip {
    // As many as the most pieces it has shown: a surface is kept without a buffer rather than
    // destroyed, since that would take it off the screen before the layer surface's commit.
    std::vector<PieceSurface> surfaces;
    int top = 0; // the scene's first device row it shows, the rest of a move aside
    // What its input regions were made from: the mask's rows, the rest and the pieces.
    QByteArray sentMask;
    QPoint sentRest;
    std::vector<StripPiece> sentPieces;
};

class LayerOverlay final : public OverlaySurface {
public:
    LayerOverlay(WaylandDisplay& display, QObject* parent);
    ~LayerOverlay() override;
    // Makes the layer surface on output (null: where the compositor puts it) and waits for its
    // size; false when the compositor gives none.
    bool start(wl_output* output = nullptr);

    QSize deviceSize() const override;
    QImage& beginFrame(const QSize& size) override;
    void present(const QImage& mask) override;
    QImage presented() const override;
    void setShown(bool shown) override;
    quint32 moveTo(const QPoint& pos) override;
    bool moveDone(quint32 token) override;
    void waitMoveDone(quint32 token) override;
    void setOutput(const QString& name) override;
    QString outputName() const override;
    std::vector<QRect> shownParts() const override;

    // What the compositor tells (libwayland calls these).
    static void configure(void* data, zwlr_layer_surface_v1*, uint32_t serial, uint32_t width,
                          uint32_t height);
    static void closed(void* data, zwlr_layer_surface_v1*);
    static void enter(void* data, wl_surface*, wl_output* output);
    static void leave(void*, wl_surface*, wl_output*) {}
    static void released(void* data, wl_buffer* buffer);
    static void callbackDone(void* data, wl_callback* callback, uint32_t);
    static void preferredScale(void* data, wp_fractional_scale_v1*, uint32_t scale);

private:
    // Makes the strips for a scene of the given size (device pixels) at the current scale, if
    // they differ.
    void layOut(const QSize& size);
    // Gives a strip at least count surfaces for its pieces.
    void growSurfaces(Strip& strip, size_t count);
    void destroyStrips();
    std::unique_ptr<Frame> makeFrame();
    // Sets the input regions of the strip's pieces from its rows of mask at the rest
    // regionRest_, if they, the rest or the pieces changed.
    void sendRegion(Strip& strip, const QImage& mask);
    // Makes the input regions fit the rest the scene now stands at, once moves have paused.
    void settleRegions();
    // Attaches the shown frame's strips (or nothing, hidden) and commits them.
    void attachStrips();
    // Puts the strips where pos_ puts the scene: the grid point before it by position, the rest
    // by the buffers attached (when shown; with attach, whether or not the rest changed).
    void placeStrips(bool attach);
    // The output the surface is on, or the only one there is; null when neither is known.
    const Output* output() const;
    // Takes up what the compositor now says of the output and the scale: a new device size is
    // told, a new scale shows the scene anew (once the loop is back, not inside a dispatch).
    void followOutput();
    // Shows the scene last presented again, laid out for the current scale.
    void relayOut();
    // Destroys the layer surface with its strips and frames; moves in flight count as done.
    void closeSurface();
    // The compositor closed the surface (its output went away): made anew where the compositor
    // puts it.
    void reopen();

    WaylandDisplay& display_;
    wl_surface* base_ = nullptr;
    zwlr_layer_surface_v1* layer_ = nullptr;
    wp_fractional_scale_v1* fractional_ = nullptr;
    Memory clearMemory_;
    wl_buffer* clear_ = nullptr;
    QSize logical_;
    wl_output* entered_ = nullptr;
    int preferred120_ = 0; // the compositor's preferred fractional scale, 0 until it says
    int scale120_ = kScaleUnit;
    QSize lastDeviceSize_;
    bool configured_ = false;
    bool shown_ = false;
    bool relayOutQueued_ = false;
    bool reopenQueued_ = false;
    // The output asked for with setOutput() (empty: the compositor's choice).
    QString wanted_;
    Layout layout_;
    // The rest of the move the attached buffers show, and the one the input regions were made
    // for, device pixels.
    QPoint attachedRest_{-1, -1};
    QPoint regionRest_;
    QTimer regionTimer_;
    QImage lastMask_;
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
// Named members, the rest empty: newer libwayland lists events of later wl_surface versions
// (preferred_buffer_scale, since 6), which the version bound (4) never receives.
const wl_surface_listener surfaceListener = [] {
    wl_surface_listener l{};
    l.enter = &LayerOverlay::enter;
    l.leave = &LayerOverlay::leave;
    return l;
}();
const wl_buffer_listener bufferListenerTable = {&LayerOverlay::released};
const wl_buffer_listener& bufferListener() {
    return bufferListenerTable;
}
const wl_callback_listener callbackListener = {&LayerOverlay::callbackDone};
const wp_fractional_scale_v1_listener fractionalListener = {&LayerOverlay::preferredScale};

LayerOverlay::LayerOverlay(WaylandDisplay& display, QObject* parent)
    : OverlaySurface(parent), display_(display) {
    regionTimer_.setSingleShot(true);
    regionTimer_.setInterval(kRegionSettleMs);
    connect(&regionTimer_, &QTimer::timeout, this, &LayerOverlay::settleRegions);
}

bool LayerOverlay::start(wl_output* output) {
    display_.makeRoom(12); // the layer surface's request counts twice
    base_ = wl_compositor_create_surface(display_.compositor());
    wl_surface_add_listener(base_, &surfaceListener, this);
    if (display_.viewporter() && display_.fractionalScale()) {
        fractional_ =
            wp_fractional_scale_manager_v1_get_fractional_scale(display_.fractionalScale(), base_);
        wp_fractional_scale_v1_add_listener(fractional_, &fractionalListener, this);
    }
    layer_ = zwlr_layer_shell_v1_get_layer_surface(display_.layerShell(), base_, output,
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
    if (!clear_) {
        display_.makeRoom(5, 1);
        if (!clearMemory_.create(display_.shm(), 4))
            return false;
        std::memset(clearMemory_.data, 0, 4);
        clear_ = wl_shm_pool_create_buffer(clearMemory_.pool, 0, 1, 1, 4, WL_SHM_FORMAT_ARGB8888);
    }
    wl_surface_attach(base_, clear_, 0, 0);
    wl_surface_damage(base_, 0, 0, 1, 1);
    wl_surface_commit(base_);
    // Shown, the surface enters its output and learns its scale: the first scene is then laid
    // out for it rather than for a guess.
    display_.roundtrip();
    display_.setOutputsChanged([this] { followOutput(); });
    followOutput();
    display_.attachToEventLoop();
    display_.flush();
    return true;
}

LayerOverlay::~LayerOverlay() {
    display_.setOutputsChanged({});
    closeSurface();
    if (clear_)
        wl_buffer_destroy(clear_);
    display_.flush();
}

void LayerOverlay::closeSurface() {
    for (const auto& [callback, token] : callbacks_)
        wl_callback_destroy(callback);
    callbacks_.clear();
    doneToken_ = lastToken_;
    destroyStrips();
    frames_.clear();
    drawing_ = shownFrame_ = nullptr;
    layout_ = Layout();
    attachedRest_ = QPoint(-1, -1);
    lastMask_ = QImage();
    display_.makeRoom(5);
    if (fractional_)
        wp_fractional_scale_v1_destroy(fractional_);
    if (layer_)
        zwlr_layer_surface_v1_destroy(layer_);
    if (base_)
        wl_surface_destroy(base_);
    fractional_ = nullptr;
    layer_ = nullptr;
    base_ = nullptr;
    entered_ = nullptr;
    configured_ = false;
    logical_ = QSize();
    preferred120_ = 0;
    scale120_ = kScaleUnit;
    lastDeviceSize_ = QSize();
}

void LayerOverlay::setOutput(const QString& name) {
    wanted_ = name;
    reopenQueued_ = false; // made anew here already
    wl_output* proxy = nullptr;
    for (const auto& o : display_.outputs())
        if (!name.isEmpty() && o->outputName == name)
            proxy = o->proxy;
    const QSize before = deviceSize();
    closeSurface();
    // A compositor that gives the new surface no size leaves nothing shown; where it put the
    // surface itself is the last thing to try.
    if (!start(proxy) && proxy) {
        closeSurface();
        start(nullptr);
    }
    // The scene's place is kept: the strips go where the overlay put it last.
    placeStrips(false);
    display_.flush();
    emit outputChanged();
    if (deviceSize() != before)
        emit sizeChanged();
}

QString LayerOverlay::outputName() const {
    const Output* o = output();
    return o ? o->outputName : QString();
}

void LayerOverlay::reopen() {
    // A compositor closes a surface whose output it no longer shows (Sway disables an output
    // before it removes it, if it does): made anew there, it would be closed again.
    setOutput(QString());
}

const Output* LayerOverlay::output() const {
    if (const Output* o = display_.output(entered_))
        return o;
    return display_.outputs().size() == 1 ? display_.outputs().front().get() : nullptr;
}

QSize LayerOverlay::deviceSize() const {
    // The output's own mode, where it is known: the logical size is rounded at a fractional
    // scale, and lags behind a change of scale.
    if (const Output* o = output(); o && !o->mode.isEmpty())
        return (o->transform & 1) ? o->mode.transposed() : o->mode;
    return {ceilDiv(qint64(logical_.width()) * scale120_, kScaleUnit),
            ceilDiv(qint64(logical_.height()) * scale120_, kScaleUnit)};
}

void LayerOverlay::followOutput() {
    int scale120 = preferred120_;
    if (scale120 <= 0) {
        const Output* o = output();
        scale120 = (o ? o->scale : 1) * kScaleUnit;
    }
    if (scale120 != scale120_) {
        scale120_ = scale120;
        if (!relayOutQueued_ && shownFrame_) {
            relayOutQueued_ = true;
            QTimer::singleShot(0, this, [this] {
                relayOutQueued_ = false;
                relayOut();
            });
        }
    }
    const QSize size = deviceSize();
    if (configured_ && size != lastDeviceSize_) {
        const bool first = lastDeviceSize_.isEmpty();
        lastDeviceSize_ = size;
        if (!first)
            emit sizeChanged();
    }
}

void LayerOverlay::relayOut() {
    if (!shownFrame_)
        return; // the first scene is laid out for the scale then
    // The scene in device pixels is the same at every scale: only the frame around it changes.
    const QImage scene = shownFrame_->image.copy();
    QImage& frame = beginFrame(scene.size());
    if (frame.size() != scene.size())
        return;
    for (int y = 0; y < scene.height(); ++y)
        std::memcpy(frame.scanLine(y), scene.constScanLine(y), size_t(scene.width()) * 4);
    present(lastMask_);
}

void LayerOverlay::configure(void* data, zwlr_layer_surface_v1* layer, uint32_t serial,
                             uint32_t width, uint32_t height) {
    auto* self = static_cast<LayerOverlay*>(data);
    self->display_.makeRoom(1);
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    self->logical_ = QSize{int(width), int(height)};
    self->configured_ = true;
    // A new size takes effect with the next commit, which the new scene brings.
    self->followOutput();
}

void LayerOverlay::closed(void* data, zwlr_layer_surface_v1*) {
    // The compositor shows the surface no more (its output went away): made anew once the loop
    // is back, not inside the dispatch that told, and once the output's removal has come too.
    auto* self = static_cast<LayerOverlay*>(data);
    if (self->reopenQueued_)
        return;
    self->reopenQueued_ = true;
    QTimer::singleShot(0, self, [self] {
        if (self->reopenQueued_)
            self->reopen();
    });
}

void LayerOverlay::enter(void* data, wl_surface*, wl_output* output) {
    auto* self = static_cast<LayerOverlay*>(data);
    self->entered_ = output;
    self->followOutput();
}

void LayerOverlay::preferredScale(void* data, wp_fractional_scale_v1*, uint32_t scale) {
    auto* self = static_cast<LayerOverlay*>(data);
    self->preferred120_ = int(std::clamp<uint32_t>(scale, kScaleUnit / 4, 16 * kScaleUnit));
    self->followOutput();
}

void LayerOverlay::released(void* data, wl_buffer* buffer) {
    static_cast<Frame*>(data)->busy[buffer] = false;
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
    const Layout wanted =
        Layout::make(size, scale120_, display_.viewporter() != nullptr, kStripRows);
    if (wanted == layout_ && !strips_.empty())
        return;
    destroyStrips();
    layout_ = wanted;
    // Their surfaces come with the pieces a scene gives them.
    strips_.resize(size_t(layout_.stripCount));
    for (int i = 0; i < layout_.stripCount; ++i)
        strips_[size_t(i)].top = i * layout_.stripRows;
    // Frames of another layout are of no further use.
    std::erase_if(frames_, [&](const std::unique_ptr<Frame>& f) {
        return f.get() != drawing_ && !(f->layout == layout_);
    });
    shownFrame_ = nullptr;
    attachedRest_ = QPoint(-1, -1);
    placeStrips(false);
}

void LayerOverlay::growSurfaces(Strip& s, size_t count) {
    while (s.surfaces.size() < count) {
        PieceSurface p;
        display_.makeRoom(7);
        p.surface = wl_compositor_create_surface(display_.compositor());
        p.sub = wl_subcompositor_get_subsurface(display_.subcompositor(), p.surface, base_);
        if (layout_.viewports)
            p.viewport = wp_viewporter_get_viewport(display_.viewporter(), p.surface);
        else
            wl_surface_set_buffer_scale(p.surface, layout_.scale120 / kScaleUnit);
        // A new surface takes clicks everywhere until told otherwise.
        wl_region* none = wl_compositor_create_region(display_.compositor());
        wl_surface_set_input_region(p.surface, none);
        wl_region_destroy(none);
        s.surfaces.push_back(p);
    }
}

void LayerOverlay::destroyStrips() {
    for (Strip& s : strips_)
        for (PieceSurface& p : s.surfaces) {
            display_.makeRoom(3);
            if (p.viewport)
                wp_viewport_destroy(p.viewport);
            wl_subsurface_destroy(p.sub);
            wl_surface_destroy(p.surface);
        }
    strips_.clear();
}

std::unique_ptr<Frame> LayerOverlay::makeFrame() {
    const Layout& l = layout_;
    auto f = std::make_unique<Frame>();
    f->display = &display_;
    f->layout = l;
    const int stride = l.frameWidth * 4;
    // The margins and what lies past the scene stay transparent.
    f->pixels.assign(size_t(l.frameBytes()), 0);
    // ARGB32 premultiplied in the machine's byte order is what Wayland calls ARGB8888.
    f->image =
        QImage(f->pixels.data() + qsizetype(l.margin) * stride + l.margin * 4, l.scene.width(),
               l.scene.height(), stride, QImage::Format_ARGB32_Premultiplied);
    return f;
}

QImage& LayerOverlay::beginFrame(const QSize& size) {
    layOut(size);
    display_.dispatch(); // buffers the compositor has let go of since
    drawing_ = nullptr;
    for (const auto& f : frames_)
        if (f.get() != shownFrame_ && f->layout == layout_ && f->free())
            drawing_ = f.get();
    if (!drawing_) {
        frames_.push_back(makeFrame());
        drawing_ = frames_.back().get();
    }
    return drawing_->image;
}

void LayerOverlay::sendRegion(Strip& s, const QImage& mask) {
    const Layout& l = layout_;
    const int index = s.top / l.stripRows;
    const std::vector<StripPiece>& pieces =
        shownFrame_ ? shownFrame_->stripPieces(size_t(index)) : std::vector<StripPiece>();
    // The strip shows the scene's rows from top - margin on (by the rest of a move, which may
    // be anything up to the margin) to the strip's end.
    const int first = std::max(0, s.top - l.margin);
    const int last = std::min(mask.height(), s.top + l.stripRows);
    const int bpl = int(mask.bytesPerLine());
    const QByteArray rows =
        last > first ? QByteArray(reinterpret_cast<const char*>(mask.constScanLine(first)),
                                  qsizetype(bpl) * (last - first))
                     : QByteArray();
    if (rows == s.sentMask && regionRest_ == s.sentRest && pieces == s.sentPieces)
        return;
    s.sentMask = rows;
    s.sentRest = regionRest_;
    s.sentPieces = pieces;
    if (pieces.empty())
        return; // nothing shown, nothing to click
    // A detailed scene's regions are the longest bursts of requests: each rectangle asks for
    // room, so that a compositor slow to read them makes the program wait, not fail.
    std::vector<wl_region*> regions;
    for (size_t j = 0; j < pieces.size(); ++j) {
        display_.makeRoom(1);
        regions.push_back(wl_compositor_create_region(display_.compositor()));
    }
    const int w = mask.width();
    // Runs of set bits per row; a row with the runs of the row above extends its rectangles.
    using Runs = std::vector<std::pair<int, int>>;
    Runs open;
    int openTop = first;
    bool ended = false;
    const auto emitRuns = [&](const Runs& runs, int top, int bottom) {
        for (const auto& [x0, x1] : runs) {
            const QRect r = l.clickArea(index, x0, x1, top, bottom, regionRest_);
            if (r.isEmpty() || ended)
                continue;
            // The piece that shows the run (each drawn column lies within one, at every rest).
            const auto piece = std::find_if(pieces.begin(), pieces.end(), [&](const StripPiece& p) {
                return r.x() < l.logical(p.left + p.width);
            });
            if (piece == pieces.end())
                continue;
            if (!display_.makeRoom(1)) {
                ended = true; // the connection has ended
                continue;
            }
            wl_region_add(regions[size_t(piece - pieces.begin())], r.x() - l.logical(piece->left),
                          r.y(), r.width(), r.height());
        }
    };
    Runs runs;
    for (int y = first; y < last; ++y) {
        runs.clear();
        const uchar* line =
            reinterpret_cast<const uchar*>(rows.constData()) + qsizetype(y - first) * bpl;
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
    emitRuns(open, openTop, last);
    growSurfaces(s, pieces.size());
    for (size_t j = 0; j < pieces.size(); ++j) {
        display_.makeRoom(2);
        wl_surface_set_input_region(s.surfaces[j].surface, regions[j]);
        wl_region_destroy(regions[j]);
    }
}

void LayerOverlay::present(const QImage& mask) {
    if (!drawing_)
        return;
    Frame* f = drawing_;
    drawing_ = nullptr;
    if (!(f->layout == layout_))
        return;
    // Out of shared memory the frame shows nothing.
    f->cutPieces(mask);
    shownFrame_ = f;
    if (&mask != &lastMask_)
        lastMask_ = mask;
    regionRest_ = layout_.rest(pos_);
    for (size_t i = 0; i < strips_.size(); ++i) {
        growSurfaces(strips_[i], f->stripPieces(i).size());
        if (mask.size() == f->image.size())
            sendRegion(strips_[i], mask);
    }
    attachStrips();
}

void LayerOverlay::attachStrips() {
    placeStrips(true);
    // The strips are synchronised with the layer surface: their commits take effect with its
    // own, all at once.
    display_.makeRoom(1);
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

std::vector<QRect> LayerOverlay::shownParts() const {
    std::vector<QRect> parts;
    if (!shown_ || !shownFrame_)
        return parts;
    const Layout& l = layout_;
    for (size_t i = 0; i < strips_.size(); ++i)
        for (const StripPiece& p : shownFrame_->stripPieces(i))
            parts.emplace_back(l.piecePosition(int(i), p, pos_),
                               QSize(l.logical(p.width), l.logical(l.stripRows)));
    return parts;
}

void LayerOverlay::placeStrips(bool attach) {
    const Layout& l = layout_;
    if (shownFrame_)
        for (size_t i = 0; i < strips_.size(); ++i) {
            const std::vector<StripPiece>& pieces = shownFrame_->stripPieces(i);
            for (size_t j = 0; j < pieces.size() && j < strips_[i].surfaces.size(); ++j) {
                const QPoint p = l.piecePosition(int(i), pieces[j], pos_);
                display_.makeRoom(1);
                wl_subsurface_set_position(strips_[i].surfaces[j].sub, p.x(), p.y());
            }
        }
    const QPoint rest = l.rest(pos_);
    const bool visible = shown_ && shownFrame_;
    if (!attach && (!visible || rest == attachedRest_))
        return;
    attachedRest_ = rest;
    const bool bufferDamage = display_.compositorVersion() >= 4;
    static const std::vector<StripPiece> none;
    for (size_t i = 0; i < strips_.size(); ++i) {
        const std::vector<StripPiece>& pieces = visible ? shownFrame_->stripPieces(i) : none;
        for (size_t j = 0; j < strips_[i].surfaces.size(); ++j) {
            PieceSurface& s = strips_[i].surfaces[j];
            if (j >= pieces.size()) {
                // A surface without a piece keeps no buffer; one without stays so.
                if (s.shownWidth == 0)
                    continue;
                display_.makeRoom(2);
                wl_surface_attach(s.surface, nullptr, 0, 0);
                wl_surface_commit(s.surface);
                s.shownWidth = 0;
                continue;
            }
            const StripPiece& p = pieces[j];
            // The size shown, a buffer, its attachment, its damage and the commit.
            display_.makeRoom(5);
            if (s.viewport && s.shownWidth != p.width)
                wp_viewport_set_destination(s.viewport, l.logical(p.width), l.logical(l.stripRows));
            s.shownWidth = p.width;
            wl_buffer* b = shownFrame_->buffer(int(i), int(j), rest);
            wl_surface_attach(s.surface, b, 0, 0);
            shownFrame_->busy[b] = true;
            if (bufferDamage)
                wl_surface_damage_buffer(s.surface, 0, 0, p.width, l.stripRows);
            else
                wl_surface_damage(s.surface, 0, 0, l.logical(p.width), l.logical(l.stripRows));
            wl_surface_commit(s.surface);
        }
    }
}

quint32 LayerOverlay::moveTo(const QPoint& pos) {
    pos_ = pos;
    placeStrips(false);
    // While shown, the move is done when the compositor draws the frame that shows it; hidden,
    // nothing is drawn, and the compositor's answer to a sync is enough.
    display_.makeRoom(2);
    wl_callback* callback = shown_ ? wl_surface_frame(base_) : wl_display_sync(display_.display());
    wl_callback_add_listener(callback, &callbackListener, this);
    callbacks_[callback] = ++lastToken_;
    wl_surface_commit(base_);
    display_.flush();
    lastSent_.start();
    // The regions follow once the moves pause: sent with every step they would cost the
    // compositor more than the step itself.
    if (layout_.rest(pos_) != regionRest_)
        regionTimer_.start();
    return lastToken_;
}

void LayerOverlay::settleRegions() {
    const QPoint rest = layout_.rest(pos_);
    if (rest == regionRest_ || !shownFrame_ || lastMask_.size() != layout_.scene)
        return;
    regionRest_ = rest;
    for (size_t i = 0; i < strips_.size(); ++i) {
        sendRegion(strips_[i], lastMask_);
        for (size_t j = 0; j < shownFrame_->stripPieces(i).size(); ++j) {
            display_.makeRoom(1);
            wl_surface_commit(strips_[i].surfaces[j].surface);
        }
    }
    display_.makeRoom(1);
    wl_surface_commit(base_);
    display_.flush();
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
