#!/bin/bash
# The game program with the data set under Xvfb, started as a player who has dressed and
# skips the movie: from the hotel room to the map, then the steps of slots_walkplan (the
# slot hall 711 and a spin at each of its three kinds of machine). The pictures of the
# machines with their reels turning and of their results go to the artefacts folder.
# Usage: slots_xvfb.sh <game> <world_xshot> <slots_walkplan> <Xvfb> <data folder> <artefacts>
set -u
game=$1
xshot=$2
plan=$3
xvfb=$4
data=$5
out=$6
source "$(dirname "$0")/../support/xvfb_game.sh"
export TROMBLE_DATA=$data
mkdir -p "$out"
rm -f "$out"/slots_*.png
"$plan" > "$tmp/plan" || fail "no plan"

dressed_settings
start_game "$game"
"$xshot" wait 60 || fail "no game window"

walk_to_map

shots=0
while read -r what a b; do
    alive || fail "the game ended (before: $what $a $b)"
    case "$what" in
        sleep) sleep "$a" ;;
        click) "$xshot" press 1 "$a" "$b" || fail "no click at $a $b" ;;
        shot) "$xshot" shot "$out/$a.png" || fail "no picture $a"; shots=$((shots + 1)) ;;
    esac
done < "$tmp/plan"
[ "$shots" -eq 6 ] || fail "$shots pictures, not 6"

stop_game
echo "$shots pictures in $out"
