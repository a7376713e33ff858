#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Shared set-up for the end-to-end tests: each test gets its own virtual display (and, when it
# asks, a window manager and a compositor), torn down again however the test ends.
set -euo pipefail

E2E_PIDS=()
E2E_TMP=$(mktemp -d /tmp/qm-e2e.XXXXXX)
e2e_cleanup() {
    local pid
    # Continued as well: a test may end while it holds a process stopped (SIGSTOP), which
    # would not act on the SIGTERM until then, and the wait below would not return.
    for pid in "${E2E_PIDS[@]}"; do kill "$pid" 2>/dev/null && kill -CONT "$pid" 2>/dev/null || true; done
    for pid in "${E2E_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$E2E_TMP"
}
trap e2e_cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# start_xvfb SCREEN-OPTION...: starts one more Xvfb (e.g. -screen 0 640x480x8) and sets
# XVFB_NUM to its display number (XVFB_PID to its process); the caller decides what DISPLAY names.
start_xvfb() {
    local fifo="$E2E_TMP/displayfd.$RANDOM"
    mkfifo "$fifo"
    Xvfb -displayfd 9 "$@" -nolisten tcp +extension Composite +extension SHAPE 9>"$fifo" \
        >>"$E2E_TMP/xvfb.log" 2>&1 &
    E2E_PIDS+=($!)
    XVFB_PID=$!
    read -r -t 20 XVFB_NUM <"$fifo" || fail "Xvfb $* did not start"
    hold_display ":$XVFB_NUM"
}

# hold_display DISPLAY: keeps one client connected to the X server for the rest of the test, as
# the rest of a desktop would. Without one, the server resets itself whenever its last client
# leaves (every xprop that polls for a window manager, say), and a client that connects during
# such a reset is turned away: "Failed to open the display". The holder connects first and is
# waited for, so no later client meets a reset.
hold_display() {
    local log="$E2E_TMP/hold.$RANDOM" pid="" i
    for i in $(seq 400); do
        # A server that is not listening yet is asked again.
        if [ -z "$pid" ] || ! kill -0 "$pid" 2>/dev/null; then
            DISPLAY=$1 xprop -root -spy _QM_E2E_HOLD >"$log" 2>&1 &
            pid=$!
            E2E_PIDS+=($pid)
        fi
        # xprop flushes its first line once it has the root window's answer.
        grep -q '^_QM_E2E_HOLD' "$log" && return 0
        sleep 0.05
    done
    fail "could not connect to the X server $1: $(cat "$log")"
}

# x11_session: a session bus, a runtime directory and a home of the test's own, as KWin and
# mutter want (KWin keeps its configuration in the home).
x11_session() {
    export HOME=$E2E_TMP/home XDG_RUNTIME_DIR=$E2E_TMP/run
    mkdir -p "$HOME/.config" && mkdir -p -m 700 "$XDG_RUNTIME_DIR"
    dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$E2E_TMP/bus" 4>"$E2E_TMP/bus.pid"
    E2E_PIDS+=($(cat "$E2E_TMP/bus.pid"))
    DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$E2E_TMP/bus")
    export DBUS_SESSION_BUS_ADDRESS
}

# start_display WIDTHxHEIGHT [none|openbox|openbox+xcompmgr]
start_display() {
    local size=$1 setup=${2:-none}
    start_xvfb -screen 0 "${size}x24"
    export DISPLAY=":$XVFB_NUM"
    unset WAYLAND_DISPLAY
    # Without a session bus address, D-Bus tries to start a bus through the X server; that fails
    # here and leaves an error buffer behind that the leak checker reports (unsuppressed when the
    # machine is busy). A test that runs inside its own session bus keeps that bus.
    export DBUS_SESSION_BUS_ADDRESS=${DBUS_SESSION_BUS_ADDRESS:-unix:path=$E2E_TMP/no-session-bus}
    export QT_QPA_PLATFORM=xcb
    # A desktop session has a runtime directory; without one Qt says so on stderr.
    if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
        export XDG_RUNTIME_DIR=$E2E_TMP/run
        mkdir -p -m 700 "$XDG_RUNTIME_DIR"
    fi
    case "$setup" in
    none) ;;
    openbox | openbox+xcompmgr)
        start_openbox
        if [ "$setup" = openbox+xcompmgr ]; then
            xcompmgr >"$E2E_TMP/xcompmgr.log" 2>&1 &
            E2E_PIDS+=($!)
            sleep 0.5
        fi
        ;;
    *) fail "unknown set-up $setup" ;;
    esac
}

