#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Screenshot checks for the end-to-end tests (sourced after lib.sh). A check is retried on fresh
# screenshots until it holds or its time is up, so a slow machine only makes a test slower.

# expect_screen NAME CHECK...: takes screenshots until every check holds or 20 s have passed.
#   X,Y=rrggbb          the pixel has that colour
#   X,Y,W,H~c1+c2...    the area holds exactly these colours, each of them somewhere
#   X,Y,W,H^rrggbb      the area holds that colour somewhere
expect_screen() {
    local name=$1
    shift
    local deadline=$((SECONDS + 20)) failures
    while :; do
        screenshot
        failures=$(check_shot "$@")
        [ -z "$failures" ] && return 0
        if [ "$SECONDS" -ge "$deadline" ]; then
            cp "$E2E_TMP/shot.png" "/tmp/qm-e2e-$name.png" 2>/dev/null || true
            fail "$name:$failures (screenshot kept in /tmp/qm-e2e-$name.png)"
        fi
        sleep 0.2
    done
}

# Prints one line per failed check; nothing when all hold.
check_shot() {
    local shot="$E2E_TMP/shot.png" points=() format="" check
    for check in "$@"; do
        case "$check" in
        *=*)
            points+=("$check")
            format+="%[hex:p{${check%%=*}}] "
            ;;
        esac
    done
    local got=()
    if [ ${#points[@]} -gt 0 ]; then
        read -r -a got <<<"$(convert "$shot" -format "$format" info: | tr 'A-F' 'a-f')"
    fi
    local i=0
    for check in "${points[@]}"; do
        [ "${got[$i]:0:6}" = "${check#*=}" ] ||
            echo " pixel ${check%%=*} is ${got[$i]:0:6}, expected ${check#*=}"
        i=$((i + 1))
    done
    local area colours want x y w h
    for check in "$@"; do
        case "$check" in
        *~* | *^*)
            area=${check%%[~^]*}
            IFS=, read -r x y w h <<<"$area"
            colours=$(convert "$shot" -crop "${w}x${h}+${x}+${y}" +repage -format %c histogram:info: |
                grep -o '#[0-9A-Fa-f]\{6\}' | tr 'A-F' 'a-f' | tr -d '#' | sort | tr '\n' '+')
            colours=${colours%+}
            ;;
        esac
        case "$check" in
        *~*)
            want=$(tr '+' '\n' <<<"${check#*~}" | sort | tr '\n' '+')
            [ "$colours" = "${want%+}" ] || echo " area $area holds $colours, expected ${check#*~}"
            ;;
        *^*)
            grep -q "${check#*^}" <<<"$colours" ||
                echo " area $area holds $colours, no ${check#*^}"
            ;;
        esac
    done
}

# set_root_colour rrggbb: the root window's own background, which the server repaints itself, so
# whatever an overlay lets through shows this colour at once. Set it while the program under
# test is connected: the server resets the root window when its last client leaves. (display
# sets it and then reports that it could not open a window of its own.) Given the folder of the
# test tools, x11_root_colour sets it as a desktop does, where a compositor shows it too.
set_root_colour() {
    local tool="${2:-}/x11_root_colour"
    if [ -n "${2:-}" ]; then
        "$tool" "$1" || fail "could not colour the root window"
    else
        display -window root -size 8x8 "xc:#$1" >/dev/null 2>&1 || true
    fi
}

# wait_until SECONDS WHAT COMMAND...: runs COMMAND until it succeeds; fails the test with WHAT
# after SECONDS.
wait_until() {
    local deadline=$((SECONDS + $1)) what=$2
    shift 2
    until "$@" >/dev/null 2>&1; do
        [ "$SECONDS" -ge "$deadline" ] && fail "$what"
        sleep 0.1
    done
}
