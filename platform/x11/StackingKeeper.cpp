// SPDX-License-Identifier: GPL-3.0-or-later
// Stay on top on X11: the stacking keeper. It gathers the root window's stacking order from the
// server, lets the stacking policy decide (StackingPolicy.h) and carries the decisions out. Qt
// headers come first: Xlib-style headers define names (Status, Bool, None) that break Qt's.
#include "platform/Platform.h"
#include "platform/StackingPolicy.h"

#include <QAbstractNativeEventFilter>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QWindow>

#include "platform/x11/X11Connection.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

namespace qm::platform {

namespace {

using namespace x11;

// Keeps the stacking wishes of the program's top-level windows.
//
// A window that a window manager manages is handed to it: _NET_WM_STATE_ABOVE puts it into the
// manager's "above" layer. A window that bypasses the window manager (the overlay), or any window
// when no manager runs, is stacked by the program itself: the keeper watches the root window's
// children restack, map and unmap, and after each burst of such events it lets the policy
// decide whether to raise a window that stays on top or to let a window that stacks normally
// drop below another program's window that was just raised or mapped. Without the latter an
// override-redirect window would stay above every managed window for ever: the manager stacks
// only its own frames, all below the windows it does not manage.
// The program's own windows never trigger either rule, so the keeper never fights with itself;
// pure moves and resizes (the overlay moves up to a thousand times a second) cost one round trip.
//
// The root's children are watched on a connection of the keeper's own. On the toolkit's
// connection only the last of several configure notices in a row arrives, and it names one
// window however many were restacked: a window manager that stacks the panel's new frame beneath
// the active window (KWin does so when it maps a window of another program without activating
// it) then looks like one that raised the active window. The server names each window that was
// restacked itself. Should the second connection fail, the toolkit's carries the notices and
// every child counts as possibly restacked, as if each had been named.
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
        const bool managed =
            !isOverrideRedirect(c, win) && windowManagerCheck(c) != XCB_WINDOW_NONE;
        auto it = std::find_if(entries_.begin(), entries_.end(),
                               [window](const Entry& e) { return e.window == window; });
        if (it == entries_.end()) {
            it = entries_.insert(entries_.end(), Entry{window, {}});
            // Hiding and showing again within one handler leaves no hidden moment for check()
            // to see; the window says so itself.
            connect(window, &QWindow::visibleChanged, this, [this, window](bool visible) {
                for (Entry& e : entries_)
                    if (e.window == window && !visible)
                        e.wish.askedWhileMapped = false;
            });
        }
        it->wish.id = win;
        it->wish.above = above;
        it->wish.managed = managed;
        watchRoot(c);
        if (managed) {
            askWindowManager(c, win, above);
            // A hidden window is asked again once it is mapped (see check()).
            it->wish.askedWhileMapped = above && window->isVisible();
        } else if (above) {
            // Checking the option brings the window to the front, as any change to
            // "always on top" does.
            raise(c, win);
        }
        xcb_flush(c);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        // Only when the root is watched on Qt's own connection (see watchRoot()).
        if (!watchOnOwnConnection_ || type != "xcb_generic_event_t" || entries_.empty())
            return false;
        const auto* ev = static_cast<const xcb_generic_event_t*>(message);
        const RootChange change = rootChange(ev, root_);
        if (change == RootChange::None)
            return false;
        if (change != RootChange::Other)
            noteChange(change == RootChange::Mapping);
        // Events about the root's children reach Qt only because the keeper asked for
        // them. Qt takes a configure notify told to the root as a sign that the screens may have
        // changed and asks the server for all of them again, five round trips, which on every
        // one-pixel move of the overlay would hold the motion back to a fraction of its speed;
        // and it takes a message sent to the root for the window manager as one sent to the
        // window it names. Qt asked for none of them, so none is passed on. (Messages sent to
        // the root do come through here: they look like any other client message.)
        return true;
    }

private:
    struct Entry {
        QPointer<QWindow> window;
        stacking::Wish wish;
    };

    // What an event that arrives through the root's substructure selection says: a child was
    // restacked, moved or resized (configure, circulate), or mapped, unmapped, reparented or
    // destroyed (mapping).
    enum class RootChange { None, Configure, Mapping, Other };

