#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Wayland desktops for the end-to-end tests, sourced after lib.sh: Sway, KWin or GNOME Shell
# started headless at a given size with XWayland, each with its own session bus, runtime
# directory and home, and the same few verbs to drive whichever runs:
#   wl_start sway|kwin|gnome W H [SCALE]
#                                  start it; exports WAYLAND_DISPLAY and DISPLAY (its XWayland);
#                                  W x H is the output's mode in device pixels, shown at SCALE
#                                  (1 unless given; Sway and KWin only)
#                                  the compositor's process id is left in WL_COMPOSITOR_PID
#                                  (Sway: WL_SWAY_OUTPUT_COUNT headless outputs, 1 unless set,
#                                  with WL_SWAY_OUTPUTS as their lines of configuration beyond
#                                  HEADLESS-1's; KWin: WL_KWIN_OUTPUT_COUNT outputs, each W x H,
#                                  side by side; GNOME: WL_GNOME_MONITORS, sizes "WxH ..." of
#                                  more virtual monitors, which mutter puts right of the first
#                                  in that order, tops aligned (the first is to be the largest,
#                                  which mutter makes primary, and to hold the layout's middle,
#                                  where mutter's pointer starts))
#   wl_run CMD...                  start a program in the session, as the desktop would (both
#                                  displays set, no platform chosen); its pid is left in WL_PID
#   wl_reachable FILE              prints the path of a copy of FILE that the session's user can
#                                  run (FILE itself when the session runs as the test's user):
#                                  start built programs as "${WL_AS[@]}" "$(wl_reachable P)"
#   wl_click X Y                   a left click at X, Y (output pixels: device pixels, the
#                                  pointer placed in the middle of that pixel when scaled)
#   wl_press X Y / wl_release      the left button held down at X, Y, and let go
#   wl_screenshot FILE             the output as the compositor composes it, as PNG (the
#                                  headless outputs draw the pointer into it: wl_park first
#                                  where the pixels under the last click matter)
#   wl_park                        the pointer to the output's bottom-right pixel
#   wl_native_window               a native Wayland window (Qt, light grey #c0c0c0) filling the
#                                  output beneath everything started later; sets WL_PRESS_LOG to
#                                  the file where it logs "press X Y BUTTON" per press it
#                                  receives (X, Y in its own pixels), WL_NATIVE_PID to its
#                                  process. Full-screen on KWin and GNOME, tiled (the only window,
#                                  so the whole output) on Sway, where a full-screen window hides
#                                  floating ones such as the control panel; WL_NATIVE_MODE=
#                                  fullscreen|maximized chooses (GNOME keeps a full-screen window
#                                  above docks and ordinary X windows, not above override-redirect
#                                  ones)
#   wl_offers INTERFACE            the compositor announces a global of that interface (through
#                                  the built tool wl_globals)
#   wl_presses                     how many presses the native window has logged
#   wl_hold_right                  the program's right move button held about 200 ms at the
#                                  speed set, checked to move exactly one pixel per tick and the
#                                  press; the places before and after in x0 y0 x1 y1, the ticks
#                                  in n, the tick count after the release in t1
#   wl_gnome_extensions UUID...    GNOME Shell's enabled extensions set to those named (none:
#                                  all off), as the Extensions app would; the shell follows
# On GNOME, WL_GNOME_EXTENSION names an extension's folder (named by its uuid) that the session's
# user has installed before GNOME Shell starts; WL_GNOME_EXTENSION_ON=0 leaves it turned off.
# The session's settings then live in a key file in its home (GSETTINGS_BACKEND=keyfile).
# The built tools it needs (wl_input, wl_beneath) are found in WL_TOOLS, the folder they were
# built in; when the session runs as another user, wl_start points WL_TOOLS at copies that user
# can reach, and LSAN_OPTIONS at a copy of its suppressions file.
# Everything started is ended when the test ends, by lib.sh's clean-up; every process it starts
# stays a child of the test, so a test killed at its time-out takes them along too.

# A test stopped with TERM or INT (timeout(1), Ctrl-C) ends through its clean-up.
trap 'exit 143' TERM INT

