// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/ColourKey.h"

#include "kit/CompositorWatch.h"
#include "kit/Platform.h"

#include <QBitmap>
#include <QRegion>
#include <QTransform>
#include <QWidget>
#include <QWindow>

#include <cstring>

namespace qm::kit {

namespace {

// Whether two masks made by maskOf hold the same bits. QImage's own comparison reads a 1-bit
// image pixel by pixel, which costs more than making the mask; rows are compared bytewise here,
// up to the last byte that holds pixels (maskOf clears that byte's padding bits, while the row's
// alignment bytes after it are never written).
bool sameMask(const QImage& a, const QImage& b) {
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    if (a.size() != b.size() || a.format() != b.format())
        return false;
    const auto rowBytes = std::size_t((a.width() + 7) / 8);
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), rowBytes) != 0)
            return false;
    return true;
}

} // namespace

ColourKey::ColourKey(QWidget* window) : QObject(window), window_(window) {
    pollTimer_.setInterval(1);
    connect(&pollTimer_, &QTimer::timeout, this, &ColourKey::poll);
}

QImage ColourKey::maskOf(const QImage& scene) {
    const QImage src = scene.format() == QImage::Format_RGB32 ||
                               scene.format() == QImage::Format_ARGB32 ||
                               scene.format() == QImage::Format_ARGB32_Premultiplied
                           ? scene
                           : scene.convertToFormat(QImage::Format_RGB32);
    QImage m(src.size(), QImage::Format_MonoLSB);
    m.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    const int w = src.width();
    for (int y = 0; y < src.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        uchar* out = m.scanLine(y);
        for (int x0 = 0; x0 < w; x0 += 8) {
            const int n = std::min(8, w - x0);
            // Most of a reticle's scene is white with an opaque alpha byte: eight such pixels
            // make an all-ones block, found with one pass of ANDs instead of eight tests.
            if (n == 8) {
                quint32 all = 0xFFFFFFFFu;
                for (int i = 0; i < 8; ++i)
                    all &= in[x0 + i];
                if (all == 0xFFFFFFFFu) {
                    out[x0 / 8] = 0;
                    continue;
                }
            }
            uchar byte = 0;
            for (int i = 0; i < n; ++i)
                if ((in[x0 + i] & 0xFFFFFFu) != 0xFFFFFFu)
                    byte |= uchar(1u << i);
            out[x0 / 8] = byte;
        }
        // Padding bits of the last byte stay clear: they lie outside the window.
    }
    return m;
}

void ColourKey::update(const QImage& scene) {
    QImage m = maskOf(scene);
    if (sameMask(m, mask_) && !dirty_ && (token_ != 0 || sameMask(m, sentMask_)))
        return;
    mask_ = std::move(m);
    dirty_ = !sameMask(mask_, sentMask_);
    sendIfReady();
}

void ColourKey::reapply() {
    sentMask_ = QImage();
    sentKind_ = -1;
    dirty_ = !mask_.isNull();
    sendIfReady();
}

void ColourKey::sendIfReady() {
    if (!dirty_ || token_ != 0 || !window_)
        return;
    QWindow* handle = window_->windowHandle();
    if (!handle)
        return; // no native window yet; reapply() runs once it exists
    dirty_ = false;
    sentMask_ = mask_;
    ++sent_;
    if (platform::isX11()) {
        watchCompositor(handle);
        using platform::KeyShape;
        const KeyShape kind = inputOnly_ ? KeyShape::Input : KeyShape::Bounding;
        token_ = platform::sendShapeMask(handle, mask_, kind);
        // On a switch the new shape is set before the old one is lifted, so no keyed pixel is
        // ever shown opaque.
        if (sentKind_ != int(kind)) {
            platform::resetShape(handle, inputOnly_ ? KeyShape::Bounding : KeyShape::Input);
            sentKind_ = int(kind);
        }
        if (token_ != 0) {
            pollTimer_.start();
            return;
        }
    } else {
        // Portable fallback: a region mask. On Wayland it only sets the input region. The mask
        // is in device pixels but Qt takes a widget's mask in logical ones, so on a scaled
        // screen it is brought to logical pixels first (Qt scales it back, to within a pixel).
        QRegion region(QBitmap::fromImage(mask_));
        const qreal ratio = window_->devicePixelRatioF();
        if (ratio != 1.0)
            region = QTransform::fromScale(1.0 / ratio, 1.0 / ratio).map(region);
        window_->setMask(region);
    }
    emit applied();
}

void ColourKey::watchCompositor(QWindow* handle) {
    if (watched_ == handle)
        return;
    watched_ = handle;
    auto* watch = new CompositorWatch(handle, handle);
    connect(watch, &CompositorWatch::changed, this, &ColourKey::setInputOnly);
    inputOnly_ = canBeInputOnly(watch->running());
}

bool ColourKey::canBeInputOnly(bool compositing) const {
    // Transparent pixels need a window with an alpha channel; without one the bounding shape
    // stays the key.
    return compositing && watched_ && watched_->format().hasAlpha();
}

void ColourKey::setInputOnly(bool on) {
    on = canBeInputOnly(on);
    if (on == inputOnly_)
        return;
    inputOnly_ = on;
    dirty_ = !mask_.isNull();
    sendIfReady();
}

void ColourKey::poll() {
    if (token_ == 0 || !platform::shapeApplied(token_))
        return;
    token_ = 0;
    pollTimer_.stop();
    if (dirty_)
        sendIfReady();
    else
        emit applied();
}

void ColourKey::flush() {
    while (token_ != 0 || (dirty_ && window_ && window_->windowHandle())) {
        if (token_ != 0) {
            platform::waitShapeApplied(token_);
            token_ = 0;
            pollTimer_.stop();
            if (!dirty_)
                emit applied();
        }
        sendIfReady();
    }
}

} // namespace qm::kit
