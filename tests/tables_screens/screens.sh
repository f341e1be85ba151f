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
source "$(dirname "$0")/../support/xvfb_game.sh"
export TROMBLE_DATA=$data
mkdir -p "$out"
dressed_settings

# One table: the game runs until every picture named is taken (at most 150 seconds).
table() {
    local room=$1
    shift
    : > "$tmp/said"
    start_game env TABLES_ROOM="$room" "$game" >"$tmp/said"
    "$xshot" wait 60 || fail "no game window for room $room"
    for name in "$@"; do
        for _ in $(seq 1 1500); do
            grep -q "^SHOT $name\$" "$tmp/said" && break
            alive || fail "the game ended before $name"
            sleep 0.1
        done
        grep -q "^SHOT $name\$" "$tmp/said" || fail "room $room never reached $name"
        "$xshot" shot "$out/$name.png" || fail "no picture $name"
    done
    stop_game
}

table 550 roulette_wheel roulette_result
table 500 craps_throw craps_point
echo "pictures in $out"
