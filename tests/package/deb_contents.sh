#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package with CPack from this build and checks it: its control fields, its
# dependencies (computed from the libraries the program links, so apt-get pulls the Qt runtime),
# exactly the expected files under /usr, and an installed tree that desktops accept.
# Usage: deb_contents.sh CPACK-CONFIG OUT-DIR APP-ID VERSION PROGRAM-NAME
set -euo pipefail
config=$1 out=$2 id=$3 version=$4 program=$5
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

rm -rf "$out"
mkdir -p "$out"
cpack --config "$config" -B "$out" >"$out/cpack.log" 2>&1 || fail "cpack failed: $(cat "$out/cpack.log")"
debs=("$out"/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one .deb in $out, found: ${debs[*]}"
deb=${debs[0]}
arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "quellmark_${version}_${arch}.deb" ] || fail "package file is named $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = quellmark ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
for f in Maintainer Section Description; do
    [ -n "$(field $f)" ] || fail "the control file has no $f"
done
# No address that leads nowhere: without a real web page there is no Homepage field at all.
[ -z "$(field Homepage)" ] || fail "Homepage: $(field Homepage) is a placeholder"

# Depends: the Qt and X libraries the program links, each by the package that ships it on this
# system (a release's names differ: Debian 13's Qt packages end in t64).
depends=$(field Depends)
echo "Depends: $depends"
for soname in libQt6Widgets.so.6 libQt6Gui.so.6 libQt6Core.so.6 libxcb-shape.so.0 libc.so.6; do
    lib=$(dpkg -S "*/$soname" 2>/dev/null | grep -m1 "^[^:]*:$arch: ") || fail "no package ships $soname"
    lib=${lib%%:*}
    grep -Eq "(^|, )$lib( |,|$)" <<<"$depends" || fail "Depends lacks $lib (which ships $soname)"
done
# A face the control panel fits as it is.
grep -Eq "(^|, )fonts-liberation2 \| fonts-croscore(,|$)" <<<"$depends" ||
    fail "Depends names no font package the panel fits"
while read -r name; do
    dpkg-query -W "$name" >/dev/null 2>&1 || apt-cache show "$name" >/dev/null 2>&1 ||
        fail "Depends names $name, which no repository provides"
done < <(tr ',|' '\n\n' <<<"$depends" | sed 's/^ *//; s/ .*//; s/:.*//' | grep .)

# Exactly these files, all under /usr with root ownership; anything else is a stray install rule.
listing=$(dpkg-deb -c "$deb")
files=$(awk '$1 !~ /^d/ { print $6 }' <<<"$listing" | sort)
expected=$(
    printf '%s\n' "./usr/bin/$program" "./usr/share/applications/$id.desktop" \
        "./usr/share/icons/hicolor/scalable/apps/$id.svg" "./usr/share/metainfo/$id.metainfo.xml" \
        "./usr/share/man/man1/$program.1.gz" "./usr/share/doc/$program/copyright" \
        "./usr/share/doc/$program/changelog.gz" \
        "./usr/share/gnome-shell/extensions/quellmark@quellmark.org/extension.js" \
        "./usr/share/gnome-shell/extensions/quellmark@quellmark.org/metadata.json"
    for size in 16 24 32 48 64 128 256; do
        echo "./usr/share/icons/hicolor/${size}x${size}/apps/$id.png"
    done | sort
)
expected=$(sort <<<"$expected")
[ "$files" = "$expected" ] || fail "package files differ:$(diff <(echo "$expected") <(echo "$files"))"
awk '$2 != "root/root" { bad = 1; print "not root-owned: " $0 } END { exit bad }' <<<"$listing" ||
    fail "files not owned by root"
grep -q "^-rwxr-xr-x .* \./usr/bin/$program\$" <<<"$listing" || fail "$program is not an executable"
awk '$1 ~ /^-/ && $6 !~ /\/bin\// && $1 != "-rw-r--r--" { bad = 1 } END { exit bad }' <<<"$listing" ||
    fail "data files are not mode 644"

# The unpacked tree as a desktop sees it: the program is a stripped ELF executable, the entry
# starts it and names an icon that is there, and AppStream finds the entry its metainfo launches.
root=$out/root
dpkg-deb -x "$deb" "$root"
file -b "$root/usr/bin/$program" | grep -q '^ELF .*executable.*, stripped' ||
    fail "$program: $(file -b "$root/usr/bin/$program")"
desktop=$root/usr/share/applications/$id.desktop
desktop-file-validate "$desktop" | grep -E ': (error|warning): ' && fail "installed desktop entry is invalid"
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
[ -x "$root/usr/bin/${exec_line%% *}" ] || fail "Exec=$exec_line names no installed program"
icon=$(sed -n 's/^Icon=//p' "$desktop")
[ -f "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "Icon=$icon is not installed"
# AppStream 1.0 asks for a homepage and a developer identity, which this project does not have:
# where the validator knows those tags, their absence counts as a pedantic note.
overrides=
for tag in url-homepage-missing developer-info-missing; do
    said=$(appstreamcli validate-tree --no-net --override="$tag=pedantic" "$root" 2>&1 || true)
    grep -q 'not recognized' <<<"$said" || overrides+="${overrides:+,}$tag=pedantic"
done
appstreamcli validate-tree --no-net --strict ${overrides:+--override="$overrides"} "$root" ||
    fail "appstreamcli validate-tree failed"

# What Debian asks of the documents: gzip -9 without name or time stamp, a changelog dpkg can
# read for this version, a machine-readable copyright file, a manual page man renders cleanly.
for gz in "usr/share/man/man1/$program.1.gz" "usr/share/doc/$program/changelog.gz"; do
    gzip -t "$root/$gz" || fail "$gz is no gzip file"
    [ "$(od -An -tu1 -j3 -N5 "$root/$gz" | tr -s ' ')" = " 0 0 0 0 0" ] ||
        fail "$gz carries a name or a time stamp (not gzip -n)"
    [ "$(od -An -tu1 -j8 -N1 "$root/$gz" | tr -d ' ')" = 2 ] || fail "$gz is not compressed with -9"
done
zcat "$root/usr/share/doc/$program/changelog.gz" >"$out/changelog"
[ "$(dpkg-parsechangelog -l "$out/changelog" -S Version)" = "$version" ] ||
    fail "the changelog's newest entry is not $version"
head -1 "$root/usr/share/doc/$program/copyright" |
    grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file is not machine-readable"
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/$program.1.gz" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "the manual page: $warnings"
for word in QT_QPA_PLATFORM DISPLAY WAYLAND_DISPLAY QT_SCALE_FACTOR; do
    zgrep -q "$word" "$root/usr/share/man/man1/$program.1.gz" || fail "the manual page omits $word"
done
for size in 16 256; do
    [ "$(identify -format '%wx%h' "$root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png")" = "${size}x$size" ] ||
        fail "the ${size}x$size icon has another size"
done
echo "PASS package_deb: $deb"
