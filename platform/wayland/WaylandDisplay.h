// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program's own connection to the Wayland compositor, beside the toolkit's (if the toolkit
// runs on Wayland at all: the control panel may be an X11 window through XWayland). It is opened
// before the application object exists, to learn which globals the compositor offers, and is
// then read in the application's event loop.

#include <QPointer>
#include <QSize>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <vector>

struct wl_compositor;
struct wl_display;
struct wl_output;
struct wl_registry;
struct wl_shm;
struct wl_subcompositor;
struct wp_fractional_scale_manager_v1;
struct wp_viewporter;
struct zwlr_layer_shell_v1;
#include <QSocketNotifier>

#include <functional>

namespace qm::platform::wayland {

// One output as the compositor describes it.
struct Output {
    wl_output* proxy = nullptr;
    quint32 name = 0;
    // The current mode, device pixels, as the output sends it (before its transform).
    QSize mode;
    // WL_OUTPUT_TRANSFORM_*: an odd value turns the mode a quarter turn.
    int transform = 0;
    int scale = 1;
    // The compositor's name of it ("HDMI-A-1"), from version 4 of wl_output on; empty before.
    QString outputName;
};

class WaylandDisplay {
public:
    // Connects to the compositor WAYLAND_DISPLAY names and reads its globals; false (and no
    // connection) when none answers.
    static bool open();
    // The open connection, or null.
    static WaylandDisplay* instance();
    // Closes the connection; every object made on it must be gone.
    static void close();

    ~WaylandDisplay();
    WaylandDisplay(const WaylandDisplay&) = delete;
    WaylandDisplay& operator=(const WaylandDisplay&) = delete;

    // Whether the compositor offers what a layer-shell overlay needs.
    bool hasLayerShell() const;

    wl_display* display() const { return display_; }
    wl_compositor* compositor() const { return compositor_; }
    int compositorVersion() const { return compositorVersion_; }
    wl_subcompositor* subcompositor() const { return subcompositor_; }
    wl_shm* shm() const { return shm_; }
    zwlr_layer_shell_v1* layerShell() const { return layerShell_; }
    // Null where the compositor does not offer them.
    wp_viewporter* viewporter() const { return viewporter_; }
    wp_fractional_scale_manager_v1* fractionalScale() const { return fractionalScale_; }
    // Whether the compositor is KWin (it offers org_kde_plasma_shell; Sway offers other org_kde_
    // globals too), which spends time of its own on every surface it shows, each frame, where
    // others charge by the area.
    bool isKWin() const { return kwin_; }
    const std::vector<std::unique_ptr<Output>>& outputs() const { return outputs_; }
    // The output behind a proxy, or null once it has gone.
    const Output* output(const wl_output* proxy) const;
    // Called whenever an output has sent a complete new description (its scale or mode changed)
    // or has gone; an empty function stops the calls.
    void setOutputsChanged(std::function<void()> changed) { outputsChanged_ = std::move(changed); }
    // Calls changed, too, whenever the outputs change, for as long as the display is open.
    void watchOutputs(std::function<void()> changed) {
        outputWatchers_.push_back(std::move(changed));
    }
    // Tells whoever set setOutputsChanged() or watches the outputs (libwayland's output listener
    // calls this).
    void announceOutputsChanged();

    // Starts reading the connection in the application's event loop and sending what waits to
    // be sent before the loop sleeps. Call once the application object exists.
    void attachToEventLoop();
    // Reads and handles whatever the compositor has sent, without blocking.
    void dispatch();
    // Waits up to timeoutMs for the compositor to send something, then handles it. Returns false
    // when nothing came in time or the connection failed.
    bool dispatchWait(int timeoutMs);
    // Makes room in the connection's buffer for a burst of the given number of requests (and
    // file descriptors) before they are made, waiting for the compositor to read what is queued
    // if need be: every burst of requests asks this first, so that the buffer never overflows.
    // False once the connection has failed, when the burst can stop.
    bool makeRoom(int requests, int fds = 0);
    // Sends every request made so far, waiting for as long as the compositor takes to read them.
    void flush();
    // Sends everything and waits until the compositor has handled it (and every event it sent
    // meanwhile is handled).
    void roundtrip();

    // The registry's announcements of globals that come and go (libwayland calls these).
    static void global(void* data, wl_registry* registry, quint32 name, const char* interface,
                       quint32 version);
    static void globalRemove(void* data, wl_registry* registry, quint32 name);

private:
    WaylandDisplay() = default;
    // Ends the program with a message once the compositor has dropped the connection.
    void checkError();

    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    wl_compositor* compositor_ = nullptr;
    int compositorVersion_ = 0;
    wl_subcompositor* subcompositor_ = nullptr;
    wl_shm* shm_ = nullptr;
    zwlr_layer_shell_v1* layerShell_ = nullptr;
    wp_viewporter* viewporter_ = nullptr;
    wp_fractional_scale_manager_v1* fractionalScale_ = nullptr;
    bool kwin_ = false;
    std::function<void()> outputsChanged_;
    std::vector<std::function<void()>> outputWatchers_;
    std::vector<std::unique_ptr<Output>> outputs_;
    // Belongs to the application object, which may go first.
    QPointer<QSocketNotifier> notifier_;
    bool failed_ = false;
    // Why the connection ended where libwayland records no error (the compositor closed its
    // end while requests were being sent), or 0.
    int lost_ = 0;
    // Requests may be queued up to this many bytes before they must be sent: most of what
    // libwayland's buffer holds, raised at opening where the library allows it.
    size_t budget_ = 0;
    // Bytes and descriptors queued since the last complete flush, as counted by makeRoom().
    size_t queuedBytes_ = 0;
    int queuedFds_ = 0;
};

} // namespace qm::platform::wayland