# start_openbox: openbox on DISPLAY, its process in OPENBOX_PID, once it is ready.
start_openbox() {
    # An empty but well-formed configuration: openbox's defaults, and no dialog about a
    # configuration it cannot parse sitting in the middle of the screen.
    echo '<openbox_config xmlns="http://openbox.org/3.4/rc"/>' >"$E2E_TMP/openbox.xml"
    openbox --sm-disable --config-file "$E2E_TMP/openbox.xml" >>"$E2E_TMP/openbox.log" 2>&1 &
    OPENBOX_PID=$!
    E2E_PIDS+=($OPENBOX_PID)
    # Ready once it says what it supports, not merely that it is there: activating a window
    # fails while _NET_ACTIVE_WINDOW is not yet listed.
    local i ready=no
    for i in $(seq 300); do
        if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' &&
            xprop -root _NET_SUPPORTED 2>/dev/null | grep -q '_NET_ACTIVE_WINDOW'; then
            ready=yes
            break
        fi
        sleep 0.1
    done
    [ "$ready" = yes ] || fail "openbox did not start: $(cat "$E2E_TMP/openbox.log")"
}

# cm_owner: the compositing manager's selection owner on DISPLAY (0 for none).
cm_owner() {
    /usr/bin/python3 -c 'from Xlib import display
d = display.Display()
print(d.get_selection_owner(d.intern_atom("_NET_WM_CM_S%d" % d.get_default_screen())))' 2>/dev/null
}

# composited: whether a compositing manager runs on DISPLAY.
composited() { [ -n "$(cm_owner)" ] && [ "$(cm_owner)" != 0 ]; }

# start_kwin_x11: kwin_x11 (software OpenGL) on DISPLAY as window manager and compositor, its
# process in KWIN_PID, once it composites.
start_kwin_x11() {
    LIBGL_ALWAYS_SOFTWARE=1 KWIN_COMPOSE=O2 kwin_x11 --replace >>"$E2E_TMP/kwin.log" 2>&1 &
    KWIN_PID=$!
    E2E_PIDS+=($KWIN_PID)
    local i
    for i in $(seq 600); do
        composited && return 0
        sleep 0.1
    done
    fail "kwin_x11 did not start compositing: $(tail -5 "$E2E_TMP/kwin.log")"
}

# start_hooked BINARY: runs the program with its test command channel as coprocess QM, whose
# process id QM_CHILD keeps (bash unsets QM_PID as soon as the coprocess has ended, so a test
# that waits for its end must not read that).
start_hooked() {
    coproc QM { "$1" 2>"$E2E_TMP/program.log"; }
    QM_CHILD=$QM_PID
    E2E_PIDS+=($QM_PID)
    local line
    read -r -t 30 line <&"${QM[0]}" || fail "program did not start: $(cat "$E2E_TMP/program.log")"
    [ "$line" = "ok ready" ] || fail "unexpected greeting: $line"
}

# qm COMMAND...: sends one command and prints the reply's payload; fails on an error reply.
qm() {
    echo "$*" >&"${QM[1]}"
    local line
    read -r -t 30 line <&"${QM[0]}" || fail "no reply to '$*'"
    case "$line" in
    ok*) echo "${line#ok}" | sed 's/^ //' ;;
    *) fail "'$*' answered: $line" ;;
    esac
}

# pixel X Y [FILE]: the colour of one pixel of a screenshot as rrggbb.
pixel() {
    convert "${3:-$E2E_TMP/shot.png}" -format '%[hex:p{'"$1,$2"'}]' info: | cut -c1-6 | tr 'A-F' 'a-f'
}

