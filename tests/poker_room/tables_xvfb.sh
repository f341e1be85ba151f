#!/bin/bash
# The game program with the data set under Xvfb, as a player who has dressed and skips the
# movie: the intro's title, the hotel room, the casino map, the poker room of the floor and
# its first table (its offer to go on line declined), where the announcer's introduction
# runs and Deal starts a hand; a picture of the table is taken mid-hand. Once with Texas Hold'em, once with 7 Card Stud. The
# pictures go to the artefacts folder.
# Usage: tables_xvfb.sh <game> <world_xshot> <Xvfb> <data folder> <artefacts folder>
set -u
game=$1
xshot=$2
xvfb=$3
data=$4
out=$5
source "$(dirname "$0")/../support/xvfb_game.sh"
export TROMBLE_DATA=$data
mkdir -p "$out"

# One table: the variant's setting, the walk there, Deal, a picture some seconds later.
table() {
    local variant=$1 name=$2
    dressed_settings "pokerGameType=$variant"
    start_game "$game"
    "$xshot" wait 60 || fail "no game window"
    # The intro's title, the hotel room's way out to the map, the map's poker spot, the
    # poker room's first table.
    walk_to_map
    "$xshot" press 1 372 268 && sleep 3
    "$xshot" press 1 318 345 && sleep 4
    alive || fail "the game ended on the way to the table"
    # The introduction, the table's offer to go on line (No), then Deal; the hand runs.
    for _ in $(seq 1 30); do sleep 1; done
    "$xshot" press 1 393 340 && sleep 2
    "$xshot" press 1 150 462 && sleep 9
    alive || fail "the game ended during the hand"
    "$xshot" shot "$out/$name.png" || fail "no picture of the $name table"
    stop_game
}

table 1 holdem
table 4 stud
echo "pictures in $out"
