#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# The D-Bus side of the end-to-end tests on KWin and GNOME Shell, on the session bus in
# DBUS_SESSION_BUS_ADDRESS:
#   kwin-shot FILE      the whole output through KWin's screenshot interface, as PNG
#   kwin-shot FILE NAME the same of KWin's output of that name (e.g. Virtual-1)
#   gnome-shot FILE     the whole output through GNOME Shell's screenshot interface, as PNG
#   gnome-overview 0|1  hides or shows GNOME Shell's overview
#   gnome-monitors CONNECTOR[@SCALE]...
#                       mutter's monitors of those connectors (e.g. Meta-0 Meta-1@2) in use, side
#                       by side in that order at their current (else preferred) modes and at
#                       SCALE (default 1), the first primary; the others turned off (as if
#                       unplugged: the shell lists them no more)
#   input W H [track]   pointer input through mutter's remote desktop interface, driven by line
#                       commands on standard input as wl_input is: move X Y, press, release,
#                       click, key KEYSYM, quit; each answered "ok" or "error ...". W x H is the
#                       first monitor's size. With track, for several monitors, the pointer is
#                       placed from that corner once and moved from where it was put after that
#                       (it is to be on the first monitor when the helper starts).
import os
import subprocess
import sys
import threading
import time

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

BTN_LEFT = 0x110


def session_bus():
    return Gio.bus_get_sync(Gio.BusType.SESSION, None)


def call(bus, name, path, iface, method, args=None, reply=None, fds=None):
    """One synchronous method call; with fds, the file descriptors go along with it."""
    if fds is None:
        return bus.call_sync(name, path, iface, method, args,
                             GLib.VariantType(reply) if reply else None,
                             Gio.DBusCallFlags.NONE, 20000, None)
    fd_list = Gio.UnixFDList.new()
    for fd in fds:
        fd_list.append(fd)
    result, _ = bus.call_with_unix_fd_list_sync(name, path, iface, method, args,
                                                GLib.VariantType(reply) if reply else None,
                                                Gio.DBusCallFlags.NONE, 20000, fd_list, None)
    return result


def write_png(raw, width, height, stride, pixel_format, path):
    """Raw rows of 32-bit pixels to PNG through ImageMagick, dropping any row padding."""
    rows = b"".join(raw[y * stride:y * stride + width * 4] for y in range(height))
    # QImage formats: RGB32 and (premultiplied) ARGB32 are BGRA bytes on a little-endian machine;
    # RGBX8888 and RGBA8888 (premultiplied or not) are RGBA bytes.
    order = "rgba" if pixel_format in (16, 17, 18) else "bgra"
    subprocess.run(["convert", "-size", f"{width}x{height}", "-depth", "8", f"{order}:-",
                    "-alpha", "off", f"png:{path}"], input=rows, check=True)


def kwin_shot(path, screen=None):
    bus = session_bus()
    read_end, write_end = os.pipe()
    chunks = []

    def drain():
        with os.fdopen(read_end, "rb") as f:
            while True:
                chunk = f.read1(1 << 20)
                if not chunk:
                    return
                chunks.append(chunk)

    # KWin writes the image after it has answered, and a copy of the pipe's write end stays with
    # the message: read from the start, in the background, until the answer's size has come.
    reader = threading.Thread(target=drain, daemon=True)
    reader.start()
    options = {"native-resolution": GLib.Variant("b", True),
               "include-cursor": GLib.Variant("b", False)}
    try:
        if screen:
            method, args = "CaptureScreen", GLib.Variant("(sa{sv}h)", (screen, options, 0))
        else:
            method, args = "CaptureActiveScreen", GLib.Variant("(a{sv}h)", (options, 0))
        result = call(bus, "org.kde.KWin", "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2",
                      method, args, "(a{sv})", fds=[write_end])
    finally:
        os.close(write_end)
    info = result.unpack()[0]
    size = info["stride"] * info["height"]
    deadline = time.monotonic() + 20
    while sum(len(c) for c in chunks) < size:
        if time.monotonic() > deadline:
            raise RuntimeError("KWin sent too little of the image")
        time.sleep(0.02)
    write_png(b"".join(chunks), info["width"], info["height"], info["stride"], info["format"], path)


def own_name(bus, name):
    reply = call(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                 "RequestName", GLib.Variant("(su)", (name, 4)), "(u)")
    if reply.unpack()[0] not in (1, 4):
        raise RuntimeError(f"could not own {name}")


def gnome_shot(path):
    bus = session_bus()
    # GNOME Shell takes screenshots only for the desktop's own screenshot tools.
    own_name(bus, "org.gnome.Screenshot")
    ok, _ = call(bus, "org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot",
                 "org.gnome.Shell.Screenshot", "Screenshot",
                 GLib.Variant("(bbs)", (False, False, os.path.abspath(path))), "(bs)").unpack()
    if not ok:
        raise RuntimeError("GNOME Shell refused the screenshot")


def gnome_overview(show):
    bus = session_bus()
    call(bus, "org.gnome.Shell", "/org/gnome/Shell", "org.freedesktop.DBus.Properties", "Set",
         GLib.Variant("(ssv)", ("org.gnome.Shell", "OverviewActive", GLib.Variant("b", show))))


