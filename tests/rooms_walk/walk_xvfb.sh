#!/bin/bash
# A new player's first walk with the game program and the data set under Xvfb, as the
# walk on the null back end takes it (the steps come from rooms_walkplan): a picture of
# each room visited, the intro's movie mid-play among them, goes to the artefacts folder.
# Usage: walk_xvfb.sh <game> <world_xshot> <rooms_walkplan> <Xvfb> <data folder> <artefacts>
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
rm -f "$out"/*.png
"$plan" > "$tmp/plan" || fail "no walk"

start_game "$game"
"$xshot" wait 60 || fail "no game window"

shots=0
while read -r what a b; do
    alive || fail "the game ended during the walk (before: $what $a $b)"
    case "$what" in
        sleep) sleep "$a" ;;
        move) "$xshot" move "$a" "$b" || fail "no pointer" ;;
        click) "$xshot" press 1 "$a" "$b" || fail "no click at $a $b" ;;
        shot) "$xshot" shot "$out/$a.png" || fail "no picture $a"; shots=$((shots + 1)) ;;
    esac
done < "$tmp/plan"

stop_game
echo "$shots pictures in $out"
