// SPDX-License-Identifier: GPL-3.0-or-later
// A floor for the frames bench on X11 (bench/frames.sh): the reticle's part given to the
// compositor as many small windows instead of one, each over a span of columns where something
// is drawn. It answers whether a compositor that pays for the area of a window, and for all of
// a moved window's old and new place, would pay less for windows only where the lines are.
// The part is PxP pixels in the middle of the screen and holds a circle as wide as the part
// less 80 pixels a side and a cross through its middle, as the default design draws them (pens
// 3 pixels wide); each band of BAND rows gets one window a span: the circle's left and right
// arcs and the vertical line, one window where they meet, the whole band's width on the
// horizontal line. Every window is transparent (32-bit visual, background pixel 0),
// override-redirect and mapped above the rest; with MOVES > 0 all of them move one pixel (twenty
// right, twenty back) MOVES times a second under one server grab, so no frame shows them apart,
// each move waiting for the server as the program's moves do. The windows' number and area go to
// standard error.
// Usage: span_windows P BAND MOVES
#include <xcb/xcb.h>

#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

enum { kMaxWindows = 4096, kPen = 3, kMargin = 80 };

typedef struct {
    int x0, x1;
} Span;

// spans_of_band: the spans of columns the circle and the cross draw in rows [y0, y1) of a
// PxP part; returns their number (at most 3).
static int spans_of_band(int p, int y0, int y1, Span out[3]) {
    const double c = p / 2.0, r = p / 2.0 - kMargin;
    const int v0 = (int)c - kPen, v1 = (int)c + kPen;
    if (c >= y0 && c < y1) { // the horizontal line
        out[0] = (Span){0, p};
        return 1;
    }
    // The rows' nearest and farthest distance from the middle.
    const double a = fabs(y0 - c), b = fabs(y1 - c);
    const double near = fmin(a, b), far = fmax(a, b);
    if (near > r) { // above or below the circle: the vertical line alone
        out[0] = (Span){v0, v1};
        return 1;
    }
    const double outer = sqrt(r * r - near * near) + kPen;
    const double inner = far >= r ? 0 : fmax(0, sqrt(r * r - far * far) - kPen);
    const int l0 = (int)floor(c - outer), l1 = (int)ceil(c - inner);
    const int r0 = (int)floor(c + inner), r1 = (int)ceil(c + outer);
    if (l1 >= v0) { // the arcs reach the vertical line: one span
        out[0] = (Span){l0, r1};
        return 1;
    }
    out[0] = (Span){l0, l1};
    out[1] = (Span){v0, v1};
    out[2] = (Span){r0, r1};
    return 3;
}

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: span_windows P BAND MOVES\n");
        return 2;
    }
    const int p = atoi(argv[1]), band = atoi(argv[2]), moves = atoi(argv[3]);
    if (p <= 2 * kMargin || band <= 0 || moves < 0 || moves > 1000) {
        fprintf(stderr, "span_windows: P must exceed %d, BAND be positive, MOVES 0-1000\n",
                2 * kMargin);
        return 2;
    }
    xcb_connection_t* conn = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(conn)) {
        fprintf(stderr, "span_windows: no X display\n");
        return 1;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(conn)).data;
    xcb_visualid_t visual = 0;
    for (xcb_depth_iterator_t d = xcb_screen_allowed_depths_iterator(screen); d.rem && !visual;
         xcb_depth_next(&d)) {
        if (d.data->depth != 32)
            continue;
        for (xcb_visualtype_iterator_t v = xcb_depth_visuals_iterator(d.data); v.rem;
             xcb_visualtype_next(&v))
            if (v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR) {
                visual = v.data->visual_id;
                break;
            }
    }
    if (!visual) {
        fprintf(stderr, "span_windows: the screen has no 32-bit visual\n");
        return 1;
    }
    const xcb_colormap_t colormap = xcb_generate_id(conn);
    xcb_create_colormap(conn, XCB_COLORMAP_ALLOC_NONE, colormap, screen->root, visual);
    const int ox = (screen->width_in_pixels - p) / 2, oy = (screen->height_in_pixels - p) / 2;

    static xcb_window_t windows[kMaxWindows];
    static int wx[kMaxWindows], wy[kMaxWindows];
    int count = 0;
    long long area = 0;
    for (int y0 = 0; y0 < p && count + 3 <= kMaxWindows; y0 += band) {
        const int y1 = y0 + band < p ? y0 + band : p;
        Span spans[3];
        const int n = spans_of_band(p, y0, y1, spans);
        for (int i = 0; i < n; ++i) {
            // Background, border, override-redirect, colormap.
            const uint32_t values[] = {0, 0, 1, colormap};
            windows[count] = xcb_generate_id(conn);
            wx[count] = ox + spans[i].x0;
            wy[count] = oy + y0;
            xcb_create_window(conn, 32, windows[count], screen->root, (int16_t)wx[count],
                              (int16_t)wy[count], (uint16_t)(spans[i].x1 - spans[i].x0),
                              (uint16_t)(y1 - y0), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, visual,
                              XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT |
                                  XCB_CW_COLORMAP,
                              values);
            xcb_map_window(conn, windows[count]);
            area += (long long)(spans[i].x1 - spans[i].x0) * (y1 - y0);
            ++count;
        }
    }
    xcb_flush(conn);
    fprintf(stderr, "span_windows: %d windows over %lld pixels, %.1f %% of the %dx%d part\n", count,
            area, 100.0 * (double)area / ((double)p * p), p, p);
    if (moves == 0) {
        while (!xcb_connection_has_error(conn))
            pause();
        return 0;
    }
    struct timespec next;
    clock_gettime(CLOCK_MONOTONIC, &next);
    const long period = 1000000000L / moves;
    for (int step = 0; !xcb_connection_has_error(conn); step = (step + 1) % 40) {
        next.tv_nsec += period;
        while (next.tv_nsec >= 1000000000L) {
            next.tv_nsec -= 1000000000L;
            ++next.tv_sec;
        }
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, NULL);
        const int dx = step < 20 ? step : 40 - step;
        xcb_grab_server(conn);
        for (int i = 0; i < count; ++i) {
            const uint32_t xy[] = {(uint32_t)(wx[i] + dx), (uint32_t)wy[i]};
            xcb_configure_window(conn, windows[i], XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, xy);
        }
        xcb_ungrab_server(conn);
        free(xcb_get_input_focus_reply(conn, xcb_get_input_focus(conn), NULL));
    }
    return 1;
}
