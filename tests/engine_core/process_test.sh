#!/bin/bash
# Runs the game program as a process: the converter test with an empty name, the end
# on SIGTERM, a second copy refused while the first runs, the start-up failures (no
# resources, no window, the audio prompt with nobody to answer it), and, under Xvfb
# (a private server each, tests/support/xserver.sh, so that tests running side by side do
# not meet), the first frame of 20 starts in a row and SIGTERM while a real box is up.
# Usage: process_test.sh <tromble> <case> <data folder>
set -u
exe=$1
what=$2
data=$3
tmp=$(mktemp -d)
first=""
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/xserver.sh"
cleanup() {
    if [ -n "$first" ] && kill -0 "$first" 2>/dev/null; then kill -KILL "$first"; fi
    # Whatever this test started and left (a box's process that outlived its program
    # would hold the test's output open): the processes that run on this test's data.
    local pid
    for pid in $(pgrep -f "$exe"); do
        { tr '\0' '\n' <"/proc/$pid/environ"; } 2>/dev/null |
            grep -qxF "TROMBLE_DATA=$TROMBLE_DATA" && kill -KILL "$pid" 2>/dev/null
    done
    stop_xserver
    rm -rf "$tmp"
}
trap cleanup EXIT

export XDG_RUNTIME_DIR=$tmp/run XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/datahome
export XDG_STATE_HOME=$tmp/state XDG_CACHE_HOME=$tmp/cache TROMBLE_DATA=$tmp/data
mkdir -p "$XDG_RUNTIME_DIR" "$TROMBLE_DATA" "$tmp/work"
cp "$data"/*.vol "$TROMBLE_DATA"/
chmod 700 "$XDG_RUNTIME_DIR"
lockfile=$XDG_RUNTIME_DIR/tromble/VKO_Casino.lock

fail() { echo "FAIL: $*"; exit 1; }

# Under a private X server, with real boxes (nobody scripts them).
under_x() {
    start_xserver "$tmp" -screen 0 1024x768x24 || exit 1
    unset HOST_DIALOG_ANSWERS SDL_VIDEODRIVER
    # The leak check at the exit stops every thread with ptrace, which crashes now and
    # then under the X server's GL stack: these runs check memory errors only.
    export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" LP_NUM_THREADS=0
}

# Waits up to n tenths of a second for the process to end (and reaps it).
ended_within() {
    local n=$1 pid=$2
    for _ in $(seq 1 "$n"); do
        if ! kill -0 "$pid" 2>/dev/null; then
            wait "$pid" 2>/dev/null
            return 0
        fi
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    return 1
}

# The game's box (the audio prompt's caption is its title) is on the screen.
box_up() { xwininfo -root -tree 2>/dev/null | grep -q '"Sound Files Missing"'; }
box_shown() {
    for _ in $(seq 1 1200); do box_up && return 0; sleep 0.1; done
    return 1
}
# Starts the game under a new X server without its audio archive, and waits for its box.
start_with_box() {
    rm -f "$TROMBLE_DATA/audio.vol"
    under_x
    (cd "$tmp/work" && exec "$exe") 2>"$tmp/err" &
    first=$!
    box_shown || fail "no box within 120 s"
}
# No box is left on the screen (a box's process that outlived its program is ended).
no_box_left() {
    for _ in $(seq 1 300); do box_up || return 0; sleep 0.1; done
    pkill_box
    fail "a box outlived its program"
}
pkill_box() {
    local id
    for id in $(xwininfo -root -tree 2>/dev/null | grep '"Sound Files Missing"' | awk '{print $1}'); do
        xkill -id "$id" >/dev/null 2>&1
    done
}

# Starts the game in the background and waits until it holds its lock.
start_first() {
    (cd "$tmp/work" && exec "$exe") &
    first=$!
    for _ in $(seq 1 1200); do
        [ -e "$lockfile" ] && break
        kill -0 "$first" 2>/dev/null || fail "the game ended at once"
        sleep 0.05
    done
    [ -e "$lockfile" ] || fail "no lock file $lockfile"
    sleep 0.5
    kill -0 "$first" 2>/dev/null || fail "the game ended by itself"
}

# Ends the game with SIGTERM; it must end with exit code 0 and save its settings.
stop_first() {
    kill -TERM "$first"
    local rc=0
    wait "$first" || rc=$?
    first=""
    [ "$rc" -eq 0 ] || fail "exit code $rc after SIGTERM"
    [ -f "$XDG_CONFIG_HOME/tromble/tromble.ini" ] || fail "settings not saved at the end"
}

case "$what" in
audtest)
    (cd "$tmp/work" && "$exe" -audtest "" "x")
    rc=$?
    [ "$rc" -eq 0 ] || fail "exit code $rc"
    [ -z "$(ls -A "$tmp/work")" ] || fail "wrote into the starting folder: $(ls -A "$tmp/work")"
    [ "$(ls -A "$TROMBLE_DATA" | sort | tr '\n' ' ')" = "audio.vol resource.vol sync.vol " ] ||
        fail "wrote into the data folder: $(ls -A "$TROMBLE_DATA")"
    [ ! -e "$XDG_CONFIG_HOME/tromble/tromble.ini" ] || fail "wrote the settings"
    ;;
audtest_fifo)
    # A FIFO as the converter test's input: refused at once (the program holds the
    # instance lock meanwhile), exit code 0, nothing written.
    mkfifo "$tmp/in.fifo"
    (cd "$tmp/work" && timeout 60 "$exe" -audtest "$tmp/in.fifo" "$tmp/work/out")
    rc=$?
    [ "$rc" -ne 124 ] || fail "audtest: blocked on the FIFO"
    [ "$rc" -eq 0 ] || fail "audtest: exit code $rc"
    [ ! -e "$tmp/work/out" ] || fail "audtest: wrote its output"
    ;;
sigterm)
    start_first
    stop_first
    ;;
second_copy)
    start_first
    err=$(cd "$tmp/work" && "$exe" 2>&1 >/dev/null)
    rc=$?
    [ "$rc" -eq 0 ] || fail "second copy: exit code $rc"
    echo "$err" | grep -qxF "box: Velko Casino: Velko Casino is already running." ||
        fail "second copy: no box line, got: $err"
    kill -0 "$first" 2>/dev/null || fail "the first copy ended"
    stop_first
    ;;
no_resources)
    rm "$TROMBLE_DATA/resource.vol"
    err=$(cd "$tmp/work" && "$exe" 2>&1 >/dev/null)
    rc=$?
    [ "$rc" -eq 1 ] || fail "no resources: exit code $rc"
    echo "$err" | grep -qxF 'box: Bad Install: Cannot find game resources.\nPlease re-install the game' ||
        fail "no resources: no box line, got: $err"
    ;;
no_window)
    # A video driver that cannot open: the box, and a non-zero end within 60 seconds.
    err=$(cd "$tmp/work" && SDL_VIDEODRIVER=nonesuch timeout 60 "$exe" 2>&1 >/dev/null)
    rc=$?
    [ "$rc" -ne 124 ] || fail "no window: still running after 60 s"
    [ "$rc" -ne 0 ] || fail "no window: exit code 0"
    echo "$err" | grep -qxF 'box: Error: Unable to create working DIB.' ||
        fail "no window: no box line, got: $err"
    ;;
audio_prompt_unanswered)
    # Nobody answers the prompt for the missing audio archive: it is cancelled once,
    # and the program ends with exit code 1 instead of asking for ever.
    rm "$TROMBLE_DATA/audio.vol"
    err=$(cd "$tmp/work" && HOST_DIALOG_ANSWERS= timeout 60 "$exe" 2>&1 >/dev/null)
    rc=$?
    [ "$rc" -eq 1 ] || fail "audio prompt: exit code $rc"
    [ "$(echo "$err" | grep -c '^box: ')" -eq 1 ] || fail "audio prompt: boxes: $err"
    ;;
first_frame_xvfb)
    # Under a window system whose root is white, a window the game never presented
    # stays white; the game's first frame is black.
    start_xserver "$tmp" -screen 0 1024x768x24 -wr || exit 1
    for i in $(seq 1 20); do
        bash "$here/xvfb_case.sh" "$exe" first_frame ||
            fail "start $i: the first frame was not presented within 30 s"
    done
    ;;
signal_in_prompt_xvfb)
    # A real box is up (the audio prompt, nobody to script it): SIGTERM ends the program.
    rm "$TROMBLE_DATA/audio.vol"
    start_xserver "$tmp" -screen 0 1024x768x24 || exit 1
    bash "$here/xvfb_case.sh" "$exe" signal_in_prompt ||
        fail "SIGTERM did not end the program from inside its prompt"
    ;;
early_signal_xvfb)
    # SIGTERM at every moment of the start, the audio archive missing (so a real box
    # comes up at some point): every run ends within 120 s, and leaves no box behind.
    rm "$TROMBLE_DATA/audio.vol"
    under_x
    for delay in 0.02 0.04 0.06 0.08 0.10 0.12 0.15 0.18 0.21 0.25 0.4; do
        (cd "$tmp/work" && exec "$exe") 2>"$tmp/err" &
        first=$!
        sleep "$delay"
        kill -TERM "$first"
        ended_within 1200 "$first" || fail "still running 120 s after SIGTERM at $delay s"
        first=""
        no_box_left
    done
    ;;
killed_in_prompt_xvfb)
    # The program is killed while its box is up: the box goes with it, and so does the
    # single-instance lock (a second copy starts).
    start_with_box
    kill -KILL "$first"
    ended_within 300 "$first" || fail "the program outlived SIGKILL by 30 s"
    first=""
    for _ in $(seq 1 300); do box_up || break; sleep 0.1; done
    box_up && fail "the box outlived the program by 30 s"
    err=$(cd "$tmp/work" && HOST_DIALOG_ANSWERS=cancel timeout 120 "$exe" 2>&1 >/dev/null)
    echo "$err" | grep -q "already running" && fail "a second copy was refused: $err"
    ;;
display_lost_xvfb)
    # The X server goes away while the game runs, then while its box is up: the game
    # ends within 120 s each time, saying why.
    under_x
    (cd "$tmp/work" && exec "$exe") 2>"$tmp/err" &
    first=$!
    # The server goes once the game's window is up (its watch on the connection is then in
    # place); a slow start on a loaded machine is waited for, a window that never comes fails.
    shown=""
    for _ in $(seq 1 1200); do
        xwininfo -root -tree 2>/dev/null | grep -q '"Velko Casino' && { shown=1; break; }
        kill -0 "$first" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$first" 2>/dev/null || fail "the game ended before the server: $(grep -v ALSA "$tmp/err" | tail -3)"
    [ -n "$shown" ] || fail "the game's window did not come up within 120 s"
    sleep 1
    kill -KILL "$XSERVER_PID"
    ended_within 1200 "$first" || fail "the game still runs 120 s after its X server went"
    first=""
    grep -q "connection to the X server is lost" "$tmp/err" || fail "not said: $(tail -3 "$tmp/err")"
    stop_xserver
    start_with_box
    kill -KILL "$XSERVER_PID"
    ended_within 1200 "$first" || fail "the game still runs 120 s after its X server went (box up)"
    first=""
    ;;
display_lost_at_start_xvfb)
    # The X server goes at every moment of the start, before and after the window is
    # made: every run ends within 120 s, and takes no box or other process with it.
    for delay in 0.05 0.1 0.2 0.3 0.45 0.6 0.8 1.0 1.5 2.5; do
        under_x
        (cd "$tmp/work" && exec "$exe") 2>"$tmp/err" &
        first=$!
        sleep "$delay"
        kill -KILL "$XSERVER_PID"
        ended_within 1200 "$first" || fail "still running 120 s after the server went at $delay s"
        first=""
        stop_xserver
    done
    ;;
*)
    fail "unknown case $what"
    ;;
esac
echo "ok: $what"
