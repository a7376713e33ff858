#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The portable quellmark.exe imports only DLLs every Windows has: no Qt, no MinGW runtime
# (libstdc++, libgcc, winpthread) that would have to lie beside it.
# Usage: imports.sh quellmark.exe
set -euo pipefail
exe=$1
dlls=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
[ -n "$dlls" ] || { echo "FAIL: no imports read from $exe" >&2; exit 1; }
# The system's own: the kernel, user interface, graphics, shell and COM libraries, the C runtime
# Windows ships (msvcrt) and the API sets that forward to them.
system='^(advapi32|comdlg32|d3d11|d3d9|dwmapi|dwrite|dxgi|gdi32|imm32|kernel32|msvcrt|netapi32|ole32|oleaut32|setupapi|shcore|shell32|shlwapi|user32|userenv|uxtheme|version|winmm|ws2_32|wtsapi32|authz|mpr|api-ms-win-[a-z0-9-]+)\.dll$'
bad=$(grep -Ev "$system" <<<"$dlls" || true)
echo "imports: $(tr '\n' ' ' <<<"$dlls")"
[ -z "$bad" ] || { echo "FAIL: $exe imports $(tr '\n' ' ' <<<"$bad")" >&2; exit 1; }
echo "PASS imports"
