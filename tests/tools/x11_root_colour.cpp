// SPDX-License-Identifier: GPL-3.0-or-later
// Gives the X root window a plain colour as a compositor shows it: a pixmap of that colour as
// the root's background, named by the _XROOTPMAP_ID and _XSETROOT_ID properties, which is where
// a compositor (xcompmgr, picom) looks for the desktop's background. The pixmap outlives this
// program (the connection closes with its resources retained), as a desktop's background does.
// Usage: x11_root_colour RRGGBB
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

int main(int argc, char** argv) {
    char* end = nullptr;
    const unsigned long rgb = argc == 2 ? std::strtoul(argv[1], &end, 16) : 0;
    if (argc != 2 || std::strlen(argv[1]) != 6 || *end != '\0') {
        std::fprintf(stderr, "usage: x11_root_colour RRGGBB\n");
        return 2;
    }
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    const xcb_screen_t* screen = it.data;
    if (!screen || screen->root_depth < 24) {
        std::fprintf(stderr, "the screen is not a true-colour one\n");
        return 1;
    }
    const xcb_window_t root = screen->root;
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    xcb_create_pixmap(c, screen->root_depth, pixmap, root, 8, 8);
    const xcb_gcontext_t gc = xcb_generate_id(c);
    const uint32_t colour = uint32_t(rgb);
    xcb_create_gc(c, gc, pixmap, XCB_GC_FOREGROUND, &colour);
    const xcb_rectangle_t all{0, 0, 8, 8};
    xcb_poly_fill_rectangle(c, pixmap, gc, 1, &all);
    xcb_change_window_attributes(c, root, XCB_CW_BACK_PIXMAP, &pixmap);
    xcb_clear_area(c, 0, root, 0, 0, 0, 0);
    for (const char* name : {"_XROOTPMAP_ID", "_XSETROOT_ID"}) {
        auto* atom = xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
        if (!atom)
            return 1;
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, atom->atom, XCB_ATOM_PIXMAP, 32, 1,
                            &pixmap);
        std::free(atom);
    }
    xcb_free_gc(c, gc);
    xcb_set_close_down_mode(c, XCB_CLOSE_DOWN_RETAIN_PERMANENT);
    // The round trip makes sure the server has it all before the connection goes.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    xcb_disconnect(c);
    return 0;
}
