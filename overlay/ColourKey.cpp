// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/ColourKey.h"

#include "platform/CompositorWatch.h"
#include "platform/Platform.h"

#include <QBitmap>
#include <QRegion>
#include <QTransform>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace qm {

ColourKey::ColourKey(QWidget* window) : QObject(window), window_(window) {
    pollTimer_.setInterval(1);
    connect(&pollTimer_, &QTimer::timeout, this, &ColourKey::poll);
    narrowTimer_.setSingleShot(true);
    narrowTimer_.setInterval(kCoverNarrowDelayMs);
    connect(&narrowTimer_, &QTimer::timeout, this, &ColourKey::sendIfReady);
}

QImage ColourKey::maskOf(const QImage& scene) {
    QImage m;
    maskInto(scene, m);
    return m;
}

bool ColourKey::maskInto(const QImage& scene, QImage& mask) {
    return maskInto(scene, QPoint(0, 0), scene.size(), mask);
}

bool ColourKey::maskInto(const QImage& part, const QPoint& at, const QSize& size, QImage& mask) {
    const QImage src = part.format() == QImage::Format_RGB32 ||
                               part.format() == QImage::Format_ARGB32 ||
                               part.format() == QImage::Format_ARGB32_Premultiplied
                           ? part
                           : part.convertToFormat(QImage::Format_RGB32);
    bool changed = false;
    if (mask.size() != size || mask.format() != QImage::Format_MonoLSB) {
        mask = QImage(size, QImage::Format_MonoLSB);
        mask.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
        // Every byte is written below; a fresh buffer differs from anything sent before.
        changed = true;
    }
    const int w = size.width();
    // The scene's columns and rows the part holds.
    const QRect held = QRect(at, src.size()) & QRect(QPoint(0, 0), size);
    for (int y = 0; y < size.height(); ++y) {
        uchar* out = mask.scanLine(y);
        const bool inRows = y >= held.top() && y <= held.bottom();
        const QRgb* in =
            inRows ? reinterpret_cast<const QRgb*>(src.constScanLine(y - at.y())) : nullptr;
        // The part's pixel under scene column x0 + i is in[x0 + i - at.x()].
        const int shift = at.x();
        for (int x0 = 0; x0 < w; x0 += 8) {
            const int n = std::min(8, w - x0);
            uchar byte = 0;
            if (inRows && x0 + n > held.left() && x0 <= held.right()) {
                const int from = std::max(x0, held.left()) - x0;
                const int to = std::min(x0 + n, held.right() + 1) - x0;
                // Most of a reticle's scene is white with an opaque alpha byte: a run of such
                // pixels makes an all-zero byte, found with one pass of ANDs instead of a test
                // per pixel.
                quint32 all = 0xFFFFFFFFu;
                for (int i = from; i < to; ++i)
                    all &= in[x0 + i - shift];
                if (all != 0xFFFFFFFFu)
                    for (int i = from; i < to; ++i)
                        if ((in[x0 + i - shift] & 0xFFFFFFu) != 0xFFFFFFu)
                            byte |= uchar(1u << i);
            }
            // Padding bits of the last byte stay clear: they lie outside the window.
            if (out[x0 / 8] != byte) {
                out[x0 / 8] = byte;
                changed = true;
            }
        }
    }
    return changed;
}

void ColourKey::update(const QImage& scene) {
    update(scene, QPoint(0, 0), scene.size());
}

void ColourKey::update(const QImage& part, const QPoint& at, const QSize& size,
                       bool pictureFollows) {
    // The mask is rewritten in place: a second full-screen bitmap is never held, and what
    // changed is found on the way. A window that holds another part needs the key anew even
    // where the scene's mask stayed the same: the key counts from the window's corner.
    const QRect held = QRect(at, part.size()) & QRect(QPoint(0, 0), size);
    if (maskInto(part, at, size, mask_) || held != part_)
        dirty_ = true;
    part_ = held;
    pictureFollows_ = pictureFollows;
    sendIfReady();
}

void ColourKey::pictureSent() {
    pictureFollows_ = false;
    if (coverToNarrow_)
        narrowTimer_.start(); // counts from the newest picture
    sendIfReady();
}

void ColourKey::reapply() {
    inputOnly_ = canBeInputOnly();
    // A native window keeps its shapes while hidden: the one that was sent the newest key, of
    // the kind now wanted, needs it again only if the key changed since (dirty_ says so).
    const QWindow* handle = window_ ? window_->windowHandle() : nullptr;
    const bool held =
        handle && handle->handle() && handle->winId() == sentTo_ &&
        sentKind_ == int(inputOnly_ ? platform::KeyShape::Input : platform::KeyShape::Bounding);
    if (!held) {
        sentKind_ = -1;
        dirty_ = !mask_.isNull();
    }
    sendIfReady();
}

void ColourKey::setCarriedByScene(bool on) {
    carriedByScene_ = on;
    inputOnly_ = canBeInputOnly();
}

void ColourKey::hold() {
    held_ = true;
    // A key still in flight would keep the next one back past the release, until the server
    // has answered: the window would by then have its new size and place, and a compositor
    // could show it under the key cut for the old ones. The hold waits for it, so that the key
    // goes out with the window's change.
    awaitKeyInFlight();
}

