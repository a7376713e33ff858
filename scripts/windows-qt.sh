#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the static Qt for Windows that the Windows build of Quellmark links against, or finds it
# already built. Prints the Qt prefix as the last line of its output.
#
# The Qt is Debian's own qt6-base source, the same version as the installed host Qt (whose moc,
# rcc and uic the cross build runs), compiled with MinGW-w64 as static libraries: the program then
# links into one .exe that needs nothing but Windows' own DLLs. Only what the program and its tests
# use is configured (Core, Gui, Widgets, Test and the windows and offscreen platform plugins).
#
# The build takes long (tens of minutes), so it is kept in a cache folder named by a key over
# everything that went into it: the source version, this script's options, the patch, the
# toolchain file and the compiler. A changed input gives a new key and a new build; an unchanged
# one is reused by every clone on the machine.
#
# Usage: scripts/windows-qt.sh            build when missing, print the prefix
#        QM_CACHE=DIR ...                 cache folder (default /var/cache/quellmark when
#                                         writable, else ~/.cache/quellmark)
#        QM_QT_JOBS=N ...                 parallel compile jobs (default 8)
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
jobs=${QM_QT_JOBS:-8}
if [ -z "${QM_CACHE:-}" ]; then
    if mkdir -p /var/cache/quellmark 2>/dev/null && [ -w /var/cache/quellmark ]; then
        QM_CACHE=/var/cache/quellmark
    else
        QM_CACHE=${XDG_CACHE_HOME:-$HOME/.cache}/quellmark
    fi
fi
mkdir -p "$QM_CACHE"

toolchain=$here/cmake/mingw-w64-x86_64.cmake
patchfile=$here/scripts/windows/qt-no-direct2d.patch
# The source must be the host Qt's own version: the cross build runs the host's tools and checks
# that their version matches.
version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
upstream=${version%%-*}
suite=$(. /etc/os-release && echo "$VERSION_CODENAME")

# Smallest Qt the program needs. Notes on the less obvious ones:
#  - testlib on: the unit and widget tests run on Windows too.
#  - tabletevent off: Debian's repacked source drops the Wintab headers the Windows plugin needs
#    for tablets; the plugin guards its use of them by this feature.
#  - direct2d off (and the patch above): the Direct2D plugin is a second platform plugin nobody
#    here chooses.
#  - freetype on (Qt's own copy): the offscreen platform plugin, which the widget tests run on,
#    draws text only through it; the windows plugin keeps using the system's fonts.
#  - every third-party library bundled, pkg-config off: no Linux library can leak in, and the .exe
#    needs no DLL beside it.
options=(
    -DCMAKE_BUILD_TYPE=Release
    -DBUILD_SHARED_LIBS=OFF
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
    -DFEATURE_testlib=ON
    -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_xml=OFF -DFEATURE_dbus=OFF
    -DFEATURE_concurrent=OFF -DFEATURE_printsupport=OFF
    -DINPUT_opengl=no -DFEATURE_vulkan=OFF -DFEATURE_direct2d=OFF
    -DFEATURE_tabletevent=OFF
    -DFEATURE_freetype=ON -DFEATURE_system_freetype=OFF -DFEATURE_fontconfig=OFF
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF
    -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_doubleconversion=OFF -DFEATURE_system_libb2=OFF
    -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF -DFEATURE_zstd=OFF
    -DFEATURE_androiddeployqt=OFF -DFEATURE_pkg_config=OFF
)

key=$( {
    echo "$version $suite"
    printf '%s\n' "${options[@]}"
    cat "$toolchain" "$patchfile"
    /usr/bin/x86_64-w64-mingw32-g++-posix --version | head -n1
} | sha256sum | cut -c1-12)
prefix=$QM_CACHE/qt-mingw-$upstream-$key
work=$QM_CACHE/qt-mingw-work-$key

if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi

exec 9>"$QM_CACHE/qt-mingw-$key.lock"
# Two builds at once (two clones, make -j) would share one build folder; the second waits.
flock 9
if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi

log() { printf '== %s %s\n' "$(date +%T)" "$*" >&2; }
start=$(date +%s)

# The source through a private source list and apt state: the machine's own apt configuration is
# left as it is.
src=$QM_CACHE/qt6-base-src-$version
if [ ! -f "$src/.unpacked" ]; then
    log "fetching the qt6-base $version source"
    mirror=$(sed -n 's/^URIs: *//p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -n1)
    mirror=${mirror:-http://deb.debian.org/debian}
    rm -rf "$src"
    mkdir -p "$src/apt/lists/partial"
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror $suite main" \
        >"$src/apt/sources.list"
    apt_opts=(-o Dir::Etc::sourcelist="$src/apt/sources.list" -o Dir::Etc::sourceparts=-
              -o Dir::State::Lists="$src/apt/lists" -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache=)
    apt-get -qq "${apt_opts[@]}" update
    (cd "$src" && apt-get -qq "${apt_opts[@]}" source "qt6-base=$version" >/dev/null)
    touch "$src/.unpacked"
fi
srcdir=$(find "$src" -mindepth 1 -maxdepth 1 -type d -name "qt6-base-*" | head -n1)

# Later Qt versions fixed the guard; apply the patch only where it is still needed.
if grep -q '^#if QT_CONFIG(directwrite3)$' "$srcdir/src/plugins/platforms/windows/qwindowsintegration.cpp"; then
    patch -s -d "$srcdir" -p1 <"$patchfile"
fi

rm -rf "$prefix" "$work"
mkdir -p "$work" "$prefix"
# The installed Qt loads its toolchain file again whenever a project uses it, so it keeps its own
# copy: the Qt then works for any clone, and for this one after a checkout.
cp "$toolchain" "$prefix/mingw-w64-x86_64.cmake"
log "configuring Qt (log: $work/configure.log)"
cmake -S "$srcdir" -B "$work/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$prefix/mingw-w64-x86_64.cmake" \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    "${options[@]}" >"$work/configure.log" 2>&1 || { tail -n 30 "$work/configure.log" >&2; exit 1; }
log "building Qt with $jobs jobs (log: $work/build.log)"
nice -n 10 ninja -C "$work/build" -j"$jobs" >"$work/build.log" 2>&1 || { tail -n 30 "$work/build.log" >&2; exit 1; }
cmake --install "$work/build" >"$work/install.log" 2>&1
end=$(date +%s)
echo "$version $key built in $((end - start)) s with $jobs jobs" >"$prefix/.complete"
log "Qt ready in $((end - start)) s: $prefix"
# The build folder is large and no longer needed; the sources stay for the next key.
rm -rf "$work"
echo "$prefix"
