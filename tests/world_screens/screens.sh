#!/bin/bash
# The game program with the data set under Xvfb, started as a player who has dressed
# (a persona in the settings) and skips the movie: a click ends the intro's title, and the
# hotel room's way out leads to the casino map; the pointer lights the blackjack spot and a picture of the map is
# taken; a right click opens the menu, the pointer opens the possessions sub-menu and a
# picture of the open menu is taken. The pictures go to the artefacts folder.
# Usage: screens.sh <game> <world_xshot> <Xvfb> <data folder> <artefacts folder>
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
start_game "$game"
"$xshot" wait 30 || fail "no game window"

walk_to_map
alive || fail "the game ended before the map"

# The blackjack spot lit.
"$xshot" move 200 215 && sleep 1 && "$xshot" move 201 216 && sleep 1
"$xshot" shot "$out/map.png" || fail "no picture of the map"

# The menu at (60, 60): its top row, the heading, a separator and the map entry come
# first (20 + 20 + 8 + 20 pixels), then the possessions entry with its sub-menu.
"$xshot" press 3 60 60 && sleep 1
"$xshot" move 130 138 && sleep 1 && "$xshot" move 131 139 && sleep 1
"$xshot" shot "$out/menu.png" || fail "no picture of the menu"
alive || fail "the game ended with the menu open"

stop_game
echo "pictures in $out"
