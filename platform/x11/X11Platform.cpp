// SPDX-License-Identifier: GPL-3.0-or-later
// The X11 calls of the program, but for the stacking keeper (StackingKeeper.cpp). Qt headers
// come first: Xlib-style headers define names (Status, Bool, None) that break Qt's.
#include "platform/Platform.h"
#include "platform/ShapeCover.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QWindow>

#include "platform/x11/X11Connection.h"

#include <xcb/shape.h>
#include <xcb/sync.h>
#include <xcb/xcbext.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace qm::platform {

namespace x11 {

xcb_connection_t* connection() {
    if (!isX11())
        return nullptr;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    auto cookie = xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, cookie, nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(r);
    return a;
}

namespace {
// The default screen of the display the program was started on: the one DISPLAY names (":0.1"
// is screen 1), which is where Qt puts every window. Not the first screen of the set-up.
const xcb_screen_t* defaultScreen(xcb_connection_t* c) {
    static const int number = [] {
        char* host = nullptr;
        int display = 0, screen = 0;
        const bool parsed = xcb_parse_display(nullptr, &host, &display, &screen) != 0;
        free(host);
        return parsed ? screen : 0;
    }();
    auto it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < number && it.rem > 1; ++i)
        xcb_screen_next(&it);
    return it.data;
}
} // namespace

xcb_window_t rootOf(xcb_connection_t* c) {
    return defaultScreen(c)->root;
}

bool isOverrideRedirect(xcb_connection_t* c, xcb_window_t w) {
    auto* r = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
    const bool o = r && r->override_redirect;
    free(r);
    return o;
}

namespace {
// The atoms the window manager is asked by, interned once for the connection they are asked on.
struct ManagerAtoms {
    xcb_connection_t* connection = nullptr;
    xcb_atom_t check = XCB_ATOM_NONE, name = XCB_ATOM_NONE, utf8 = XCB_ATOM_NONE;
};

const ManagerAtoms& managerAtoms(xcb_connection_t* c) {
    static ManagerAtoms atoms;
    if (atoms.connection != c)
        atoms = {c, atom(c, "_NET_SUPPORTING_WM_CHECK"), atom(c, "_NET_WM_NAME"),
                 atom(c, "UTF8_STRING")};
    return atoms;
}

// The value of a property of type, empty when the window lacks it or is gone.
std::string property(xcb_connection_t* c, xcb_window_t w, xcb_atom_t name, xcb_atom_t type) {
    auto* r = xcb_get_property_reply(c, xcb_get_property(c, 0, w, name, type, 0, 64), nullptr);
    std::string v;
    if (r && r->type == type)
        v.assign(static_cast<const char*>(xcb_get_property_value(r)),
                 std::size_t(xcb_get_property_value_length(r)));
    free(r);
    return v;
}

// A window property's first window, or none.
xcb_window_t windowIn(const std::string& value) {
    xcb_window_t w = XCB_WINDOW_NONE;
    if (value.size() >= sizeof w)
        std::memcpy(&w, value.data(), sizeof w);
    return w;
}

// What compositorIsKWin() found; unknown until asked and after forgetCompositor().
enum class Known { Unknown, KWin, Other };
Known knownCompositor = Known::Unknown;
} // namespace

xcb_window_t windowManagerCheck(xcb_connection_t* c) {
    const xcb_atom_t check = managerAtoms(c).check;
    const xcb_window_t wm = windowIn(property(c, rootOf(c), check, XCB_ATOM_WINDOW));
    if (wm == XCB_WINDOW_NONE)
        return XCB_WINDOW_NONE;
    return windowIn(property(c, wm, check, XCB_ATOM_WINDOW)) == wm ? wm
                                                                   : xcb_window_t(XCB_WINDOW_NONE);
}

std::string windowManagerName(xcb_connection_t* c) {
    const xcb_window_t wm = windowManagerCheck(c);
    if (wm == XCB_WINDOW_NONE)
        return {};
    const ManagerAtoms& a = managerAtoms(c);
    return property(c, wm, a.name, a.utf8);
}

bool compositorIsKWin(xcb_connection_t* c) {
    if (knownCompositor == Known::Unknown) {
        const std::string name = windowManagerName(c);
        // A compositor may start before its window manager has named itself: with no name yet,
        // it is asked again next time.
        if (!name.empty())
            knownCompositor = name == "KWin" ? Known::KWin : Known::Other;
        return name == "KWin";
    }
    return knownCompositor == Known::KWin;
}

void forgetCompositor() {
    knownCompositor = Known::Unknown;
}

} // namespace x11

using x11::connection;

bool isX11() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

bool transparentPassesClicks() {
    // X11 routes clicks by the input shape alone; a transparent pixel takes clicks like any other.
    return false;
}

