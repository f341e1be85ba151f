#!/bin/bash
# The game program started with the data set under Xvfb: closing its window shows the quit
# dialog; No returns to the game, Yes ends it with exit code 0.
# Usage: quit_process_test.sh <game> <xwindow_tool> <Xvfb> <data folder> <case>
set -u
game=$1
xtool=$2
xvfb=$3
data=$4
source "$(dirname "$0")/../support/xvfb_game.sh"
copy_data "$data"

start_game "$game"
"$xtool" wait "Velko Casino" 20 || fail "no game window"

# A pixel in the quit dialog's title bar (the box stands at 160, 120 of the window).
title_pixel() { "$xtool" pixel "Velko Casino" 200 130; }
# The buttons of the quit dialog: Yes at (18, 100), No at (172, 100), 104 x 40.
yes_x=$((160 + 18 + 52)); no_x=$((160 + 172 + 52)); buttons_y=$((120 + 100 + 20))

# Waits up to 10 s for the dialog to be shown (yes) or gone (no).
dialog_shown() {
    for _ in $(seq 1 100); do
        local p
        p=$(title_pixel)
        if [ "$1" = yes ] && [ -n "$p" ] && [ "$p" != "000000" ]; then return 0; fi
        if [ "$1" = no ] && [ "$p" = "000000" ]; then return 0; fi
        alive || return 1
        sleep 0.1
    done
    return 1
}

dialog_shown no || fail "something is drawn where the dialog will be"
"$xtool" close "Velko Casino"
dialog_shown yes || fail "no quit dialog after the close"
sleep 0.5
alive || fail "the game ended on the close instead of asking"

# No: back to the game, the dialog gone.
"$xtool" click "Velko Casino" $no_x $buttons_y
dialog_shown no || fail "the dialog stayed after No"
sleep 0.5
alive || fail "the game ended on No"

# Closed again: asked again; Yes ends the game with exit code 0.
"$xtool" close "Velko Casino"
dialog_shown yes || fail "no quit dialog after the second close"
"$xtool" click "Velko Casino" $yes_x $buttons_y
rc=0
for _ in $(seq 1 100); do alive || break; sleep 0.1; done
alive && fail "the game did not end on Yes"
wait "$gpid" || rc=$?
gpid=""
[ "$rc" -eq 0 ] || { grep -v "intercept\|root region" "$tmp/stderr" | tail -40; fail "exit code $rc"; }
[ -f "$XDG_CONFIG_HOME/tromble/tromble.ini" ] || fail "settings not saved at the end"
echo "ok: $5"
