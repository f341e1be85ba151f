#!/bin/bash
# The game program started with the data set under Xvfb: closing its window shows the quit
# dialog; No returns to the game, Yes ends it with exit code 0.
# Usage: quit_process_test.sh <game> <xwindow_tool> <Xvfb> <data folder> <case>
set -u
game=$1
xtool=$2
xvfb=$3
data=$4
tmp=$(mktemp -d)
xpid=""
gpid=""
cleanup() {
    [ -n "$gpid" ] && kill -KILL "$gpid" 2>/dev/null
    [ -n "$xpid" ] && kill "$xpid" 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

export XDG_RUNTIME_DIR=$tmp/run XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/datahome
export XDG_STATE_HOME=$tmp/state XDG_CACHE_HOME=$tmp/cache TROMBLE_DATA=$tmp/data
mkdir -p "$XDG_RUNTIME_DIR" "$TROMBLE_DATA" "$tmp/work"
chmod 700 "$XDG_RUNTIME_DIR"
cp "$data"/*.vol "$TROMBLE_DATA"/

# A private X server on a free display, 1024 x 768 (the game's window is centred in it).
exec 3>"$tmp/display"
"$xvfb" -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xpid=$!
for _ in $(seq 1 100); do [ -s "$tmp/display" ] && break; sleep 0.05; done
[ -s "$tmp/display" ] || fail "Xvfb did not start"
export DISPLAY=:$(head -n1 "$tmp/display")
unset SDL_VIDEODRIVER
# The software renderer of Xvfb's OpenGL runs on one thread and keeps no shader cache. The
# leak check at the exit stops every thread with ptrace, and under the X server's GL stack
# its tracer crashes now and then: this run checks memory errors only (the game's leaks are
# checked by the runs on the dummy video driver and by the unit tests).
export LP_NUM_THREADS=0 MESA_SHADER_CACHE_DISABLE=true
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"

(cd "$tmp/work" && exec "$game") 2>"$tmp/stderr" &
gpid=$!
"$xtool" wait "Velko Casino" 20 || fail "no game window"

# A pixel in the quit dialog's title bar (the box stands at 160, 120 of the window).
title_pixel() { "$xtool" pixel "Velko Casino" 200 130; }
alive() { kill -0 "$gpid" 2>/dev/null; }
# The buttons of the quit dialog: Yes at (18, 100), No at (172, 100), 104 x 40.
yes_x=$((160 + 18 + 52)); no_x=$((160 + 172 + 52)); buttons_y=$((120 + 100 + 20))

# Waits up to 10 s for the dialog to be shown (yes) or gone (no).
dialog_shown() {
    for _ in $(seq 1 100); do
        local p
        p=$(title_pixel)
        if [ "$1" = yes ] && [ -n "$p" ] && [ "$p" != "000000" ]; then return 0; fi
        if [ "$1" = no ] && [ "$p" = "000000" ]; then return 0; fi
        alive || return 1
        sleep 0.1
    done
    return 1
}

dialog_shown no || fail "something is drawn where the dialog will be"
"$xtool" close "Velko Casino"
dialog_shown yes || fail "no quit dialog after the close"
sleep 0.5
alive || fail "the game ended on the close instead of asking"

# No: back to the game, the dialog gone.
"$xtool" click "Velko Casino" $no_x $buttons_y
dialog_shown no || fail "the dialog stayed after No"
sleep 0.5
alive || fail "the game ended on No"

# Closed again: asked again; Yes ends the game with exit code 0.
"$xtool" close "Velko Casino"
dialog_shown yes || fail "no quit dialog after the second close"
"$xtool" click "Velko Casino" $yes_x $buttons_y
rc=0
for _ in $(seq 1 100); do alive || break; sleep 0.1; done
alive && fail "the game did not end on Yes"
wait "$gpid" || rc=$?
gpid=""
[ "$rc" -eq 0 ] || { grep -v "intercept\|root region" "$tmp/stderr" | tail -40; fail "exit code $rc"; }
[ -f "$XDG_CONFIG_HOME/tromble/tromble.ini" ] || fail "settings not saved at the end"
echo "ok: $5"
