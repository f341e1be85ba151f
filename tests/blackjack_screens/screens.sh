#!/bin/bash
# The game program with the data set under Xvfb, as a player who has dressed and skips
# the movie: out of the hotel room to the map, to the blackjack floor and to a table.
#   mid_round   the first table (5 to 50): the offer to play on line is declined, two red
#               chips go to the pile and the pile onto the bet spot; pictures are taken
#               of the bets, of the deal and of the player's turn.
#   tournament  the first tournament table (bankroll 1000, 5 to 50) with 500 in cash: the
#               player is told that the cash does not cover the bankroll, sits the
#               tournament out and watches the four computer players play it to its end;
#               a picture is taken of the result.
# The pictures go to the artefacts folder.
# Usage: screens.sh <case> <game> <world_xshot> <Xvfb> <data folder> <artefacts folder>
set -u
case=$1
game=$2
xshot=$3
xvfb=$4
data=$5
out=$6
# The last picture looked at, for whoever finds out why.
on_fail() { [ -f "$tmp/now.png" ] && cp "$tmp/now.png" "$out/blackjack_${case}_failed.png"; }
source "$(dirname "$0")/../support/xvfb_game.sh"
export TROMBLE_DATA=$data
mkdir -p "$out"
rm -f "$out/blackjack_${case}_failed.png"
if [ "$case" = tournament ]; then
    rm -f "$out/blackjack_tournament.png"
    settings=(GameSpeed=1 AttitudeMeter=0 Cash=500)
    table="318 228"
else
    rm -f "$out"/blackjack_{bets,dealing,turn}.png
    settings=(GameSpeed=4)
    table="300 315"
fi
dressed_settings "${settings[@]}"
start_game "$game"
"$xshot" wait 60 || fail "no game window"

# The window's pixel (X, Y) meets the Python condition on r, g, b.
pixel_is() {
    "$xshot" shot "$tmp/now.png" || return 1
    /usr/bin/python3 - "$tmp/now.png" "$1" "$2" "$3" <<'PY'
import sys
from PIL import Image
r, g, b = Image.open(sys.argv[1]).convert("RGB").getpixel((int(sys.argv[2]), int(sys.argv[3])))
sys.exit(0 if eval(sys.argv[4]) else 1)
PY
}
# Runs the function every second until it succeeds (false after that many seconds).
until_shown() {
    local seconds=$1
    shift
    for _ in $(seq 1 "$seconds"); do
        "$@" && return 0
        alive || fail "the game ended"
        sleep 1
    done
    "$@"
}
# A box's navy title bar across the top of the window's middle.
box_title() { pixel_is 300 100 'b > 70 and r < 70 and g < 80'; }
# A box's gold button at (X, Y).
button_at() { pixel_is "$1" "$2" 'r > 150 and g > 120 and b < 110'; }
# Clicks the box's button at (X, Y) every two seconds until it is gone (a click while the
# table's entrance keeps the game busy is not taken); the button's face is looked at, at
# (FACE, Y), where no other box's button lies.
close_box() {
    for _ in $(seq 1 30); do
        "$xshot" press 1 "$1" "$2"
        sleep 2
        box_title && button_at "$3" "$2" || return 0
        alive || fail "the game ended"
    done
    return 1
}
# The offer to play on line (it comes again now and then): its No button.
offer() { box_title && button_at 430 339; }
decline() { close_box 393 339 430; }

# The intro's title, the hotel room, the map, the blackjack floor, the table.
walk_to_map
"$xshot" press 1 200 215 && sleep 3
alive || fail "the game ended before the blackjack floor"
"$xshot" press 1 $table && sleep 1
alive || fail "the game ended on the way to the table"
# The offer to play on line comes with the room: No.
until_shown 120 offer || fail "no offer to play on line"
decline || fail "the offer stayed"

if [ "$case" = tournament ]; then
    # At the first round the box says why the player sits out: OK.
    until_shown 120 box_title || fail "no box about the bankroll"
    close_box 290 339 330 || fail "the box about the bankroll stayed"
    # The result screen's card covers the chip tray's right end (the window's (480, 425)),
    # which is dark wood until then; the offer to play on line is declined when it comes.
    result() {
        if offer; then
            decline
            return 1
        fi
        pixel_is 480 425 'r > 200 and g > 200 and b > 170'
    }
    until_shown 900 result || fail "no result after 15 minutes"
    sleep 1
    "$xshot" shot "$out/blackjack_tournament.png" || fail "no picture of the result"
else
    # The entrance, the table coming up, the computer players' bets (the turn reaches the
    # player after theirs).
    sleep 16
    "$xshot" shot "$out/blackjack_bets.png" || fail "no picture of the bets"
    "$xshot" press 1 120 435 && sleep 1
    "$xshot" press 1 120 435 && sleep 1
    "$xshot" press 1 380 316 && sleep 3
    "$xshot" shot "$out/blackjack_dealing.png" || fail "no picture of the deal"
    sleep 12
    "$xshot" shot "$out/blackjack_turn.png" || fail "no picture of the turn"
fi
alive || fail "the game ended at the table"

stop_game
echo "pictures in $out"
