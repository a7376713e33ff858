// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/wayland/WaylandDisplay.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QSocketNotifier>

#include "fractional-scale-v1-client-protocol.h"
#include "viewporter-client-protocol.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <poll.h>

namespace qm::platform::wayland {

namespace {

// libwayland queues requests in a buffer of its own (4 KB up to 1.22) and, when a request does not
// fit, sends what is queued on the spot; if the socket has no room then (a compositor busy or
// stopped), it drops the connection: "Error sending request: Resource temporarily unavailable".
// makeRoom() sends and waits before that can happen. It counts requests, not their bytes: a
// request this program sends is at most this large (a header of 8 bytes and 6 words of
// arguments, a new buffer's), but the one that names the layer surface, counted twice.
constexpr size_t kMaxRequestBytes = 32;
// libwayland sends at most 28 descriptors at once, and sends the queue when a 29th comes.
constexpr int kMaxQueuedFds = 16;
constexpr size_t kLibraryBufferBytes = 4096;
// Where libwayland lets its buffer grow (1.23 on), this much: a detailed input region then goes
// out in a few large writes.
constexpr size_t kRaisedBufferBytes = 256 * 1024;
// How long one wait for room in the socket lasts before the queue is tried again.
constexpr int kRoomWaitMs = 1000;

// libwayland 1.23's wl_display_set_max_buffer_size, where the library has it (found at run time,
// so that one build runs on either).
using SetMaxBufferSize = void (*)(wl_display*, size_t);
SetMaxBufferSize setMaxBufferSize() {
    return reinterpret_cast<SetMaxBufferSize>(
        dlsym(RTLD_DEFAULT, "wl_display_set_max_buffer_size"));
}

std::unique_ptr<WaylandDisplay> opened;
// Set once the program has said that the compositor closed the connection.
bool lostReported = false;

// libwayland's own messages. Once the connection has ended and the program has said so, every
// request still made (the rest of a burst, the objects let go at exit) fails again: the one line
// is enough.
void logMessage(const char* format, va_list args) {
    if (!lostReported)
        std::vfprintf(stderr, format, args);
}

void outputGeometry(void* data, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t,
                    const char*, const char*, int32_t transform) {
    static_cast<Output*>(data)->transform = transform;
}
void outputMode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
    if (flags & WL_OUTPUT_MODE_CURRENT)
        static_cast<Output*>(data)->mode = QSize(width, height);
}
void outputDone(void*, wl_output*) {
    if (WaylandDisplay* d = WaylandDisplay::instance())
        d->announceOutputsChanged();
}
void outputScale(void* data, wl_output*, int32_t factor) {
    static_cast<Output*>(data)->scale = std::max(1, int(factor));
}
void outputName(void* data, wl_output*, const char* name) {
    static_cast<Output*>(data)->outputName = QString::fromUtf8(name);
}
void outputDescription(void*, wl_output*, const char*) {}
const wl_output_listener outputListener = {outputGeometry, outputMode, outputDone,
                                           outputScale,    outputName, outputDescription};

const wl_registry_listener registryListener = {&WaylandDisplay::global,
                                               &WaylandDisplay::globalRemove};

} // namespace

bool WaylandDisplay::open() {
    if (opened)
        return true;
    wl_log_set_handler_client(logMessage);
    wl_display* d = wl_display_connect(nullptr);
    if (!d)
        return false;
    std::unique_ptr<WaylandDisplay> w(new WaylandDisplay);
    w->display_ = d;
    // A quarter of the buffer stays free for the odd request sent outside a burst.
    w->budget_ = kLibraryBufferBytes / 4 * 3;
    if (const SetMaxBufferSize raise = setMaxBufferSize()) {
        raise(d, kRaisedBufferBytes);
        w->budget_ = kRaisedBufferBytes / 4 * 3;
    }
    w->registry_ = wl_display_get_registry(d);
    wl_registry_add_listener(w->registry_, &registryListener, w.get());
    // The first round trip brings the globals, the second what the outputs say of themselves.
    if (wl_display_roundtrip(d) < 0 || wl_display_roundtrip(d) < 0)
        return false; // w's destructor disconnects
    opened = std::move(w);
    return true;
}

WaylandDisplay* WaylandDisplay::instance() {
    return opened.get();
}

void WaylandDisplay::close() {
    opened.reset();
}

WaylandDisplay::~WaylandDisplay() {
    delete notifier_.data();
    for (const auto& o : outputs_)
        wl_output_destroy(o->proxy);
    if (layerShell_)
        zwlr_layer_shell_v1_destroy(layerShell_);
    if (viewporter_)
        wp_viewporter_destroy(viewporter_);
    if (fractionalScale_)
        wp_fractional_scale_manager_v1_destroy(fractionalScale_);
    if (shm_)
        wl_shm_destroy(shm_);
    if (subcompositor_)
        wl_subcompositor_destroy(subcompositor_);
    if (compositor_)
        wl_compositor_destroy(compositor_);
    if (registry_)
        wl_registry_destroy(registry_);
    if (display_)
        wl_display_disconnect(display_);
}

