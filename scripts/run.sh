#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds a Release binary and starts Quellmark on the user's display. Without a display it starts
# the program on a virtual one, saves a screenshot of that screen and exits 0.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    bash scripts/install-deps.sh run
else
    bash scripts/install-deps.sh build
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQM_BUILD_TESTS=OFF -DQM_BUILD_BENCH=OFF >/dev/null
cmake --build "$build"
program="$build/app/quellmark"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "$program"
fi

echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset): starting Quellmark on a virtual display (Xvfb)."
tmp=$(mktemp -d)
pids=()
cleanup() {
    local p
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
    rm -rf "$tmp"
}
trap cleanup EXIT
mkfifo "$tmp/displayfd"
Xvfb -displayfd 9 -screen 0 1920x1080x24 -nolisten tcp 9>"$tmp/displayfd" >"$tmp/xvfb.log" 2>&1 &
pids+=($!)
read -r num <"$tmp/displayfd"
export DISPLAY=":$num" QT_QPA_PLATFORM=xcb
"$program" >"$tmp/program.log" 2>&1 &
pids+=($!)
timeout 30 xdotool search --sync --name '^Quellmark$' >/dev/null 2>&1 ||
    timeout 10 xdotool search --sync --name '^ReticleDisplay$' >/dev/null 2>&1 || true
sleep 1.5
shot="$PWD/$build/quellmark-screenshot.png"
import -window root "$shot"
echo "Screenshot of the virtual screen: $shot"
