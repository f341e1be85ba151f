#!/bin/bash
# One run of the game under the X server process_test.sh started (DISPLAY).
#   first_frame       the game's window must show a presented frame within 30 s of its
#                     appearance (the server's root is white: a window never presented
#                     stays white)
#   signal_in_prompt  the game shows a real box (the audio prompt) and gets SIGTERM
#                     while it waits for the player: it must end within 30 s, the box too
# Usage: xvfb_case.sh <tromble> <case>
exe=$1
what=$2
here=$(cd "$(dirname "$0")" && pwd)
unset HOST_DIALOG_ANSWERS
export SDL_VIDEODRIVER=x11
err=${TMPDIR:-/tmp}/xvfb-game-$$.err
"$exe" 2>"$err" &
pid=$!
trap 'kill -KILL $pid 2>/dev/null; rm -f "$err"' EXIT
# What the game said, when a run fails.
said() { grep -v "^ *#\\|leak\\|^$\\|=====" "$err" | head -5; }

# The window appears (a loaded machine may take a while to start the game); its title is
# the product's, and a room's after it.
for _ in $(seq 1 2400); do
    win=$(xwininfo -root -tree 2>/dev/null | grep '"Velko Casino' | head -1 | awk '{print $1}')
    [ -n "$win" ] && break
    sleep 0.05
done
[ -n "$win" ] || { echo "no window"; said; exit 1; }

case "$what" in
first_frame)
    # Opening the screen can replace the window system's window behind the game's (a
    # renderer that needs another visual): the window found first may be gone, so each
    # look takes every window of the game's title.
    for _ in $(seq 1 300); do
        for win in $(xwininfo -root -tree 2>/dev/null | grep '"Velko Casino' | awk '{print $1}'); do
            if python3 "$here/xgrab.py" "$win" presented 2>/dev/null; then
                kill -TERM $pid
                wait $pid
                exit $?
            fi
        done
        sleep 0.1
    done
    echo "window $win still shows nothing"
    exit 1
    ;;
signal_in_prompt)
    sleep 1
    kill -0 $pid 2>/dev/null || { echo "the game ended before the signal"; said; exit 1; }
    # The processes the box runs in, if the window system library shows it from a child.
    box=$(ps -o pid= --ppid $pid | tr -d ' ')
    kill -TERM $pid
    for _ in $(seq 1 300); do
        if ! kill -0 $pid 2>/dev/null; then
            wait $pid
            for b in $box; do
                kill -0 "$b" 2>/dev/null && { echo "the box ($b) outlived the game"; kill -KILL "$b"; exit 1; }
            done
            exit 0
        fi
        sleep 0.1
    done
    echo "still running 30 s after SIGTERM"
    exit 1
    ;;
esac
exit 2