    static RootChange rootChange(const xcb_generic_event_t* ev, xcb_window_t root) {
        const uint8_t kind = ev->response_type & 0x7F;
        switch (kind) {
        case XCB_CONFIGURE_NOTIFY:
        case XCB_CIRCULATE_NOTIFY:
        case XCB_MAP_NOTIFY:
        case XCB_UNMAP_NOTIFY:
        case XCB_REPARENT_NOTIFY:
        case XCB_DESTROY_NOTIFY:
        case XCB_CREATE_NOTIFY:
        case XCB_GRAVITY_NOTIFY:
            break;
        default:
            return RootChange::None;
        }
        // Each of these kinds names the window that was told, then the window concerned, at the
        // same place.
        const auto* about = reinterpret_cast<const xcb_destroy_notify_event_t*>(ev);
        if (about->event != root || about->window == root)
            return RootChange::None;
        if (kind == XCB_CREATE_NOTIFY || kind == XCB_GRAVITY_NOTIFY)
            return RootChange::Other; // nothing shown has changed yet
        return kind == XCB_CONFIGURE_NOTIFY || kind == XCB_CIRCULATE_NOTIFY ? RootChange::Configure
                                                                            : RootChange::Mapping;
    }

    // Schedules a check after a change to the root's children.
    void noteChange(bool mapping) {
        // On Qt's connection only the last of several configure notices in a row may be looked
        // at, and it may not be the one that restacked; on the watch connection each one is
        // kept (see readWatch()). Either way check() finds out cheaply whether the order
        // changed. The other kinds always change what is shown.
        mapChanged_ |= mapping;
        // A burst of notices (a window manager restacks many frames at once) is one check.
        // Configure notices come with every step of a moving overlay, up to a thousand a
        // second: for them one look every few milliseconds is plenty, and nobody sees a
        // restack answered that much later.
        if (mapping && pending_.remainingTime() > 0) {
            pending_.start(0);
        } else if (!pending_.isActive()) {
            const qint64 since = lastCheck_.isValid() ? lastCheck_.elapsed() : kCheckGapMs;
            pending_.start(mapping ? 0 : int(std::max<qint64>(0, kCheckGapMs - since)));
        }
    }

    // Reads what the watch connection received, keeping which windows were restacked.
    void readWatch() {
        if (!watch_)
            return;
        while (xcb_generic_event_t* ev = xcb_poll_for_event(watch_)) {
            const RootChange change = entries_.empty() ? RootChange::None : rootChange(ev, root_);
            if (change == RootChange::Configure) {
                const auto* about = reinterpret_cast<const xcb_destroy_notify_event_t*>(ev);
                notices_.push_back({about->window, ev->full_sequence});
            }
            if (change == RootChange::Configure || change == RootChange::Mapping)
                noteChange(change == RootChange::Mapping);
            free(ev);
        }
        if (xcb_connection_has_error(watch_)) {
            // The server dropped the connection: Qt's takes over.
            closeWatch();
            if (xcb_connection_t* c = connection()) {
                watchOnQtConnection(c);
                mapChanged_ = true;
                pending_.start(0);
            }
        }
    }

    // The windows named by restack notices the watch connection received before the server
    // answered the request numbered sequence on it (so their restacks show in that answer);
    // later ones wait for the next look.
    std::vector<xcb_window_t> takeRestacked(uint32_t sequence) {
        std::vector<xcb_window_t> out;
        std::vector<Notice> later;
        for (const Notice& n : notices_) {
            if (n.sequence < sequence)
                out.push_back(n.window);
            else
                later.push_back(n);
        }
        notices_ = std::move(later);
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
    }

    ~StackingKeeper() override { closeWatch(); }

    explicit StackingKeeper(QObject* parent) : QObject(parent) {
        pending_.setSingleShot(true);
        connect(&pending_, &QTimer::timeout, this, &StackingKeeper::check);
        qApp->installNativeEventFilter(this);
        clock_.start();
    }

    void raise(xcb_connection_t* c, xcb_window_t win) {
        const uint32_t mode = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(c, win, XCB_CONFIG_WINDOW_STACK_MODE, &mode);
        movedByUs_.push_back(win);
    }

