#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the built package with apt-get, starts the program the way a desktop does (the
# installed entry's Exec line) on a virtual display, sees both windows and the red frame over a
# see-through screen, ends it and purges the package, leaving nothing behind. Needs root; a
# machine that already has quellmark installed is left alone.
# Usage: deb_install.sh DEB-DIR APP-ID
source "$(dirname "$0")/../e2e/lib.sh"
debdir=$1 id=$2

if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: installing a package needs root"
    exit 77
fi
if dpkg-query -W -f='${Status}' quellmark 2>/dev/null | grep -q 'ok installed'; then
    echo "SKIP: quellmark is already installed here; not touching it"
    exit 77
fi
debs=("$debdir"/quellmark_*.deb)
deb=$(realpath "${debs[0]}")
[ -f "$deb" ] || fail "no package in $debdir"

files=(/usr/bin/quellmark "/usr/share/applications/$id.desktop" "/usr/share/metainfo/$id.metainfo.xml"
       "/usr/share/icons/hicolor/scalable/apps/$id.svg")
for f in "${files[@]}"; do
    if [ -e "$f" ]; then
        echo "SKIP: $f is there already, installed by other means; not touching it"
        exit 77
    fi
done

apt_get() {
    DEBIAN_FRONTEND=noninteractive apt-get -y -q -o DPkg::Lock::Timeout=300 "$@"
}
# However the test ends, the package goes again.
cleanup() {
    e2e_cleanup
    if dpkg-query -W quellmark >/dev/null 2>&1; then
        apt_get purge quellmark >/dev/null 2>&1 || true
    fi
}
trap cleanup EXIT

apt_get install "$deb" >"$E2E_TMP/apt-install.log" 2>&1 ||
    fail "apt-get install failed: $(cat "$E2E_TMP/apt-install.log")"
for f in "${files[@]}"; do [ -e "$f" ] || fail "$f is not installed"; done
dpkg-query -W -f='${Status}' quellmark | grep -q 'install ok installed' || fail "dpkg does not list quellmark"

# Started as a desktop starts it: the entry's Exec line, looked up on the system path.
exec_line=$(sed -n 's/^Exec=//p' "/usr/share/applications/$id.desktop")
program=$(PATH=/usr/bin:/bin command -v "${exec_line%% *}") || fail "Exec=$exec_line is not on the path"
[ "$program" = /usr/bin/quellmark ] || fail "Exec=$exec_line runs $program"

start_display 1024x768 none
mkdir -p "$E2E_TMP/home"
(cd "$E2E_TMP/home" && HOME=$E2E_TMP/home exec $exec_line) >"$E2E_TMP/program.log" 2>&1 &
qm_pid=$!
E2E_PIDS+=("$qm_pid")
timeout 30 xdotool search --sync --onlyvisible --name '^Quellmark$' >/dev/null ||
    fail "the control panel did not appear: $(cat "$E2E_TMP/program.log")"
timeout 30 xdotool search --sync --onlyvisible --name '^ReticleDisplay$' >/dev/null ||
    fail "the overlay did not appear: $(cat "$E2E_TMP/program.log")"

expect_red_frame

kill -TERM "$qm_pid"
wait "$qm_pid" 2>/dev/null || true

apt_get purge quellmark >"$E2E_TMP/apt-purge.log" 2>&1 || fail "apt-get purge failed: $(cat "$E2E_TMP/apt-purge.log")"
dpkg-query -W -f='${Status}' quellmark 2>/dev/null | grep -q 'ok installed' && fail "quellmark still installed"
for f in "${files[@]}"; do [ ! -e "$f" ] || fail "$f is left after the purge"; done
echo "PASS package_install"
