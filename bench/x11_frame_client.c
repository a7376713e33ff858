// SPDX-License-Identifier: GPL-3.0-or-later
// A plain full-screen X11 client under a compositing manager that redraws its whole window up
// to 60 times a second, as a live camera view does, and counts the frames it is shown.
// A frame counts as shown once the composited screen holds it: after each Damage report on the
// root window, and every 2 ms besides (compositors that paint into the composite overlay window
// report no damage there), the client reads back a row of the screen and looks for its frame's
// own colour, new each frame. Only then does it draw the next one, so a compositor that
// falls behind shows in the count and nothing is counted that no one could have seen.
// The count and the time of the newest frame are kept in a file, rewritten in place after each
// frame, so a benchmark takes its own samples while other things happen on the desktop.
// Usage: x11_frame_client COUNT-FILE
#define _GNU_SOURCE
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <fcntl.h>
#include <poll.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static unsigned long long now_ns(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (unsigned long long)t.tv_sec * 1000000000ull + (unsigned long long)t.tv_nsec;
}

static xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, (uint16_t)strlen(name), name), NULL);
    const xcb_atom_t a = r ? r->atom : XCB_ATOM_NONE;
    free(r);
    return a;
}

// A colour of its own for frame N: never white or black, and different from the frames near it.
static uint32_t frame_colour(unsigned long long n) {
    return (uint32_t)((n * 0x2f1b3dull) & 0xfefefeu) | 0x010101u;
}

// Whether the composited screen shows colour on the row y of the painted window: a few pixels
// are enough (the reticle and the control panel may cover the rest of the row).
static int shown(xcb_connection_t* c, xcb_window_t painted, int width, int y, uint32_t colour) {
    xcb_get_image_reply_t* r =
        xcb_get_image_reply(c,
                            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, painted, 0, (int16_t)y,
                                          (uint16_t)width, 1, 0xffffffffu),
                            NULL);
    if (!r)
        return 0;
    const int bytes = xcb_get_image_data_length(r);
    const uint8_t* d = xcb_get_image_data(r);
    int matches = 0;
    for (int i = 0; i + 4 <= bytes; i += 4) {
        uint32_t p;
        memcpy(&p, d + i, 4);
        if ((p & 0xffffffu) == colour)
            ++matches;
    }
    free(r);
    return matches >= 16;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s COUNT-FILE\n", argv[0]);
        return 2;
    }
    const int count_fd = open(argv[1], O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (count_fd < 0) {
        perror(argv[1]);
        return 1;
    }
    int screen_number = 0;
    xcb_connection_t* c = xcb_connect(NULL, &screen_number);
    if (xcb_connection_has_error(c)) {
        fprintf(stderr, "x11_frame_client: no X display\n");
        return 1;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screen_number; ++i)
        xcb_screen_next(&it);
    xcb_screen_t* screen = it.data;
    const int width = screen->width_in_pixels, height = screen->height_in_pixels;

    if (!xcb_get_extension_data(c, &xcb_damage_id)->present) {
        fprintf(stderr, "x11_frame_client: the server lacks DAMAGE\n");
        return 1;
    }
    free(xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), NULL));

    // What the screen shows: the root window's pixels, as the compositor left them (xcompmgr
    // paints the root itself, the others the composite overlay window above it).
    const xcb_window_t painted = screen->root;
    const uint8_t damage_event = xcb_get_extension_data(c, &xcb_damage_id)->first_event;
    const xcb_damage_damage_t damage = xcb_generate_id(c);
    xcb_damage_create(c, damage, painted, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);

    const xcb_window_t window = xcb_generate_id(c);
    const uint32_t values[] = {screen->black_pixel, XCB_EVENT_MASK_EXPOSURE};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, (uint16_t)width,
                      (uint16_t)height, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    const char title[] = "x11_frame_client";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        sizeof title - 1, title);
    // Full screen, as a camera view is, and kept composited: a compositor may otherwise hand a
    // full-screen window the screen directly while nothing lies above it, and the client alone
    // would be measured without the compositor it has beneath the reticle.
    const xcb_atom_t fullscreen = atom(c, "_NET_WM_STATE_FULLSCREEN");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM,
                        32, 1, &fullscreen);
    const uint32_t keep_composited = 2;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom(c, "_NET_WM_BYPASS_COMPOSITOR"),
                        XCB_ATOM_CARDINAL, 32, 1, &keep_composited);
    xcb_map_window(c, window);
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, window, 0, NULL);
    xcb_flush(c);

    // The row read back: low on the screen, clear of the control panel in its usual place.
    const int probe_row = height - 3;
    const unsigned long long period = 1000000000ull / 60;
    unsigned long long frame = 0, shown_frames = 0, next = now_ns();
    for (;;) {
        const unsigned long long t = now_ns();
        if (t < next) {
            const struct timespec pause = {0, (long)(next - t)};
            nanosleep(&pause, NULL);
        }
        next = (t > next + period ? t : next) + period;
        ++frame;
        const uint32_t colour = frame_colour(frame);
        xcb_change_gc(c, gc, XCB_GC_FOREGROUND, &colour);
        const xcb_rectangle_t all = {0, 0, (uint16_t)width, (uint16_t)height};
        xcb_poly_fill_rectangle(c, window, gc, 1, &all);
        // A band that walks down the image, so frames differ in form as well as colour.
        const uint32_t white = screen->white_pixel;
        xcb_change_gc(c, gc, XCB_GC_FOREGROUND, &white);
        const xcb_rectangle_t band = {0, (int16_t)(frame * 7 % (unsigned)(height - 16)),
                                      (uint16_t)width, 8};
        xcb_poly_fill_rectangle(c, window, gc, 1, &band);
        // Reports from here on are of repaints made after the server drew this frame.
        free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), NULL));
        xcb_damage_subtract(c, damage, XCB_NONE, XCB_NONE);
        xcb_flush(c);
        if (shown(c, painted, width, probe_row, colour)) {
            ++shown_frames;
        } else {
            // Wait for repaints until one shows the frame, a second at most.
            const unsigned long long give_up = now_ns() + 1000000000ull;
            int done = 0;
            while (!done && now_ns() < give_up) {
                xcb_generic_event_t* e = xcb_poll_for_event(c);
                if (!e) {
                    if (xcb_connection_has_error(c))
                        return 1;
                    struct pollfd p = {xcb_get_file_descriptor(c), POLLIN, 0};
                    if (poll(&p, 1, 2) == 0 && shown(c, painted, width, probe_row, colour)) {
                        ++shown_frames;
                        done = 1;
                    }
                    continue;
                }
                if ((e->response_type & 0x7f) == damage_event + XCB_DAMAGE_NOTIFY) {
                    xcb_damage_subtract(c, damage, XCB_NONE, XCB_NONE);
                    if (shown(c, painted, width, probe_row, colour)) {
                        ++shown_frames;
                        done = 1;
                    }
                }
                free(e);
            }
        }
        char line[64];
        const int n = snprintf(line, sizeof line, "%20llu %20llu\n", shown_frames, now_ns());
        if (pwrite(count_fd, line, (size_t)n, 0) != n)
            return 1;
    }
}
