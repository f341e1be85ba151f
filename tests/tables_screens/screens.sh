#!/bin/bash
# Pictures of the roulette and craps tables mid-play, taken of the real game window under
# Xvfb: the table program (tables_shot_game) enters each table and plays, and says when
# the table is at a moment worth a picture; a picture of the window is taken then. The
# pictures go to the artefacts folder.
# Usage: screens.sh <table game> <world_xshot> <Xvfb> <data folder> <artefacts folder>
set -u
game=$1
xshot=$2
xvfb=$3
data=$4
out=$5
tmp=$(mktemp -d)
xpid=""
gpid=""
cleanup() {
    [ -n "$gpid" ] && kill -KILL "$gpid" 2>/dev/null
    [ -n "$xpid" ] && kill "$xpid" 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    [ -f "$tmp/stderr" ] && tail -n 30 "$tmp/stderr"
    exit 1
}

source "$(dirname "$0")/../support/xvfb_game.sh"
export TROMBLE_DATA=$data
mkdir -p "$out" "$XDG_CONFIG_HOME/tromble"
printf '[Settings]\nPersona=0\nShowMovie=false\n' > "$XDG_CONFIG_HOME/tromble/tromble.ini"

# One table: the game runs until every picture named is taken (at most 150 seconds).
table() {
    local room=$1
    shift
    : > "$tmp/said"
    (cd "$tmp/work" && TABLES_ROOM=$room exec "$game") >"$tmp/said" 2>"$tmp/stderr" &
    gpid=$!
    "$xshot" wait 60 || fail "no game window for room $room"
    for name in "$@"; do
        for _ in $(seq 1 1500); do
            grep -q "^SHOT $name\$" "$tmp/said" && break
            kill -0 "$gpid" 2>/dev/null || fail "the game ended before $name"
            sleep 0.1
        done
        grep -q "^SHOT $name\$" "$tmp/said" || fail "room $room never reached $name"
        "$xshot" shot "$out/$name.png" || fail "no picture $name"
    done
    kill -TERM "$gpid"
    for _ in $(seq 1 200); do kill -0 "$gpid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$gpid" 2>/dev/null && fail "the game did not end on SIGTERM"
    wait "$gpid"
    gpid=""
}

table 550 roulette_wheel roulette_result
table 500 craps_throw craps_point
echo "pictures in $out"
