// SPDX-License-Identifier: GPL-3.0-or-later
// A plain full-screen X11 client under a compositing manager that redraws its whole window up
// to 60 times a second, as a live camera view does, and counts the frames it is shown.
// A frame counts as shown once the composited screen holds it: the client reads back a row of
// the screen and looks for its frame's own colour, new each frame. Only then does it draw the
// next one, so a compositor that falls behind shows in the count and nothing is counted that
// no one could have seen. When to look is the question, and there are two answers:
//  - by default after each Damage report on the root window, and every 2 ms besides
//    (compositors that paint into the composite overlay window report no damage there);
//  - with --frame-drawn, once the compositor says it has drawn the frame: the client takes part
//    in the extended frame synchronisation of the EWMH window manager hints (a sync counter it
//    sets odd while it draws a frame and even once the frame is complete), waits for
//    _NET_WM_FRAME_DRAWN with that frame's even value, and then reads back. That is for mutter
//    (kwin_x11 5.27 sends no such message). mutter acknowledges a window's damage only after
//    the repaint that shows it, and reports damage by its bounding box: a full-window frame
//    drawn in between is never reported, so a client that draws as soon as the screen shows
//    its frame has every other frame left unshown until it draws the next. The frame-drawn
//    message follows the acknowledgement, so a client that waits for it is not lost that way.
// The count, the time of the newest frame and the frames a compositor called drawn although
// the screen did not show them are kept in a file, rewritten in place after each frame, so a
// benchmark takes its own samples while other things happen on the desktop.
// Usage: x11_frame_client [--frame-drawn] COUNT-FILE
#define _GNU_SOURCE
#include <xcb/damage.h>
#include <xcb/sync.h>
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

// What the client keeps of the frame synchronisation with the window manager (--frame-drawn).
struct frame_sync {
    xcb_sync_counter_t counter; // the extended counter: odd while a frame is being drawn
    xcb_atom_t frame_drawn, protocols, sync_request;
    uint64_t value;  // the counter's value
    uint64_t asked;  // a value the window manager asked the next complete frame to reach, or 0
    uint64_t drawn;  // the newest value the compositor reported drawn
    int interrupted; // a request came while a frame was waited for
};

static void set_counter(xcb_connection_t* c, xcb_sync_counter_t counter, uint64_t value) {
    const xcb_sync_int64_t v = {(int32_t)(value >> 32), (uint32_t)value};
    xcb_sync_set_counter(c, counter, v);
}

static uint64_t message_value(const xcb_client_message_event_t* m, int low) {
    return (uint64_t)m->data.data32[low] | (uint64_t)m->data.data32[low + 1] << 32;
}

// Takes in a message from the window manager: a frame drawn, or a request for a value that the
// next complete frame must reach (sent when it moves or resizes the window, which stays frozen
// on the screen until then).
static void take_message(struct frame_sync* sync, const xcb_generic_event_t* e) {
    if (!sync || (e->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return;
    const xcb_client_message_event_t* m = (const xcb_client_message_event_t*)e;
    if (m->format != 32)
        return;
    if (m->type == sync->frame_drawn) {
        const uint64_t v = message_value(m, 0);
        if (v > sync->drawn)
            sync->drawn = v;
    } else if (m->type == sync->protocols && m->data.data32[0] == sync->sync_request) {
        sync->asked = message_value(m, 2);
        sync->interrupted = 1;
    }
}

// Whether the root window's property of atoms lists the atom wanted.
static int supported(xcb_connection_t* c, xcb_window_t root, xcb_atom_t list, xcb_atom_t wanted) {
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, root, list, XCB_ATOM_ATOM, 0, 4096), NULL);
    int found = 0;
    if (r) {
        const xcb_atom_t* a = xcb_get_property_value(r);
        for (int i = 0; i < xcb_get_property_value_length(r) / 4; ++i)
            found |= a[i] == wanted;
        free(r);
    }
    return found;
}