void ColourKey::awaitKeyInFlight() {
    if (token_ == 0)
        return;
    platform::waitShapeApplied(token_);
    token_ = 0;
    pollTimer_.stop();
    if (!dirty_ && !coverToNarrow_)
        emit applied();
}

void ColourKey::release() {
    held_ = false;
    sendIfReady();
}

void ColourKey::sendIfReady() {
    if (held_ || token_ != 0 || !window_)
        return;
    if (!dirty_) {
        narrowCover();
        return;
    }
    if (carriedByScene_) {
        dirty_ = false;
        ++sent_;
        emit applied();
        return;
    }
    QWindow* handle = window_->windowHandle();
    if (!handle)
        return; // no native window yet; reapply() runs once it exists
    dirty_ = false;
    sentTo_ = handle->winId();
    ++sent_;
    if (platform::shapesWindows()) {
        watchCompositor(handle);
        using platform::KeyShape;
        const KeyShape kind = inputOnly_ ? KeyShape::Input : KeyShape::Bounding;
        // Beside a compositor, while the picture changes, the bounding shape also holds the
        // cover of the picture before, and room around both (see update()).
        const bool widen =
            kind == KeyShape::Input && sentTo_ == coverTo_ && (pictureFollows_ || coverToNarrow_);
        std::vector<QRect> before;
        if (widen) {
            before.reserve(newCover_.size());
            for (const QRect& r : newCover_)
                before.push_back(r.adjusted(-kChangingCoverGrowth, -kChangingCoverGrowth,
                                            kChangingCoverGrowth, kChangingCoverGrowth));
        }
        newCover_.clear();
        // Where the window takes another part with this key, a compositor may read the key's
        // shape while it still holds the window's old size and place: kwin_x11 reads a shape
        // when it paints after hearing of a change, and a shape changed just before (the
        // cover narrowed, say) has it read this one, which the server hands out once the
        // window is released. The old picture, as it stood, then stays covered.
        token_ = platform::sendShapeMask(handle, mask_, kind, part_, before,
                                         widen ? kChangingCoverGrowth : 0, &newCover_,
                                         widen ? coverPart_ : QRect());
        coverTo_ = sentTo_;
        coverPart_ = part_;
        coverToNarrow_ = widen && token_ != 0;
        if (coverToNarrow_)
            narrowTimer_.start();
        else
            narrowTimer_.stop();
        // On a switch the new shape is set before the old one is lifted, so no keyed pixel is
        // ever shown opaque. The input key brings its own bounding shape (a cover of the shown
        // pixels) in place of the bounding key.
        if (sentKind_ != int(kind)) {
            if (!inputOnly_)
                platform::resetShape(handle, KeyShape::Input);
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
        QRegion region(QBitmap::fromImage(mask_.copy(part_)));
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
    auto* watch = new platform::CompositorWatch(handle, handle);
    connect(watch, &platform::CompositorWatch::changed, this, &ColourKey::compositorChanged);
    compositing_ = watch->running();
    inputOnly_ = canBeInputOnly();
    if (compositing_ && !inputOnly_)
        emit alphaWanted();
}

bool ColourKey::canBeInputOnly() const {
    // Transparent pixels need a window with an alpha channel; without one the bounding shape
    // stays the key.
    if (carriedByScene_)
        return true;
    return compositing_ && watched_ && watched_->format().hasAlpha();
}

void ColourKey::compositorChanged(bool running) {
    compositing_ = running;
    if (running && !canBeInputOnly())
        emit alphaWanted();
    const bool on = canBeInputOnly();
    if (on == inputOnly_)
        return;
    inputOnly_ = on;
    dirty_ = !mask_.isNull();
    sendIfReady();
}

void ColourKey::narrowCover() {
    if (!narrowDue() || pictureFollows_ || token_ != 0 || !window_)
        return;
    coverToNarrow_ = false;
    QWindow* handle = window_->windowHandle();
    if (handle && handle->winId() == sentTo_)
        token_ = platform::sendCover(handle, newCover_, part_);
    if (token_ != 0) {
        pollTimer_.start();
        emit coverNarrowed();
    } else {
        emit applied();
    }
}

void ColourKey::poll() {
    if (token_ == 0 || !platform::shapeApplied(token_))
        return;
    token_ = 0;
    pollTimer_.stop();
    if (dirty_ || narrowDue())
        sendIfReady();
    else
        emit applied();
}

void ColourKey::flush() {
    // Whoever waits for the key has its picture out by now, and the key as it will rest.
    held_ = false;
    pictureFollows_ = false;
    if (!window_ || !window_->windowHandle())
        coverToNarrow_ = false;
    while (token_ != 0 || coverToNarrow_ || (dirty_ && window_ && window_->windowHandle())) {
        awaitKeyInFlight();
        // A key sent in here may widen the cover again and start the wait for its narrowing,
        // which no timer ends while this loop runs.
        narrowTimer_.stop();
        sendIfReady();
    }
}

} // namespace qm