bool canMoveNative() {
    return isX11();
}

bool shapesWindows() {
    return isX11();
}

bool remapsToChangeMonitor(QWindow* window) {
    return isX11() && compositorRuns(window);
}

namespace {
// libxcb shuts the connection on a request of an extension the server lacks.
bool hasShape(xcb_connection_t* c) {
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(c, &xcb_shape_id);
    return shape && shape->present;
}
} // namespace

namespace {
// Sets the bounding shape to the given rectangles, in the window's pixels: banded (as
// shapeCover() makes them) or in any order, overlapping.
void setCover(xcb_connection_t* c, xcb_window_t win, const std::vector<QRect>& cover, bool banded) {
    std::vector<xcb_rectangle_t> rects;
    rects.reserve(cover.size());
    for (const QRect& r : cover)
        rects.push_back(
            {int16_t(r.x()), int16_t(r.y()), uint16_t(r.width()), uint16_t(r.height())});
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING,
                         banded ? XCB_CLIP_ORDERING_YX_BANDED : XCB_CLIP_ORDERING_UNSORTED, win, 0,
                         0, uint32_t(rects.size()), rects.data());
}

// A cheap request with a reply marks the point up to which the server has worked.
quint32 markDone(xcb_connection_t* c) {
    const quint32 token = xcb_get_input_focus(c).sequence;
    xcb_flush(c);
    return token == 0 ? 1 : token;
}
} // namespace

quint32 sendShapeMask(QWindow* window, const QImage& mask, KeyShape kind, const QRect& part,
                      const std::vector<QRect>& alsoCover, int grow, std::vector<QRect>* coverSent,
                      const QRect& partBefore) {
    xcb_connection_t* c = connection();
    if (!c || !window || mask.isNull() || !hasShape(c))
        return 0;
    const auto win = xcb_window_t(window->winId());
    const auto keyed = kind == KeyShape::Bounding ? XCB_SHAPE_SK_BOUNDING : XCB_SHAPE_SK_INPUT;
    const xcb_setup_t* setup = xcb_get_setup(c);

    // Only the window's part travels: what lies beyond the window would be cut off by the
    // server anyway.
    const QRect held = part.isEmpty() ? mask.rect() : part & mask.rect();
    if (held.isEmpty())
        return 0;
    // The server's bitmap layout decides the bit order within a byte; Qt rows are already padded
    // to 32 bits, which is what every server asks for.
    QImage bits = held == mask.rect() ? mask : mask.copy(held);
    const int w = bits.width(), h = bits.height();
    if (setup->bitmap_format_bit_order == XCB_IMAGE_ORDER_MSB_FIRST)
        bits = bits.convertToFormat(QImage::Format_Mono);
    else if (bits.format() != QImage::Format_MonoLSB)
        bits = bits.convertToFormat(QImage::Format_MonoLSB);
    const int stride = int(bits.bytesPerLine());

    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    xcb_create_pixmap(c, 1, pixmap, win, uint16_t(std::max(w, 1)), uint16_t(std::max(h, 1)));
    const xcb_gcontext_t gc = xcb_generate_id(c);
    const uint32_t values[] = {1, 0};
    xcb_create_gc(c, gc, pixmap, XCB_GC_FOREGROUND | XCB_GC_BACKGROUND, values);

    // Strips small enough for any maximum request length.
    const uint32_t maxBytes =
        std::min<uint32_t>(xcb_get_maximum_request_length(c) * 4u - 64u, 256u * 1024u);
    const int rowsPerStrip = std::max(1, int(maxBytes / uint32_t(stride)));
    for (int y = 0; y < h; y += rowsPerStrip) {
        const int rows = std::min(rowsPerStrip, h - y);
        xcb_put_image(c, XCB_IMAGE_FORMAT_XY_BITMAP, pixmap, gc, uint16_t(w), uint16_t(rows), 0,
                      int16_t(y), 0, 1, uint32_t(rows * stride), bits.constScanLine(y));
    }
    xcb_shape_mask(c, XCB_SHAPE_SO_SET, keyed, win, 0, 0, pixmap);
    if (kind == KeyShape::Input) {
        // The input shape carries the key; the bounding shape, set after it, only tells the
        // compositor where the window draws anything. It covers every shown pixel, so it hides
        // nothing and takes no click from the input shape. Its spans leave out the empty
        // columns between the lines: a compositor blends only these over the program beneath
        // on each of its frames, and on a move repaints only them where it goes by the shape.
        const int spans = x11::compositorIsKWin(c) ? kCoverSpansOnKWin : kCoverSpans;
        const std::vector<QRect> own = shapeCover(bits, kCoverBandRows, kCoverGapColumns, spans);
        if (coverSent) {
            coverSent->clear();
            for (const QRect& r : own)
                coverSent->push_back(r.translated(held.topLeft()));
        }
        if (grow <= 0 && alsoCover.empty())
            setCover(c, win, own, true);
        else
            setCover(c, win, changingCover(own, grow, alsoCover, held, partBefore), false);
    }
    xcb_free_gc(c, gc);
    xcb_free_pixmap(c, pixmap);
    return markDone(c);
}

