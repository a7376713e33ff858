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

unset DISPLAY
export QT_QPA_PLATFORM=wayland
start_weston
"$program" >"$tmp/program.log" 2>&1 &
E2E_PIDS+=($!)

# Wait until the reticle is on the screen.
ok=
for _ in $(seq 60); do
    read -r red white total < <(weston_counts || echo "0 0 1")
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
