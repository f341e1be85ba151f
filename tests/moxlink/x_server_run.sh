#!/usr/bin/env bash
# Runs a command under a private X server (tests/support/xserver.sh: Xvfb with a white
# root, 1280 x 1024), which ends with it.
# Usage: x_server_run.sh <Xvfb> <command> [args...]
here=$(cd "$(dirname "$0")" && pwd)
export XVFB=$1
shift
tmp=$(mktemp -d)
source "$here/../support/xserver.sh"
trap 'stop_xserver; rm -rf "$tmp"' EXIT
start_xserver "$tmp" -screen 0 1280x1024x24 -wr || exit 1
"$@"
