#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The desktop entry, the AppStream metainfo and the icon: each passes its own validator, and they
# agree with one another and with the build (one id, the program's name, this version's release).
# Usage: validate_data.sh DATA-DIR APP-ID VERSION PROGRAM-NAME
set -euo pipefail
data=$1 id=$2 version=$3 program=$4
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
desktop=$data/$id.desktop metainfo=$data/$id.metainfo.xml icon=$data/$id.svg
for f in "$desktop" "$metainfo" "$icon"; do [ -f "$f" ] || fail "$f is missing"; done

# desktop-file-validate fails only on errors; its warnings are faults here too, hints are not.
out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
grep -E ': (error|warning): ' <<<"$out" && fail "desktop-file-validate complains"
[ -z "$out" ] || echo "$out"

# --strict fails on warnings and infos as well; only pedantic notes pass. AppStream 1.0 asks for
# a homepage and a developer identity, which this project does not have (no web page to name):
# where the validator knows those tags, their absence counts as a pedantic note.
overrides=
for tag in url-homepage-missing developer-info-missing; do
    said=$(appstreamcli validate --no-net --override="$tag=pedantic" "$metainfo" 2>&1 || true)
    grep -q 'not recognized' <<<"$said" || overrides+="${overrides:+,}$tag=pedantic"
done
appstreamcli validate --no-net --strict ${overrides:+--override="$overrides"} "$metainfo" ||
    fail "appstreamcli validate failed"

# One id everywhere: desktops match windows, menus and software centres by it.
field() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(field Icon)" = "$id" ] || fail "Icon=$(field Icon), expected $id"
exec_line=$(field Exec)
[ "${exec_line%% *}" = "$program" ] || fail "Exec=$exec_line does not start $program"
xml() { /usr/bin/python3 -c 'import sys, xml.etree.ElementTree as T
r = T.parse(sys.argv[1]).getroot()
print(r.find(sys.argv[2]).get(sys.argv[3]) if len(sys.argv) > 3 else r.findtext(sys.argv[2]).strip())' "$metainfo" "$@"; }
[ "$(xml id)" = "$id" ] || fail "metainfo id $(xml id), expected $id"
[ "$(xml launchable)" = "$id.desktop" ] || fail "metainfo launches $(xml launchable)"
[ "$(xml provides/binary)" = "$program" ] || fail "metainfo provides $(xml provides/binary)"
# The newest release entry is this version, so a version bump cannot ship without one.
[ "$(xml releases/release version)" = "$version" ] ||
    fail "newest release entry is $(xml releases/release version), the build is $version"

# The icon renders at the smallest and a large size and fills most of its square.
for size in 16 256; do
    png=$(mktemp --suffix=.png)
    rsvg-convert -w $size -h $size "$icon" -o "$png" || fail "icon does not render at $size px"
    read -r w h cover <<<"$(convert "$png" -alpha extract -format '%w %h %[fx:mean]' info:)"
    rm -f "$png"
    [ "$w x $h" = "$size x $size" ] || fail "icon rendered at $w x $h for $size px"
    awk -v c="$cover" 'BEGIN { exit !(c > 0.8) }' || fail "icon covers only $cover of $size px"
done
echo "PASS package_data"
