#!/bin/bash
# The engine test room as a process under a private X server, played by a small X
# client: the Dialog key twice opens one box, which Enter closes (as its text says); the
# quit dialog comes over the box, and one click on its No and one on the box's OK close
# them in turn; the Menu key opens the menu over the panel's buttons.
# Usage: testroom_process_test.sh <tromble_testroom> <xwindow_tool> <Xvfb> <data folder>
set -u
game=$1
xtool=$2
xvfb=$3
data=$4
source "$(dirname "$0")/../support/xvfb_game.sh"
copy_data "$data"

start_game "$game"
title="Velko Casino - Engine Test Room"
"$xtool" wait "$title" 30 || fail "no test room window"

# The colour of a pixel of the window as three numbers.
rgb() {
    local p
    p=$("$xtool" pixel "$title" "$1" "$2") || return 1
    echo "$((16#${p:0:2})) $((16#${p:2:2})) $((16#${p:4:2}))"
}
# Whether a pixel of the window is a title bar's dark blue.
dark_blue_at() {
    local r g b
    read -r r g b < <(rgb "$1" "$2") || return 1
    [ "$r" -lt 60 ] && [ "$g" -lt 70 ] && [ "$b" -gt 80 ]
}
# The box's title bar (the box stands at 150, 90).
box_shown() { dark_blue_at 300 97; }
# Waits up to 10 s for the box to be shown (yes) or gone (no).
wait_box() {
    for _ in $(seq 1 100); do
        if box_shown; then [ "$1" = yes ] && return 0; else [ "$1" = no ] && return 0; fi
        alive || return 1
        sleep 0.1
    done
    return 1
}

wait_box no || fail "a box before any key"
"$xtool" key "$title" 2
"$xtool" key "$title" 2
wait_box yes || fail "no box after the Dialog key"
sleep 0.5
"$xtool" key "$title" Return
wait_box no || fail "the box is still there after Enter (two boxes, or Enter did nothing)"

# The box under the quit dialog (the window's close): the dialog comes over the box, one
# click on its No closes it, and the box's OK (at 170, 320 in the window) then closes the
# box with one click.

# Waits up to 10 s for the quit dialog's title bar (right of its title) over the box's
# face (yes) or for the box's face there (no).
wait_quit() {
    for _ in $(seq 1 100); do
        if dark_blue_at 420 131; then [ "$1" = yes ] && return 0; else [ "$1" = no ] && return 0; fi
        alive || return 1
        sleep 0.1
    done
    return 1
}
"$xtool" key "$title" 2
wait_box yes || fail "no box after the Dialog key"
"$xtool" close "$title"
wait_quit yes || fail "the quit dialog is not drawn over the box"
sleep 0.5
"$xtool" click "$title" $((160 + 172 + 52)) $((120 + 100 + 20))
wait_quit no || fail "one click on No left the quit dialog up"
box_shown || fail "the box went with the quit dialog"
sleep 0.5
"$xtool" click "$title" $((150 + 20 + 52)) $((90 + 230 + 20))
wait_box no || fail "one click on the box's OK left it up"
alive || fail "the test room ended on No"

# The menu (at 560, 166, as wide as the top row) covers the panel's buttons at x 484-554:
# where it covers the Dialog button, the menu's own light colour shows, not the button's.
"$xtool" key "$title" 3
for _ in $(seq 1 100); do
    read -r r g b < <(rgb 570 215)
    [ "${g:-0}" -gt 200 ] && break
    sleep 0.1
done
[ "${g:-0}" -gt 200 ] || fail "no menu"
read -r r g b < <(rgb 500 215)
[ "$g" -gt 200 ] || fail "a button is drawn over the menu (pixel $r $g $b)"
alive || fail "the test room ended"
echo "ok"
