#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The ES-module form of the GNOME Shell extension (for GNOME 45 and later), loaded by gjs as
# GNOME Shell would load it: every import resolves (the shell's own modules stand in as small
# stubs, the libraries are the real St, Clutter and Cogl of the installed GNOME Shell), the
# code at its top level runs (the reticle's actor class is registered with GObject), and the
# default export is the extension's class, with enable() and disable().
# Usage: module_check.sh EXTENSION-JS
set -euo pipefail
module=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The mutter libraries of this GNOME Shell (mutter-11 for GNOME 43) and their version.
mutter=$(ls -d /usr/lib/*/mutter-* 2>/dev/null | sort -V | tail -n1)
[ -n "$mutter" ] || { echo "FAIL: no mutter libraries installed"; exit 1; }
version=${mutter##*mutter-}

cat >"$tmp/main.js" <<'JS'
export const layoutManager = {};
JS
cat >"$tmp/extension.js" <<'JS'
export class Extension {
    constructor(metadata) {
        this.metadata = metadata;
    }
}
JS
sed -e "s|resource:///org/gnome/shell/ui/main.js|file://$tmp/main.js|" \
    -e "s|resource:///org/gnome/shell/extensions/extension.js|file://$tmp/extension.js|" \
    -e "s|'gi://Clutter'|'gi://Clutter?version=$version'|" \
    -e "s|'gi://Cogl'|'gi://Cogl?version=$version'|" "$module" >"$tmp/quellmark.js"
# Every import of the shell is one of the two stubbed above.
if grep -n "resource:///" "$tmp/quellmark.js"; then
    echo "FAIL: the module imports shell code the check does not stand in for"
    exit 1
fi
cat >"$tmp/run.js" <<JS
import QuellmarkExtension from 'file://$tmp/quellmark.js';
const e = new QuellmarkExtension({uuid: 'quellmark@quellmark.org'});
if (typeof e.enable !== 'function' || typeof e.disable !== 'function')
    throw new Error('the default export has no enable() and disable()');
print('loaded');
JS
out=$(GI_TYPELIB_PATH="$mutter:/usr/lib/gnome-shell" LD_LIBRARY_PATH="$mutter:/usr/lib/gnome-shell" \
    gjs -m "$tmp/run.js" 2>&1) || { echo "FAIL: gjs could not load the module: $out"; exit 1; }
[ "$out" = loaded ] || { echo "FAIL: gjs said: $out"; exit 1; }
echo "PASS: the ES module form loads in gjs with mutter-$version's libraries"
