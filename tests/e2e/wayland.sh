#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The shipped program on a Wayland compositor (weston, headless, software rendering): the
# overlay cannot be shaped there, so its white pixels must reach the compositor transparent and
# the desktop must show through them; the reticle itself stays red.
# Usage: wayland.sh QUELLMARK-BINARY
set -euo pipefail
program=$1
source "$(dirname "$0")/lib.sh"
tmp=$E2E_TMP

export XDG_RUNTIME_DIR=$tmp/run
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset DISPLAY
export WAYLAND_DISPLAY=qm-test QT_QPA_PLATFORM=wayland
weston --backend=headless-backend.so --use-pixman --socket="$WAYLAND_DISPLAY" --width=1280 \
    --height=800 --idle-time=0 --debug >"$tmp/weston.log" 2>&1 &
E2E_PIDS+=($!)
for _ in $(seq 100); do
    [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] && break
    sleep 0.1
done
[ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] || fail "weston did not start: $(tail -5 "$tmp/weston.log")"

"$program" >"$tmp/program.log" 2>&1 &
E2E_PIDS+=($!)

# shot: a screenshot of the whole output, as "red white total" pixel counts.
counts() {
    rm -f "$tmp"/wayland-screenshot*.png
    (cd "$tmp" && timeout 10 weston-screenshooter >/dev/null 2>&1) || return 1
    local f
    f=$(ls "$tmp"/wayland-screenshot*.png 2>/dev/null | head -n1)
    [ -n "$f" ] || return 1
    cp "$f" "$tmp/last.png"
    # Pure red and pure white pixels, and all pixels.
    convert "$f" -depth 8 txt:- | awk '
        /#FF0000/ { r++ } /#FFFFFF/ { w++ } /^[0-9]/ { n++ }
        END { print r + 0, w + 0, n + 0 }'
}

# Wait until the reticle is on the screen.
ok=
for _ in $(seq 60); do
    read -r red white total < <(counts || echo "0 0 1")
    if [ "$red" -gt 1000 ]; then
        ok=1
        break
    fi
    sleep 0.5
done
[ -n "$ok" ] || fail "no reticle on the screen; program said: $(tail -5 "$tmp/program.log")"

# A keyed overlay leaves at most the panel's own white (radio buttons, slider) to be seen; an
# unkeyed one would paint the whole screen white.
limit=$((total / 50))
[ "$white" -lt "$limit" ] ||
    fail "$white of $total pixels are white: the overlay's white is not see-through"
kill -0 "${E2E_PIDS[1]}" 2>/dev/null || fail "the program ended: $(tail -5 "$tmp/program.log")"
echo "PASS: reticle drawn ($red red pixels), $white white pixels of $total"
