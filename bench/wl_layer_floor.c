// SPDX-License-Identifier: GPL-3.0-or-later
// The compositor's floor beneath a layer-shell overlay: a bare surface on the overlay layer,
// WxH from the output's top-left corner, every pixel fully transparent, taking no clicks,
// committed once and then left alone until ended. What a client beneath loses to it is what the
// compositor spends blending a translucent buffer of that area, with nothing drawn in it.
// With a count N the area is N subsurfaces of WxH instead, one below the other down the
// output's left edge and on in columns 2W apart as far as it takes, all on the output (the
// overlay's strips are subsurfaces of an output-sized layer surface that shows one transparent
// pixel): their area and their number can then be told apart.
// With "moving" as well they step one pixel right after each frame the compositor shows
// (back to the left edge every 100), as the overlay's strips do while a move button is held.
// With "nested" (or "nested-moving") they are the children of parent subsurfaces of the layer
// surface, K to a parent (all N when K is not given), each parent showing one transparent pixel:
// a step then places the parents only, and the children follow.
// With --parts FILE they are subsurfaces of the sizes and at the places FILE lists instead,
// "X Y W H" each (whitespace between; logical pixels from the output's corner, as the
// overlay's "parts" hook tells its own): the reticle's own parts, bare.
// Usage: wl_layer_floor WxH [N [moving|nested|nested-moving [K]]]
//        wl_layer_floor --parts FILE [moving]
#define _GNU_SOURCE
#include "wlr-layer-shell-unstable-v1-client-protocol.h"

#include <wayland-client.h>

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

struct floor_client {
    struct wl_compositor* compositor;
    struct wl_shm* shm;
    struct zwlr_layer_shell_v1* layer_shell;
    struct wl_subcompositor* subcompositor;
    int configured;
    struct wl_surface* surface;
    struct wl_subsurface** subs;           // each moved with a step: the children or their parents
    int count, width, height, step, group; // subsurfaces, their size, the step, children a parent
    int output_height;
    int* parts; // with --parts: x, y, width and height of each subsurface
};

// Where subsurface i stands on the output, the step aside.
static void place(const struct floor_client* c, int i, int* x, int* y) {
    if (c->parts) {
        *x = c->parts[4 * i];
        *y = c->parts[4 * i + 1];
        return;
    }
    const int per_column = c->output_height > c->height ? c->output_height / c->height : 1;
    *x = i / per_column * 2 * c->width;
    *y = i % per_column * c->height;
}

static void frame_done(void* data, struct wl_callback* callback, uint32_t time);
static const struct wl_callback_listener frame_listener = {frame_done};

// The next step of the subsurfaces, shown with the layer surface's next commit.
static void step(struct floor_client* c) {
    c->step = (c->step + 1) % 100;
    for (int i = 0; i * c->group < c->count; ++i) {
        int x, y;
        place(c, i * c->group, &x, &y);
        wl_subsurface_set_position(c->subs[i], x + c->step, y);
    }
    struct wl_callback* callback = wl_surface_frame(c->surface);
    wl_callback_add_listener(callback, &frame_listener, c);
    wl_surface_commit(c->surface);
}

static void frame_done(void* data, struct wl_callback* callback, uint32_t time) {
    (void)time;
    wl_callback_destroy(callback);
    step(data);
}

static void registry_global(void* data, struct wl_registry* registry, uint32_t name,
                            const char* interface, uint32_t version) {
    struct floor_client* c = data;
    (void)version;
    if (strcmp(interface, wl_compositor_interface.name) == 0)
        c->compositor = wl_registry_bind(registry, name, &wl_compositor_interface, 1);
    else if (strcmp(interface, wl_shm_interface.name) == 0)
        c->shm = wl_registry_bind(registry, name, &wl_shm_interface, 1);
    else if (strcmp(interface, wl_subcompositor_interface.name) == 0)
        c->subcompositor = wl_registry_bind(registry, name, &wl_subcompositor_interface, 1);
    else if (strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0)
        c->layer_shell = wl_registry_bind(registry, name, &zwlr_layer_shell_v1_interface, 1);
}

static void registry_remove(void* data, struct wl_registry* registry, uint32_t name) {
    (void)data, (void)registry, (void)name;
}

static const struct wl_registry_listener registry_listener = {registry_global, registry_remove};