WL_TOOLS=${WL_TOOLS:-}
WL_DBUS=$(cd "$(dirname "${BASH_SOURCE[0]}")/../tools" && pwd)/wl_dbus.py
WL_KIND=
WL_W=
WL_H=
WL_SCALE=1
WL_LW=
WL_LH=
WL_PID=
WL_COMPOSITOR_PID=
WL_PRESS_LOG=
WL_AS=()

# wl_wait SECONDS WHAT [LOG] -- CMD...: polls CMD every 0.1 s until it succeeds; after SECONDS
# fails with WHAT and the end of LOG, read then.
wl_wait() {
    local seconds=$1 what=$2 log= deadline
    shift 2
    [ "$1" != -- ] && log=$1 && shift
    shift
    deadline=$((SECONDS + seconds))
    until "$@" 2>/dev/null; do
        if [ $SECONDS -ge $deadline ]; then
            [ -n "$log" ] && what="$what: $(tail -3 "$log" 2>/dev/null)"
            fail "$what (waited ${seconds} s)"
        fi
        sleep 0.1
    done
}

# wl_session_dirs: a runtime directory and a home of the test's own, owned by whoever runs the
# session (nobody on Sway, which refuses to run as root).
wl_session_dirs() {
    WL_DIR=$E2E_TMP/wl
    mkdir -p "$WL_DIR/run" "$WL_DIR/home" "$WL_DIR/out"
    chmod 700 "$WL_DIR/run"
    if [ ${#WL_AS[@]} -gt 0 ]; then
        # The session's user must reach its directories inside the test's folder.
        chmod 711 "$E2E_TMP"
        chmod 755 "$WL_DIR"
        chown 65534:65534 "$WL_DIR/run" "$WL_DIR/home" "$WL_DIR/out"
    fi
    export XDG_RUNTIME_DIR=$WL_DIR/run HOME=$WL_DIR/home
    unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM XDG_SESSION_TYPE XDG_CURRENT_DESKTOP
    [ ${#WL_AS[@]} -eq 0 ] || wl_reachable_tools
}

# wl_reachable FILE: a copy of FILE in a folder of the test's own that everyone may enter and
# read (the test's folder lies in /tmp), or FILE itself when the session runs as the test's user.
# A clone in root's home or in a mktemp -d folder (both 0700) holds the built programs out of
# reach of any other user, such as the nobody a Sway session runs as.
wl_reachable() {
    if [ ${#WL_AS[@]} -eq 0 ]; then
        echo "$1"
        return
    fi
    local dir=$WL_DIR/bin
    mkdir -p "$dir"
    chmod 755 "$dir"
    cp "$1" "$dir/" || fail "could not copy $1 where the session's user reaches it"
    chmod a+rX "$dir/$(basename "$1")"
    echo "$dir/$(basename "$1")"
}

# wl_reachable_tools: the programs in WL_TOOLS and the leak checker's suppressions file, copied where the
# session's user reaches them (the sanitizers end a program that cannot read that file).
wl_reachable_tools() {
    local t supp
    for t in "$WL_TOOLS"/*; do
        [ -f "$t" ] && [ -x "$t" ] && wl_reachable "$t" >/dev/null
    done
    WL_TOOLS=$WL_DIR/bin
    supp=$(sed -n 's/.*suppressions=\([^:]*\).*/\1/p' <<<"${LSAN_OPTIONS:-}")
    if [ -n "$supp" ] && [ -r "$supp" ]; then
        supp=$(wl_reachable "$supp")
        LSAN_OPTIONS=$(sed "s|suppressions=[^:]*|suppressions=$supp|" <<<"$LSAN_OPTIONS")
    fi
}

# wl_session_bus: a session bus of the test's own for the compositor and everything in the session.
wl_session_bus() {
    wl_bus "$XDG_RUNTIME_DIR/bus" "${WL_AS[@]}"
    export DBUS_SESSION_BUS_ADDRESS=$WL_BUS
}

# wl_bus PATH [AS...]: a bus daemon listening at PATH (started through AS, if given), a child of
# the test so that a test killed at its time-out takes it along; sets WL_BUS to its address.
wl_bus() {
    local path=$1
    shift
    "$@" dbus-daemon --session --nofork --address="unix:path=$path" >>"$E2E_TMP/dbus.log" 2>&1 &
    E2E_PIDS+=($!)
    wl_wait 10 "no bus at $path" "$E2E_TMP/dbus.log" -- test -S "$path"
    WL_BUS=unix:path=$path
}

# wl_socket_up: the compositor's Wayland socket exists.
wl_socket_up() { [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ]; }

# wl_x_display PID: the display of the XWayland server a compositor (PID) started, from the
# server's command line (":N").
wl_x_display() {
    local x
    x=$(pgrep -P "$1" -x Xwayland | head -n1) || return 1
    tr '\0' '\n' <"/proc/$x/cmdline" | grep -m1 '^:[0-9]*$'
}

# wl_x_ready: an X client can connect to DISPLAY.
wl_x_ready() { xprop -root _NET_SUPPORTING_WM_CHECK >/dev/null; }

wl_start() {
    WL_KIND=$1 WL_W=$2 WL_H=$3 WL_SCALE=${4:-1}
    # The output's logical size: the mode over the scale.
    WL_LW=$(awk -v n="$WL_W" -v s="$WL_SCALE" 'BEGIN{printf "%d", n / s + 0.5}')
    WL_LH=$(awk -v n="$WL_H" -v s="$WL_SCALE" 'BEGIN{printf "%d", n / s + 0.5}')
    [ "$WL_SCALE" = 1 ] || [ "$WL_KIND" != gnome ] || fail "no scaled output on $WL_KIND here"
    [ -n "$WL_TOOLS" ] && [ -x "$WL_TOOLS/wl_input" ] || fail "WL_TOOLS names no folder with wl_input"
    case "$WL_KIND" in
    sway) wl_start_sway ;;
    kwin) wl_start_kwin ;;
    gnome) wl_start_gnome ;;
    *) fail "unknown compositor $WL_KIND" ;;
    esac
    wl_wait 30 "no X server on $DISPLAY" -- wl_x_ready
    wl_input_start
}

wl_start_sway() {
    # Sway refuses to run as root: as root, the session runs as nobody.
    WL_AS=()
    [ "$(id -u)" -eq 0 ] && WL_AS=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    wl_session_dirs
    wl_session_bus
    # No bar, no wallpaper, no borders or gaps: the native window covers the output exactly.
    # Xwayland is started at once ("force"), so its display is known before any X client comes.
    cat >"$WL_DIR/sway.conf" <<EOF
xwayland force
output HEADLESS-1 resolution ${WL_W}x${WL_H} position 0 0 scale $WL_SCALE background #000000 solid_color
${WL_SWAY_OUTPUTS:-}
default_border none
default_floating_border none
focus_follows_mouse no
EOF
    export WAYLAND_DISPLAY=wayland-qm
    WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
        WLR_HEADLESS_OUTPUTS=${WL_SWAY_OUTPUT_COUNT:-1} "${WL_AS[@]}" sway -c "$WL_DIR/sway.conf" >"$E2E_TMP/sway.log" 2>&1 &
    local pid=$!
    WL_COMPOSITOR_PID=$pid
    E2E_PIDS+=($pid)
    # sway names its socket itself (wayland-N): take the one it announces through its IPC.
    wl_wait 20 "sway did not start" "$E2E_TMP/sway.log" -- wl_sway_ready
    local sock
    sock=$(ls "$XDG_RUNTIME_DIR" | grep -m1 '^wayland-[0-9]*$')
    export WAYLAND_DISPLAY=$sock
    export SWAYSOCK
    SWAYSOCK=$(ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock | head -n1)
    # Sway hands its XWayland display to the programs it starts; Xwayland itself is no child
    # of sway to read it from.
    "${WL_AS[@]}" swaymsg -q exec "printenv DISPLAY >$WL_DIR/out/display" || fail "swaymsg exec failed"
    wl_wait 20 "sway offers no XWayland display" -- grep -q '^:' "$WL_DIR/out/display"
    export DISPLAY
    DISPLAY=$(cat "$WL_DIR/out/display")
    # XWayland admits its own user only; the test's X tools run as root.
    [ ${#WL_AS[@]} -eq 0 ] ||
        wl_wait 20 "XWayland on $DISPLAY does not answer" -- wl_admit_root
}

wl_admit_root() { "${WL_AS[@]}" xhost +si:localuser:root >/dev/null; }

wl_start_kwin() {
    WL_AS=()
    wl_session_dirs
    wl_session_bus
    # The installed binary carries a file capability that this kind of sandbox refuses to
    # exec; a plain copy runs without it. (It composites with software OpenGL: its screenshot
    # interface exists only with OpenGL compositing.)
    cp /usr/bin/kwin_wayland "$E2E_TMP/kwin_wayland"
    # KWin 6 holds the pointer at the edge between two outputs for the first 100 pixels of a move
    # across it (its edge barrier), absolute moves too: the tests' pointer jumps straight across.
    mkdir -p "$HOME/.config"
    printf '[EdgeBarrier]\nEdgeBarrier=0\nCornerBarrier=false\n' >>"$HOME/.config/kwinrc"
    export WAYLAND_DISPLAY=wayland-qm
    # KWin hands its X display (and the X authority file, where it makes one) to the programs it
    # starts: KWin 6 starts Xwayland only when the first X client connects, so there is no
    # Xwayland to read the display from before that.
    KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 \
        "$E2E_TMP/kwin_wayland" --virtual --xwayland --width "$WL_LW" --height "$WL_LH" \
        --scale "$WL_SCALE" --output-count "${WL_KWIN_OUTPUT_COUNT:-1}" --socket "$WAYLAND_DISPLAY" \
        "sh -c 'printenv DISPLAY >$WL_DIR/out/display; printenv XAUTHORITY >$WL_DIR/out/xauthority'" \
        >"$E2E_TMP/kwin.log" 2>&1 &
    local pid=$! x
    WL_COMPOSITOR_PID=$pid
    E2E_PIDS+=($pid)
    wl_wait 30 "kwin_wayland did not start" "$E2E_TMP/kwin.log" -- wl_socket_up
    wl_wait 30 "kwin_wayland offers no X display" "$E2E_TMP/kwin.log" -- grep -q '^:' "$WL_DIR/out/display"
    wl_kwin_screenshots_or_skip
    # KWin 6 makes its virtual output the size asked times the scale, but leaves it at scale 1
    # (KWin 5.27 sets the scale): there the scale is set as the display settings set it.
    if [ "$WL_SCALE" != 1 ] && [[ "$("$E2E_TMP/kwin_wayland" --version 2>/dev/null)" == "kwin "[6-9]* ]]; then
        "$WL_TOOLS/wl_output_scale" "$WL_SCALE" >/dev/null || fail "KWin did not take the scale $WL_SCALE"
    fi
    export DISPLAY
    DISPLAY=$(cat "$WL_DIR/out/display")
    if [ -s "$WL_DIR/out/xauthority" ]; then
        export XAUTHORITY
        XAUTHORITY=$(cat "$WL_DIR/out/xauthority")
    fi
}

wl_start_gnome() {
    WL_AS=()
    wl_session_dirs
    wl_session_bus
    # GNOME Shell asks the system bus for the login manager and ends without any system bus: a
    # private one, empty, lets it run.
    wl_bus "$WL_DIR/system_bus"
    export DBUS_SYSTEM_BUS_ADDRESS=$WL_BUS
    export WAYLAND_DISPLAY=wayland-qm XDG_SESSION_TYPE=wayland
    [ -n "${WL_GNOME_EXTENSION:-}" ] && wl_gnome_install_extension
    # Mutter refuses to start XWayland when /tmp/.X11-unix lacks the world-write bit, as another
    # X server may have made it (1755): the shell gets a private one, in a mount namespace of its
    # own. Its XWayland listens on the abstract socket too, where the test's X clients find it.
    local ns=()
    [ "$(id -u)" -eq 0 ] && ns=(unshare --mount --propagation private -- sh -c
        'mkdir -p -m 1777 /tmp/.X11-unix && mount -t tmpfs -o mode=1777 qm-x11-unix /tmp/.X11-unix && exec "$@"' sh)
    local more=() m
    for m in ${WL_GNOME_MONITORS:-}; do
        more+=(--virtual-monitor "$m")
    done
    "${ns[@]}" gnome-shell --wayland --headless --virtual-monitor "${WL_W}x${WL_H}" "${more[@]}" \
        --wayland-display="$WAYLAND_DISPLAY" >"$E2E_TMP/gnome.log" 2>&1 &
    local pid=$! x
    WL_COMPOSITOR_PID=$pid
    E2E_PIDS+=($pid)
    wl_wait 60 "gnome-shell did not start" "$E2E_TMP/gnome.log" -- wl_socket_up
    wl_wait 60 "gnome-shell started no Xwayland" "$E2E_TMP/gnome.log" -- eval 'x=$(wl_x_display '"$pid"')'
    export DISPLAY=$x
    # mutter's XWayland admits clients that hold its cookie.
    export XAUTHORITY
    XAUTHORITY=$(tr '\0' '\n' <"/proc/$(pgrep -P "$pid" -x Xwayland | head -n1)/cmdline" | grep -A1 -x -- -auth | tail -n1)
    # It starts in the overview, which takes every click: close it once it has opened. The shell
    # opens it at the end of its start-up animation, which on a busy machine and a large virtual
    # monitor (software rendering) can come well after the shell answers.
    wl_wait 120 "GNOME Shell never showed its overview" "$E2E_TMP/gnome.log" -- wl_gnome_overview_is true
    wl_wait 20 "GNOME Shell's overview does not close" "$E2E_TMP/gnome.log" -- wl_gnome_close_overview
}

# wl_gnome_install_extension: WL_GNOME_EXTENSION in the user's extensions, turned on unless
# WL_GNOME_EXTENSION_ON=0, through settings kept in a key file (no dconf service needed).
wl_gnome_install_extension() {
    local uuid
    uuid=$(basename "$WL_GNOME_EXTENSION")
    mkdir -p "$HOME/.local/share/gnome-shell/extensions" "$HOME/.config/glib-2.0/settings"
    cp -r "$WL_GNOME_EXTENSION" "$HOME/.local/share/gnome-shell/extensions/$uuid"
    export GSETTINGS_BACKEND=keyfile
    {
        echo '[org/gnome/shell]'
        echo 'disable-user-extensions=false'
        if [ "${WL_GNOME_EXTENSION_ON:-1}" = 1 ]; then
            echo "enabled-extensions=['$uuid']"
        else
            echo "enabled-extensions=@as []"
        fi
        # No banners: the shell's own "Logged in as a privileged user" slides in and out at the
        # top of the screen at its own time, and comparisons of screenshots would see it.
        echo '[org/gnome/desktop/notifications]'
        echo 'show-banners=false'
        # WL_GNOME_FRACTIONAL=1: the display settings' "Fractional Scaling" turned on; mutter
        # then lays the monitors out in logical pixels.
        if [ "${WL_GNOME_FRACTIONAL:-0}" = 1 ]; then
            echo '[org/gnome/mutter]'
            echo "experimental-features=['scale-monitor-framebuffer']"
        fi
    } >"$HOME/.config/glib-2.0/settings/keyfile"
}

wl_gnome_extensions() {
    local list="" u
    for u in "$@"; do list="$list${list:+, }'$u'"; done
    gsettings set org.gnome.shell enabled-extensions "[$list]" || fail "gsettings could not set the enabled extensions"
}

# wl_kwin_screenshots_or_skip: ends the test as skipped (status 77, the reason on stdout) when
# KWin composites without OpenGL: KWin 6's virtual output uses OpenGL only on a DRM render node
# and falls back to QPainter without one, and its screenshot interface (which every check of the
# screen here reads) exists only with OpenGL. KWin 5.27 composites with software OpenGL. A test
# that can do without screenshots sets WL_SHOTS_OPTIONAL=1 before wl_start and reads WL_NO_SHOTS
# (the reason, empty while screenshots work), or skips a check of the screen with wl_unseen (which
# screen.sh's expect_screen then does by itself); wl_native_window then waits only for the
# window's own word that it is shown.
WL_NO_SHOTS=
wl_kwin_screenshots_or_skip() {
    local kind
    wl_wait 30 "KWin does not say how it composites" "$E2E_TMP/kwin.log" -- eval 'kind=$(gdbus call --session \
        -d org.kde.KWin -o /Compositor -m org.freedesktop.DBus.Properties.Get org.kde.kwin.Compositing \
        compositingType)'
    case "$kind" in
    *qpainter*)
        WL_NO_SHOTS="KWin composites with QPainter here (no DRM render node for OpenGL), so it offers no screenshot interface"
        if [ "${WL_SHOTS_OPTIONAL:-}" = 1 ]; then
            echo "no screenshot ($WL_NO_SHOTS): the clicks alone are checked"
            # screen.sh's checks of points on the screen, where the test uses them.
            ! declare -F expect_screen >/dev/null || expect_screen() { wl_unseen "$1"; }
            return 0
        fi
        echo "SKIP: $WL_NO_SHOTS"
        exit 77
        ;;
    esac
}

# wl_unseen WHAT: where the desktop takes no screenshots (WL_NO_SHOTS), says that WHAT goes
# unchecked and waits as long as a check of the screen would (input regions follow a rest by
# 100 ms, and the clicks after the check must find them): true then, false where screenshots work.
wl_unseen() {
    [ -n "$WL_NO_SHOTS" ] || return 1
    echo "not checked (no screenshot): $1"
    sleep 0.5
}

# wl_gnome_overview_is true|false: GNOME Shell says its overview is open (true) or closed.
wl_gnome_overview_is() {
    gdbus call --session -d org.gnome.Shell -o /org/gnome/Shell \
        -m org.freedesktop.DBus.Properties.Get org.gnome.Shell OverviewActive | grep -q "<$1>"
}

# wl_gnome_close_overview: closes the overview and sees it stay closed past its animation.
wl_gnome_close_overview() {
    /usr/bin/python3 "$WL_DBUS" gnome-overview 0 && sleep 0.5 && wl_gnome_overview_is false
}

# wl_sway_ready: sway answers on its IPC socket and has its output at the asked size.
wl_sway_ready() {
    local s
    s=$(ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock 2>/dev/null | head -n1)
    [ -n "$s" ] && SWAYSOCK=$s "${WL_AS[@]}" swaymsg -t get_outputs 2>/dev/null |
        grep -q "\"width\": $WL_W"
}

wl_run() {
    "${WL_AS[@]}" env -u QT_QPA_PLATFORM "$@" &
    WL_PID=$!
    E2E_PIDS+=($WL_PID)
}

# wl_input_start: the pointer helper as coprocess WLI, kept for the whole test so a press can be
# held across commands.
wl_input_start() {
    case "$WL_KIND" in
    gnome) coproc WLI { /usr/bin/python3 "$WL_DBUS" input "$WL_W" "$WL_H" ${WL_GNOME_MONITORS:+track} 2>>"$E2E_TMP/input.log"; } ;;
    *) coproc WLI { "${WL_AS[@]}" "$WL_TOOLS/wl_input" "$WL_LW" "$WL_LH" 2>>"$E2E_TMP/input.log"; } ;;
    esac
    E2E_PIDS+=($WLI_PID)
    local line
    read -r -t 20 line <&"${WLI[0]}" || fail "the pointer helper did not start: $(cat "$E2E_TMP/input.log")"
    case "$line" in ok*) ;; *) fail "the pointer helper: $line" ;; esac
}

