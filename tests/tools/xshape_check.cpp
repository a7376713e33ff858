// SPDX-License-Identifier: GPL-3.0-or-later
// Compares a window's X bounding shape with the non-white pixels of a scene image, pixel by
// pixel. Usage: xshape_check [--input] [--at X,Y] WINDOW-ID SCENE.png
// With --at the window holds the part of the scene from X,Y on (its pixel 0,0 is the scene's
// X,Y); drawn pixels of the scene outside the window count as keyed out.
// With --input the window's input shape is compared instead, and the window's bounding shape, if
// it has one, must be a cover of the drawn pixels (a few rectangles with every one of them
// inside): its keyed pixels are transparent for a compositor to show through.
// Prints the number of pixels where they disagree (shown but white, or keyed out but drawn) and
// exits 0 only when there are none.
// xshape_check --extents WINDOW-ID prints the box around the window's bounding shape as the X
// server holds it, "x y width height", and exits 0 (1 when the window has no bounding shape).
#include <QGuiApplication>
#include <QImage>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

int printExtents(xcb_window_t win) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    auto* ext = xcb_shape_query_extents_reply(c, xcb_shape_query_extents(c, win), nullptr);
    if (!ext) {
        std::fprintf(stderr, "cannot read the shape\n");
        return 2;
    }
    const bool shaped = ext->bounding_shaped;
    if (shaped)
        std::printf("%d %d %u %u\n", ext->bounding_shape_extents_x, ext->bounding_shape_extents_y,
                    unsigned(ext->bounding_shape_extents_width),
                    unsigned(ext->bounding_shape_extents_height));
    else
        std::printf("window has no bounding shape\n");
    free(ext);
    xcb_disconnect(c);
    return shaped ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--extents") == 0)
        return printExtents(xcb_window_t(std::strtoul(argv[2], nullptr, 0)));
    const bool input = argc >= 4 && std::strcmp(argv[1], "--input") == 0;
    if (input) {
        --argc;
        ++argv;
    }
    int atX = 0, atY = 0;
    if (argc == 5 && std::strcmp(argv[1], "--at") == 0) {
        if (std::sscanf(argv[2], "%d,%d", &atX, &atY) != 2) {
            std::fprintf(stderr, "--at wants X,Y\n");
            return 2;
        }
        argc -= 2;
        argv += 2;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: xshape_check [--input] [--at X,Y] WINDOW-ID SCENE.png\n");
        return 2;
    }
    const auto win = xcb_window_t(std::strtoul(argv[1], nullptr, 0));
    QImage scene(QString::fromLocal8Bit(argv[2]));
    if (scene.isNull()) {
        std::fprintf(stderr, "cannot read %s\n", argv[2]);
        return 2;
    }
    scene = scene.convertToFormat(QImage::Format_RGB32);
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    auto* ext = xcb_shape_query_extents_reply(c, xcb_shape_query_extents(c, win), nullptr);
    if (!ext) {
        std::fprintf(stderr, "cannot read the shape\n");
        return 2;
    }
    if (!input && !ext->bounding_shaped) {
        std::printf("window has no bounding shape\n");
        return 1;
    }
    const bool covered = input && ext->bounding_shaped;
    free(ext);
    const int w = scene.width(), h = scene.height();
    // Beside an input key the bounding shape may only be a cover of a few rectangles around the
    // drawn pixels, which it must not cut into: it tells a compositor where the window draws.
    if (covered) {
        auto* b = xcb_shape_get_rectangles_reply(
            c, xcb_shape_get_rectangles(c, win, XCB_SHAPE_SK_BOUNDING), nullptr);
        if (!b) {
            std::fprintf(stderr, "cannot read the shape\n");
            return 2;
        }
        std::vector<unsigned char> inside(size_t(w) * size_t(h), 0);
        const xcb_rectangle_t* rects = xcb_shape_get_rectangles_rectangles(b);
        const int n = xcb_shape_get_rectangles_rectangles_length(b);
        for (int i = 0; i < n; ++i)
            for (int y = std::max(0, rects[i].y + atY);
                 y < std::min(h, rects[i].y + atY + rects[i].height); ++y)
                for (int x = std::max(0, rects[i].x + atX);
                     x < std::min(w, rects[i].x + atX + rects[i].width); ++x)
                    inside[size_t(y) * size_t(w) + size_t(x)] = 1;
        long cut = 0;
        for (int y = 0; y < h; ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(scene.constScanLine(y));
            for (int x = 0; x < w; ++x)
                if ((line[x] & 0xFFFFFFu) != 0xFFFFFFu &&
                    !inside[size_t(y) * size_t(w) + size_t(x)])
                    ++cut;
        }
        free(b);
        // A few spans of columns for each band of 32 rows at most (platform/ShapeCover.h).
        if (cut != 0 || n > (h + 31) / 32 * 8) {
            std::printf("the bounding shape is not a cover beside the input key: %d rectangles, "
                        "%ld drawn pixels outside it\n",
                        n, cut);
            return 1;
        }
    }
    auto* r = xcb_shape_get_rectangles_reply(
        c, xcb_shape_get_rectangles(c, win, input ? XCB_SHAPE_SK_INPUT : XCB_SHAPE_SK_BOUNDING),
        nullptr);
    if (!r) {
        std::fprintf(stderr, "cannot read the shape\n");
        return 2;
    }
    std::vector<unsigned char> shown(size_t(w) * size_t(h), 0);
    const xcb_rectangle_t* rects = xcb_shape_get_rectangles_rectangles(r);
    const int n = xcb_shape_get_rectangles_rectangles_length(r);
    for (int i = 0; i < n; ++i) {
        for (int y = std::max(0, rects[i].y + atY);
             y < std::min(h, rects[i].y + atY + rects[i].height); ++y)
            for (int x = std::max(0, rects[i].x + atX);
                 x < std::min(w, rects[i].x + atX + rects[i].width); ++x)
                shown[size_t(y) * size_t(w) + size_t(x)] = 1;
    }
    long wrongShown = 0, wrongHidden = 0;
    for (int y = 0; y < h; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(scene.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const bool drawn = (line[x] & 0xFFFFFFu) != 0xFFFFFFu;
            const bool inShape = shown[size_t(y) * size_t(w) + size_t(x)] != 0;
            if (inShape && !drawn)
                ++wrongShown;
            else if (!inShape && drawn)
                ++wrongHidden;
        }
    }
    std::printf("rectangles %d, white but shown %ld, drawn but keyed out %ld\n", n, wrongShown,
                wrongHidden);
    free(r);
    xcb_disconnect(c);
    return wrongShown == 0 && wrongHidden == 0 ? 0 : 1;
}