# colour_count FILE RRGGBB: how many pixels of the picture have exactly that colour (its alpha,
# which some compositors' screenshots carry, left out).
colour_count() {
    convert "$1" -alpha off -fill black +opaque "#$2" -fill white -opaque "#$2" \
        -precision 16 -format '%[fx:round(mean*w*h)]' info:
}

screenshot() {
    import -window root "${1:-$E2E_TMP/shot.png}"
}

# geometry WINDOW FIELD: one line of xwininfo's report, e.g. 'Map State' or 'Absolute upper-left X'.
geometry() { xwininfo -id "$1" | awk -v k="$2" '$0 ~ k { print $NF }'; }

# mapped_named NAME: the mapped window of that name (Qt keeps an unmapped one of it, too). Not
# the frame GNOME Shell 44 and later draw around it, a window of their own (of the class
# mutter-x11-frames) that carries the same name.
mapped_named() {
    local w
    for w in $(xdotool search --name "^$1\$" 2>/dev/null); do
        [ "$(geometry "$w" 'Map State')" = IsViewable ] || continue
        xprop -id "$w" WM_CLASS 2>/dev/null | grep -q '"mutter-x11-frames"' && continue
        echo "$w"
        return 0
    done
    return 1
}

# part_at: where the overlay's native window starts in its scene, as "X,Y" for xshape_check's
# --at: 0,0 unless the window holds only the part around the reticle (beside a compositor).
part_at() {
    local x y wx wy
    read -r x y <<<"$(qm pos)"
    read -r wx wy _ <<<"$(qm window)"
    echo "$((wx - x)),$((wy - y))"
}

# keys KEY...: key strokes with room between them for menus to open.
keys() { xdotool key --delay 150 "$@"; }

# start_weston [xwayland]: a headless weston (software rendering, screenshots allowed) with its
# own runtime directory; exports WAYLAND_DISPLAY and, with xwayland, DISPLAY: the X server weston
# starts for X clients when the first one connects.
start_weston() {
    export XDG_RUNTIME_DIR=$E2E_TMP/run
    mkdir -p -m 700 "$XDG_RUNTIME_DIR"
    export WAYLAND_DISPLAY=qm-test
    local extra=()
    [ "${1:-}" = xwayland ] && extra=(--xwayland)
    weston --backend=headless-backend.so --use-pixman --socket="$WAYLAND_DISPLAY" --width=1280 \
        --height=800 --idle-time=0 --debug "${extra[@]}" >"$E2E_TMP/weston.log" 2>&1 &
    E2E_PIDS+=($!)
    local i
    for i in $(seq 100); do
        [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] && break
        sleep 0.1
    done
    [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] || fail "weston did not start: $(tail -5 "$E2E_TMP/weston.log")"
    [ "${1:-}" = xwayland ] || return 0
    local num=
    for i in $(seq 100); do
        num=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$E2E_TMP/weston.log")
        [ -n "$num" ] && break
        sleep 0.1
    done
    [ -n "$num" ] || fail "weston offers no X server: $(tail -5 "$E2E_TMP/weston.log")"
    export DISPLAY=$num
}

# weston_counts: a screenshot of weston's whole output (kept as $E2E_TMP/last.png), as "red white
# total" pixel counts.
weston_counts() {
    rm -f "$E2E_TMP"/wayland-screenshot*.png
    (cd "$E2E_TMP" && timeout 10 weston-screenshooter >/dev/null 2>&1) || return 1
    local f
    f=$(ls "$E2E_TMP"/wayland-screenshot*.png 2>/dev/null | head -n1)
    [ -n "$f" ] || return 1
    mv "$f" "$E2E_TMP/last.png"
    convert "$E2E_TMP/last.png" -depth 8 txt:- | awk '
        /#FF0000/ { r++ } /#FFFFFF/ { w++ } /^[0-9]/ { n++ }
        END { print r + 0, w + 0, n + 0 }'
}