# wl_input COMMAND...: one command to the pointer helper, failing on anything but "ok".
wl_input() {
    echo "$*" >&"${WLI[1]}"
    local line
    read -r -t 20 line <&"${WLI[0]}" || fail "the pointer helper did not answer '$*'"
    [ "${line%% *}" = ok ] || fail "the pointer helper answered '$*' with: $line"
}

# wl_move X Y: the pointer to X, Y.
wl_move() {
    if [ "$WL_SCALE" != 1 ]; then
        # Logical pixels to the middle of the device pixel (swaymsg and wl_input both take
        # fractions).
        local lx ly
        read -r lx ly <<<"$(awk -v x="$1" -v y="$2" -v s="$WL_SCALE" 'BEGIN{printf "%.4f %.4f", (x + 0.5) / s, (y + 0.5) / s}')"
        case "$WL_KIND" in
        sway) "${WL_AS[@]}" swaymsg -q seat - cursor set "$lx" "$ly" || fail "swaymsg could not place the pointer" ;;
        *) wl_input move "$lx" "$ly" ;;
        esac
        return
    fi
    case "$WL_KIND" in
    # The virtual pointer maps its absolute motion onto the whole layout, which is the one output.
    # sway takes the place as a fraction of the output in single precision, which puts about two
    # columns in five a hair to the left of where they were asked (X/W*W = X - 0.00001), and it
    # hit-tests the pixel below the pointer's floor: a click at the left edge of pixel X lands on
    # X-1. A quarter pixel in, every click lands inside its pixel, and a window that rounds the
    # place it is told still logs X, Y.
    sway) "${WL_AS[@]}" swaymsg -q seat - cursor set "$1.25" "$2.25" || fail "swaymsg could not place the pointer" ;;
    # Mutter's pointer, moved to a whole place, now and then stands a hair to its left, in the
    # pixel before (a click beside a one-pixel line then lands on the line): a quarter pixel in.
    gnome) wl_input move "$1.25" "$2.25" ;;
    *) wl_input move "$1" "$2" ;;
    esac
}

