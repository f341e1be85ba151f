# Sourced by the tests that run the game program under a private X server. Before sourcing:
# xvfb (the server's program) and, for walk_to_map, xshot (tests/world_screens' tool).
# It makes tmp, a fresh folder with the run's own per-user folders and $tmp/work to start
# the game in, starts an X server on a free display (xserver.sh beside this file: every
# wait bounded), 1024 x 768 (the game's window is centred in it), with DISPLAY naming it,
# and sets the environment the game needs there. At the exit the game is killed if it
# still runs, the server is ended and tmp is removed. Then:
#   fail MESSAGE...       says FAIL with the message and the end of the game's errors,
#                         and exits 1 (a function on_fail, where the test has one, runs
#                         before the errors are shown)
#   start_game PROGRAM [ARGUMENTS...]
#                         the program in $tmp/work in the background, its errors to
#                         $tmp/stderr (its output goes where the caller's does); gpid
#   alive                 whether the game still runs
#   stop_game             SIGTERM, and up to 20 s for the game to end, or it fails
#   dressed_settings [LINE...]
#                         the settings of a player who has dressed (a persona) and skips
#                         the movie, with the lines added
#   copy_data FOLDER      the data set's volumes from the folder into one of the run's
#                         own, which TROMBLE_DATA names
#   walk_to_map           a click ends the intro's title, the hotel room's way out leads to
#                         the casino map
source "$(dirname "${BASH_SOURCE[0]}")/xserver.sh"

tmp=$(mktemp -d)
gpid=""
xvfb_game_cleanup() {
    [ -n "$gpid" ] && kill -KILL "$gpid" 2>/dev/null
    stop_xserver
    rm -rf "$tmp"
}
trap xvfb_game_cleanup EXIT

fail() {
    echo "FAIL: $*"
    declare -F on_fail >/dev/null && on_fail
    [ -f "$tmp/stderr" ] && tail -n 40 "$tmp/stderr"
    exit 1
}

export XDG_RUNTIME_DIR=$tmp/run XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/datahome
export XDG_STATE_HOME=$tmp/state XDG_CACHE_HOME=$tmp/cache
mkdir -p "$XDG_RUNTIME_DIR" "$tmp/work"
chmod 700 "$XDG_RUNTIME_DIR"

# The server says what went wrong itself.
XVFB=$xvfb start_xserver "$tmp" -screen 0 1024x768x24 || exit 1
unset SDL_VIDEODRIVER
# The software renderer of Xvfb's OpenGL runs on one thread and keeps no shader cache. The
# leak check at the exit stops every thread with ptrace, and under the X server's GL stack
# its tracer crashes now and then: these runs check memory errors only (the game's leaks
# are checked by the runs on the dummy video driver and by the unit tests).
export LP_NUM_THREADS=0 MESA_SHADER_CACHE_DISABLE=true
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"

start_game() {
    (cd "$tmp/work" && exec "$@") 2>"$tmp/stderr" &
    gpid=$!
}

alive() { kill -0 "$gpid" 2>/dev/null; }

stop_game() {
    kill -TERM "$gpid"
    for _ in $(seq 1 200); do alive || break; sleep 0.1; done
    alive && fail "the game did not end on SIGTERM"
    wait "$gpid"
    gpid=""
}

dressed_settings() {
    mkdir -p "$XDG_CONFIG_HOME/tromble"
    {
        printf '[Settings]\nPersona=0\nShowMovie=false\n'
        [ $# -gt 0 ] && printf '%s\n' "$@"
    } > "$XDG_CONFIG_HOME/tromble/tromble.ini"
}

copy_data() {
    export TROMBLE_DATA=$tmp/data
    mkdir -p "$TROMBLE_DATA"
    cp "$1"/*.vol "$TROMBLE_DATA"/ || fail "no data set in $1"
}

walk_to_map() {
    sleep 3
    "$xshot" press 1 320 240 && sleep 4
    "$xshot" press 1 320 440 && sleep 3
}
