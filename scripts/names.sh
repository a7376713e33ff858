#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The code names things by what they do. Lists, and with --check fails on, names in the style of a
# form designer: numbered widgets (Panel1, SpeedButton5, MenuItem9, Label13, TrackBar1, Timer1,
# Shape4), form classes (TSomethingFm, TSomething), and slots named after a widget and an event
# (...Click, ...MouseDown, ...MouseUp, ...Enter, ...Change, FormCreate).
#   scripts/names.sh [--check] [source root]
set -euo pipefail
check=0
if [[ ${1:-} == --check ]]; then
    check=1
    shift
fi
root=${1:-$(dirname "$0")/..}
cd "$root"

widget='(Panel|Label|SpeedButton|MenuItem|TrackBar|UpDown|Timer|Shape|MainMenu|ColorDialog|PaintBox|RadioGroup|GroupBox|Button|Edit|Image|Memo)[0-9]+'
pattern="\\b(${widget}[A-Za-z]*|T[A-Z][A-Za-z]*Fm|Tfm[A-Z][A-Za-z]*|T(Reticle|Control)[A-Z][A-Za-z]*|[A-Za-z]+[0-9]+(Click|MouseDown|MouseUp|Enter|Exit|Change|Timer|Paint)|mi[A-Z][A-Za-z0-9]*Click|Form(Create|Show|Destroy|Close|CloseQuery|Resize))\\b"
found=$(grep -rnoE "$pattern" --include='*.cpp' --include='*.h' \
    app designs model platform widgets overlay panel tests bench 2>/dev/null || true)
if [[ -n $found ]]; then
    echo "$found"
    echo "$(wc -l <<<"$found") form-designer name(s)" >&2
    ((check)) && exit 1
fi
exit 0