wl_click() {
    wl_move "$1" "$2"
    wl_input click
}

wl_press() {
    wl_move "$1" "$2"
    wl_input press
}

wl_release() { wl_input release; }

wl_park() { wl_move $((WL_W - 1)) $((WL_H - 1)); }

# wl_shot_try FILE: a screenshot, or a failed status (with the reason in shot.log).
wl_shot_try() {
    case "$WL_KIND" in
    sway) "${WL_AS[@]}" grim "$WL_DIR/out/shot.png" 2>>"$E2E_TMP/shot.log" && mv "$WL_DIR/out/shot.png" "$1" ;;
    kwin) /usr/bin/python3 "$WL_DBUS" kwin-shot "$1" 2>>"$E2E_TMP/shot.log" ;;
    gnome) /usr/bin/python3 "$WL_DBUS" gnome-shot "$1" 2>>"$E2E_TMP/shot.log" ;;
    esac
}

wl_screenshot() {
    wl_shot_try "$1" || fail "$WL_KIND took no screenshot: $(tail -3 "$E2E_TMP/shot.log")"
}

# wl_start_program [ENV...]: the hooked program ($program) as the session's user, as the desktop
# starts it, with the toolkit left to choose its platform and the ENV assignments given; as
# coprocess QM (exec: the coprocess is the program itself, so that the clean-up ends it whatever
# happens), waited for until it greets (WL_START_SECONDS, 30 unless set) and has settled (on
# GNOME, until its control panel is framed and placed: see wl_panel_placed). Sets
# program_pid: bash forgets a coprocess's variables once it has ended.
wl_start_program() {
    local line
    coproc QM { exec "${WL_AS[@]}" env -u QT_QPA_PLATFORM "$@" "$program" 2>"$E2E_TMP/program.log"; }
    program_pid=$QM_PID
    E2E_PIDS+=($program_pid)
    read -r -t "${WL_START_SECONDS:-30}" line <&"${QM[0]}" ||
        fail "program did not start: $(cat "$E2E_TMP/program.log")"
    [ "$line" = "ok ready" ] || fail "unexpected greeting: $line"
    qm settle >/dev/null
    # A click aimed by the panel's place must find the panel there: on GNOME wait until mutter has
    # framed it and the program has placed it by that frame. (From GNOME 44 on the frames of X
    # windows come from a client of their own, mutter-x11-frames, which on a busy machine frames
    # a window long after it was shown: the frame then moves the panel down by its title bar.)
    [ "$WL_KIND" != gnome ] ||
        wl_wait 30 "the control panel was not framed and placed: '$(qm panel)'" -- wl_panel_placed
}

