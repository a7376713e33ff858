#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Requests sent straight to Quellmark's GNOME Shell extension, on the session bus in
# DBUS_SESSION_BUS_ADDRESS, the way a faulty or hostile client would send them:
#   table OUT-DIR   a client shows a small picture; then a table of malformed requests (wrong
#                   sizes, short and oversized buffers, negative and huge places, wrong types,
#                   unknown methods, monitors that are not there, calls from another client and
#                   after the client is gone),
#                   each checked to be refused with the error named, the shell to answer still
#                   and its screenshot to be what it was; a second client gets its own reticle,
#                   and each client's reticle goes when the client leaves the bus.
#   monitors OUT-DIR
#                   with mutter's monitors Meta-0 (1280 x 800, primary) and Meta-1 (960 x 1000)
#                   to its right: a client's picture is checked against the monitor it chose;
#                   that monitor turned off while chosen and on again, nothing of the picture is
#                   shown on it and the client is back on the primary one.
# Prints one line per case ("refused NAME: ERROR") and ends with "ok"; any failure ends with
# status 1 and the reason on standard error. Screenshots are kept in OUT-DIR.
import os
import subprocess
import sys
import time

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wl_dbus  # noqa: E402

NAME = "org.quellmark.Quellmark.Shell"
PATH = "/org/quellmark/Quellmark/Shell"
IFACE = "org.quellmark.Quellmark.Shell1"
ERR = IFACE + ".Error."
INVALID_ARGS = "org.freedesktop.DBus.Error.InvalidArgs"
UNKNOWN_METHOD = "org.freedesktop.DBus.Error.UnknownMethod"

RED = bytes([255, 0, 0, 255])
CLEAR = bytes(4)


def fail(why):
    print(f"FAIL: {why}", file=sys.stderr)
    sys.exit(1)


def client():
    """A connection of its own to the session bus: a client with its own unique name."""
    flags = (Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
             Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)
    return Gio.DBusConnection.new_for_address_sync(os.environ["DBUS_SESSION_BUS_ADDRESS"], flags,
                                                   None, None)


def call(conn, method, signature=None, args=None, reply=None):
    value = GLib.Variant(signature, args) if signature else None
    return conn.call_sync(NAME, PATH, IFACE, method, value,
                          GLib.VariantType(reply) if reply else None,
                          Gio.DBusCallFlags.NONE, 10000, None)


def picture(width, height, hole):
    """A red block with a see-through square of side hole in its middle, as RGBA rows."""
    rows = []
    for y in range(height):
        row = bytearray()
        for x in range(width):
            inside = (abs(2 * x + 1 - width) < hole and abs(2 * y + 1 - height) < hole)
            row += CLEAR if inside else RED
        rows.append(bytes(row))
    return b"".join(rows)


def bytes_variant(data):
    """An ay from bytes at once (element by element is slow for a picture)."""
    return GLib.Variant.new_from_bytes(GLib.VariantType("ay"), GLib.Bytes.new(data), True)


def set_picture(conn, data, width, height, stride, left=0, top=0):
    value = GLib.Variant.new_tuple(bytes_variant(data), GLib.Variant("u", width),
                                   GLib.Variant("u", height), GLib.Variant("u", stride),
                                   GLib.Variant("i", left), GLib.Variant("i", top))
    return conn.call_sync(NAME, PATH, IFACE, "SetPicture", value, None, Gio.DBusCallFlags.NONE,
                          10000, None)


def shot(out, name):
    path = os.path.join(out, f"{name}.png")
    wl_dbus.gnome_shot(path)
    return path


def differing(a, b):
    # The bottom-right corner holds the pointer's picture, and the top band the shell's own
    # notices (a session as root gets one): left out on both sides.
    cut = ["-fill", "black", "-draw", "rectangle 1180,700 1280,800", "-draw",
           "rectangle 0,0 1280,100"]
    ca, cb = a + ".cut.png", b + ".cut.png"
    subprocess.run(["convert", a, *cut, ca], check=True)
    subprocess.run(["convert", b, *cut, cb], check=True)
    r = subprocess.run(["compare", "-metric", "AE", ca, cb, "null:"], capture_output=True,
                       text=True)
    return int(float(r.stderr.split()[0]))