int main(int argc, char** argv) {
    const int frame_drawn = argc == 3 && strcmp(argv[1], "--frame-drawn") == 0;
    if (argc != 2 && !frame_drawn) {
        fprintf(stderr, "usage: %s [--frame-drawn] COUNT-FILE\n", argv[0]);
        return 2;
    }
    const char* count_path = argv[argc - 1];
    const int count_fd = open(count_path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (count_fd < 0) {
        perror(count_path);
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

    // Frame synchronisation, set up before the window is mapped (the window manager reads it
    // when it takes the window on): a basic counter, which it does not use once the client
    // offers the extended one, and the extended counter, both at 0 (a complete frame).
    struct frame_sync sync_state = {0};
    struct frame_sync* sync = NULL;
    if (frame_drawn) {
        sync = &sync_state;
        sync->frame_drawn = atom(c, "_NET_WM_FRAME_DRAWN");
        if (!supported(c, screen->root, atom(c, "_NET_SUPPORTED"), sync->frame_drawn)) {
            fprintf(stderr,
                    "x11_frame_client: the window manager does not offer _NET_WM_FRAME_DRAWN\n");
            return 1;
        }
        if (!xcb_get_extension_data(c, &xcb_sync_id)->present) {
            fprintf(stderr, "x11_frame_client: the server lacks SYNC\n");
            return 1;
        }
        free(xcb_sync_initialize_reply(c, xcb_sync_initialize(c, 3, 1), NULL));
        const xcb_sync_int64_t zero = {0, 0};
        const xcb_sync_counter_t counters[2] = {xcb_generate_id(c), xcb_generate_id(c)};
        xcb_sync_create_counter(c, counters[0], zero);
        xcb_sync_create_counter(c, counters[1], zero);
        sync->counter = counters[1];
        sync->protocols = atom(c, "WM_PROTOCOLS");
        sync->sync_request = atom(c, "_NET_WM_SYNC_REQUEST");
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, sync->protocols, XCB_ATOM_ATOM, 32, 1,
                            &sync->sync_request);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window,
                            atom(c, "_NET_WM_SYNC_REQUEST_COUNTER"), XCB_ATOM_CARDINAL, 32, 2,
                            counters);
    }
    xcb_map_window(c, window);
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, window, 0, NULL);
    xcb_flush(c);

    // The row read back: low on the screen, clear of the control panel in its usual place.
    const int probe_row = height - 3;
    const unsigned long long period = 1000000000ull / 60;
    unsigned long long frame = 0, shown_frames = 0, unseen = 0, next = now_ns();
    for (;;) {
        const unsigned long long t = now_ns();
        if (t < next) {
            const struct timespec pause = {0, (long)(next - t)};
            nanosleep(&pause, NULL);
        }
        next = (t > next + period ? t : next) + period;
        ++frame;
        if (sync) {
            // A frame begins: the compositor keeps showing the last complete one meanwhile.
            set_counter(c, sync->counter, ++sync->value);
            sync->interrupted = 0;
        }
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
        if (sync) {
            // The frame is complete; a value the window manager asked for is even and ahead.
            ++sync->value;
            if (sync->asked > sync->value)
                sync->value = sync->asked + (sync->asked & 1);
            sync->asked = 0;
            set_counter(c, sync->counter, sync->value);
        }
        // Reports from here on are of repaints made after the server drew this frame.
        free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), NULL));
        xcb_damage_subtract(c, damage, XCB_NONE, XCB_NONE);
        xcb_flush(c);
        // Wait, a second at most, until the screen shows the frame: by default look after each
        // repaint of the root and every 2 ms; with frame synchronisation look once the
        // compositor reports the frame drawn, and every 2 ms after that.
        const unsigned long long give_up = now_ns() + 1000000000ull;
        int reported = !sync, done = 0;
        if (!sync && shown(c, painted, width, probe_row, colour))
            done = 1;
        while (!done && now_ns() < give_up) {
            xcb_generic_event_t* e = xcb_poll_for_event(c);
            if (!e) {
                if (xcb_connection_has_error(c))
                    return 1;
                if (sync && sync->interrupted)
                    break; // the next frame answers the request
                struct pollfd p = {xcb_get_file_descriptor(c), POLLIN, 0};
                if (poll(&p, 1, 2) == 0 && reported && shown(c, painted, width, probe_row, colour))
                    done = 1;
                continue;
            }
            take_message(sync, e);
            if (sync && !reported && sync->drawn >= sync->value) {
                reported = 1;
                done = shown(c, painted, width, probe_row, colour);
                unseen += !done;
            }
            if ((e->response_type & 0x7f) == damage_event + XCB_DAMAGE_NOTIFY) {
                xcb_damage_subtract(c, damage, XCB_NONE, XCB_NONE);
                if (reported && shown(c, painted, width, probe_row, colour))
                    done = 1;
            }
            free(e);
        }
        shown_frames += done;
        char line[96];
        const int n =
            snprintf(line, sizeof line, "%20llu %20llu %20llu\n", shown_frames, now_ns(), unseen);
        if (pwrite(count_fd, line, (size_t)n, 0) != n)
            return 1;
    }
}
