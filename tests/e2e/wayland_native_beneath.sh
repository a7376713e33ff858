#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Wayland test desktop itself, with nothing above the native window: the compositor starts
# headless with XWayland, the native window fills the output in the screenshot the compositor
# takes, and every click and held press the harness injects reaches it at the position aimed at.
# The other Wayland tests build on exactly this.
# Usage: wayland_native_beneath.sh sway|kwin|gnome TOOLS-DIR
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wayland_lib.sh"
WL_TOOLS=$2
w=1280 h=800

# Where the desktop takes no screenshots (KWin 6 without OpenGL) the clicks alone are checked.
WL_SHOTS_OPTIONAL=1
wl_start "$1" $w $h
[ -n "$WAYLAND_DISPLAY" ] && [ -n "$DISPLAY" ] || fail "the session offers no Wayland or no X display"
wl_native_window
if ! wl_unseen "the screenshot's size"; then
    read -r sw sh <<<"$(convert "$E2E_TMP/beneath.png" -format '%w %h' info:)"
    [ "$sw $sh" = "$w $h" ] || fail "the screenshot is ${sw}x$sh, not the output's ${w}x$h"
fi
grep -qx "shown $w $h" "$WL_PRESS_LOG" || fail "the native window does not fill the output: $(grep shown "$WL_PRESS_LOG")"

# Clicks near each corner, the middle and odd places: each logged once, where it was aimed.
points=("3 3" "$((w - 4)) 3" "3 $((h - 4))" "$((w - 4)) $((h - 4))" "$((w / 2)) $((h / 2))" "117 643" "1001 59")
for p in "${points[@]}"; do
    n=$(wl_presses)
    wl_click $p
    wl_wait 5 "the click at $p never reached the native window" -- eval '[ "$(wl_presses)" -gt '"$n"' ]'
    got=$(grep '^press' "$WL_PRESS_LOG" | tail -n1)
    [ "$got" = "press $p 1" ] || fail "a click at $p was logged as '$got'"
    [ "$(wl_presses)" -eq $((n + 1)) ] || fail "one click at $p was logged $(($(wl_presses) - n)) times"
done

# A held press is one press, logged while the button is still down.
n=$(wl_presses)
wl_press 640 400
wl_wait 5 "a held press never reached the native window" -- eval '[ "$(wl_presses)" -gt '"$n"' ]'
wl_release
[ "$(grep '^press' "$WL_PRESS_LOG" | tail -n1)" = "press 640 400 1" ] || fail "the held press was logged as $(tail -n1 "$WL_PRESS_LOG")"

# The screenshot follows what is on the screen: the window gone, its grey is gone too.
[ -n "$WL_NO_SHOTS" ] && echo "PASS: $1 with XWayland on $DISPLAY: the native window given every click (no screenshot)" && exit 0
kill "$WL_NATIVE_PID"
wl_wait 20 "the screenshot still shows the native window after it ended" -- \
    eval '! { wl_shot_try "$E2E_TMP/after.png" && wl_shows_grey "$E2E_TMP/after.png"; }'
echo "PASS: $1 with XWayland on $DISPLAY: the native window shown and given every click"
