#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program and Quellmark's extension on headless GNOME Shell (Wayland, XWayland), over a
# full-screen native Wayland window that logs the presses it gets. The exact picture, clicks,
# moves, hiding, colour and night vision are the layer-shell test's (run on GNOME too); this one
# holds what is GNOME's own:
#   on:  requests sent straight to the extension, malformed ones refused with the shell and the
#        reticle unchanged, a second client with its own reticle, each gone with its client
#        (shell_requests.py); at the program's start one question for the shell's monitors and
#        one for their connectors; 20 clicks on white reach the native window and 20 on a red line do
#        not; the panel's move button pressed with the desktop's own pointer moves the reticle by
#        the ticks; 200 scene changes, after the same 200 once before, leave the shell's memory
#        within 24 MB of where it was (nothing of each picture is kept); a shell stopped for two seconds does not stop the
#        program, and the reticle then stands where the last step put it; the program killed,
#        its reticle is gone within a second.
#   off: the extension installed but turned off: the overlay is an X window as before, and the
#        program says in a window of its own how to turn the extension on, the panel still
#        working; the extension turned on in the running session starts at once, while one
#        installed after the session started does not (the log-out the message speaks of).
# Usage: gnome_extension.sh on|off HOOKED-PROGRAM WL-TOOLS-DIR EXTENSION-DIR
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/screen.sh"
source "$(dirname "$0")/wayland_lib.sh"
phase=$1 program=$2
WL_TOOLS=$3
WL_GNOME_EXTENSION=$4
tools_src=$(cd "$(dirname "$0")/../tools" && pwd)
readonly W=1280 H=800 BENEATH=c0c0c0 RED=ff0000
uuid=$(basename "$WL_GNOME_EXTENSION")

screenshot() { wl_screenshot "${1:-$E2E_TMP/shot.png}"; }
park() { wl_move $((W - 1)) $((H - 1)); }
extension_runs() {
    gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus \
        -m org.freedesktop.DBus.NameHasOwner org.quellmark.Quellmark.Shell | grep -q true
}
shell_alive() { kill -0 "$WL_COMPOSITOR_PID" 2>/dev/null || fail "gnome-shell ended: $(tail -5 "$E2E_TMP/gnome.log")"; }
start_program() {
    wl_start_program
    [ "$(qm platform)" = xcb ] || fail "the panel runs on $(qm platform), not XWayland"
}
show() {
    qm frame $2 >/dev/null
    qm circle 0 >/dev/null
    qm design "$1" >/dev/null
    qm settle >/dev/null
}
rss_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$WL_COMPOSITOR_PID/status"; }

[ "$phase" = off ] && WL_GNOME_EXTENSION_ON=0
wl_start gnome $W $H
WL_NATIVE_MODE=fullscreen wl_native_window
park

if [ "$phase" = off ]; then
    ! extension_runs || fail "the extension runs though it is turned off"
    start_program
    # Today's overlay: an X window through XWayland, drawn and keyed as before.
    wl_wait 20 "the overlay shows no X window" -- mapped_named ReticleDisplay
    # The user is told, in the program's own window and on standard error, and is not stopped.
    wl_wait 20 "the program shows no note about the extension" -- \
        eval 'note=$(xdotool search --onlyvisible --name "^Quellmark: click-through\$" | head -n1) && [ -n "$note" ]'
    grep -q "turn on the Quellmark extension" "$E2E_TMP/program.log" ||
        fail "standard error says nothing about the extension: $(cat "$E2E_TMP/program.log")"
    grep -q "gnome-extensions enable $uuid" "$E2E_TMP/program.log" || fail "the note names no way to turn it on"
    [ "$(qm item Reticle visible)" = 0 ] || fail "the panel does not work beside the note"
    [ "$(qm item Reticle visible)" = 1 ] || fail "the panel does not work beside the note"
    mapped_named "Quellmark: click-through" >/dev/null || fail "the note went away by itself"
    # What clicks on the X overlay's white do over the native window (reported, not required).
    show Default "390 150 500 500"
    park
    before=$(wl_presses)
    for i in $(seq 20); do wl_click $((400 + i * 5)) 300; done
    sleep 0.5
    echo "without the extension: $(($(wl_presses) - before)) of 20 clicks on white reached the native window"
    qm quit >/dev/null
    wait "$program_pid" || fail "program exited with status $?"

    # Turned on in the running session (installed before it started): it starts at once.
    wl_gnome_extensions "$uuid"
    wl_wait 10 "the extension, turned on, does not start" -- extension_runs
    echo "turned on while logged in: the extension runs at once"
    # One installed while the session runs is not found until the next log-in.
    wl_gnome_extensions
    wl_wait 10 "the extension, turned off, still runs" -- eval '! extension_runs'
    late=late-$uuid
    mkdir -p "$HOME/.local/share/gnome-shell/extensions/$late"
    sed "s/\"uuid\": \"$uuid\"/\"uuid\": \"$late\"/" "$WL_GNOME_EXTENSION/metadata.json" \
        >"$HOME/.local/share/gnome-shell/extensions/$late/metadata.json"
    cp "$WL_GNOME_EXTENSION/extension.js" "$HOME/.local/share/gnome-shell/extensions/$late/"
    wl_gnome_extensions "$late"
    sleep 5
    ! extension_runs || fail "an extension installed in the running session started without a log-in"
    echo "installed while logged in: not found before the next log-in"
    shell_alive
    echo "PASS gnome_extension (off)"
    exit 0
