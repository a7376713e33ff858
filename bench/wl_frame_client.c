// SPDX-License-Identifier: GPL-3.0-or-later
// A plain full-screen Wayland client that redraws its whole surface for every frame the
// compositor offers, as a live camera view does, and counts the frames it is shown: each frame
// callback the compositor sends says the frame committed before it has been presented (or would
// have been, had the output been visible). The count and the time of the newest one are kept in a
// file, rewritten in place after each frame, so a benchmark can take its own samples while
// other things happen on the desktop.
// Three buffers: a compositor may keep two (Sway's pixman renderer does), and a client with only
// two would stall there with no buffer to draw into.
// Usage: wl_frame_client COUNT-FILE [WxH]   (WxH: the output's size, where the compositor gives
// none)
#define _GNU_SOURCE
#include "xdg-shell-client-protocol.h"

#include <wayland-client.h>

#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

enum { buffer_count = 3 };

struct buffer {
    struct wl_buffer* wl;
    uint32_t* pixels;
    int busy;
};

struct client {
    struct wl_compositor* compositor;
    struct wl_shm* shm;
    struct xdg_wm_base* wm_base;
    struct wl_surface* surface;
    struct xdg_surface* xdg_surface;
    struct xdg_toplevel* toplevel;
    int width, height;
    int configured;
    struct buffer buffers[buffer_count];
    int pool_fd;
    size_t pool_size;
    unsigned long long frames;
    int count_fd;
    int running;
    int waiting; // a frame is due but every buffer is held
};

static unsigned long long now_ns(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (unsigned long long)t.tv_sec * 1000000000ull + (unsigned long long)t.tv_nsec;
}

static void registry_global(void* data, struct wl_registry* registry, uint32_t name,
                            const char* interface, uint32_t version) {
    struct client* c = data;
    (void)version;
    if (strcmp(interface, wl_compositor_interface.name) == 0)
        c->compositor = wl_registry_bind(registry, name, &wl_compositor_interface, 1);
    else if (strcmp(interface, wl_shm_interface.name) == 0)
        c->shm = wl_registry_bind(registry, name, &wl_shm_interface, 1);
    else if (strcmp(interface, xdg_wm_base_interface.name) == 0)
        c->wm_base = wl_registry_bind(registry, name, &xdg_wm_base_interface, 1);
}

static void registry_remove(void* data, struct wl_registry* registry, uint32_t name) {
    (void)data, (void)registry, (void)name;
}

static const struct wl_registry_listener registry_listener = {registry_global, registry_remove};

static void wm_base_ping(void* data, struct xdg_wm_base* base, uint32_t serial) {
    (void)data;
    xdg_wm_base_pong(base, serial);
}

static const struct xdg_wm_base_listener wm_base_listener = {wm_base_ping};

static void toplevel_configure(void* data, struct xdg_toplevel* toplevel, int32_t width,
                               int32_t height, struct wl_array* states) {
    struct client* c = data;
    (void)toplevel, (void)states;
    // The buffers are made once, at the first size offered: the output's.
    if (!c->buffers[0].wl && width > 0 && height > 0) {
        c->width = width;
        c->height = height;
    }
}

static void toplevel_close(void* data, struct xdg_toplevel* toplevel) {
    (void)toplevel;
    ((struct client*)data)->running = 0;
}

static const struct xdg_toplevel_listener toplevel_listener = {.configure = toplevel_configure,
                                                               .close = toplevel_close};

static void xdg_surface_configure(void* data, struct xdg_surface* surface, uint32_t serial) {
    struct client* c = data;
    xdg_surface_ack_configure(surface, serial);
    c->configured = 1;
}

static const struct xdg_surface_listener xdg_surface_listener = {xdg_surface_configure};

static struct client* the_client;
static void redraw(struct client* c);

static void buffer_release(void* data, struct wl_buffer* wl) {
    (void)wl;
    ((struct buffer*)data)->busy = 0;
    if (the_client->waiting)
        redraw(the_client);
}

static const struct wl_buffer_listener buffer_listener = {buffer_release};

static int make_buffers(struct client* c) {
    const int stride = c->width * 4;
    const size_t one = (size_t)stride * (size_t)c->height;
    c->pool_size = one * buffer_count;
    c->pool_fd = memfd_create("wl_frame_client", MFD_CLOEXEC);
    if (c->pool_fd < 0 || ftruncate(c->pool_fd, (off_t)c->pool_size) < 0)
        return -1;
    uint8_t* map = mmap(NULL, c->pool_size, PROT_READ | PROT_WRITE, MAP_SHARED, c->pool_fd, 0);
    if (map == MAP_FAILED)
        return -1;
    struct wl_shm_pool* pool = wl_shm_create_pool(c->shm, c->pool_fd, (int32_t)c->pool_size);
    for (int i = 0; i < buffer_count; ++i) {
        c->buffers[i].pixels = (uint32_t*)(map + one * (size_t)i);
        c->buffers[i].wl = wl_shm_pool_create_buffer(pool, (int32_t)(one * (size_t)i), c->width,
                                                     c->height, stride, WL_SHM_FORMAT_XRGB8888);
        wl_buffer_add_listener(c->buffers[i].wl, &buffer_listener, &c->buffers[i]);
    }
    wl_shm_pool_destroy(pool);
    return 0;
}

