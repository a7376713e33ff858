// SPDX-License-Identifier: GPL-3.0-or-later
// The compositor watch on X11. Qt headers come first: Xlib-style headers define names that break
// Qt's.
#include "platform/CompositorWatch.h"
#include "platform/Platform.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>
#include <QWindow>

#include "platform/x11/X11Connection.h"

#include <xcb/xfixes.h>

#include <cstdlib>
#include <cstring>

namespace qm::platform {

namespace {

// The root window that holds win.
xcb_window_t rootHolding(xcb_connection_t* c, xcb_window_t win) {
    // The reply is null when the query fails, for example because win is already gone; the caller
    // then gets XCB_WINDOW_NONE.
    auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, win), nullptr);
    const xcb_window_t root = tree ? tree->root : xcb_window_t(XCB_WINDOW_NONE);
    free(tree);
    return root;
}

// The number of the screen of that root (the N of _NET_WM_CM_SN).
int screenNumber(xcb_connection_t* c, xcb_window_t root) {
    int n = 0;
    // Screens are counted in set-up order: with roots A and B, asking for B steps past A and
    // returns 1. A root that matches none, XCB_WINDOW_NONE included, falls through to screen 0.
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem; xcb_screen_next(&it), ++n)
        if (it.data->root == root)
            return n;
    return 0;
}

// The selection a compositor holds for one screen, with that screen's root, which the XFixes
// request needs as its window.
struct Selection {
    xcb_atom_t atom = XCB_ATOM_NONE;
    xcb_window_t root = XCB_WINDOW_NONE;
};

Selection compositorSelection(xcb_connection_t* c, QWindow* window) {
    // The handle is tested first because winId() would create a native window that does not exist
    // yet; without one, the default screen is used.
    const int n =
        screenNumber(c, window && window->handle() ? rootHolding(c, xcb_window_t(window->winId()))
                                                   : platform::x11::rootOf(c));
    // Screen 1 gives "_NET_WM_CM_S1".
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(n);
    Selection s;
    s.atom = platform::x11::atom(c, name.constData());
    // Takes n steps in the same order screenNumber() counted them, so both agree on the screen.
    auto it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < n && it.rem; ++i)
        xcb_screen_next(&it);
    s.root = it.rem ? it.data->root : xcb_window_t(XCB_WINDOW_NONE);
    return s;
}

// A failed request counts as no owner. Each call costs a round trip.
bool owned(xcb_connection_t* c, xcb_atom_t atom) {
    auto* r = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom), nullptr);
    const bool o = r && r->owner != XCB_WINDOW_NONE;
    free(r);
    return o;
}

} // namespace

bool compositorRuns(QWindow* window) {
    xcb_connection_t* c = platform::x11::connection();
    if (!c)
        return false;
    return owned(c, compositorSelection(c, window).atom);
}

// Hears the display server's notices about the selection's owner.
class CompositorWatch::Filter final : public QAbstractNativeEventFilter {
public:
    Filter(CompositorWatch& watch, xcb_atom_t atom, uint8_t firstEvent)
        : watch_(watch), atom_(atom), firstEvent_(firstEvent) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* ev = static_cast<const xcb_generic_event_t*>(message);
        // The mask drops the top bit, which marks events sent by another client. Extension event
        // numbers start at a base the server assigns, hence the sum.
        if ((ev->response_type & 0x7F) != firstEvent_ + XCB_XFIXES_SELECTION_NOTIFY)
            return false;
        const auto* n = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(ev);
        if (n->selection == atom_) {
            // The cached answer goes first, so a compositorIsKWin() call made while ownerChanged()
            // runs asks the server again.
            platform::x11::forgetCompositor();
            watch_.ownerChanged(n->owner != XCB_WINDOW_NONE);
        }
        // Qt follows the same selection for itself.
        return false;
    }

private:
    // The filter must not outlive the watch, whose destructor removes it.
    CompositorWatch& watch_;
    xcb_atom_t atom_;
    uint8_t firstEvent_;
};

CompositorWatch::CompositorWatch(QWindow* window, QObject* parent) : QObject(parent) {
    xcb_connection_t* c = platform::x11::connection();
    if (!c || !window)
        return;
    const Selection s = compositorSelection(c, window);
    // This data belongs to the connection and must not be freed, unlike the replies.
    const xcb_query_extension_reply_t* fixes = xcb_get_extension_data(c, &xcb_xfixes_id);
    if (s.atom != XCB_ATOM_NONE && fixes && fixes->present) {
        // The version handshake comes before any other request of the extension.
        free(xcb_xfixes_query_version_reply(
            c, xcb_xfixes_query_version(c, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION),
            nullptr));
        // The last two masks report an owner that ends without giving up the selection, such as a
        // compositor that crashed.
        xcb_xfixes_select_selection_input(
            c, s.root, s.atom,
            XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
        filter_ = new Filter(*this, s.atom, fixes->first_event);
        qApp->installNativeEventFilter(filter_);
    }
    // Asked after the watch is set up, so a change in between is not missed.
    running_ = s.atom != XCB_ATOM_NONE && owned(c, s.atom);
}

CompositorWatch::~CompositorWatch() {
    // Installing a filter does not hand it to Qt, so the watch deletes it itself.
    if (filter_) {
        qApp->removeNativeEventFilter(filter_);
        delete filter_;
    }
}

} // namespace qm::platform