static void layer_configure(void* data, struct zwlr_layer_surface_v1* surface, uint32_t serial,
                            uint32_t width, uint32_t height) {
    (void)width;
    zwlr_layer_surface_v1_ack_configure(surface, serial);
    ((struct floor_client*)data)->configured = 1;
    ((struct floor_client*)data)->output_height = (int)height;
}

static void layer_closed(void* data, struct zwlr_layer_surface_v1* surface) {
    (void)data, (void)surface;
    _exit(0);
}

static const struct zwlr_layer_surface_v1_listener layer_listener = {layer_configure, layer_closed};

// Reads the parts FILE lists into *parts (4 ints each); their count, or -1 where FILE cannot
// be read or holds anything but whole groups of four numbers, a width or height under 1 or
// over 16384, or no part at all. The largest area is left in *largest.
static int read_parts(const char* path, int** parts, size_t* largest) {
    FILE* f = fopen(path, "r");
    if (!f)
        return -1;
    int n = 0, cap = 0, v[4];
    *parts = NULL;
    *largest = 0;
    for (;;) {
        int got = fscanf(f, "%d %d %d %d", &v[0], &v[1], &v[2], &v[3]);
        if (got == EOF)
            break;
        if (got != 4 || v[2] < 1 || v[3] < 1 || v[2] > 16384 || v[3] > 16384) {
            n = -1;
            break;
        }
        if (n == cap) {
            cap = cap ? 2 * cap : 64;
            int* grown = realloc(*parts, (size_t)cap * 4 * sizeof **parts);
            if (!grown) {
                n = -1;
                break;
            }
            *parts = grown;
        }
        memcpy(*parts + 4 * n, v, sizeof v);
        const size_t area = (size_t)v[2] * (size_t)v[3];
        if (area > *largest)
            *largest = area;
        ++n;
    }
    fclose(f);
    return n > 0 ? n : -1;
}