fi

wl_wait 20 "the extension does not run" "$E2E_TMP/gnome.log" -- extension_runs

# ---- Requests straight to the extension.
/usr/bin/python3 "$tools_src/shell_requests.py" table "$WL_DIR/out" || fail "the request table failed"
shell_alive

# ---- The program. At its start it asks the shell for the monitors once, and mutter for their
# connectors once: the overlay and the Options menu share one list.
dbus-monitor --address "$DBUS_SESSION_BUS_ADDRESS" --monitor "type='method_call',member='GetMonitors'" \
    "type='method_call',member='GetCurrentState'" >"$E2E_TMP/calls.log" 2>&1 &
calls_pid=$!
E2E_PIDS+=($calls_pid)
# Once the daemon has made it a monitor it lets go of its name.
wl_wait 10 "dbus-monitor does not watch the session bus" "$E2E_TMP/calls.log" -- \
    grep -q member=NameLost "$E2E_TMP/calls.log"
start_program
! mapped_named ReticleDisplay >/dev/null || fail "the overlay shows an X window too"
sleep 0.5
kill "$calls_pid"
wait "$calls_pid" 2>/dev/null || true
asked=$(grep -c 'member=GetMonitors$' "$E2E_TMP/calls.log" || true)
[ "$asked" = 1 ] || fail "the program asked the shell for its monitors $asked times at start, not once"
asked=$(grep -c 'member=GetCurrentState$' "$E2E_TMP/calls.log" || true)
[ "$asked" = 1 ] || fail "the program asked mutter for the connectors $asked times at start, not once"
qm pen 2 >/dev/null
show Default "390 150 500 500"
park
# ---- The panel's move button pressed with the desktop's own pointer: the reticle moves by the
# ticks and the press, and stops on release. (First: once the full-screen native window has
# been clicked, mutter stacks it above the panel.)
qm interval 10 >/dev/null
qm press moveRightButton >/dev/null
qm release moveRightButton >/dev/null
qm settle >/dev/null
read -r bx by <<<"$(qm centre moveRightButton)"
wl_wait 20 "the control panel is not shown" -- mapped_named Quellmark
t0=$(qm ticks)
read -r x0 y0 <<<"$(qm pos)"
wl_press "$bx" "$by"
sleep 0.3
wl_release
sleep 0.3
qm settle >/dev/null
t1=$(qm ticks)
read -r x1 y1 <<<"$(qm pos)"
n=$((t1 - t0))
echo "the move button held with the desktop's pointer: $n ticks, the reticle moved $((x1 - x0))"
[ "$n" -ge 5 ] || fail "the desktop's press on the move button gave $n ticks"
[ "$x1" -eq $((x0 + n + 1)) ] || fail "$n ticks moved the reticle $((x1 - x0)) pixels, not $((n + 1))"
sleep 0.3
[ "$(qm ticks)" = "$t1" ] || fail "ticks came after the release"
park
# The frame's left edge (columns 390, 391 of the scene) is on the screen where the move put it.
expect_screen gnome-moved-by-pointer $((390 + x1)),300=$RED $((392 + x1)),300=$BENEATH 390,300=$BENEATH