    void lowerBelow(xcb_connection_t* c, xcb_window_t win, xcb_window_t sibling) {
        const uint32_t values[] = {sibling, XCB_STACK_MODE_BELOW};
        const auto cookie = xcb_configure_window_checked(
            c, win, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
        // The sibling may be gone already; that error is nobody's concern.
        xcb_discard_reply(c, cookie.sequence);
        movedByUs_.push_back(win);
    }

    // Atoms are interned once: each lookup is a round trip to the server.
    xcb_atom_t cachedAtom(xcb_connection_t* c, const char* name) {
        auto it = atoms_.find(name);
        if (it == atoms_.end())
            it = atoms_.emplace(name, atom(c, name)).first;
        return it->second;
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
        closeWatch();
        root_ = root;
        // The root's substructure is watched on a connection of the keeper's own. Selecting it
        // on Qt's connection would hand Qt every event about every window of
        // the desktop, and every message other clients send to the window manager through the
        // root: Qt takes such a message for one sent to the window it names and warns
        // about those it does not know (openbox sends _KDE_WM_CHANGE_STATE that way). The own
        // connection also names each window that was restacked (see Snapshot::restacked).
        if (!openWatch(root))
            watchOnQtConnection(c);
        const auto query = xcb_query_tree(watcher(c), root_);
        lastTree_ = treeOrder(watcher(c), query);
        lastOrder_ = stackingOrder(watcher(c), lastTree_);
        if (watch_) {
            readWatch();
            takeRestacked(query.sequence); // these show in the first look already
        }
    }

    // No second connection: Qt's own connection carries the events, and the event filter keeps
    // them from Qt. Added to whatever Qt itself selected on the root: the mask is per client,
    // and replacing it would take Qt's events away.
    void watchOnQtConnection(xcb_connection_t* c) {
        watchOnOwnConnection_ = true;
        auto* a = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, root_), nullptr);
        const uint32_t mask = (a ? a->your_event_mask : 0) | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        free(a);
        xcb_change_window_attributes(c, root_, XCB_CW_EVENT_MASK, &mask);
    }

    // The connection on which the root's children are watched and looked at.
    xcb_connection_t* watcher(xcb_connection_t* c) const { return watch_ ? watch_ : c; }

    // Opens the watch connection to the server Qt uses (as DISPLAY names it) and
    // selects the root's substructure there. False when that fails or names another server.
    bool openWatch(xcb_window_t root) {
        closeWatch();
        watch_ = xcb_connect(nullptr, nullptr);
        bool sameRoot = false;
        if (!xcb_connection_has_error(watch_)) {
            for (auto it = xcb_setup_roots_iterator(xcb_get_setup(watch_)); it.rem > 0;
                 xcb_screen_next(&it))
                sameRoot |= it.data->root == root;
        }
        if (!sameRoot) {
            closeWatch();
            return false;
        }
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(watch_, root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(watch_);
        watchNotifier_ =
            new QSocketNotifier(xcb_get_file_descriptor(watch_), QSocketNotifier::Read, this);
        connect(watchNotifier_, &QSocketNotifier::activated, this, &StackingKeeper::readWatch);
        return true;
    }

    void closeWatch() {
        // Later: this may run in the notifier's own signal.
        if (watchNotifier_) {
            watchNotifier_->setEnabled(false);
            watchNotifier_->deleteLater();
        }
        watchNotifier_ = nullptr;
        if (watch_)
            xcb_disconnect(watch_);
        watch_ = nullptr;
        notices_.clear();
    }

    // The root's children, bottom first, from the answer to a query tree request sent on c.
    static std::vector<xcb_window_t> treeOrder(xcb_connection_t* c,
                                               xcb_query_tree_cookie_t cookie) {
        std::vector<xcb_window_t> out;
        auto* tree = xcb_query_tree_reply(c, cookie, nullptr);
        if (!tree)
            return out;
        const xcb_window_t* kids = xcb_query_tree_children(tree);
        out.assign(kids, kids + xcb_query_tree_children_length(tree));
        free(tree);
        return out;
    }

    // The root's children with what decides whether they hide others, bottom first.
    static std::vector<stacking::Child> stackingOrder(xcb_connection_t* c,
                                                      const std::vector<xcb_window_t>& tree) {
        std::vector<stacking::Child> out;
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
    // resource id base, which the policy recognises without asking the server.)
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

    void check() {
        xcb_connection_t* c = connection();
        if (!c)
            return;
        lastCheck_.start();
        entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                      [](const Entry& e) { return e.window.isNull(); }),
                       entries_.end());
        if (root_ == XCB_WINDOW_NONE)
            return;
        // Moves and resizes leave the order of the root's children as it was: one round trip
        // tells, which matters while the overlay moves up to a thousand times a second.
        // A notice read from here on (some may tell of changes after the look) asks for
        // another one.
        const bool mapChanged = mapChanged_;
        mapChanged_ = false;
        xcb_connection_t* w = watcher(c);
        const auto query = xcb_query_tree(w, root_);
        std::vector<xcb_window_t> tree = treeOrder(w, query);
        // The answer came after every notice the server sent before it: read them all.
        const bool watched = watch_ != nullptr;
        readWatch();
        if (watched && !watch_)
            return; // the watch was lost: Qt's connection looks again
        std::vector<xcb_window_t> restacked =
            watch_ ? takeRestacked(query.sequence) : tree; // Qt's connection names none
        if (!mapChanged && tree == lastTree_)
            return;
        lastTree_ = std::move(tree);

        stacking::Snapshot s;
        s.order = stackingOrder(w, lastTree_);
        s.restacked = std::move(restacked);
        s.lastOrder = std::move(lastOrder_);
        s.ownFrames = ownFrames(c);
        const xcb_setup_t* setup = xcb_get_setup(c);
        s.resourceBase = setup->resource_id_base;
        s.resourceMask = setup->resource_id_mask;
        s.movedByUs = std::move(movedByUs_);
        lastOrder_ = s.order;
        movedByUs_.clear();

        std::vector<stacking::Wish> wishes;
        for (Entry& e : entries_) {
            // The native window may have been re-created since the wish was recorded.
            if (e.window->handle())
                e.wish.id = xcb_window_t(e.window->winId());
            e.wish.visible = e.window->isVisible();
            wishes.push_back(e.wish);
        }
        const stacking::Decision d =
            stacking::decide(s, std::move(wishes), throttle_, clock_.elapsed());
        throttle_ = d.throttle;
        for (std::size_t i = 0; i < entries_.size(); ++i)
            entries_[i].wish = d.wishes[i];

        for (const stacking::Action& a : d.actions) {
            switch (a.step) {
            case stacking::Step::Raise:
                raise(c, a.window);
                break;
            case stacking::Step::LowerBelow:
                lowerBelow(c, a.window, a.sibling);
                break;
            case stacking::Step::ConfirmAbove:
                // Only once the manager has mapped it: before, it would not listen.
                if (isViewable(c, a.window)) {
                    entries_[a.wish].wish.askedWhileMapped = true;
                    if (!hasAboveState(c, a.window))
                        askWindowManager(c, a.window, true);
                }
                break;
            }
        }
        xcb_flush(c);
        // Notices the watch connection queued while it waited for the answers above.
        readWatch();
    }

    std::vector<Entry> entries_;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    // The keeper's own connection that watches the root, what reads it, and the windows its
    // restack notices named with the number of the last request the server had handled; or,
    // failing that connection, the root watched on Qt's connection.
    xcb_connection_t* watch_ = nullptr;
    QSocketNotifier* watchNotifier_ = nullptr;
    struct Notice {
        xcb_window_t window;
        uint32_t sequence;
    };
    std::vector<Notice> notices_;
    bool watchOnOwnConnection_ = false;
    // The root's children as the last check found them, and those the keeper restacked since.
    std::vector<stacking::Child> lastOrder_;
    std::vector<xcb_window_t> movedByUs_;
    // The root's children at the last check, bottom first, and whether any was mapped,
    // unmapped, reparented or destroyed since.
    std::vector<xcb_window_t> lastTree_;
    bool mapChanged_ = false;
    std::unordered_map<std::string, xcb_atom_t> atoms_;
    QTimer pending_;
    QElapsedTimer lastCheck_;
    static constexpr qint64 kCheckGapMs = 20;
    QElapsedTimer clock_;
    stacking::Throttle throttle_;
};

} // namespace

bool setStayOnTop(QWindow* window, bool on) {
    xcb_connection_t* c = connection();
    if (!c || !window)
        return false;
    StackingKeeper::instance().set(c, window, on);
    return true;
}

} // namespace qm::platform