# wl_panel_placed: the control panel (an X window through XWayland) has its window manager's
# frame, the program places it no more, and the X server has its client area where the program
# has it.
wl_panel_placed() {
    local id x y pending
    read -r id x y pending <<<"$(qm panel)"
    [ "$pending" = 0 ] && xprop -id "$id" _NET_FRAME_EXTENTS | grep -q ' = ' &&
        [ "$(xwininfo -id "$id" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
            END{print x, y}')" = "$x $y" ]
}

# wl_scene_over OUT SCENE DX DY BENEATH CUT...: the picture the output should show (WL_W x WL_H
# device pixels): the scene picture placed DX, DY from the corner over a plain BENEATH (hex) that
# also fills its white pixels, with the CUT drawing (ImageMagick options, e.g. a corner blacked
# out) over it.
wl_scene_over() {
    local out=$1 scene=$2 dx=$3 dy=$4 beneath=$5
    shift 5
    convert -size "${WL_W}x$WL_H" "xc:#$beneath" \( "$scene" -fill "#$beneath" -opaque '#ffffff' \) \
        -geometry "+$dx+$dy" -composite "$@" "$out"
}

# wl_screen_matches EXPECTED KEEP CUT...: whether a screenshot with the CUT drawing over it equals
# the picture EXPECTED, tried 20 times 0.2 s apart (a compositor shows a change a frame or two
# late). A screenshot of another size than EXPECTED fails the test at once: it is not in device
# pixels. When none matches, the last screenshot is kept as KEEP and WL_SHOT_DIFF holds how many
# pixels differ.
wl_screen_matches() {
    local expected=$1 keep=$2 shot=$E2E_TMP/shot.png size _
    shift 2
    size=$(identify -format '%wx%h' "$expected")
    for _ in $(seq 20); do
        wl_screenshot "$shot"
        [ "$(identify -format '%wx%h' "$shot")" = "$size" ] ||
            fail "the screenshot is $(identify -format '%wx%h' "$shot"), not device pixels $size"
        convert "$shot" "$@" "$E2E_TMP/shot-cut.png"
        WL_SHOT_DIFF=$(compare -metric AE "$expected" "$E2E_TMP/shot-cut.png" null: 2>&1 || true)
        [ "$WL_SHOT_DIFF" = 0 ] && return 0
        sleep 0.2
    done
    cp "$shot" "$keep" 2>/dev/null || true
    return 1
}

# wl_shows_grey FILE [PER-MILLE]: the light grey of the native window fills most of the
# screenshot (more than PER-MILLE of it, 900 unless given).
wl_shows_grey() {
    local n
    n=$(convert "$1" -alpha off -fill black +opaque '#c0c0c0' -fill white -opaque '#c0c0c0' -format '%[fx:int(mean*1000)]' info:)
    [ "$n" -gt "${2:-900}" ]
}

wl_native_window() {
    WL_PRESS_LOG=$WL_DIR/out/presses.log
    local mode=fullscreen
    [ "$WL_KIND" = sway ] && mode=maximized
    mode=${WL_NATIVE_MODE:-$mode}
    "${WL_AS[@]}" touch "$WL_PRESS_LOG"
    QT_QPA_PLATFORM=wayland "${WL_AS[@]}" "$WL_TOOLS/wl_beneath" "$WL_PRESS_LOG" \
        "$mode" >>"$E2E_TMP/beneath.log" 2>&1 &
    WL_NATIVE_PID=$!
    E2E_PIDS+=($WL_NATIVE_PID)
    wl_wait 20 "the native window did not show" "$E2E_TMP/beneath.log" -- grep -q '^shown' "$WL_PRESS_LOG"
    local shot=$E2E_TMP/beneath.png least=900
    # Maximised on GNOME, the window leaves the top bar and its own title bar (and the start's
    # notice) uncovered.
    [ "$mode" = maximized ] && [ "$WL_KIND" = gnome ] && least=800
    # Shown by the program is not yet on the screen: wait for the compositor to show it.
    [ -z "$WL_NO_SHOTS" ] || return 0
    wl_wait 20 "the native window is not on the screen" "$E2E_TMP/shot.log" -- \
        eval 'wl_shot_try "$shot" && wl_shows_grey "$shot" $least'
}

wl_presses() { grep -c '^press' "$WL_PRESS_LOG" || true; }

wl_offers() {
    local globals
    globals=$("${WL_AS[@]}" "$WL_TOOLS/wl_globals") || fail "could not list the compositor's globals"
    grep -q "^$1 " <<<"$globals"
}

wl_hold_right() {
    # The timer that runs from start-up stops with the first release.
    qm press moveRightButton >/dev/null
    qm release moveRightButton >/dev/null
    qm settle >/dev/null
    local t0
    t0=$(qm ticks)
    read -r x0 y0 <<<"$(qm pos)"
    qm press moveRightButton >/dev/null
    sleep 0.2
    qm release moveRightButton >/dev/null
    qm settle >/dev/null
    t1=$(qm ticks)
    read -r x1 y1 <<<"$(qm pos)"
    n=$((t1 - t0))
    echo "held about 200 ms at Fast: $n ticks, reticle moved $((x1 - x0)) pixels"
    # The press takes one step, each tick one more.
    [ "$x1" -eq $((x0 + n + 1)) ] || fail "$n ticks moved the reticle $((x1 - x0)) pixels, not $((n + 1))"
    [ "$y1" -eq "$y0" ] || fail "moving right changed the reticle's top"
    [ "$n" -ge 50 ] || fail "only $n ticks in a hold of 200 ms at Fast"
}
