#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows installer under Wine, silently (/S) as an administrator's script runs it: it puts
# the program into Program Files, a Start menu entry that starts it (both windows appear) and an
# entry in the list of installed programs; its uninstaller, silent as well, takes every file,
# the folder, the shortcut and the registry keys away again.
# Usage: installer.sh SETUP.exe ANY-PROGRAM-OF-THE-BUILD.exe
source "$(dirname "$0")/wine_lib.sh"
setup=$1 program=$2

# The display first: Wine starts its desktop on the display of the prefix's first program.
start_xvfb -screen 0 1280x800x24
export DISPLAY=:$XVFB_NUM
own_prefix "$program"
c=$WINEPREFIX/drive_c
dir="$c/Program Files/Quellmark"
link="$c/ProgramData/Microsoft/Windows/Start Menu/Programs/Quellmark.lnk"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quellmark'

"$WINE" "$setup" /S || fail "the installer ended with status $?"
wineserver -w
[ -f "$dir/quellmark.exe" ] || fail "no quellmark.exe in Program Files: $(ls "$c/Program Files")"
cmp -s "$dir/quellmark.exe" "$(dirname "$setup")/quellmark.exe" ||
    fail "the installed program is not the portable one"
[ -f "$dir/uninstall.exe" ] || fail "no uninstaller"
[ -f "$link" ] || fail "no Start menu entry: $(ls "$c/ProgramData/Microsoft/Windows/Start Menu/Programs" 2>&1)"
"$WINE" reg query "$key" /v UninstallString 2>/dev/null | grep -qi 'uninstall.exe' ||
    fail "no entry in the list of installed programs"

# The Start menu entry starts the program.
"$WINE" start /unix "$link" >/dev/null 2>&1 &
wait_until 60 "the program of the Start menu entry showed no control panel" shown Quellmark
wait_until 30 "the program of the Start menu entry showed no overlay" shown ReticleDisplay
wineserver -k
sleep 1

"$WINE" 'C:\Program Files\Quellmark\uninstall.exe' /S || fail "the uninstaller ended with status $?"
# The uninstaller runs on from a copy of itself in the temporary folder; wait for it.
wineserver -w
[ ! -e "$dir" ] || fail "the uninstaller left $(ls -A "$dir")"
[ ! -e "$link" ] || fail "the uninstaller left the Start menu entry"
if "$WINE" reg query "$key" >/dev/null 2>&1; then fail "the uninstaller left the registry entry"; fi
if "$WINE" reg query 'HKLM\Software\Quellmark' >/dev/null 2>&1; then fail "the uninstaller left HKLM\\Software\\Quellmark"; fi
echo "PASS windows installer"
