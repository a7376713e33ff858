#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that building, running and testing Quellmark need,
# skipping every package that is already present so a warm machine never touches the network.
set -euo pipefail

build_pkgs=(cmake g++ ninja-build pkg-config qt6-base-dev libxcb-shape0-dev libxcb-xfixes0-dev libgl-dev
            libxcb-damage0-dev libxcb-sync-dev
            libwayland-dev libwayland-bin wayland-protocols plasma-wayland-protocols)
test_pkgs=(xvfb xauth xdotool x11-utils imagemagick openbox xcompmgr time
           weston xwayland qt6-wayland dbus fonts-liberation2 fonts-croscore fonts-dejavu-extra at-spi2-core python3-pyatspi desktop-file-utils appstream dpkg-dev file
           librsvg2-bin xserver-xephyr x11-xserver-utils python3
           sway grim kwin-wayland gnome-shell gjs python3-gi gir1.2-glib-2.0 libglib2.0-bin procps
           kwin-x11 breeze python3-xlib man-db)

want=("${build_pkgs[@]}")
case "${1:-all}" in
    build) ;;
    run) want+=(xvfb xauth xdotool imagemagick) ;;
    # CPack's DEB generator reads library dependencies with dpkg-shlibdeps and finds ELF files with file.
    package) want+=(dpkg-dev file) ;;
    # A clean root to install into, lintian, and a display to start the program on.
    package-check) want+=(dpkg-dev file mmdebstrap lintian xvfb xauth xdotool x11-utils imagemagick) ;;
    # A root of another release to run the tests in (scripts/test-release.sh).
    release-root) want=(mmdebstrap util-linux tar) ;;
    # Cross-building for Windows (MinGW-w64, posix threads), a static Qt built from Debian's own
    # qt6-base source with the host Qt's tools, the installer compiler, and Wine on Xvfb to test.
    windows) want=(cmake ninja-build dpkg-dev patch xz-utils qt6-base-dev qt6-base-dev-tools
                   g++-mingw-w64-x86-64-posix mingw-w64-tools nsis wine wine64 fonts-wine
                   xvfb xauth xdotool x11-utils imagemagick time) ;;
    # The benchmarks' desktops beyond the tests': two more X11 compositing managers.
    bench) want+=("${test_pkgs[@]}" picom mutter) ;;
    *) want+=("${test_pkgs[@]}") ;;
esac

missing=()
for p in "${want[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null; then sudo="sudo"; else
        echo "Missing packages: ${missing[*]}; run this script as root to install them." >&2
        exit 1
    fi
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# Other package work on the machine (another build, unattended upgrades) holds the dpkg lock for a
# while; wait for it instead of failing.
$sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
$sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
