#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a Windows test program under Wine: the emulator CTest puts before every test program of
# the Windows build. The Wine prefix (Wine's C: drive and registry) is made once per build folder,
# on first use, and shared by the tests; a test that changes it (the end-to-end tests set the
# screen's DPI) copies it first. A program's exit status is Wine's.
#   wine_run.sh PROGRAM.exe [ARGUMENT...]
#   wine_run.sh --prefix PROGRAM.exe    only make sure the prefix exists; print its path
set -euo pipefail

only_prefix=0
if [ "${1:-}" = --prefix ]; then
    only_prefix=1
    shift
fi
program=$1
shift

# The build folder is the one above the program that holds CMakeCache.txt.
build=$(cd "$(dirname "$program")" && pwd)
while [ "$build" != / ] && [ ! -f "$build/CMakeCache.txt" ]; do build=$(dirname "$build"); done
[ -f "$build/CMakeCache.txt" ] || { echo "wine_run.sh: $program is in no build folder" >&2; exit 2; }
wine=$(sed -n 's/^QM_WINE:[A-Z]*=//p' "$build/CMakeCache.txt")

# No Mono or Gecko installation dialog (no test needs .NET or a browser engine), no debug output.
export WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG=${WINEDEBUG:--all}
if [ -z "${WINEPREFIX:-}" ]; then
    export WINEPREFIX=$build/wine/prefix
    if [ ! -f "$WINEPREFIX/.made" ]; then
        mkdir -p "$build/wine"
        (
            flock 9
            if [ ! -f "$WINEPREFIX/.made" ]; then
                rm -rf "$WINEPREFIX"
                "$wine" wineboot -i >"$build/wine/wineboot.log" 2>&1
                # A program that crashes ends with a backtrace on standard error, not with a
                # dialog that waits for a click nobody makes.
                "$wine" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD \
                    /d 0 /f >>"$build/wine/wineboot.log" 2>&1
                wineserver -w
                touch "$WINEPREFIX/.made"
            fi
        ) 9>"$build/wine/prefix.lock"
    fi
fi
if [ $only_prefix = 1 ]; then
    echo "$WINEPREFIX"
    exit 0
fi
# The offscreen platform draws text with Qt's own FreeType and finds no Windows fonts; it gets
# the faces the Linux tests have (Liberation Sans has Arial's metrics). Z: is Wine's drive for /.
# Qt Test writes to the debugger on Windows unless told otherwise; CTest reads standard output.
export QT_FORCE_STDERR_LOGGING=1
export QT_QPA_FONTDIR=${QT_QPA_FONTDIR:-Z:/usr/share/fonts/truetype/liberation2}
# Wine keeps QT_* variables of Linux away from Windows programs; it hands on WINEQT_* ones
# under their QT_* names.
while IFS='=' read -r name _; do
    [[ $name == QT_* ]] && export "WINE$name=${!name}"
done < <(env)
exec "$wine" "$program" "$@"