quint32 sendCover(QWindow* window, const std::vector<QRect>& cover, const QRect& part) {
    xcb_connection_t* c = connection();
    if (!c || !window || !hasShape(c))
        return 0;
    std::vector<QRect> own;
    own.reserve(cover.size());
    for (const QRect& r : cover)
        own.push_back(r.translated(-part.topLeft()));
    setCover(c, xcb_window_t(window->winId()), own, true);
    return markDone(c);
}

void resetShape(QWindow* window, KeyShape kind) {
    xcb_connection_t* c = connection();
    if (!c || !window || !hasShape(c))
        return;
    xcb_shape_mask(c, XCB_SHAPE_SO_SET,
                   kind == KeyShape::Bounding ? XCB_SHAPE_SK_BOUNDING : XCB_SHAPE_SK_INPUT,
                   xcb_window_t(window->winId()), 0, 0, XCB_PIXMAP_NONE);
    xcb_flush(c);
}

bool shapeApplied(quint32 token) {
    xcb_connection_t* c = connection();
    if (!c)
        return true;
    void* reply = nullptr;
    xcb_generic_error_t* error = nullptr;
    const int done = xcb_poll_for_reply(c, token, &reply, &error);
    free(reply);
    free(error);
    return done != 0;
}

void waitShapeApplied(quint32 token) {
    xcb_connection_t* c = connection();
    if (!c)
        return;
    xcb_get_input_focus_cookie_t cookie{token};
    free(xcb_get_input_focus_reply(c, cookie, nullptr));
}

namespace {
// Frame synchronisation with the compositing window manager (the extended counter of EWMH's
// _NET_WM_SYNC_REQUEST_COUNTER, which mutter follows for override-redirect windows too): while
// the counter is odd the compositor keeps showing the window's last complete frame, and it takes
// the new place, size, shape and picture together once the counter is even. Without it mutter
// showed a window that changed size and place now and then with its new picture at the new
// place but cut to the old size, although every change was made under one server grab: it
// takes the window's place as soon as it hears of it and its picture at its next repaint.
// A compositor that does not follow the hints ignores the counter.
class FrameSync final : public QAbstractNativeEventFilter {
public:
    // The counter of the window, set up on the first call (nullptr where the server lacks SYNC).
    // The window's first change is not covered: the compositor reads the counter once it hears
    // of the property, after that change.
    struct Counter {
        xcb_window_t window = XCB_WINDOW_NONE;
        xcb_sync_counter_t counter = XCB_NONE;
        uint64_t value = 0; // even: the last frame is complete
    };
    Counter* counterOf(xcb_connection_t* c, xcb_window_t window) {
        if (connection_ != c) {
            // Another display connection: counters of the old one mean nothing on it.
            connection_ = c;
            counters_.clear();
            const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_sync_id);
            hasSync_ = ext && ext->present;
            if (hasSync_) {
                free(xcb_sync_initialize_reply(c, xcb_sync_initialize(c, 3, 1), nullptr));
                counterAtom_ = x11::atom(c, "_NET_WM_SYNC_REQUEST_COUNTER");
                frameDrawn_ = x11::atom(c, "_NET_WM_FRAME_DRAWN");
                frameTimings_ = x11::atom(c, "_NET_WM_FRAME_TIMINGS");
            }
            if (!filtering_) {
                qApp->installNativeEventFilter(this);
                filtering_ = true;
            }
        }
        if (!hasSync_)
            return nullptr;
        for (Counter& known : counters_)
            if (known.window == window)
                return &known;
        // Qt may have given the window a basic counter of its own, for the window manager's
        // resizes; it stays first, the extended counter second.
        xcb_sync_counter_t basic = XCB_NONE;
        auto* r = xcb_get_property_reply(
            c, xcb_get_property(c, 0, window, counterAtom_, XCB_ATOM_CARDINAL, 0, 2), nullptr);
        if (r && r->format == 32 && xcb_get_property_value_length(r) >= 4)
            basic = *static_cast<const uint32_t*>(xcb_get_property_value(r));
        free(r);
        const xcb_sync_int64_t zero{0, 0};
        if (basic == XCB_NONE) {
            basic = xcb_generate_id(c);
            xcb_sync_create_counter(c, basic, zero);
        }
        Counter made{window, xcb_generate_id(c), 0};
        xcb_sync_create_counter(c, made.counter, zero);
        const uint32_t both[2] = {basic, made.counter};
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, counterAtom_, XCB_ATOM_CARDINAL, 32,
                            2, both);
        counters_.push_back(made);
        return &counters_.back();
    }
    // Sets the counter one on: odd begins a frame, even completes it.
    static void step(xcb_connection_t* c, Counter& counter) {
        ++counter.value;
        const xcb_sync_int64_t v{int32_t(counter.value >> 32), uint32_t(counter.value)};
        xcb_sync_set_counter(c, counter.counter, v);
    }

