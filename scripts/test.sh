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
# No test desktop runs a desktop portal. Qt 6.8 asks the session bus for one at start and keeps
# the pending call's watcher, never answered, to the end: the leak checker would report it.
export QT_NO_XDG_DESKTOP_PORTAL=1
unset DISPLAY WAYLAND_DISPLAY
here=$PWD
cd "$build"
# A failure that stands ends the log with the end of each failed test's output.
runlog=Testing/Temporary/LastRun.log
stand() {
    bash "$here/scripts/ctest-failures.sh" output "$runlog" 60
    exit 1
}
if ctest --output-on-failure -j2 --timeout 600; then
    exit 0
fi
cp Testing/Temporary/LastTest.log "$runlog"

# The end-to-end tests drive real X servers, window managers and compositors on a shared machine.
# Those that failed (their output is above) run once more, alone; any other failure stands. A
# test that passes only on its second run is named in a FLAKY line, to be looked into.
mapfile -t failed < <(cut -d: -f2 Testing/Temporary/LastTestsFailed.log 2>/dev/null)
[ "${#failed[@]}" -gt 0 ] || exit 1 # ctest failed without naming a test
e2e=$(ctest -N -L e2e | sed -n 's/^ *Test *#[0-9]*: //p')
for t in "${failed[@]}"; do
    grep -qx -- "$t" <<<"$e2e" || stand
done
echo "Running again, one at a time: ${failed[*]}"
ctest --rerun-failed --output-on-failure --timeout 600 || {
    cp Testing/Temporary/LastTest.log "$runlog"
    stand
}
echo "FLAKY: failed once, passed when run again: ${failed[*]}"
