#!/bin/bash
# The game program with the data set under Xvfb, as a player who has dressed and skips
# the movie: out of the hotel room to the map, to the blackjack floor and to its first
# table (5 to 50). At the table the offer to play on line is declined, two red chips go
# to the pile and the pile onto the bet spot; pictures are taken of the bets, of the deal
# and of the player's turn.
# The pictures go to the artefacts folder.
# Usage: screens.sh <game> <world_xshot> <Xvfb> <data folder> <artefacts folder>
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
    [ -f "$tmp/stderr" ] && tail -20 "$tmp/stderr"
    exit 1
}

source "$(dirname "$0")/../support/xvfb_game.sh"
export TROMBLE_DATA=$data
mkdir -p "$out"
rm -f "$out"/blackjack_*.png

mkdir -p "$XDG_CONFIG_HOME/tromble"
printf '[Settings]\nPersona=0\nShowMovie=false\nGameSpeed=4\n' > "$XDG_CONFIG_HOME/tromble/tromble.ini"
(cd "$tmp/work" && exec "$game") 2>"$tmp/stderr" &
gpid=$!
"$xshot" wait 60 || fail "no game window"
alive() { kill -0 "$gpid" 2>/dev/null; }

# The intro's title, the hotel room, the map, the blackjack floor, its first table.
sleep 3
"$xshot" press 1 320 240 && sleep 4
"$xshot" press 1 320 440 && sleep 3
"$xshot" press 1 200 215 && sleep 3
alive || fail "the game ended before the blackjack floor"
"$xshot" press 1 300 315 && sleep 1
alive || fail "the game ended on the way to the table"
# The offer to play on line comes with the room: No. Then the entrance, the table coming
# up, the computer players' bets (the turn reaches the player after theirs).
sleep 4
"$xshot" press 1 393 339 && sleep 16
"$xshot" shot "$out/blackjack_bets.png" || fail "no picture of the bets"
"$xshot" press 1 120 435 && sleep 1
"$xshot" press 1 120 435 && sleep 1
"$xshot" press 1 380 316 && sleep 3
"$xshot" shot "$out/blackjack_dealing.png" || fail "no picture of the deal"
sleep 12
"$xshot" shot "$out/blackjack_turn.png" || fail "no picture of the turn"
alive || fail "the game ended at the table"

kill -TERM "$gpid"
for _ in $(seq 1 200); do alive || break; sleep 0.1; done
alive && fail "the game did not end on SIGTERM"
wait "$gpid"
echo "pictures in $out"