int main(int argc, char** argv) {
    int width = 0, height = 0, count = 0, group = 0;
    int* parts = NULL;
    size_t largest = 0;
    if (argc >= 3 && strcmp(argv[1], "--parts") == 0) {
        if (argc > 4 || (argc == 4 && strcmp(argv[3], "moving") != 0) ||
            (count = read_parts(argv[2], &parts, &largest)) < 0) {
            fprintf(stderr, "usage: %s --parts FILE [moving] (FILE: X Y W H ...)\n", argv[0]);
            return 2;
        }
        // One buffer as large as the largest part holds each part's transparent pixels.
        width = (int)largest;
        height = 1;
    }
    const char* mode = argc >= 4 ? argv[3] : "";
    if (!parts &&
        (argc < 2 || argc > 5 || sscanf(argv[1], "%dx%d", &width, &height) != 2 || width <= 0 ||
         height <= 0 || (argc >= 3 && (sscanf(argv[2], "%d", &count) != 1 || count <= 0)) ||
         (argc >= 4 && strcmp(mode, "moving") != 0 && strcmp(mode, "nested") != 0 &&
          strcmp(mode, "nested-moving") != 0) ||
         (argc == 5 &&
          (strncmp(mode, "nested", 6) != 0 || sscanf(argv[4], "%d", &group) != 1 || group <= 0)))) {
        fprintf(stderr, "usage: %s WxH [N [moving|nested|nested-moving [K]]]\n", argv[0]);
        return 2;
    }
    const int moving = strstr(mode, "moving") != NULL;
    const int nested = strncmp(mode, "nested", 6) == 0;
    if (!nested)
        group = 1;
    else if (group == 0 || group > count)
        group = count;
    struct floor_client c = {0};
    struct wl_display* display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "wl_layer_floor: no Wayland display\n");
        return 1;
    }
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, &c);
    wl_display_roundtrip(display);
    if (!c.compositor || !c.shm || !c.layer_shell || (count && !c.subcompositor)) {
        fprintf(stderr, "wl_layer_floor: the compositor offers no layer shell\n");
        return 1;
    }
    struct wl_surface* surface = wl_compositor_create_surface(c.compositor);
    struct zwlr_layer_surface_v1* layer = zwlr_layer_shell_v1_get_layer_surface(
        c.layer_shell, surface, NULL, ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "wl_layer_floor");
    zwlr_layer_surface_v1_add_listener(layer, &layer_listener, &c);
    if (count) { // output-sized, as the overlay's layer surface is
        zwlr_layer_surface_v1_set_anchor(
            layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                       ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
        zwlr_layer_surface_v1_set_size(layer, 0, 0);
    } else {
        zwlr_layer_surface_v1_set_anchor(layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP |
                                                    ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT);
        zwlr_layer_surface_v1_set_size(layer, (uint32_t)width, (uint32_t)height);
    }
    zwlr_layer_surface_v1_set_exclusive_zone(layer, -1);
    struct wl_region* none = wl_compositor_create_region(c.compositor);
    wl_surface_set_input_region(surface, none);
    wl_region_destroy(none);
    wl_surface_commit(surface);
    while (!c.configured && wl_display_dispatch(display) >= 0) {
    }
    const size_t size = (size_t)width * 4 * (size_t)height + 4;
    const int fd = memfd_create("wl_layer_floor", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, (off_t)size) < 0) { // a new file reads as zeros: transparent
        perror("wl_layer_floor");
        return 1;
    }
    struct wl_shm_pool* pool = wl_shm_create_pool(c.shm, fd, (int32_t)size);
    struct wl_buffer* buffer = parts ? NULL
                                     : wl_shm_pool_create_buffer(pool, 0, width, height, width * 4,
                                                                 WL_SHM_FORMAT_ARGB8888);
    c.surface = surface;
    c.count = count;
    c.width = width;
    c.height = height;
    c.group = group;
    c.parts = parts;
    c.subs = calloc((size_t)count + 1, sizeof *c.subs);
    if (count) {
        // The subsurfaces share one buffer (with parts, one of each part's size over the same
        // memory); the layer surface and the parents show the pixel after it.
        struct wl_buffer* pixel =
            wl_shm_pool_create_buffer(pool, (int32_t)(size - 4), 1, 1, 4, WL_SHM_FORMAT_ARGB8888);
        struct wl_surface* parent = surface;
        for (int i = 0; i < count; ++i) {
            if (nested && i % group == 0) {
                // A parent of the next group, committed once its children are.
                if (parent != surface)
                    wl_surface_commit(parent);
                parent = wl_compositor_create_surface(c.compositor);
                c.subs[i / group] =
                    wl_subcompositor_get_subsurface(c.subcompositor, parent, surface);
                int x, y;
                place(&c, i, &x, &y);
                wl_subsurface_set_position(c.subs[i / group], x, y);
                struct wl_region* nothing = wl_compositor_create_region(c.compositor);
                wl_surface_set_input_region(parent, nothing);
                wl_region_destroy(nothing);
                wl_surface_attach(parent, pixel, 0, 0);
                wl_surface_damage(parent, 0, 0, 1, 1);
            }
            struct wl_surface* s = wl_compositor_create_surface(c.compositor);
            struct wl_subsurface* sub = wl_subcompositor_get_subsurface(c.subcompositor, s, parent);
            if (!nested)
                c.subs[i] = sub;
            int x, y, px = 0, py = 0;
            place(&c, i, &x, &y);
            if (nested)
                place(&c, i - i % group, &px, &py);
            wl_subsurface_set_position(sub, x - px, y - py);
            struct wl_region* nothing = wl_compositor_create_region(c.compositor);
            wl_surface_set_input_region(s, nothing);
            wl_region_destroy(nothing);
            if (parts) {
                const int w = parts[4 * i + 2], h = parts[4 * i + 3];
                struct wl_buffer* own =
                    wl_shm_pool_create_buffer(pool, 0, w, h, w * 4, WL_SHM_FORMAT_ARGB8888);
                wl_surface_attach(s, own, 0, 0);
                wl_surface_damage(s, 0, 0, w, h);
            } else {
                wl_surface_attach(s, buffer, 0, 0);
                wl_surface_damage(s, 0, 0, width, height);
            }
            wl_surface_commit(s);
        }
        if (parent != surface)
            wl_surface_commit(parent);
        wl_surface_attach(surface, pixel, 0, 0);
        wl_surface_damage(surface, 0, 0, 1, 1);
    } else {
        wl_surface_attach(surface, buffer, 0, 0);
        wl_surface_damage(surface, 0, 0, width, height);
    }
    wl_shm_pool_destroy(pool);
    if (moving && count)
        step(&c);
    else
        wl_surface_commit(surface);
    while (wl_display_dispatch(display) >= 0) {
    }
    return 0;
}
