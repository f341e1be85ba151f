#!/usr/bin/env bash
# Runs a command under its own X server (Xvfb, white root, 1280 x 1024) on a display
# number of its own, so that tests running in parallel do not meet.
# Usage: xvfb_run.sh <xvfb-run> <command> [args...]
xvfb_run=$1
shift
exec "$xvfb_run" -a -n $((1000 + RANDOM % 8000)) -s "-screen 0 1280x1024x24 -wr -nolisten tcp" "$@"
