#!/bin/bash
# Runs the game program as a process: the converter test with an empty name, the end
# on SIGTERM, and a second copy refused while the first runs.
# Usage: process_test.sh <tromble> <audtest|sigterm|second_copy|no_resources> <data folder>
set -u
exe=$1
what=$2
data=$3
tmp=$(mktemp -d)
first=""
cleanup() {
    if [ -n "$first" ] && kill -0 "$first" 2>/dev/null; then kill -KILL "$first"; fi
    rm -rf "$tmp"
}
trap cleanup EXIT

export XDG_RUNTIME_DIR=$tmp/run XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/datahome
export XDG_STATE_HOME=$tmp/state XDG_CACHE_HOME=$tmp/cache TROMBLE_DATA=$tmp/data
mkdir -p "$XDG_RUNTIME_DIR" "$TROMBLE_DATA" "$tmp/work"
cp "$data"/*.vol "$TROMBLE_DATA"/
chmod 700 "$XDG_RUNTIME_DIR"
lockfile=$XDG_RUNTIME_DIR/tromble/VKO_Casino.lock

fail() { echo "FAIL: $*"; exit 1; }

# Starts the game in the background and waits until it holds its lock.
start_first() {
    (cd "$tmp/work" && exec "$exe") &
    first=$!
    for _ in $(seq 1 200); do
        [ -e "$lockfile" ] && break
        kill -0 "$first" 2>/dev/null || fail "the game ended at once"
        sleep 0.05
    done
    [ -e "$lockfile" ] || fail "no lock file $lockfile"
    sleep 0.5
    kill -0 "$first" 2>/dev/null || fail "the game ended by itself"
}

# Ends the game with SIGTERM; it must end with exit code 0 and save its settings.
stop_first() {
    kill -TERM "$first"
    local rc=0
    wait "$first" || rc=$?
    first=""
    [ "$rc" -eq 0 ] || fail "exit code $rc after SIGTERM"
    [ -f "$XDG_CONFIG_HOME/tromble/tromble.ini" ] || fail "settings not saved at the end"
}

case "$what" in
audtest)
    (cd "$tmp/work" && "$exe" -audtest "" "x")
    rc=$?
    [ "$rc" -eq 0 ] || fail "exit code $rc"
    [ -z "$(ls -A "$tmp/work")" ] || fail "wrote into the starting folder: $(ls -A "$tmp/work")"
    [ "$(ls -A "$TROMBLE_DATA" | sort | tr '\n' ' ')" = "audio.vol resource.vol sync.vol " ] ||
        fail "wrote into the data folder: $(ls -A "$TROMBLE_DATA")"
    [ ! -e "$XDG_CONFIG_HOME/tromble/tromble.ini" ] || fail "wrote the settings"
    ;;
sigterm)
    start_first
    stop_first
    ;;
second_copy)
    start_first
    err=$(cd "$tmp/work" && "$exe" 2>&1 >/dev/null)
    rc=$?
    [ "$rc" -eq 0 ] || fail "second copy: exit code $rc"
    echo "$err" | grep -qxF "box: Velko Casino: Velko Casino is already running." ||
        fail "second copy: no box line, got: $err"
    kill -0 "$first" 2>/dev/null || fail "the first copy ended"
    stop_first
    ;;
no_resources)
    rm "$TROMBLE_DATA/resource.vol"
    err=$(cd "$tmp/work" && "$exe" 2>&1 >/dev/null)
    rc=$?
    [ "$rc" -eq 1 ] || fail "no resources: exit code $rc"
    echo "$err" | grep -qxF 'box: Bad Install: Cannot find game resources.\nPlease re-install the game' ||
        fail "no resources: no box line, got: $err"
    ;;
*)
    fail "unknown case $what"
    ;;
esac
echo "ok: $what"
