// SPDX-License-Identifier: GPL-3.0-or-later
// Every X11 call of the program lives here. Qt headers come first: Xlib-style headers define
// names (Status, Bool, None) that break Qt's.
#include "kit/Platform.h"

#include <QAbstractNativeEventFilter>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <xcb/shape.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace qm::kit::platform {

namespace {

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

xcb_window_t rootOf(xcb_connection_t* c) {
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

bool isOverrideRedirect(xcb_connection_t* c, xcb_window_t w) {
    auto* r = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
    const bool o = r && r->override_redirect;
    free(r);
    return o;
}

} // namespace

bool isX11() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

bool keysByAlpha() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

quint32 sendShapeMask(QWindow* window, const QImage& mask) {
    xcb_connection_t* c = connection();
    if (!c || !window || mask.isNull())
        return 0;
    const auto win = xcb_window_t(window->winId());
    const xcb_setup_t* setup = xcb_get_setup(c);
    const int w = mask.width(), h = mask.height();

    // The server's bitmap layout decides the bit order within a byte; Qt rows are already padded
    // to 32 bits, which is what every server asks for.
    QImage bits = mask;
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
    xcb_shape_mask(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, win, 0, 0, pixmap);
    xcb_free_gc(c, gc);
    xcb_free_pixmap(c, pixmap);
    // A cheap request with a reply marks the point up to which the server has worked.
    const quint32 token = xcb_get_input_focus(c).sequence;
    xcb_flush(c);
    return token == 0 ? 1 : token;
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

void raiseNative(QWindow* window) {
    xcb_connection_t* c = connection();
    if (!c || !window)
        return;
    const uint32_t mode = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(c, xcb_window_t(window->winId()), XCB_CONFIG_WINDOW_STACK_MODE, &mode);
    xcb_flush(c);
}

namespace {

// Keeps the stacking wishes of the program's top-level windows.
//
// A window that a window manager manages is handed to it: _NET_WM_STATE_ABOVE puts it into the
// manager's "above" layer. A window that bypasses the window manager (the overlay), or any window
// when no manager runs, is stacked by the program itself: the keeper watches the root window's
// children restack, map and unmap, and after each burst of such events it
//  - raises a window that should stay on top again as soon as another program's ordinary window
//    lies above it, and
//  - lets a window that should stack normally drop below another program's window that the user
//    (or the window manager on the user's behalf) has just raised or mapped. Without this an
//    override-redirect window would stay above every managed window for ever: the manager stacks
//    only its own frames, all below the windows it does not manage.
// Other programs' override-redirect windows (menus, tooltips, other overlays) are short-lived or
// keep themselves on top; they are left above, as the newest topmost window is on any system, so
// two programs that both stay on top never raise against each other.
// The program's own windows never trigger either rule, so the keeper never fights with itself;
// pure moves and resizes (the overlay moves up to a thousand times a second) cost one round trip.
class StackingKeeper final : public QObject, public QAbstractNativeEventFilter {
public:
    static StackingKeeper& instance() {
        static QPointer<StackingKeeper> keeper;
        if (!keeper)
            keeper = new StackingKeeper(qApp);
        return *keeper;
    }

    void set(xcb_connection_t* c, QWindow* window, bool above) {
        const auto win = xcb_window_t(window->winId());
        const bool managed = !isOverrideRedirect(c, win) && windowManagerRuns(c);
        auto it = std::find_if(entries_.begin(), entries_.end(),
                               [window](const Entry& e) { return e.window == window; });
        if (it == entries_.end()) {
            it = entries_.insert(entries_.end(), Entry{window, win, above, managed, false});
            // Hiding and showing again within one handler leaves no hidden moment for check()
            // to see; the window says so itself.
            connect(window, &QWindow::visibleChanged, this, [this, window](bool visible) {
                for (Entry& e : entries_)
                    if (e.window == window && !visible)
                        e.askedWhileMapped = false;
            });
        }
        it->id = win;
        it->above = above;
        it->managed = managed;
        watchRoot(c);
        if (managed) {
            askWindowManager(c, win, above);
            // A hidden window is asked again once it is mapped (see check()).
            it->askedWhileMapped = above && window->isVisible();
        } else if (above) {
            // Checking the option brings the window to the front, as any change to
            // "always on top" does.
            const uint32_t mode = XCB_STACK_MODE_ABOVE;
            xcb_configure_window(c, win, XCB_CONFIG_WINDOW_STACK_MODE, &mode);
            movedByUs_.push_back(win);
        }
        xcb_flush(c);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t" || entries_.empty())
            return false;
        const auto* ev = static_cast<const xcb_generic_event_t*>(message);
        switch (ev->response_type & 0x7F) {
        case XCB_CONFIGURE_NOTIFY:
        case XCB_MAP_NOTIFY:
        case XCB_UNMAP_NOTIFY:
        case XCB_CIRCULATE_NOTIFY:
        case XCB_REPARENT_NOTIFY:
        case XCB_DESTROY_NOTIFY:
            break;
        default:
            return false;
        }
        // Each of these kinds names the window that was told, then the window concerned, at the
        // same place.
        const auto* about = reinterpret_cast<const xcb_destroy_notify_event_t*>(ev);
        if (about->event != root_ || about->window == root_)
            return false;
        // Which child of the root a configure notice is about does not tell whether anything
        // was restacked: Qt keeps only the last of several configure notices in a row, so the
        // one that arrives may not be the one that restacked. check() finds out cheaply. The
        // other kinds always change what is shown.
        const bool mapped = (ev->response_type & 0x7F) != XCB_CONFIGURE_NOTIFY;
        mapChanged_ |= mapped;
        // A burst of notices (a window manager restacks many frames at once) is one check.
        // Configure notices come with every step of a moving overlay, up to a thousand a
        // second: for them one look every few milliseconds is plenty, and nobody sees a
        // restack answered that much later.
        if (mapped && pending_.remainingTime() > 0) {
            pending_.start(0);
        } else if (!pending_.isActive()) {
            const qint64 since = lastCheck_.isValid() ? lastCheck_.elapsed() : kCheckGapMs;
            pending_.start(mapped ? 0 : int(std::max<qint64>(0, kCheckGapMs - since)));
        }
        // Events about the root's children reach the program only because the keeper asked for
        // them. Qt takes a configure notify told to the root as a sign that
        // the screens may have changed and asks the server for all of them again, five round
        // trips, which on every one-pixel move of the overlay would hold the motion back to a
        // fraction of its speed. Qt asked for none of them, so none is passed on.
        return true;
    }

private:
    struct Entry {
        QPointer<QWindow> window;
        xcb_window_t id;
        bool above;
        bool managed;
        bool askedWhileMapped; // managed and above: the manager was asked since the last map
    };

    // A window of the root's stacking order that can hide another one.
    struct Child {
        xcb_window_t id;
        bool covering;         // mapped (viewable) and drawn (InputOutput)
        bool overrideRedirect; // stacked by its own program, not by a window manager
    };

    explicit StackingKeeper(QObject* parent) : QObject(parent) {
        pending_.setSingleShot(true);
        connect(&pending_, &QTimer::timeout, this, &StackingKeeper::check);
        qApp->installNativeEventFilter(this);
        actions_.start();
    }

    // Atoms are interned once: each lookup is a round trip to the server.
    xcb_atom_t cachedAtom(xcb_connection_t* c, const char* name) {
        auto it = atoms_.find(name);
        if (it == atoms_.end())
            it = atoms_.emplace(name, atom(c, name)).first;
        return it->second;
    }

    bool windowManagerRuns(xcb_connection_t* c) {
        // EWMH: the root names a check window that names itself.
        const xcb_atom_t check = cachedAtom(c, "_NET_SUPPORTING_WM_CHECK");
        const auto windowProperty = [c, check](xcb_window_t w) {
            auto* r = xcb_get_property_reply(
                c, xcb_get_property(c, 0, w, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
            xcb_window_t v = XCB_WINDOW_NONE;
            if (r && r->format == 32 && xcb_get_property_value_length(r) >= 4)
                v = *static_cast<const xcb_window_t*>(xcb_get_property_value(r));
            free(r);
            return v;
        };
        const xcb_window_t wm = windowProperty(rootOf(c));
        return wm != XCB_WINDOW_NONE && windowProperty(wm) == wm;
    }

    void askWindowManager(xcb_connection_t* c, xcb_window_t win, bool above) {
        xcb_client_message_event_t ev{};
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 32;
        ev.window = win;
        ev.type = cachedAtom(c, "_NET_WM_STATE");
        ev.data.data32[0] = above ? 1 : 0; // _NET_WM_STATE_ADD / _REMOVE
        ev.data.data32[1] = cachedAtom(c, "_NET_WM_STATE_ABOVE");
        ev.data.data32[2] = 0;
        ev.data.data32[3] = 1; // from an application
        xcb_send_event(c, 0, rootOf(c),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&ev));
    }

    bool hasAboveState(xcb_connection_t* c, xcb_window_t win) {
        const xcb_atom_t above = cachedAtom(c, "_NET_WM_STATE_ABOVE");
        auto* r = xcb_get_property_reply(
            c, xcb_get_property(c, 0, win, cachedAtom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 64),
            nullptr);
        bool found = false;
        if (r && r->format == 32) {
            const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(r));
            const int n = xcb_get_property_value_length(r) / 4;
            found = std::find(atoms, atoms + n, above) != atoms + n;
        }
        free(r);
        return found;
    }

    static bool isViewable(xcb_connection_t* c, xcb_window_t win) {
        auto* a = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, win), nullptr);
        const bool viewable = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
        free(a);
        return viewable;
    }

    void watchRoot(xcb_connection_t* c) {
        const xcb_window_t root = rootOf(c);
        if (root_ == root)
            return;
        root_ = root;
        // Add to whatever Qt itself selected on the root: the mask is per client, and replacing
        // it would take Qt's own events away.
        auto* a = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, root), nullptr);
        const uint32_t mask = (a ? a->your_event_mask : 0) | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        free(a);
        xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
        lastTree_ = treeOrder(c);
        lastOrder_ = stackingOrder(c, lastTree_);
    }

    // The root's children, bottom first.
    std::vector<xcb_window_t> treeOrder(xcb_connection_t* c) const {
        std::vector<xcb_window_t> out;
        auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root_), nullptr);
        if (!tree)
            return out;
        const xcb_window_t* kids = xcb_query_tree_children(tree);
        out.assign(kids, kids + xcb_query_tree_children_length(tree));
        free(tree);
        return out;
    }

    // The root's children with what decides whether they hide others, bottom first.
    static std::vector<Child> stackingOrder(xcb_connection_t* c,
                                            const std::vector<xcb_window_t>& tree) {
        std::vector<Child> out;
        std::vector<xcb_get_window_attributes_cookie_t> cookies;
        cookies.reserve(tree.size());
        for (xcb_window_t w : tree)
            cookies.push_back(xcb_get_window_attributes(c, w));
        for (std::size_t i = 0; i < tree.size(); ++i) {
            xcb_generic_error_t* error = nullptr; // a window may be gone by now
            auto* a = xcb_get_window_attributes_reply(c, cookies[i], &error);
            const bool covering = a && a->map_state == XCB_MAP_STATE_VIEWABLE &&
                                  a->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT;
            out.push_back({tree[i], covering, a && a->override_redirect});
            free(a);
            free(error);
        }
        return out;
    }

    // The root's children that hold one of this program's shown windows inside a frame that a
    // window manager put around them. (Windows directly under the root carry the connection's
    // resource id base, which foreignOrder() recognises without asking the server.)
    std::vector<xcb_window_t> ownFrames(xcb_connection_t* c) const {
        std::vector<xcb_window_t> out;
        for (QWindow* w : QGuiApplication::allWindows()) {
            if (!w->handle() || !w->isTopLevel() || !w->isVisible())
                continue;
            xcb_window_t id = xcb_window_t(w->winId());
            // Climb to the root's child; a managed window sits a level or two inside its frame.
            for (int depth = 0; depth < 8; ++depth) {
                auto* t = xcb_query_tree_reply(c, xcb_query_tree(c, id), nullptr);
                const xcb_window_t parent = t ? t->parent : xcb_window_t(XCB_WINDOW_NONE);
                free(t);
                if (parent == XCB_WINDOW_NONE || parent == root_)
                    break;
                id = parent;
            }
            out.push_back(id);
        }
        return out;
    }

    // Other programs' covering windows, bottom first.
    std::vector<Child> foreignOrder(xcb_connection_t* c, const std::vector<Child>& order) const {
        const std::vector<xcb_window_t> own = ownFrames(c);
        const xcb_setup_t* setup = xcb_get_setup(c);
        std::vector<Child> out;
        for (const Child& k : order) {
            // Every window of this connection (also those the toolkit made without a QWindow:
            // selection owner, client leader) carries its resource id base.
            const bool ours = std::find(own.begin(), own.end(), k.id) != own.end() ||
                              (k.id & ~setup->resource_id_mask) == setup->resource_id_base;
            if (k.covering && !ours)
                out.push_back(k);
        }
        return out;
    }

    // Windows of other programs that were raised or mapped since the last check: shown now but
    // not then, or now above a shown window that was above them then. A window is compared with
    // every shown window, the program's own too (a window manager raises a frame above the
    // panel's frame yet below the overlay), except those the keeper itself restacked: a window
    // the keeper lowered does not make the ones it went beneath count as raised.
    std::vector<xcb_window_t> risen(const std::vector<Child>& order,
                                    const std::vector<Child>& foreign) const {
        std::vector<xcb_window_t> shownBefore;
        for (const Child& k : lastOrder_)
            if (k.covering)
                shownBefore.push_back(k.id);
        const auto before = [&shownBefore](xcb_window_t w) {
            const auto it = std::find(shownBefore.begin(), shownBefore.end(), w);
            return it == shownBefore.end() ? -1 : int(it - shownBefore.begin());
        };
        std::vector<xcb_window_t> out;
        for (const Child& f : foreign) {
            const int was = before(f.id);
            bool rose = was < 0;
            for (const Child& w : order) {
                if (rose || w.id == f.id)
                    break; // only the windows below f now
                rose = w.covering && before(w.id) > was &&
                       std::find(movedByUs_.begin(), movedByUs_.end(), w.id) == movedByUs_.end();
            }
            if (rose)
                out.push_back(f.id);
        }
        return out;
    }

    void check() {
        xcb_connection_t* c = connection();
        if (!c)
            return;
        lastCheck_.start();
        entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                      [](const Entry& e) { return e.window.isNull(); }),
                       entries_.end());
        // Moves and resizes leave the order of the root's children as it was: one round trip
        // tells, which matters while the overlay moves up to a thousand times a second.
        std::vector<xcb_window_t> tree = treeOrder(c);
        if (!mapChanged_ && tree == lastTree_)
            return;
        mapChanged_ = false;
        lastTree_ = std::move(tree);
        const std::vector<Child> order = stackingOrder(c, lastTree_);
        const std::vector<Child> foreign = foreignOrder(c, order);
        const std::vector<xcb_window_t> rose = risen(order, foreign);
        lastOrder_ = order;
        movedByUs_.clear();

        const auto position = [&order](xcb_window_t w) {
            for (std::size_t i = 0; i < order.size(); ++i)
                if (order[i].id == w)
                    return int(i);
            return -1;
        };
        // Lowest first, so that raising several windows keeps their order among themselves.
        std::vector<Entry*> kept;
        for (Entry& e : entries_) {
            // The native window may have been re-created since the wish was recorded.
            if (e.window->handle())
                e.id = xcb_window_t(e.window->winId());
            kept.push_back(&e);
        }
        std::sort(kept.begin(), kept.end(), [&position](const Entry* a, const Entry* b) {
            return position(a->id) < position(b->id);
        });

        for (Entry* e : kept) {
            if (e->managed) {
                // The manager drops the state when the window is hidden; a window shown again
                // is put back into the "above" layer, once per showing, so a manager that
                // refuses the state is not asked over and over.
                if (!e->window->isVisible()) {
                    e->askedWhileMapped = false;
                } else if (e->above && !e->askedWhileMapped && isViewable(c, e->id)) {
                    // Only once the manager has mapped it: before, it would not listen.
                    e->askedWhileMapped = true;
                    if (!hasAboveState(c, e->id))
                        askWindowManager(c, e->id, true);
                }
                continue;
            }
            const int at = position(e->id);
            if (at < 0 || !order[std::size_t(at)].covering || throttled())
                continue;
            if (e->above) {
                const bool covered =
                    std::any_of(foreign.begin(), foreign.end(), [&](const Child& f) {
                        return !f.overrideRedirect && position(f.id) > at;
                    });
                if (covered) {
                    const uint32_t mode = XCB_STACK_MODE_ABOVE;
                    xcb_configure_window(c, e->id, XCB_CONFIG_WINDOW_STACK_MODE, &mode);
                    movedByUs_.push_back(e->id);
                    ++actionCount_;
                }
            } else {
                // Stacked like any other window: whatever was raised after it covers it.
                for (xcb_window_t r : rose) {
                    if (position(r) < at) {
                        const uint32_t values[] = {r, XCB_STACK_MODE_BELOW};
                        const auto cookie = xcb_configure_window_checked(
                            c, e->id, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE,
                            values);
                        // The sibling may be gone already; that error is nobody's concern.
                        xcb_discard_reply(c, cookie.sequence);
                        movedByUs_.push_back(e->id);
                        ++actionCount_;
                        break;
                    }
                }
            }
        }
        xcb_flush(c);
    }

    // A program the keeper does not recognise (say an unmanaged window that raises itself
    // whenever it is covered) would restack against this one for ever: after a few dozen
    // restacks within a second the keeper gives way for a while.
    bool throttled() {
        constexpr int kMaxPerSecond = 40;
        constexpr qint64 kGiveWayMs = 10000;
        if (actionCount_ >= kMaxPerSecond) {
            if (actions_.elapsed() < kGiveWayMs)
                return true;
            actions_.restart();
            actionCount_ = 0;
        } else if (actions_.elapsed() > 1000) {
            actions_.restart();
            actionCount_ = 0;
        }
        return false;
    }

    std::vector<Entry> entries_;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    // The root's children as the last check found them, and those the keeper restacked since.
    std::vector<Child> lastOrder_;
    std::vector<xcb_window_t> movedByUs_;
    // The root's children at the last check, bottom first, and whether any was mapped,
    // unmapped, reparented or destroyed since.
    std::vector<xcb_window_t> lastTree_;
    bool mapChanged_ = false;
    std::unordered_map<std::string, xcb_atom_t> atoms_;
    QTimer pending_;
    QElapsedTimer lastCheck_;
    static constexpr qint64 kCheckGapMs = 20;
    QElapsedTimer actions_;
    int actionCount_ = 0;
};

} // namespace

bool setStayOnTop(QWindow* window, bool on) {
    xcb_connection_t* c = connection();
    if (!c || !window)
        return false;
    StackingKeeper::instance().set(c, window, on);
    return true;
}

} // namespace qm::kit::platform

namespace qm::kit::platform {

QSize screenDeviceSize(const QScreen* screen) {
    xcb_connection_t* c = connection();
    // With one screen the root window is that screen; with several, only Qt knows which part of
    // the root each one covers (its own geometry is rounded to logical pixels).
    if (!c || !screen || QGuiApplication::screens().size() != 1)
        return {};
    const xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    return {int(s->width_in_pixels), int(s->height_in_pixels)};
}

bool moveNative(QWindow* window, const QPoint& pos) {
    xcb_connection_t* c = connection();
    if (!c || !window || !window->handle())
        return false;
    const uint32_t values[] = {uint32_t(int32_t(pos.x())), uint32_t(int32_t(pos.y()))};
    xcb_configure_window(c, xcb_window_t(window->winId()),
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    xcb_flush(c);
    return true;
}

} // namespace qm::kit::platform
