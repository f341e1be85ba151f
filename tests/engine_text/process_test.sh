#!/bin/bash
# Runs the game program as a process with the data set: the boxes that take their texts
# from the message files show them.
# Usage: process_test.sh <tromble> <audio_prompt> <data folder>
set -u
exe=$1
what=$2
data=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

export XDG_RUNTIME_DIR=$tmp/run XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/datahome
export XDG_STATE_HOME=$tmp/state XDG_CACHE_HOME=$tmp/cache TROMBLE_DATA=$tmp/data
mkdir -p "$XDG_RUNTIME_DIR" "$TROMBLE_DATA" "$tmp/work"
chmod 700 "$XDG_RUNTIME_DIR"
cp "$data"/*.vol "$TROMBLE_DATA"/

fail() { echo "FAIL: $*"; exit 1; }

case "$what" in
audio_prompt)
    # Without the sound archive the game asks for it in the words of message module 0;
    # Cancel ends it with exit code 1.
    rm "$TROMBLE_DATA/audio.vol"
    err=$(cd "$tmp/work" && HOST_DIALOG_ANSWERS=cancel "$exe" 2>&1 >/dev/null)
    rc=$?
    [ "$rc" -eq 1 ] || fail "exit code $rc"
    expected='box: Sound Files Missing: The game can’t find its sound archive, audio.vol. \nPut it back in the game folder and click OK, or click Cancel to quit.'
    echo "$err" | grep -qxF "$expected" || fail "no prompt line, got: $err"
    ;;
*)
    fail "unknown case $what"
    ;;
esac
echo "ok: $what"
