#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The whole test suite run in a clean root of another Debian release, on a copy of this source
# tree: the root is bootstrapped with mmdebstrap (minbase), gets what the tests need from that
# release's own packages through scripts/install-deps.sh, and runs COMMAND (`make test`, as the
# README says) in the copy, in root's home there (0700, as a fresh clone's folder may be). Its
# X servers and compositors get a fresh /proc, /sys, /dev with a private /dev/shm, a private
# /tmp and /run. Everything runs in a mount and process namespace of its own: when this script
# ends, however it ends, every process started in the root ends with it and every mount goes.
# Exits with COMMAND's status.
#
# The bootstrapped root with the packages installed is kept as a tarball in QM_RELEASE_CACHE
# (default /var/cache/quellmark), named by the release and by the list of packages
# (install-deps.sh), and made anew when older than QM_RELEASE_MAX_AGE days (default 7), so the
# root carries that release's updates; roots older than that are removed. Needs root, and the network when the tarball is made.
# Usage: test-release.sh SUITE [COMMAND...]     e.g. test-release.sh trixie make test
set -euo pipefail
cd "$(dirname "$0")/.."
suite=${1:?usage: test-release.sh SUITE [COMMAND...]}
shift
[ $# -gt 0 ] || set -- make test
[ "$(id -u)" -eq 0 ] || {
    echo "test-release.sh: bootstrapping and entering a root needs root" >&2
    exit 1
}
if [ -z "${QM_RELEASE_NS:-}" ]; then
    # The namespaces' first process is this script again: when it ends, the kernel ends every
    # other process in them and drops their mounts.
    QM_RELEASE_NS=1 exec unshare --mount --propagation private --pid --fork --kill-child \
        bash "$0" "$suite" "$@"
fi

started=$(date +%s)
step() { echo "== $suite: $1 ($(($(date +%s) - started)) s so far)"; }

bash scripts/install-deps.sh release-root
cache=${QM_RELEASE_CACHE:-/var/cache/quellmark}
mirror=${QM_DEBIAN_MIRROR:-http://deb.debian.org/debian}
security=${QM_DEBIAN_SECURITY:-http://deb.debian.org/debian-security}
key=$(sha256sum scripts/install-deps.sh | cut -c1-12)
tarball=$cache/$suite-test-root-$key.tar
mkdir -p "$cache"

max_age=${QM_RELEASE_MAX_AGE:-7}
# Runs from several trees may share the cache: one bootstraps a root while the others wait for
# it, each writes its own partial file, and a root is removed only once it is too old for anyone.
exec 9>"$cache/$suite-test-root.lock"
flock 9
if [ -z "$(find "$tarball" -mtime "-$max_age" 2>/dev/null)" ]; then
    step "bootstrapping a $suite root with the test packages (kept in $tarball)"
    part=$tarball.part.$(date +%s%N) # ($$ is 1 in the process namespace of every run)
    mmdebstrap --quiet --variant=minbase --mode=root --format=tar \
        --customize-hook='copy-in scripts/install-deps.sh /tmp' \
        --customize-hook='chroot "$1" bash /tmp/install-deps.sh all' \
        --customize-hook='rm -f "$1/tmp/install-deps.sh"' \
        "$suite" "$part" \
        "deb $mirror $suite main" "deb $mirror $suite-updates main" \
        "deb $security $suite-security main" || { rm -f "$part"; exit 1; }
    mv "$part" "$tarball"
fi
find "$cache" -maxdepth 1 -name "$suite-test-root-*.tar*" -mtime "+$max_age" -delete
flock -u 9
exec 9>&-

# QM_RELEASE_ROOT=DIR keeps the unpacked root in DIR for looking into a failure: unpacked once,
# the source copied over it again on each run, its build folders kept.
keep=${QM_RELEASE_ROOT:-}
if [ -n "$keep" ]; then
    work=$keep
    mkdir -p "$work"
else
    work=$(mktemp -d /var/tmp/qm-release.XXXXXX)
fi
root=$work/root
cleanup() {
    local status=$?
    # Every mount is dropped with the namespace anyway; unmounted here so that the removal
    # below can never reach into the host's /dev or /sys through a bind.
    umount -R -l "$root" 2>/dev/null || true
    [ -n "$keep" ] || rm -rf --one-file-system "$work"
    exit "$status"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

if [ ! -d "$root/usr" ]; then
    step "unpacking the root"
    mkdir -p "$root"
    tar -C "$root" -xf "$tarball"
fi
# D-Bus clients want a machine id; the bootstrapped root leaves it empty.
tr -d '-' </proc/sys/kernel/random/uuid >"$root/etc/machine-id"
# The root a mount of its own: a test that makes a mount namespace inside it (unshare) can then
# make its mounts private, as it can on a machine.
mount --bind "$root" "$root"
mount -t proc proc "$root/proc"
mount --rbind /sys "$root/sys"
mount --make-rslave "$root/sys"
mount --rbind /dev "$root/dev"
mount --make-rslave "$root/dev"
mount -t tmpfs -o mode=1777 qm-shm "$root/dev/shm"
mount -t tmpfs -o mode=1777 qm-tmp "$root/tmp"
# As systemd-tmpfiles makes them at boot: KWin 6 does not make the X socket folder itself.
mkdir -m 1777 "$root/tmp/.X11-unix" "$root/tmp/.ICE-unix"
mount -t tmpfs -o mode=755 qm-run "$root/run"

step "copying the source tree"
src=/root/quellmark
mkdir -p "$root$src"
if git rev-parse --show-toplevel >/dev/null 2>&1; then
    # What the tree holds, changed or new files too, but nothing the build or git ignores.
    git ls-files -z --cached --others --exclude-standard |
        while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
        tar --null -T - -cf - | tar -C "$root$src" -xf -
else
    tar --exclude='./build*' --exclude=./.git -cf - . | tar -C "$root$src" -xf -
fi

step "running '$*' in the $suite root"
status=0
chroot "$root" env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    HOME=/root LANG=C.UTF-8 TERM=dumb ${CMAKE_BUILD_PARALLEL_LEVEL:+CMAKE_BUILD_PARALLEL_LEVEL=$CMAKE_BUILD_PARALLEL_LEVEL} bash -c 'cd "$1" && shift && exec "$@"' bash "$src" "$@" \
    </dev/null || status=$?
step "'$*' in the $suite root ended with status $status"
exit "$status"
