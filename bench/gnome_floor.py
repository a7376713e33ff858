#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# GNOME Shell's floor for the frames benchmark (bench/frames.sh): a picture of WIDTH x HEIGHT
# pixels, every one fully transparent, shown through Quellmark's shell extension as the
# program's own reticle is, on the session bus in DBUS_SESSION_BUS_ADDRESS. It takes no
# pointer (the extension picks only drawn pixels). Kept on the screen until the script is
# ended: the extension takes a client's picture away when the client leaves the bus.
# Usage: gnome_floor.py WIDTH HEIGHT
import os
import signal
import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

NAME = "org.quellmark.Quellmark.Shell"
PATH = "/org/quellmark/Quellmark/Shell"
IFACE = "org.quellmark.Quellmark.Shell1"


def main():
    width, height = int(sys.argv[1]), int(sys.argv[2])
    flags = (Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
             Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)
    bus = Gio.DBusConnection.new_for_address_sync(os.environ["DBUS_SESSION_BUS_ADDRESS"], flags,
                                                  None, None)

    def call(method, value):
        bus.call_sync(NAME, PATH, IFACE, method, value, None, Gio.DBusCallFlags.NONE, 10000, None)

    clear = GLib.Variant.new_from_bytes(GLib.VariantType("ay"),
                                        GLib.Bytes.new(bytes(4 * width * height)), True)
    call("SetPicture", GLib.Variant.new_tuple(clear, GLib.Variant("u", width),
                                              GLib.Variant("u", height),
                                              GLib.Variant("u", 4 * width), GLib.Variant("i", 0),
                                              GLib.Variant("i", 0)))
    call("Move", GLib.Variant("(ii)", (0, 0)))
    call("SetShown", GLib.Variant("(b)", (True,)))
    print("shown", flush=True)
    loop = GLib.MainLoop()
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, loop.quit)
    loop.run()


if __name__ == "__main__":
    main()
