// SPDX-License-Identifier: GPL-3.0-or-later
// A screen-sized X11 window keyed as the overlay keys its white: white everywhere but a red
// square, and only the square takes input (an X SHAPE input shape). It exists to measure which
// of the window's kinds and shapes a Wayland compositor running it through XWayland lets pass a
// click on white to the window beneath, without the rest of the program in the way.
//
// Usage: x11_keyed_window [options]
//   --type normal|dock|notification|utility|splash|none   _NET_WM_WINDOW_TYPE (default none)
//   --override        override-redirect: not managed by the window manager
//   --above           ask for _NET_WM_STATE_ABOVE
//   --shape input|bounding|both|none   which shape cuts the white out (default input)
//   --repaint         clear and repaint the window once more after the shape is set
//   --reshape MS      set the shapes once more, MS milliseconds after the first paint
//   --argb            a 32-bit window whose white is fully transparent (alpha 0) instead
//   --square X,Y,S    the red square (default 100,100,100), in the window
//   --geometry X,Y,W,H   the window's place and size (default the whole screen)
// Prints "mapped ID" once the window is mapped and painted, and "press X Y" (root position) per
// button press it receives.
#include <unistd.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Options {
    std::string type = "none";
    bool override = false;
    bool above = false;
    std::string shape = "input";
    bool repaint = false;
    int reshapeMs = -1;
    bool argb = false;
    int sx = 100, sy = 100, ss = 100;
    int gx = 0, gy = 0, gw = 0, gh = 0;
};

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    auto* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

// A 32-bit TrueColor visual of the screen, for --argb.
xcb_visualid_t argbVisual(xcb_screen_t* screen) {
    for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem; xcb_depth_next(&d)) {
        if (d.data->depth != 32)
            continue;
        for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
            if (v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR)
                return v.data->visual_id;
    }
    return 0;
}

// Waits until the server has handled every request sent so far.
void sync(xcb_connection_t* c) {
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--type" && hasValue)
            o.type = argv[++i];
        else if (a == "--override")
            o.override = true;
        else if (a == "--above")
            o.above = true;
        else if (a == "--shape" && hasValue)
            o.shape = argv[++i];
        else if (a == "--repaint")
            o.repaint = true;
        else if (a == "--reshape" && hasValue)
            o.reshapeMs = std::atoi(argv[++i]);
        else if (a == "--argb")
            o.argb = true;
        else if (a == "--geometry" && hasValue)
            std::sscanf(argv[++i], "%d,%d,%d,%d", &o.gx, &o.gy, &o.gw, &o.gh);
        else if (a == "--square" && hasValue)
            std::sscanf(argv[++i], "%d,%d,%d", &o.sx, &o.sy, &o.ss);
        else {
            std::fprintf(stderr, "unknown option %s\n", a.c_str());
            std::exit(2);
        }
    }
    return o;
}

} // namespace

int main(int argc, char** argv) {
    const Options o = parse(argc, argv);
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "cannot open the display\n");
        return 1;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const uint16_t w = o.gw > 0 ? uint16_t(o.gw) : screen->width_in_pixels;
    const uint16_t h = o.gh > 0 ? uint16_t(o.gh) : screen->height_in_pixels;

    uint8_t depth = XCB_COPY_FROM_PARENT;
    xcb_visualid_t visual = screen->root_visual;
    xcb_colormap_t colormap = 0;
    if (o.argb) {
        visual = argbVisual(screen);
        if (!visual) {
            std::fprintf(stderr, "no 32-bit visual\n");
            return 1;
        }
        depth = 32;
        colormap = xcb_generate_id(c);
        xcb_create_colormap(c, XCB_COLORMAP_ALLOC_NONE, colormap, screen->root, visual);
    }
    // Transparent white (premultiplied: all zero) on a 32-bit window, opaque white otherwise.
    const uint32_t white = o.argb ? 0x00000000 : 0xffffffff;
    const uint32_t red = 0xffff0000;

    const xcb_window_t win = xcb_generate_id(c);
    const uint32_t mask = XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT |
                          XCB_CW_EVENT_MASK | (o.argb ? XCB_CW_COLORMAP : 0);
    const uint32_t values[] = {white, 0, o.override ? 1u : 0u,
                               XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS |
                                   XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                               colormap};
    xcb_create_window(c, depth, win, screen->root, int16_t(o.gx), int16_t(o.gy), w, h, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, visual, mask, values);
    const char title[] = "qmkeyed";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        sizeof title - 1, title);
    if (o.type != "none") {
        std::string name = "_NET_WM_WINDOW_TYPE_" + o.type;
        for (auto& ch : name)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        const xcb_atom_t t = atom(c, name.c_str());
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, atom(c, "_NET_WM_WINDOW_TYPE"),
                            XCB_ATOM_ATOM, 32, 1, &t);
    }
    if (o.above) {
        const xcb_atom_t a = atom(c, "_NET_WM_STATE_ABOVE");
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, atom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM,
                            32, 1, &a);
    }

    // The red square alone keeps its place in the chosen shapes.
    const xcb_rectangle_t square = {int16_t(o.sx), int16_t(o.sy), uint16_t(o.ss), uint16_t(o.ss)};
    auto applyShape = [&](xcb_shape_kind_t kind) {
        xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, kind, XCB_CLIP_ORDERING_UNSORTED, win, 0, 0, 1,
                             &square);
    };
    auto applyShapes = [&] {
        if (o.shape == "input" || o.shape == "both")
            applyShape(XCB_SHAPE_SK_INPUT);
        if (o.shape == "bounding" || o.shape == "both")
            applyShape(XCB_SHAPE_SK_BOUNDING);
    };
    applyShapes();

    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, win, XCB_GC_FOREGROUND, &red);
    auto paint = [&] {
        xcb_clear_area(c, 0, win, 0, 0, 0, 0);
        xcb_poly_fill_rectangle(c, win, gc, 1, &square);
    };

    xcb_map_window(c, win);
    xcb_flush(c);
    bool announced = false;
    while (xcb_generic_event_t* e = xcb_wait_for_event(c)) {
        switch (e->response_type & 0x7f) {
        case XCB_EXPOSE:
            paint();
            if (!announced) {
                if (o.repaint) {
                    // Shapes set again and everything repainted after the window is mapped, as a
                    // program that keys a new frame would.
                    applyShapes();
                    paint();
                }
                if (o.reshapeMs >= 0) {
                    // The same shapes once more, after the painted frame has reached the
                    // compositor.
                    sync(c);
                    usleep(useconds_t(o.reshapeMs) * 1000);
                    applyShapes();
                    sync(c);
                }
                announced = true;
                std::printf("mapped %u\n", win);
                std::fflush(stdout);
            }
            break;
        case XCB_BUTTON_PRESS: {
            auto* b = reinterpret_cast<xcb_button_press_event_t*>(e);
            std::printf("press %d %d\n", b->root_x, b->root_y);
            std::fflush(stdout);
            break;
        }
        default:
            break;
        }
        xcb_flush(c);
        std::free(e);
    }
    return 0;
}