protected:
    // The compositor's reports of frames drawn and their timings, which Qt does not know and
    // would warn of: nothing here waits for them.
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t" || !hasSync_)
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
            return false;
        const auto* m = static_cast<const xcb_client_message_event_t*>(message);
        if (m->type != frameDrawn_ && m->type != frameTimings_)
            return false;
        for (const Counter& known : counters_)
            if (known.window == m->window)
                return true;
        return false;
    }

private:
    xcb_connection_t* connection_ = nullptr;
    bool hasSync_ = false, filtering_ = false;
    xcb_atom_t counterAtom_ = XCB_ATOM_NONE, frameDrawn_ = XCB_ATOM_NONE,
               frameTimings_ = XCB_ATOM_NONE;
    std::vector<Counter> counters_;
};

FrameSync& frameSync() {
    static FrameSync sync;
    return sync;
}
} // namespace

void holdWindowSystem(QWindow* window) {
    xcb_connection_t* c = connection();
    if (!c)
        return;
    xcb_grab_server(c);
    if (window && window->handle())
        if (FrameSync::Counter* counter = frameSync().counterOf(c, xcb_window_t(window->winId())))
            if (counter->value % 2 == 0)
                FrameSync::step(c, *counter);
}

void releaseWindowSystem(QWindow* window) {
    xcb_connection_t* c = connection();
    if (!c)
        return;
    if (window && window->handle())
        if (FrameSync::Counter* counter = frameSync().counterOf(c, xcb_window_t(window->winId())))
            if (counter->value % 2 == 1)
                FrameSync::step(c, *counter);
    xcb_ungrab_server(c);
    xcb_flush(c);
}

void raiseNative(QWindow* window) {
    xcb_connection_t* c = connection();
    if (!c || !window)
        return;
    const uint32_t mode = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(c, xcb_window_t(window->winId()), XCB_CONFIG_WINDOW_STACK_MODE, &mode);
    xcb_flush(c);
}

bool raiseAsPager(QWindow* window) {
    xcb_connection_t* c = connection();
    if (!c || !window || !window->handle())
        return false;
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = xcb_window_t(window->winId());
    ev.type = x11::atom(c, "_NET_RESTACK_WINDOW");
    ev.data.data32[0] = 2;               // source indication: a pager, acting for the user
    ev.data.data32[1] = XCB_WINDOW_NONE; // no sibling: above every window
    ev.data.data32[2] = XCB_STACK_MODE_ABOVE;
    xcb_send_event(c, 0, x11::rootOf(c),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&ev));
    xcb_flush(c);
    return true;
}

QSize screenDeviceSize(const QScreen* screen) {
    xcb_connection_t* c = connection();
    // With one monitor the root window is that screen; with several, only Qt knows which part of
    // the root each one covers (its own geometry is rounded to logical pixels). Other X screens
    // of the display have roots of their own and do not count.
    if (!c || !screen || screen->virtualSiblings().size() != 1)
        return {};
    // The root's size as it is now: the set-up's figures are those of the connection's start and
    // do not follow a resize of the screen.
    auto* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, x11::rootOf(c)), nullptr);
    const QSize size = g ? QSize(int(g->width), int(g->height)) : QSize();
    free(g);
    // A single RandR monitor need not cover the whole root (the others removed with xrandr
    // --delmonitor): the root is that monitor only where Qt's rounded size says the same.
    const qreal r = screen->devicePixelRatio();
    const int slack = int(std::ceil(r));
    if (std::abs(qRound(screen->geometry().width() * r) - size.width()) > slack ||
        std::abs(qRound(screen->geometry().height() * r) - size.height()) > slack)
        return {};
    return size;
}

quint32 moveNative(QWindow* window, const QPoint& pos) {
    xcb_connection_t* c = connection();
    if (!c || !window || !window->handle())
        return 0;
    const uint32_t values[] = {uint32_t(int32_t(pos.x())), uint32_t(int32_t(pos.y()))};
    xcb_configure_window(c, xcb_window_t(window->winId()),
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    return markDone(c);
}

} // namespace qm::platform
