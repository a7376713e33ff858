// SPDX-License-Identifier: GPL-3.0-or-later
// Every X11 call of the program lives here. Qt headers come first: Xlib-style headers define
// names (Status, Bool, None) that break Qt's.
#include "kit/Platform.h"

#include <QGuiApplication>
#include <QImage>
#include <QWindow>

#include <xcb/shape.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <algorithm>
#include <cstring>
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
    const uint32_t maxBytes = std::min<uint32_t>(xcb_get_maximum_request_length(c) * 4u - 64u,
                                                 256u * 1024u);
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

bool setStayOnTop(QWindow* window, bool on) {
    xcb_connection_t* c = connection();
    if (!c || !window)
        return false;
    const auto win = xcb_window_t(window->winId());
    if (isOverrideRedirect(c, win)) {
        // No window manager stacks this window: it is raised by the program itself.
        if (on)
            raiseNative(window);
        return true;
    }
    const xcb_atom_t state = atom(c, "_NET_WM_STATE");
    const xcb_atom_t above = atom(c, "_NET_WM_STATE_ABOVE");
    const xcb_atom_t staysOnTop = atom(c, "_NET_WM_STATE_STAYS_ON_TOP");
    if (window->isVisible()) {
        // A mapped, managed window asks the window manager (EWMH client message).
        xcb_client_message_event_t ev{};
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 32;
        ev.window = win;
        ev.type = state;
        ev.data.data32[0] = on ? 1 : 0; // _NET_WM_STATE_ADD / _REMOVE
        ev.data.data32[1] = above;
        ev.data.data32[2] = staysOnTop;
        ev.data.data32[3] = 1; // from an application
        xcb_send_event(c, 0, rootOf(c),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&ev));
    }
    // The property itself covers an unmapped window and a display without a window manager.
    if (on) {
        const xcb_atom_t atoms[] = {above, staysOnTop};
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, state, XCB_ATOM_ATOM, 32, 2, atoms);
        raiseNative(window);
    } else {
        xcb_delete_property(c, win, state);
    }
    xcb_flush(c);
    return true;
}

} // namespace qm::kit::platform