static void frame_done(void* data, struct wl_callback* callback, uint32_t time) {
    struct client* c = data;
    (void)time;
    wl_callback_destroy(callback);
    ++c->frames;
    // Fixed width, so each rewrite replaces the whole line.
    char line[64];
    const int n = snprintf(line, sizeof line, "%20llu %20llu\n", c->frames, now_ns());
    if (pwrite(c->count_fd, line, (size_t)n, 0) != n)
        c->running = 0;
    redraw(c);
}

static const struct wl_callback_listener frame_listener = {frame_done};

// Every pixel new each frame: a camera image changes everywhere, and the compositor must take
// the whole surface again.
static void redraw(struct client* c) {
    struct buffer* b = NULL;
    for (int i = 0; i < buffer_count && !b; ++i)
        if (!c->buffers[i].busy)
            b = &c->buffers[i];
    if (!b) {
        // Every buffer held: the next release draws.
        c->waiting = 1;
        return;
    }
    c->waiting = 0;
    const uint32_t shade = (uint32_t)(c->frames * 5u) & 0xffu;
    const size_t count = (size_t)c->width * (size_t)c->height;
    const uint32_t pixel = 0xff000000u | (shade << 16) | ((255u - shade) << 8) | 0x40u;
    for (size_t i = 0; i < count; ++i)
        b->pixels[i] = pixel;
    // A band that walks down the image, so successive frames differ in form as well as shade.
    const int band = (int)(c->frames * 7u % (unsigned)c->height);
    for (int y = band; y < band + 8 && y < c->height; ++y)
        memset(b->pixels + (size_t)y * (size_t)c->width, 0xff, (size_t)c->width * 4);
    wl_surface_attach(c->surface, b->wl, 0, 0);
    wl_surface_damage(c->surface, 0, 0, c->width, c->height);
    struct wl_callback* cb = wl_surface_frame(c->surface);
    wl_callback_add_listener(cb, &frame_listener, c);
    wl_surface_commit(c->surface);
    b->busy = 1;
}

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        fprintf(stderr, "usage: %s COUNT-FILE [WxH]\n", argv[0]);
        return 2;
    }
    struct client c = {0};
    c.running = 1;
    the_client = &c;
    c.count_fd = open(argv[1], O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (c.count_fd < 0) {
        perror(argv[1]);
        return 1;
    }
    struct wl_display* display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "wl_frame_client: no Wayland display\n");
        return 1;
    }
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, &c);
    wl_display_roundtrip(display);
    if (!c.compositor || !c.shm || !c.wm_base) {
        fprintf(stderr, "wl_frame_client: the compositor lacks wl_shm or xdg_wm_base\n");
        return 1;
    }
    xdg_wm_base_add_listener(c.wm_base, &wm_base_listener, &c);
    c.surface = wl_compositor_create_surface(c.compositor);
    c.xdg_surface = xdg_wm_base_get_xdg_surface(c.wm_base, c.surface);
    xdg_surface_add_listener(c.xdg_surface, &xdg_surface_listener, &c);
    c.toplevel = xdg_surface_get_toplevel(c.xdg_surface);
    xdg_toplevel_add_listener(c.toplevel, &toplevel_listener, &c);
    xdg_toplevel_set_title(c.toplevel, "wl_frame_client");
    xdg_toplevel_set_fullscreen(c.toplevel, NULL);
    wl_surface_commit(c.surface);
    while (!c.configured && wl_display_dispatch(display) >= 0) {
    }
    // A compositor that leaves the size to the client (Sway's first configure for a full-screen
    // window before its first buffer) gets the output's size as given.
    if ((c.width <= 0 || c.height <= 0) && argc == 3 &&
        sscanf(argv[2], "%dx%d", &c.width, &c.height) != 2)
        c.width = c.height = 0;
    if (c.width <= 0 || c.height <= 0) {
        fprintf(stderr, "wl_frame_client: the compositor gave no full-screen size\n");
        return 1;
    }
    if (make_buffers(&c) < 0) {
        perror("wl_frame_client: buffers");
        return 1;
    }
    redraw(&c);
    while (c.running && wl_display_dispatch(display) >= 0) {
    }
    return 0;
}