# expect_red_frame: the screen shows the reticle's red frame over a see-through overlay. The
# outermost red pixels on a row and a column a third into the red area (clear of the centre
# lines) give its edges; its four corners are red, and the bare (black) screen shows through
# around it. Waits up to ten seconds for it; prints the frame's corners.
expect_red_frame() {
    local sw sh row col left right top bottom p px py box_re
    red_box() { convert "$E2E_TMP/shot.png" -fill black +opaque '#ff0000' -format '%@' info: 2>/dev/null; }
    # red_span GEOMETRY: the first and last red pixel, along the strip cut out by GEOMETRY.
    red_span() {
        convert "$E2E_TMP/shot.png" -crop "$1" +repage txt:- |
            awk -F'[,:]' '/#FF0000/ { p = $1 + $2; if (n++ == 0) first = p; last = p } END { print first, last }'
    }
    box_re='^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$'
    for _ in $(seq 50); do
        screenshot
        [[ $(red_box) =~ $box_re ]] && break
        sleep 0.2
    done
    [[ $(red_box) =~ $box_re ]] || fail "no red on the screen"
    read -r sw sh <<<"$(convert "$E2E_TMP/shot.png" -format '%w %h' info:)"
    row=$((BASH_REMATCH[4] + BASH_REMATCH[2] / 3)) col=$((BASH_REMATCH[3] + BASH_REMATCH[1] / 3))
    read -r left right <<<"$(red_span "${sw}x1+0+$row")"
    read -r top bottom <<<"$(red_span "1x${sh}+$col+0")"
    echo "red frame $left,$top to $right,$bottom"
    [ -n "$bottom" ] && [ $((right - left)) -gt 50 ] && [ $((bottom - top)) -gt 50 ] ||
        fail "the red area is no frame"
    for p in "$left $top" "$right $top" "$left $bottom" "$right $bottom"; do
        read -r px py <<<"$p"
        [ "$(pixel "$px" "$py")" = ff0000 ] || fail "frame corner $p is $(pixel "$px" "$py"), not red"
    done
    [ "$(pixel 0 0)" = 000000 ] || fail "the screen's corner shows $(pixel 0 0), not the bare screen"
    [ "$(pixel $((left - 2)) $((top - 2)))" = 000000 ] || fail "outside the frame is not see-through"
}

# panel_client: waits for the mapped control panel and sets panel to its window and cx, cy to the
# screen position of its client area (the window less the menu bar above it; the layout is
# 337 x 342).
panel_client() {
    local i
    panel=
    for i in $(seq 100); do
        panel=$(mapped_named Quellmark) && break
        sleep 0.1
    done
    [ -n "$panel" ] || fail "no control panel window"
    cx=$(geometry "$panel" 'Absolute upper-left X')
    cy=$(($(geometry "$panel" 'Absolute upper-left Y') + $(geometry "$panel" 'Height:') - 342))
}

# start_beneath WIDTHxHEIGHT: a black window at the screen's corner, beneath the overlay, that
# logs every button press it receives to $E2E_TMP/xev.log.
start_beneath() {
    stdbuf -oL xev -rv -geometry "$1+0+0" -event button -name qmbeneath >"$E2E_TMP/xev.log" 2>&1 &
    E2E_PIDS+=($!)
    xdotool search --sync --name '^qmbeneath$' >/dev/null
}

# context_switches PID: the voluntary and involuntary context switches of all the process's
# threads so far. Every wake-up of a thread that slept is one; so is every time it was preempted.
context_switches() {
    cat /proc/"$1"/task/*/status 2>/dev/null |
        awk '/^(voluntary|nonvoluntary)_ctxt_switches:/ { n += $2 } END { print n + 0 }'
}

# wakeups PID SECONDS: the context switches of the process's threads while it is left alone for
# SECONDS.
wakeups() {
    local before after
    before=$(context_switches "$1")
    sleep "$2"
    after=$(context_switches "$1")
    echo $((after - before))
}

# expect_quiet_stderr: the program has written nothing on standard error so far (its log,
# $E2E_TMP/program.log, holds what it wrote there). A message a user cannot act on is noise.
expect_quiet_stderr() {
    [ ! -s "$E2E_TMP/program.log" ] ||
        fail "the program wrote on stderr: $(head -c 600 "$E2E_TMP/program.log")"
}