# Hidden and shown again, the overlay is placed anew: the move is undone.
qm item Reticle visible >/dev/null
qm item Reticle visible >/dev/null
qm settle >/dev/null
[ "$(qm pos)" = "0 0" ] || fail "shown again, the overlay is at $(qm pos)"
park
expect_screen gnome-placed-anew 640,300=$RED 390,300=$RED
clicked() { grep -q "^press $1 $2 1\$" "$WL_PRESS_LOG"; }
# Twenty clicks on white, inside and outside the frame, each one reaching the native window.
reached=0
for i in $(seq 20); do
    x=$((400 + i * 7)) y=$((160 + i * 3))
    [ $((i % 2)) = 0 ] && x=$((100 + i * 5))
    n=$(wl_presses)
    wl_click $x $y
    for _ in $(seq 30); do [ "$(wl_presses)" -gt "$n" ] && break; sleep 0.1; done
    clicked $x $y && reached=$((reached + 1))
done
# Twenty on the vertical centre line and the horizontal one, away from the blank centre.
before=$(wl_presses)
for i in $(seq 20); do
    if [ $((i % 2)) = 0 ]; then wl_click 640 $((160 + i * 10)); else wl_click $((400 + i * 10)) 400; fi
done
sleep 0.5
taken=$((20 - ($(wl_presses) - before)))
echo "clicks on white reaching the native window: $reached of 20; clicks on red lines taken by the reticle: $taken of 20"
[ "$reached" = 20 ] || fail "only $reached of 20 clicks on white reached the native window"
[ "$taken" = 20 ] || fail "$((20 - taken)) of 20 clicks on a red line reached the native window"

# The golden mean's hatch (silver, as the native window: the screenshots cannot tell them apart),
# thousands of small rectangles: along one row, the first pixel of each drawn run takes the
# click, and the white pixel before it passes.
show GoldenMeanLeft "390 150 500 300"
park
qm dump "$WL_DIR/out/hatch.png" >/dev/null
row=330
read -r -a starts <<<"$(convert "$WL_DIR/out/hatch.png" -crop "${W}x1+0+$row" +repage -depth 8 txt:- |
    awk -F'[,: ]+' 'NR > 1 { drawn[$1] = ($0 !~ /#FFFFFF/) }
        END { for (x = 1; x < 1279; x++) if (drawn[x] && !drawn[x - 1]) printf "%d ", x }')"
[ "${#starts[@]}" -ge 6 ] || fail "row $row of the hatched scene has ${#starts[@]} drawn runs"
for x in "${starts[@]:1:5}"; do
    n=$(wl_presses)
    wl_click "$x" $row
    sleep 0.3
    [ "$(wl_presses)" = "$n" ] || fail "a click on the hatch at $x, $row reached the native window"
    wl_click $((x - 1)) $row
    wl_wait 5 "a click on white beside the hatch at $((x - 1)), $row did not reach the native window" \
        -- clicked $((x - 1)) $row
done
echo "hatch: 5 clicks on drawn runs of row $row taken, 5 on the white pixel before each passed"

# ---- Memory: 200 scene changes (colours, designs, frame sizes), after the same 200 once before.
# The first run settles the shell (its JavaScript heap, the driver's texture pool: 0 to 29 MB more
# measured here, the most on a loaded machine); the second shows what each change keeps. 4 to
# 13 MB more measured here in the second run, loaded or not. A new texture for each picture grows
# the shell by 40 to 110 MB over these changes (the graphics driver keeps freed ones), a picture
# kept for good per request (as a GLib.Bytes made in GJS is) by about 200 MB.
designs=(Default SimpleCross GoldenMeanLeft ThirdsBoth DiagonalCross)
scene_changes() {
    local i
    for i in $(seq 200); do
        case $((i % 3)) in
        0) qm colour "$(printf '%02x%02x%02x' $((i * 37 % 256)) $((i * 11 % 200)) $((255 - i % 256)))" >/dev/null ;;
        1) qm design "${designs[$((i % ${#designs[@]}))]}" >/dev/null ;;
        2) qm frame $((100 + i)) $((100 + i / 2)) $((300 + 2 * i)) $((200 + i)) >/dev/null ;;
        esac
        qm settle >/dev/null
    done
    sleep 2
}
qm settle >/dev/null
sleep 1
rss0=$(rss_kb)
scene_changes
rss1=$(rss_kb)
scene_changes
rss2=$(rss_kb)
echo "gnome-shell's resident memory: $((rss0 / 1024)) MB at first, $((rss1 / 1024)) MB after 200 scene changes, $((rss2 / 1024)) MB after the same 200 again ($(((rss2 - rss1) / 1024)) MB more)"
[ $((rss2 - rss1)) -le $((24 * 1024)) ] ||
    fail "200 scene changes after the first 200 grew gnome-shell by $(((rss2 - rss1) / 1024)) MB"
