#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The folders of the program are layers. Prints which folder includes which (with the number of
# #include lines), and with --check fails on an include that a folder's layer does not allow, on
# a cycle between folders, on a Qt header in the bottom layer and on a window-system header
# outside platform/.
#   scripts/layers.sh [--check] [source root]
set -euo pipefail
check=0
if [[ ${1:-} == --check ]]; then
    check=1
    shift
fi
root=${1:-$(dirname "$0")/..}
cd "$root"

# Each folder and the folders it may include, bottom first. A subfolder is a layer of its own.
folders=(designs model platform widgets overlay panel app)
declare -A allowed=(
    [designs]=""
    [model]="designs"
    [platform]="designs"
    [widgets]="platform designs"
    [overlay]="widgets platform model designs"
    [panel]="widgets platform model designs"
    [app]="panel overlay widgets platform model designs"
)

# The layer a path belongs to: the longest listed folder it lies in.
folderOf() {
    local best=""
    for f in "${folders[@]}"; do
        [[ $1 == "$f"/* && ${#f} -gt ${#best} ]] && best=$f
    done
    echo "$best"
}

declare -A edges=()
bad=0
for from in "${folders[@]}"; do
    [[ -d $from ]] || continue
    while IFS= read -r file; do
        [[ $(folderOf "$file") == "$from" ]] || continue
        while IFS= read -r inc; do
            # A bare name is relative to the including file's folder.
            [[ $inc == */* ]] || inc="$(dirname "$file")/$inc"
            to=$(folderOf "$inc")
            [[ -n $to && $to != "$from" ]] || continue
            edges["$from -> $to"]=$((${edges["$from -> $to"]:-0} + 1))
            if [[ " ${allowed[$from]} " != *" $to "* ]]; then
                echo "not allowed: $file includes $inc ($from may include: ${allowed[$from]:-nothing})" >&2
                bad=1
            fi
        done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
        if [[ $from != platform ]] && grep -qE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(xcb|X11|wayland-|windows\.h|winuser\.h|dwmapi\.h|shellscalingapi\.h)' "$file"; then
            echo "not allowed: $file calls the window system directly (only platform/ may)" >&2
            bad=1
        fi
        # Above platform/ code asks what the window system can do, never which one it is.
        if [[ $from != platform ]] && grep -qE '\bisX11[[:space:]]*\(' "$file"; then
            echo "not allowed: $file asks which window system runs (ask platform/ what it can do)" >&2
            bad=1
        fi
        if [[ $from == designs ]] && grep -qE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q' "$file"; then
            echo "not allowed: $file includes a Qt header in the bottom layer" >&2
            bad=1
        fi
    done < <(find "$from" -type f \( -name '*.h' -o -name '*.cpp' \) | sort)
done

for e in "${!edges[@]}"; do
    echo "$e (${edges[$e]})"
done | sort

# A cycle between folders, found by taking away folders that include none of the rest until
# none is left (or none can be taken).
left=("${folders[@]}")
while ((${#left[@]})); do
    next=()
    for f in "${left[@]}"; do
        leaf=1
        for g in "${left[@]}"; do
            [[ $g != "$f" && -n ${edges["$f -> $g"]:-} ]] && leaf=0
        done
        ((leaf)) || next+=("$f")
    done
    if ((${#next[@]} == ${#left[@]})); then
        echo "cycle among: ${left[*]}" >&2
        bad=1
        break
    fi
    left=("${next[@]}")
done

if ((check && bad)); then
    exit 1
fi
exit 0