def gnome_monitors(connectors):
    bus = session_bus()
    name, path, iface = ("org.gnome.Mutter.DisplayConfig", "/org/gnome/Mutter/DisplayConfig",
                         "org.gnome.Mutter.DisplayConfig")
    serial, monitors, _, state = call(bus, name, path, iface, "GetCurrentState", None,
                                      "(ua((ssss)a(siiddada{sv})a{sv})a(iiduba(ssss)a{sv})a{sv})").unpack()
    # Laid out in logical pixels (fractional scaling on: layout mode 1), a monitor is as wide as
    # its mode over its scale; else as its mode.
    logical_layout = state.get("layout-mode") == 1
    # The current mode, or the preferred one of a monitor turned off.
    modes = {}
    for (connector, _, _, _), monitor_modes, _ in monitors:
        for mode_id, width, _, _, _, _, props in monitor_modes:
            if props.get("is-current") or (props.get("is-preferred") and connector not in modes):
                modes[connector] = (mode_id, width)
    logical, x = [], 0
    for i, spec in enumerate(connectors):
        connector, _, scale = spec.partition("@")
        scale = float(scale or 1)
        if connector not in modes:
            raise RuntimeError(f"mutter has no monitor {connector} in use")
        mode_id, width = modes[connector]
        logical.append((x, 0, scale, 0, i == 0, [(connector, mode_id, {})]))
        x += round(width / scale) if logical_layout else width
    # Method 1: temporary, not written to the user's monitors.xml.
    call(bus, name, path, iface, "ApplyMonitorsConfig",
         GLib.Variant("(uua(iiduba(ssa{sv}))a{sv})", (serial, 1, logical, {})))


class RemoteDesktop:
    """One remote desktop session of mutter's, kept for the whole test."""

    def __init__(self, width, height, track=False):
        self.bus = session_bus()
        self.width, self.height = width, height
        self.track, self.at = track, None
        path = call(self.bus, "org.gnome.Mutter.RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop",
                    "org.gnome.Mutter.RemoteDesktop", "CreateSession", None, "(o)").unpack()[0]
        self.path = path
        self.session("Start")
        # The session's pointer device comes with its first event, which it loses: spend one.
        self.session("NotifyPointerMotionRelative", GLib.Variant("(dd)", (1.0, 1.0)))

    def session(self, method, args=None):
        call(self.bus, "org.gnome.Mutter.RemoteDesktop", self.path,
             "org.gnome.Mutter.RemoteDesktop.Session", method, args)

    def move(self, x, y):
        # Mutter keeps a relative motion that would leave every monitor on the monitor the
        # pointer is on: over several monitors the corner below is the first one's only while the
        # pointer is there, so it is gone to once and the pointer moved from where it was put.
        if self.track and self.at is not None:
            self.session("NotifyPointerMotionRelative",
                         GLib.Variant("(dd)", (float(x - self.at[0]), float(y - self.at[1]))))
            self.at = (x, y)
            return
        if self.track:
            self.at = (x, y)
        # Absolute motion needs a screen-cast stream (and so PipeWire): go to the bottom-right
        # corner, where nothing reacts to the pointer, and come back by the difference.
        self.session("NotifyPointerMotionRelative",
                     GLib.Variant("(dd)", (4.0 * self.width, 4.0 * self.height)))
        self.session("NotifyPointerMotionRelative",
                     GLib.Variant("(dd)", (float(x - self.width + 1), float(y - self.height + 1))))

    def button(self, down):
        self.session("NotifyPointerButton", GLib.Variant("(ib)", (BTN_LEFT, down)))

    def key(self, keysym):
        for down in (True, False):
            self.session("NotifyKeyboardKeysym", GLib.Variant("(ub)", (keysym, down)))


def serve_input(width, height, track):
    desktop = RemoteDesktop(width, height, track)
    print("ok ready gnome", flush=True)
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        try:
            if words[0] == "move":
                desktop.move(float(words[1]), float(words[2]))
            elif words[0] in ("press", "release"):
                desktop.button(words[0] == "press")
            elif words[0] == "click":
                desktop.button(True)
                time.sleep(0.02)
                desktop.button(False)
            elif words[0] == "key":
                desktop.key(int(words[1], 0))
            elif words[0] == "quit":
                break
            else:
                print(f"error unknown command {words[0]}", flush=True)
                continue
        except (GLib.Error, IndexError, ValueError) as e:
            print(f"error {e}", flush=True)
            continue
        print("ok", flush=True)


def main():
    command = sys.argv[1] if len(sys.argv) > 1 else ""
    if command == "kwin-shot" and len(sys.argv) in (3, 4):
        kwin_shot(sys.argv[2], sys.argv[3] if len(sys.argv) == 4 else None)
    elif command == "gnome-shot" and len(sys.argv) == 3:
        gnome_shot(sys.argv[2])
    elif command == "gnome-overview" and len(sys.argv) == 3:
        gnome_overview(sys.argv[2] == "1")
    elif command == "gnome-monitors" and len(sys.argv) >= 3:
        gnome_monitors(sys.argv[2:])
    elif command == "input" and len(sys.argv) in (4, 5):
        serve_input(int(sys.argv[2]), int(sys.argv[3]), sys.argv[4:] == ["track"])
    else:
        print(__doc__ or "usage: wl_dbus.py kwin-shot|gnome-shot FILE | input W H", file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main())