def pixel(path, x, y):
    r = subprocess.run(["convert", path, "-format", f"%[hex:p{{{x},{y}}}]", "info:"],
                       capture_output=True, text=True, check=True)
    return r.stdout.strip()[:6].lower()


def expect_screen(out, name, points):
    """Waits (a second at most) for the screenshot to show the colours at the points."""
    deadline = time.monotonic() + 1.0
    while True:
        path = shot(out, name)
        got = {p: pixel(path, *p) for p in points}
        if all(got[p] == c for p, c in points.items()):
            return path
        if time.monotonic() > deadline:
            fail(f"{name}: the screen shows {got}, not {points}")
        time.sleep(0.1)


def refused(conn, name, expected, method, signature=None, args=None):
    try:
        call(conn, method, signature, args)
    except GLib.Error as e:
        remote = Gio.DBusError.get_remote_error(e) or ""
        if remote != expected:
            fail(f"{name}: refused with {remote} ({e.message}), not {expected}")
        text = e.message.split(": ", 1)[-1] if e.message.startswith("GDBus.Error:") else e.message
        print(f"refused {name}: {remote}: {text}", flush=True)
        return
    fail(f"{name}: accepted")


def table(out):
    a = client()
    x, y, width, height, scale = call(a, "GetMonitor", reply="(iiiii)").unpack()
    if (width, height) != (1280, 800) or scale != 1:
        fail(f"the shell tells a monitor of {width}x{height} at scale {scale}")
    monitors = call(a, "GetMonitors", reply="(a(iiiiib))").unpack()[0]
    if monitors != [(x, y, width, height, scale, True)]:
        fail(f"the shell lists the monitors {monitors}")
    # A's reticle: a 40x30 red block with a see-through square in its middle, at 300, 200.
    w, h = 40, 30
    good = picture(w, h, 10)
    set_picture(a, good, w, h, 4 * w, 0, 0)
    call(a, "Move", "(ii)", (300, 200))
    call(a, "SetShown", "(b)", (True,))
    points = {(301, 201): "ff0000", (320, 215): "c0c0c0", (338, 228): "ff0000",
              (299, 215): "c0c0c0", (341, 215): "c0c0c0"}
    before = expect_screen(out, "before", points)

    b = client()
    huge = 1 << 31
    cases = [
        # name, client, expected error, method, signature, arguments
        ("stride short of the width", a, ERR + "InvalidPicture", "SetPicture", "(ayuuuii)",
         (good, w, h, 4 * w - 4, 0, 0)),
        ("stride not whole pixels", a, ERR + "InvalidPicture", "SetPicture", "(ayuuuii)",
         (good + bytes(2 * h), w, h, 4 * w + 2, 0, 0)),
        ("rows padded by kilobytes", a, ERR + "InvalidPicture", "SetPicture", "(ayuuuii)",
         (bytes((4 * w + 4096) * h), w, h, 4 * w + 4096, 0, 0)),
        ("buffer one byte short", a, ERR + "InvalidPicture", "SetPicture", "(ayuuuii)",
         (good[:-1], w, h, 4 * w, 0, 0)),
        ("buffer one row long", a, ERR + "InvalidPicture", "SetPicture", "(ayuuuii)",
         (good + bytes(4 * w), w, h, 4 * w, 0, 0)),
        ("empty buffer for a picture", a, ERR + "InvalidPicture", "SetPicture", "(ayuuuii)",
         (b"", w, h, 4 * w, 0, 0)),
        ("width 0, height not", a, ERR + "InvalidPicture", "SetPicture", "(ayuuuii)",
         (b"", 0, h, 0, 0, 0)),
        ("wider than the monitor", a, ERR + "InvalidPicture", "SetPicture", "(ayuuuii)",
         (bytes(4 * 1281), 1281, 1, 4 * 1281, 0, 0)),
        ("taller than the monitor", a, ERR + "InvalidPicture", "SetPicture", "(ayuuuii)",
         (bytes(4 * 801), 1, 801, 4, 0, 0)),
        ("size near 2^31", a, ERR + "InvalidPicture", "SetPicture", "(ayuuuii)",
         (good, huge, huge, 4, 0, 0)),
        ("size wrapping 32 bits", a, ERR + "InvalidPicture", "SetPicture", "(ayuuuii)",
         (good, 1 << 30, 1, 0, 0, 0)),
        ("picture at a negative place in the scene", a, ERR + "OutOfRange", "SetPicture",
         "(ayuuuii)", (good, w, h, 4 * w, -1, 0)),
        ("picture beyond the scene's edge", a, ERR + "OutOfRange", "SetPicture", "(ayuuuii)",
         (good, w, h, 4 * w, 1280 - w + 1, 0)),
        ("picture at the most negative place", a, ERR + "OutOfRange", "SetPicture",
         "(ayuuuii)", (good, w, h, 4 * w, 0, -(1 << 31))),
        ("move far right", a, ERR + "OutOfRange", "Move", "(ii)", (40000, 0)),
        ("move to the most negative place", a, ERR + "OutOfRange", "Move", "(ii)",
         (-(1 << 31), 0)),
        ("move to the largest place", a, ERR + "OutOfRange", "Move", "(ii)", (0, (1 << 31) - 1)),
        ("move to NaN", a, INVALID_ARGS, "Move", "(dd)", (float("nan"), 0.0)),
        ("move to infinity", a, INVALID_ARGS, "Move", "(dd)", (float("inf"), 0.0)),
        ("move to a fraction", a, INVALID_ARGS, "Move", "(dd)", (300.5, 200.0)),
        ("move with one number", a, INVALID_ARGS, "Move", "(i)", (300,)),
        ("shown as a word", a, INVALID_ARGS, "SetShown", "(s)", ("maybe",)),
        ("shown as a number", a, INVALID_ARGS, "SetShown", "(u)", (2,)),
        ("picture without its place", a, INVALID_ARGS, "SetPicture", "(ayuuu)",
         (good, w, h, 4 * w)),
        ("picture of 16-bit pixels", a, INVALID_ARGS, "SetPicture", "(aquuuii)",
         ([0] * (w * h * 2), w, h, 4 * w, 0, 0)),
        ("monitor beyond the last", a, ERR + "OutOfRange", "SetMonitor", "(u)", (1,)),
        ("monitor 2^32 - 1", a, ERR + "OutOfRange", "SetMonitor", "(u)", ((1 << 32) - 1,)),
        ("monitor as a signed number", a, INVALID_ARGS, "SetMonitor", "(i)", (-1,)),
        ("monitor by name", a, INVALID_ARGS, "SetMonitor", "(s)", ("Meta-0",)),
        ("monitor without its number", a, INVALID_ARGS, "SetMonitor", None, None),
        ("another client's monitor beyond the last", b, ERR + "OutOfRange", "SetMonitor", "(u)",
         (1,)),
        ("unknown method", a, UNKNOWN_METHOD, "Explode", None, None),
        ("another client moves", b, ERR + "NoReticle", "Move", "(ii)", (0, 0)),
        ("another client hides", b, ERR + "NoReticle", "SetShown", "(b)", (False,)),
        ("another client releases", b, ERR + "NoReticle", "Release", None, None),
    ]
    for name, conn, expected, method, signature, args in cases:
        refused(conn, name, expected, method, signature, args)
        # The shell answers still, and shows what it showed.
        call(a, "GetMonitor", reply="(iiiii)")
        after = shot(out, "after")
        if differing(before, after) != 0:
            kept = f"/tmp/qm-e2e-requests-{name.replace(' ', '-')}.png"
            subprocess.run(["cp", after, kept], check=False)
            subprocess.run(["cp", before, "/tmp/qm-e2e-requests-before.png"], check=False)
            fail(f"{name}: the screen changed (kept in {kept})")

    # Refused, the reticle still moves and changes for its own client.
    call(a, "Move", "(ii)", (301, 200))
    expect_screen(out, "moved", {(302, 201): "ff0000", (301, 215): "ff0000", (300, 215): "c0c0c0"})
    call(a, "Move", "(ii)", (300, 200))
    expect_screen(out, "back", points)

    # Put on a monitor (the one there is), the reticle drops the picture it showed until its
    # client sends the one for that monitor; its place and visibility stay.
    call(a, "SetMonitor", "(u)", (0,))
    expect_screen(out, "monitor-chosen", {(301, 201): "c0c0c0", (338, 228): "c0c0c0"})
    set_picture(a, good, w, h, 4 * w, 0, 0)
    expect_screen(out, "monitor-picture", points)

    # A second client gets a reticle of its own; the first stays as it was.
    set_picture(b, good, w, h, 4 * w, 0, 0)
    call(b, "Move", "(ii)", (600, 400))
    call(b, "SetShown", "(b)", (True,))
    both = dict(points)
    both.update({(601, 401): "ff0000", (620, 415): "c0c0c0"})
    expect_screen(out, "two-clients", both)
    call(b, "SetShown", "(b)", (False,))
    gone_b = dict(points)
    gone_b.update({(601, 401): "c0c0c0"})
    expect_screen(out, "second-hidden", gone_b)
    call(b, "SetShown", "(b)", (True,))
    expect_screen(out, "second-shown", both)
    # The second client leaves the bus (as a killed program does): its reticle is gone within a
    # second, the first one's stays.
    b.close_sync(None)
    expect_screen(out, "second-gone", gone_b)

    # The first client gone, nothing of it stays; a later client cannot touch what was its.
    a.close_sync(None)
    expect_screen(out, "first-gone", {(301, 201): "c0c0c0", (338, 228): "c0c0c0"})
    c = client()
    refused(c, "a call after the client is gone", ERR + "NoReticle", "SetShown", "(b)", (True,))
    refused(c, "a move after the client is gone", ERR + "NoReticle", "Move", "(ii)", (300, 200))
    expect_screen(out, "still-gone", {(301, 201): "c0c0c0"})
    call(c, "GetMonitor", reply="(iiiii)")
    print("ok", flush=True)


