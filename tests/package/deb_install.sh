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

# The frame: the outermost red pixels on a row and a column a third into the red area (clear of
# the centre lines) give its edges; its four corners are red, and the bare (black) screen shows
# through around it.
red_box() { convert "$E2E_TMP/shot.png" -fill black +opaque '#ff0000' -format '%@' info: 2>/dev/null; }
# red_span GEOMETRY: the first and last red pixel, along the strip cut out by GEOMETRY.
red_span() {
    convert "$E2E_TMP/shot.png" -crop "$1" +repage txt:- |
        awk -F'[,:]' '/#FF0000/ { p = $1 + $2; if (n++ == 0) first = p; last = p } END { print first, last }'
}
box_re='^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$'
for _ in $(seq 50); do
    screenshot
    [[ $(red_box) =~ $box_re ]] && break
    sleep 0.2
done
[[ $(red_box) =~ $box_re ]] || fail "no red on the screen"
read -r sw sh <<<"$(convert "$E2E_TMP/shot.png" -format '%w %h' info:)"
row=$((BASH_REMATCH[4] + BASH_REMATCH[2] / 3)) col=$((BASH_REMATCH[3] + BASH_REMATCH[1] / 3))
read -r left right <<<"$(red_span "${sw}x1+0+$row")"
read -r top bottom <<<"$(red_span "1x${sh}+$col+0")"
echo "red frame $left,$top to $right,$bottom"
[ -n "$bottom" ] && [ $((right - left)) -gt 50 ] && [ $((bottom - top)) -gt 50 ] ||
    fail "the red area is no frame"
for p in "$left $top" "$right $top" "$left $bottom" "$right $bottom"; do
    read -r px py <<<"$p"
    [ "$(pixel "$px" "$py")" = ff0000 ] || fail "frame corner $p is $(pixel "$px" "$py"), not red"
done
[ "$(pixel 0 0)" = 000000 ] || fail "the screen's corner shows $(pixel 0 0), not the bare screen"
[ "$(pixel $((left - 2)) $((top - 2)))" = 000000 ] || fail "outside the frame is not see-through"

kill -TERM "$qm_pid"
wait "$qm_pid" 2>/dev/null || true

apt_get purge quellmark >"$E2E_TMP/apt-purge.log" 2>&1 || fail "apt-get purge failed: $(cat "$E2E_TMP/apt-purge.log")"
dpkg-query -W -f='${Status}' quellmark 2>/dev/null | grep -q 'ok installed' && fail "quellmark still installed"
for f in "${files[@]}"; do [ ! -e "$f" ] || fail "$f is left after the purge"; done
echo "PASS package_install"
