#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The package as a user of a fresh install of this machine's Debian release gets it: lintian finds
# no errors and no warnings in it; apt-get installs it into a clean minimal root of that release
# (mmdebstrap --variant=minbase, from this machine's apt sources); started there on a virtual
# display it shows the reticle's frame and its panel takes a face the panel fits; purged, with what it pulled in, it leaves nothing behind.
# Prints the time of each step and what the root pulled in. Needs root and the network, or a
# warm CACHE-DIR (the bootstrapped root and the downloaded packages, reused for a week).
# Usage: clean_root.sh DEB CACHE-DIR
source "$(dirname "$0")/../e2e/lib.sh"
deb=$(realpath "$1") cache=$(realpath -m "$2")
[ "$(id -u)" -eq 0 ] || fail "bootstrapping and entering a root needs root"
# Mounts made below vanish with this private mount namespace, however the script ends.
if [ -z "${QM_IN_MOUNT_NS:-}" ]; then
    QM_IN_MOUNT_NS=1 exec unshare --mount --propagation private bash "$0" "$@"
fi
start=$(date +%s)
step() { echo "== $1 ($(($(date +%s) - start)) s so far)"; }

# The clean root is of the release this machine runs, whose packages the .deb was built against.
suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[ -n "$suite" ] || fail "/etc/os-release names no release"

step "lintian ($suite)"
lintian --display-level '>=pedantic' "$deb" | tee "$E2E_TMP/lintian.log" || true
grep -q '^E: ' "$E2E_TMP/lintian.log" && fail "lintian reports errors"
# Lintian of Debian 13 runs AppStream 1.0's validator, which warns that the metainfo names no
# homepage (this project has no web page to name; an override would be an unknown tag, an error,
# to Debian 12's lintian). That one warning is let through, said aloud: the package tests validate
# the metainfo strictly, with only that note and the developer one lowered. Any other warning fails.
if grep -q '^W: quellmark: appstream-metadata-validation-failed' "$E2E_TMP/lintian.log"; then
    dpkg-deb -x "$deb" "$E2E_TMP/tree"
    appstreamcli validate-tree --no-net --strict \
        --override=url-homepage-missing=pedantic,developer-info-missing=pedantic "$E2E_TMP/tree" ||
        fail "the metainfo has more wrong with it than the missing homepage"
    echo "lintian's AppStream warning let through: the metainfo names no homepage, all else is valid"
fi
grep '^W: ' "$E2E_TMP/lintian.log" | grep -qv 'appstream-metadata-validation-failed' &&
    fail "lintian reports warnings"

step "clean root"
mkdir -p "$cache/archives"
tarball=$cache/$suite-minbase.tar
if [ -z "$(find "$tarball" -mtime -7 2>/dev/null)" ]; then
    sources=()
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
        [ -s "$f" ] && sources+=("$f")
    done
    mmdebstrap --quiet --variant=minbase --mode=root --format=tar "$suite" "$tarball.part" "${sources[@]}" ||
        fail "mmdebstrap failed"
    mv "$tarball.part" "$tarball"
fi
root=$E2E_TMP/root
mkdir "$root"
tar -C "$root" -xf "$tarball"
# Unmounted again before the clean-up removes the root, so nothing of the host goes with it.
unmount_root() { umount -R "$root/proc" "$root/tmp/.X11-unix" "$root/var/cache/apt/archives" 2>/dev/null || true; }
trap 'unmount_root; e2e_cleanup' EXIT
mount -t proc proc "$root/proc"
mount --bind "$cache/archives" "$root/var/cache/apt/archives"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive "$@"; }
in_root apt-get update -qq || fail "apt-get update failed in the root"
in_root dpkg-query -W -f '${Package}\n' | sort >"$E2E_TMP/before.txt"
snapshot() { # every path of the root but the scratch and bookkeeping places
    (cd "$root" && find . -xdev \( -path ./proc -o -path ./tmp -o -path ./var/cache -o -path ./var/log \
        -o -path ./var/lib/apt -o -path ./var/lib/dpkg -o -path ./run -o -path ./dev \) -prune -o -print) | sort
}
snapshot >"$E2E_TMP/files-before.txt"

step "apt-get install"
cp "$deb" "$root/tmp/"
in_root apt-get install -y "/tmp/$(basename "$deb")" >"$E2E_TMP/install.log" 2>&1 ||
    fail "apt-get install failed: $(tail -20 "$E2E_TMP/install.log")"
