#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows build, made on Debian: MinGW-w64 cross-compiles the program against a static Qt
# (scripts/windows-qt.sh builds it once and keeps it), makensis packs the installer, and the
# tests run under Wine on virtual X displays.
#   scripts/windows.sh build [DIR]   DIR/quellmark.exe (portable) and DIR/quellmark-VERSION-setup.exe
#   scripts/windows.sh test [DIR]    the same, then the unit, widget and end-to-end tests for
#                                    Windows under Wine (ctest -j from QM_CTEST_JOBS, default 4)
# DIR defaults to build-windows. Times of each step go to DIR/times.txt.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
mode=${1:-build}
dir=${2:-build-windows}
case "$mode" in build | test) ;; *) echo "usage: $0 build|test [DIR]" >&2; exit 2 ;; esac
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
: >"$dir/times.txt"
step_start=$(date +%s)
step() {
    local now
    now=$(date +%s)
    printf '%-28s %5d s\n' "$1" $((now - step_start)) | tee -a "$dir/times.txt"
    step_start=$now
}

bash "$here/scripts/install-deps.sh" windows
step "packages"
qt=$(bash "$here/scripts/windows-qt.sh" | tail -n1)
step "static Qt"

# Debian 12 has the 64-bit loader only under /usr/lib/wine; later releases call it wine.
wine=$(command -v wine64 || true)
[ -n "$wine" ] || wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine)

linux_hooked=()
if [ "$mode" = test ]; then
    # The Linux build of the same sources draws the scenes the Windows one is compared with.
    bash "$here/scripts/install-deps.sh" all
    cmake -S "$here" -B "$dir/linux" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQM_BUILD_BENCH=OFF \
        -DQM_TEST_DIRS=tools >"$dir/linux-configure.log" || { cat "$dir/linux-configure.log"; exit 1; }
    cmake --build "$dir/linux" --target quellmark_hooked -j4
    linux_hooked=(-DQM_LINUX_HOOKED="$dir/linux/tests/tools/quellmark_hooked")
    step "Linux reference program"
fi

# Qt's toolchain file loads the cross toolchain the Qt was built with and finds the host tools.
cmake -S "$here" -B "$dir" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DQM_BUILD_BENCH=OFF -DQM_BUILD_TESTS=ON \
    "-DQM_TEST_DIRS=designs;model;platform;widgets;overlay;panel;random;tools;windows" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$here/tests/windows/wine_run.sh" \
    -DQM_WINE="$wine" "${linux_hooked[@]}" >"$dir/configure.log" || { cat "$dir/configure.log"; exit 1; }
step "configure"

if [ "$mode" = build ]; then
    cmake --build "$dir" --target windows_installer -j4
    step "program and installer"
else
    cmake --build "$dir" -j4
    step "program, installer, tests"
fi
echo "Program:   $dir/quellmark.exe"
echo "Installer: $(ls "$dir"/quellmark-*-setup.exe)"
[ "$mode" = test ] || exit 0

# One display for the tests that need none of their own (the unit and widget tests on the
# offscreen platform still have Wine open a window station); the end-to-end tests start theirs.
source "$here/tests/e2e/lib.sh"
start_xvfb -screen 0 1024x768x24
export DISPLAY=:$XVFB_NUM
rc=0
cd "$dir"
ctest -j"${QM_CTEST_JOBS:-4}" --output-on-failure --timeout 600 || rc=$?
runlog=Testing/Temporary/LastRun.log
cp Testing/Temporary/LastTest.log "$runlog"
# Nothing skips unannounced: every skipped test and skipped case, with the reason it gave. (The
# X11, Wayland and Debian package tests are not part of this build; `make test` runs them.)
skips=$(grep -h '^SKIP' "$runlog" | sort -u || true)
# As in scripts/test.sh: end-to-end tests that failed run once more, alone, and one that passes
# then is named in a FLAKY line; so does a test program that Wine did not get to run (it printed
# not even its first line). Any other failure stands.
if [ $rc -ne 0 ]; then
    mapfile -t failed < <(cut -d: -f2 Testing/Temporary/LastTestsFailed.log 2>/dev/null)
    again=$(bash "$here/scripts/ctest-failures.sh" unstarted "$runlog"; ctest -N -L e2e | sed -n 's/^ *Test *#[0-9]*: //p')
    rerun=${#failed[@]}
    for t in "${failed[@]}"; do grep -qx -- "$t" <<<"$again" || rerun=0; done
    if [ "$rerun" -gt 0 ]; then
        echo "Running again, one at a time: ${failed[*]}"
        if ctest --rerun-failed --output-on-failure --timeout 600; then
            rc=0
            echo "FLAKY: failed once, passed when run again: ${failed[*]}"
        fi
        cp Testing/Temporary/LastTest.log "$runlog"
    fi
fi
step "tests under Wine"
if [ -n "$skips" ]; then
    echo "Skipped under Wine, each with its reason ($(wc -l <<<"$skips")):"
    sed 's/^/  /' <<<"$skips"
fi
cat "$dir/times.txt"
# The end of a long log shows why a test failed.
[ $rc -eq 0 ] || bash "$here/scripts/ctest-failures.sh" output "$runlog" 60
exit $rc