void WaylandDisplay::global(void* data, wl_registry* registry, quint32 name, const char* interface,
                            quint32 version) {
    auto* self = static_cast<WaylandDisplay*>(data);
    const auto bind = [&](const wl_interface* i, quint32 highest) {
        return wl_registry_bind(registry, name, i, std::min(version, highest));
    };
    if (std::strcmp(interface, wl_compositor_interface.name) == 0 && !self->compositor_) {
        // Version 4 brings damage in buffer pixels.
        self->compositor_ = static_cast<wl_compositor*>(bind(&wl_compositor_interface, 4));
        self->compositorVersion_ = int(std::min<quint32>(version, 4));
    } else if (std::strcmp(interface, wl_subcompositor_interface.name) == 0) {
        self->subcompositor_ = static_cast<wl_subcompositor*>(bind(&wl_subcompositor_interface, 1));
    } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
        self->shm_ = static_cast<wl_shm*>(bind(&wl_shm_interface, 1));
    } else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0) {
        self->layerShell_ =
            static_cast<zwlr_layer_shell_v1*>(bind(&zwlr_layer_shell_v1_interface, 2));
    } else if (std::strcmp(interface, wp_viewporter_interface.name) == 0) {
        self->viewporter_ = static_cast<wp_viewporter*>(bind(&wp_viewporter_interface, 1));
    } else if (std::strcmp(interface, wp_fractional_scale_manager_v1_interface.name) == 0) {
        self->fractionalScale_ = static_cast<wp_fractional_scale_manager_v1*>(
            bind(&wp_fractional_scale_manager_v1_interface, 1));
    } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
        auto o = std::make_unique<Output>();
        o->name = name;
        // Version 2 brings the scale, 4 the output's name.
        o->proxy = static_cast<wl_output*>(bind(&wl_output_interface, 4));
        wl_output_add_listener(o->proxy, &outputListener, o.get());
        self->outputs_.push_back(std::move(o));
    } else if (std::strcmp(interface, "org_kde_plasma_shell") == 0) {
        self->kwin_ = true;
    }
}

void WaylandDisplay::globalRemove(void* data, wl_registry*, quint32 name) {
    auto* self = static_cast<WaylandDisplay*>(data);
    auto& outs = self->outputs_;
    for (auto it = outs.begin(); it != outs.end(); ++it) {
        if ((*it)->name == name) {
            wl_output_destroy((*it)->proxy);
            outs.erase(it);
            self->announceOutputsChanged();
            return;
        }
    }
}

const Output* WaylandDisplay::output(const wl_output* proxy) const {
    for (const auto& o : outputs_)
        if (o->proxy == proxy)
            return o.get();
    return nullptr;
}

void WaylandDisplay::announceOutputsChanged() {
    if (outputsChanged_)
        outputsChanged_();
    for (const auto& watcher : outputWatchers_)
        watcher();
}

bool WaylandDisplay::hasLayerShell() const {
    return compositor_ && subcompositor_ && shm_ && layerShell_;
}

void WaylandDisplay::attachToEventLoop() {
    if (notifier_ || !QCoreApplication::instance())
        return;
    notifier_ = new QSocketNotifier(wl_display_get_fd(display_), QSocketNotifier::Read,
                                    QCoreApplication::instance());
    QObject::connect(notifier_, &QSocketNotifier::activated, [this] { dispatch(); });
    // Requests wait in the connection's buffer until flushed; the loop flushes before it sleeps,
    // so that what a handler asked for reaches the compositor at once.
    if (QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance())
        QObject::connect(loop, &QAbstractEventDispatcher::aboutToBlock, notifier_,
                         [this] { flush(); });
}

void WaylandDisplay::dispatch() {
    dispatchWait(0);
}

bool WaylandDisplay::dispatchWait(int timeoutMs) {
    if (failed_)
        return false;
    while (wl_display_prepare_read(display_) != 0)
        wl_display_dispatch_pending(display_);
    flush();
    pollfd p{wl_display_get_fd(display_), POLLIN, 0};
    const bool readable = ::poll(&p, 1, timeoutMs) > 0;
    if (readable)
        wl_display_read_events(display_);
    else
        wl_display_cancel_read(display_);
    wl_display_dispatch_pending(display_);
    checkError();
    return readable && !failed_;
}

bool WaylandDisplay::makeRoom(int requests, int fds) {
    if (failed_)
        return false;
    const size_t bytes = size_t(std::max(requests, 0)) * kMaxRequestBytes;
    if (queuedBytes_ + bytes > budget_ || queuedFds_ + fds > kMaxQueuedFds)
        flush();
    queuedBytes_ += bytes;
    queuedFds_ += std::max(fds, 0);
    return !failed_;
}

void WaylandDisplay::flush() {
    if (failed_)
        return;
    // A busy compositor reads slowly and a stopped one not at all: wait for room in the socket
    // for as long as it takes. Only a connection that has ended ends the wait.
    while (wl_display_flush(display_) < 0) {
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN || wl_display_get_error(display_) != 0) {
            lost_ = errno;
            break;
        }
        pollfd p{wl_display_get_fd(display_), POLLOUT, 0};
        if (::poll(&p, 1, kRoomWaitMs) > 0 && (p.revents & (POLLERR | POLLHUP))) {
            lost_ = EPIPE;
            break;
        }
    }
    if (!lost_) {
        queuedBytes_ = 0;
        queuedFds_ = 0;
    }
    checkError();
}

void WaylandDisplay::roundtrip() {
    if (failed_)
        return;
    flush();
    wl_display_roundtrip(display_);
    checkError();
}

void WaylandDisplay::checkError() {
    const int error = wl_display_get_error(display_) ? wl_display_get_error(display_) : lost_;
    if (failed_ || error == 0)
        return;
    failed_ = true;
    if (notifier_)
        notifier_->setEnabled(false);
    std::fprintf(stderr, "quellmark: the Wayland compositor closed the connection (%s)\n",
                 std::strerror(error));
    lostReported = true;
    if (QCoreApplication::instance())
        QCoreApplication::exit(1);
}

} // namespace qm::platform::wayland