grep -E '^(Need to get|After this operation|[0-9]+ upgraded)' "$E2E_TMP/install.log"
in_root dpkg-query -W -f '${Package}\n' | sort >"$E2E_TMP/after.txt"
echo "The clean root pulled in $(comm -13 "$E2E_TMP/before.txt" "$E2E_TMP/after.txt" | wc -l) packages" \
    "($(wc -l <"$E2E_TMP/before.txt") were there)"
in_root dpkg -L quellmark >"$E2E_TMP/package-files.txt"

step "start"
start_display 1920x1080 none
mkdir -p "$root/tmp/.X11-unix" "$root/tmp/home"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
exec_line=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/org.quellmark.Quellmark.desktop")
chroot "$root" env -i PATH=/usr/bin:/bin HOME=/tmp/home DISPLAY="$DISPLAY" $exec_line \
    >"$E2E_TMP/program.log" 2>&1 &
qm_pid=$!
E2E_PIDS+=("$qm_pid")
wait_until() { local i; for i in $(seq 150); do "$@" >/dev/null && return 0; sleep 0.2; done; return 1; }
wait_until mapped_named Quellmark || fail "the control panel did not appear: $(cat "$E2E_TMP/program.log")"
wait_until mapped_named ReticleDisplay || fail "the overlay did not appear: $(cat "$E2E_TMP/program.log")"
expect_red_frame
# The faces the running program has opened: the panel's captions (bold) and items (regular) in
# Liberation Sans, the face the package depends on, which the panel fits as it is.
fonts=$(grep -o '[^/]*\.[ot]tf$' "/proc/$qm_pid/maps" | sort -u | tr '\n' ' ')
echo "fonts in use: $fonts"
for face in LiberationSans-Regular.ttf LiberationSans-Bold.ttf; do
    grep -qw "$face" <<<"$fonts" || fail "the program has not opened $face"
done
kill -TERM "$qm_pid"
wait "$qm_pid" 2>/dev/null || true

step "purge"
in_root apt-get purge -y quellmark >"$E2E_TMP/purge.log" 2>&1 || fail "apt-get purge failed: $(cat "$E2E_TMP/purge.log")"
in_root apt-get autoremove --purge -y >>"$E2E_TMP/purge.log" 2>&1 || fail "apt-get autoremove failed"
in_root dpkg-query -W quellmark >/dev/null 2>&1 && fail "dpkg still knows quellmark"
while read -r f; do
    [ -d "$root$f" ] || [ ! -e "$root$f" ] || fail "$f is left after the purge"
done <"$E2E_TMP/package-files.txt"
left=$(cd "$root" && find . -xdev -path ./tmp -prune -o -iname '*quellmark*' -print)
[ -z "$left" ] || fail "left after the purge: $left"
in_root dpkg-query -W -f '${Package}\n' | sort >"$E2E_TMP/end.txt"
if ! cmp -s "$E2E_TMP/before.txt" "$E2E_TMP/end.txt"; then
    # Debian 13 marks systemd-sysv Protected, and apt never removes a protected package nor what
    # it depends on or recommends: the D-Bus system bus the Qt runtime pulls brings systemd, which
    # then stays with its own.
    # Packages left may only be such: none removed, none apt would still remove, one protected.
    kept=$(comm -13 "$E2E_TMP/before.txt" "$E2E_TMP/end.txt")
    [ -z "$(comm -23 "$E2E_TMP/before.txt" "$E2E_TMP/end.txt")" ] ||
        fail "packages of the clean root are gone: $(comm -23 "$E2E_TMP/before.txt" "$E2E_TMP/end.txt" | tr '\n' ' ')"
    in_root apt-get -s autoremove | grep -q '^Remv ' && fail "apt would still remove: $(in_root apt-get -s autoremove | grep '^Remv ')"
    protected=$(in_root dpkg-query -W -f '${Package} ${Protected}\n' $kept | awk '$2 == "yes" { print $1 }')
    [ -n "$protected" ] || fail "the packages differ from the clean root's, none protected: $(tr '\n' ' ' <<<"$kept")"
    echo "kept by apt after the purge, held by the protected $(tr '\n' ' ' <<<"$protected"): $(wc -l <<<"$kept") packages ($(tr '\n' ' ' <<<"$kept"))"
fi
snapshot >"$E2E_TMP/files-after.txt"
extra=$(comm -13 "$E2E_TMP/files-before.txt" "$E2E_TMP/files-after.txt")
[ -z "$extra" ] || echo "left by the dependencies (not by quellmark): $(wc -l <<<"$extra") paths, e.g. $(head -3 <<<"$extra" | tr '\n' ' ')"
step "done"
echo "PASS package-check in $(($(date +%s) - start)) s"
