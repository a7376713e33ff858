#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer and runs
# every test through CTest. Window tests start their own Xvfb, window manager and compositor.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-test}

bash scripts/install-deps.sh all
# -U: a tree configured before a test folder was added still picks the new one up.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQM_SANITIZE=ON -UQM_TEST_DIRS >/dev/null
cmake --build "$build"

# Qt's and fontconfig's own one-time allocations are not ours; the suppressions name them.
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
unset DISPLAY WAYLAND_DISPLAY
cd "$build"
ctest --output-on-failure -j2 --timeout 600