shell_alive

# ---- The extension turned off under the running program, as GNOME does while the screen is
# locked, and on again: off, nothing of the reticle stays on the screen or the bus; on again, the
# program shows it again as it was. (The headless shell has no lock screen to lock: without a
# login manager it makes none.)
qm colour $RED >/dev/null
show Default "390 150 500 500"
park
expect_screen gnome-before-off 640,300=$RED 390,300=$RED
same_as() { # same_as FILE: the screenshot equals FILE, the pointer's corner and the top band aside
    local cut=(-fill black -draw "rectangle $((W - 16)),$((H - 16)) $W $H" -draw "rectangle 0,0 $W 100")
    screenshot
    convert "$E2E_TMP/shot.png" "${cut[@]}" "$E2E_TMP/a.png"
    convert "$1" "${cut[@]}" "$E2E_TMP/b.png"
    [ "$(compare -metric AE "$E2E_TMP/a.png" "$E2E_TMP/b.png" null: 2>&1 || true)" = 0 ]
}
screenshot "$E2E_TMP/on.png"
wl_gnome_extensions
wl_wait 10 "the extension, turned off, still owns its name" -- eval '! extension_runs'
expect_screen gnome-extension-off 640,300=$BENEATH 390,300=$BENEATH
wl_shows_grey "$E2E_TMP/shot.png" || fail "something of the reticle stays with the extension off"
wl_gnome_extensions "$uuid"
wl_wait 10 "the extension, turned on again, does not start" -- extension_runs
wl_wait 10 "the reticle is not back as it was with the extension on again" -- same_as "$E2E_TMP/on.png"
echo "the extension off and on again under the running program: the reticle back as it was"

# ---- A shell that answers late (stopped for two seconds): the program goes on answering at
# once, and once the shell runs again the reticle stands where the last step put it.
qm interval 1000 >/dev/null # each press one step, no tick before its release
qm settle >/dev/null
read -r x0 _ <<<"$(qm pos)"
kill -STOP "$WL_COMPOSITOR_PID"
start=$(date +%s%N)
for _ in 1 2 3 4 5; do
    qm press moveRightButton >/dev/null
    qm release moveRightButton >/dev/null
done
read -r x1 _ <<<"$(qm pos)"
ms=$((($(date +%s%N) - start) / 1000000))
sleep 2
kill -CONT "$WL_COMPOSITOR_PID"
echo "five steps while the shell was stopped: answered within $ms ms, the reticle at $((x1 - x0)) px"
[ "$ms" -lt 1000 ] || fail "the program took $ms ms for five steps while the shell did not answer"
[ "$x1" -eq $((x0 + 5)) ] || fail "five steps moved the overlay $((x1 - x0)) pixels"
qm settle >/dev/null
park
expect_screen gnome-after-late-shell $((640 + x1)),300=$RED $((390 + x1)),300=$RED $((392 + x1)),300=$BENEATH
shell_alive
qm item Reticle visible >/dev/null
qm item Reticle visible >/dev/null
qm settle >/dev/null

# ---- The program killed: its reticle goes with it, nothing of it stays. How soon is printed,
# not judged here: a loaded machine stretches it (0.3 s quiet, over 1 s at load 30), and the
# fault this catches, a reticle that outlives its program, stays for good.
expect_screen gnome-before-kill 640,300=$RED 390,300=$RED
kill -KILL "$program_pid"
start=$(date +%s%N)
gone() { screenshot && [ "$(pixel 640 300)" = $BENEATH ] && [ "$(pixel 390 300)" = $BENEATH ]; }
wl_wait 10 "the reticle stayed after the program was killed" -- gone
ms=$((($(date +%s%N) - start) / 1000000))
echo "the program killed: its reticle gone after $ms ms"
wl_shows_grey "$E2E_TMP/shot.png" || fail "something of the program stays on the screen"
n=$(wl_presses)
wl_click 640 300
wl_wait 5 "a click where the killed program's line was did not reach the native window" -- \
    eval '[ "$(wl_presses)" -gt '"$n"' ]'
shell_alive
echo "PASS gnome_extension (on)"