def wait_for(what, check):
    deadline = time.monotonic() + 5.0
    while not check():
        if time.monotonic() > deadline:
            fail(f"{what} (waited 5 s)")
        time.sleep(0.1)


def monitors(out):
    a = client()
    first, second = (0, 0, 1280, 800, 1, True), (1280, 0, 960, 1000, 1, False)
    listed = call(a, "GetMonitors", reply="(a(iiiiib))").unpack()[0]
    if listed != [first, second]:
        fail(f"the shell lists the monitors {listed}")
    w, h = 40, 30
    good = picture(w, h, 10)
    call(a, "SetMonitor", "(u)", (1,))
    # Checked against the second monitor, not the primary one nor the largest size of any.
    refused(a, "picture wider than the chosen monitor", ERR + "InvalidPicture", "SetPicture",
            "(ayuuuii)", (bytes(4 * 961), 961, 1, 4 * 961, 0, 0))
    refused(a, "picture beyond the chosen monitor's edge", ERR + "OutOfRange", "SetPicture",
            "(ayuuuii)", (good, w, h, 4 * w, 960 - w + 1, 0))
    set_picture(a, bytes(4 * 1000), 1, 1000, 4, 0, 0)
    print("taken: a picture as tall as the chosen monitor, taller than the primary one")
    set_picture(a, good, w, h, 4 * w, 0, 0)
    call(a, "Move", "(ii)", (1280 + 300, 200))
    call(a, "SetShown", "(b)", (True,))
    on_second = (1280 + 301, 201)

    def red():
        return pixel(shot(out, "chosen-monitor"), *on_second) == "ff0000"
    wait_for("the picture is not shown on the chosen monitor", red)

    wl_dbus.gnome_monitors(["Meta-0"])
    wait_for("the second monitor is still listed", lambda: call(
        a, "GetMonitors", reply="(a(iiiiib))").unpack()[0] == [first])
    wl_dbus.gnome_monitors(["Meta-0", "Meta-1"])
    wait_for("the second monitor is not listed again", lambda: call(
        a, "GetMonitors", reply="(a(iiiiib))").unpack()[0] == [first, second])
    time.sleep(0.5)
    if red():
        fail("the monitor turned off and on again shows the picture chosen for it before")
    print("gone: the monitor turned off and on again shows nothing of the picture")
    # Back on the primary monitor: a picture as wide as that one is taken.
    set_picture(a, bytes(4 * 1280), 1280, 1, 4 * 1280, 0, 0)
    print("taken: a picture as wide as the primary monitor, after the chosen one went")
    print("ok", flush=True)


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "table":
        table(sys.argv[2])
        return 0
    if len(sys.argv) == 3 and sys.argv[1] == "monitors":
        monitors(sys.argv[2])
        return 0
    print(__doc__ or "usage: shell_requests.py table OUT-DIR", file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main())
