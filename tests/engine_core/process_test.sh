#!/bin/bash
# Runs the game program as a process: the converter test with an empty name, the end
# on SIGTERM, a second copy refused while the first runs, the start-up failures (no
# resources, no window, the audio prompt with nobody to answer it), and, under Xvfb
# (each on a display number of its own, so that tests running side by side do not
# meet), the first frame of 20 starts in a row and SIGTERM while a real box is up.
# Usage: process_test.sh <tromble> <case> <data folder>
set -u
exe=$1
what=$2
data=$3
tmp=$(mktemp -d)
first=""
cleanup() {
    if [ -n "$first" ] && kill -0 "$first" 2>/dev/null; then kill -KILL "$first"; fi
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

# Starts the game in the background and waits until it holds its lock.
start_first() {
    (cd "$tmp/work" && exec "$exe") &
    first=$!
    for _ in $(seq 1 200); do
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
    (cd "$tmp/work" && timeout 5 "$exe" -audtest "$tmp/in.fifo" "$tmp/work/out")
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
    # A video driver that cannot open: the box, and a non-zero end within 5 seconds.
    err=$(cd "$tmp/work" && SDL_VIDEODRIVER=nonesuch timeout 5 "$exe" 2>&1 >/dev/null)
    rc=$?
    [ "$rc" -ne 124 ] || fail "no window: still running after 5 s"
    [ "$rc" -ne 0 ] || fail "no window: exit code 0"
    echo "$err" | grep -qxF 'box: Error: Unable to create working DIB.' ||
        fail "no window: no box line, got: $err"
    ;;
audio_prompt_unanswered)
    # Nobody answers the prompt for the missing audio archive: it is cancelled once,
    # and the program ends with exit code 1 instead of asking for ever.
    rm "$TROMBLE_DATA/audio.vol"
    err=$(cd "$tmp/work" && HOST_DIALOG_ANSWERS= timeout 5 "$exe" 2>&1 >/dev/null)
    rc=$?
    [ "$rc" -eq 1 ] || fail "audio prompt: exit code $rc"
    [ "$(echo "$err" | grep -c '^box: ')" -eq 1 ] || fail "audio prompt: boxes: $err"
    ;;
first_frame_xvfb)
    # Under a window system whose root is white, a window the game never presented
    # stays white; the game's first frame is black.
    here=$(cd "$(dirname "$0")" && pwd)
    for i in $(seq 1 20); do
        xvfb-run -a -n $((1000 + RANDOM % 8000)) -s "-screen 0 1024x768x24 -wr" \
            bash "$here/xvfb_case.sh" "$exe" first_frame ||
            fail "start $i: the first frame was not presented within 5 s"
    done
    ;;
signal_in_prompt_xvfb)
    # A real box is up (the audio prompt, nobody to script it): SIGTERM ends the program.
    rm "$TROMBLE_DATA/audio.vol"
    here=$(cd "$(dirname "$0")" && pwd)
    xvfb-run -a -n $((1000 + RANDOM % 8000)) -s "-screen 0 1024x768x24" \
        bash "$here/xvfb_case.sh" "$exe" signal_in_prompt ||
        fail "SIGTERM did not end the program from inside its prompt"
    ;;
*)
    fail "unknown case $what"
    ;;
esac
echo "ok: $what"
