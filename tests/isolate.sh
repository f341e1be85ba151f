#!/usr/bin/env bash
# Runs one test command with per-user folders of its own, so that tests running in
# parallel never share a settings file, a lock or a cache; the folders are removed after.
home=$(mktemp -d "${TMPDIR:-/tmp}/tromble-test.XXXXXX") || exit 1
export XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_STATE_HOME="$home/state"
export XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/run"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_STATE_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
"$@"
rc=$?
rm -rf "$home"
exit $rc
