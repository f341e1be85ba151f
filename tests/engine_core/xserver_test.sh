#!/bin/bash
# The process tests' X server start (tests/support/xserver.sh): no test starts one through
# xvfb-run (whose ready signal can come before it waits for it, and then it waits for
# ever); a server that never takes clients, or ends at its start, is a clear failure
# within the bounded wait; a real one gives a display that answers, and goes when stopped.
#   xserver_test.sh <Xvfb>
set -u
here=$(cd "$(dirname "$0")" && pwd)
tests=$(cd "$here/.." && pwd)
tmp=$(mktemp -d)
source "$tests/support/xserver.sh"
trap 'stop_xserver; rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

racy=$(grep -rln --include='*.sh' --include='*.txt' --include='*.py' -e 'xvfb-run' "$tests" |
       grep -v "/engine_core/xserver_test.sh$")
[ -z "$racy" ] || fail "started through xvfb-run: $racy"

# A server that never says it takes clients.
printf '#!/bin/sh\nexec sleep 60\n' >"$tmp/silent"
printf '#!/bin/sh\nexit 3\n' >"$tmp/failing"
chmod +x "$tmp/silent" "$tmp/failing"
start=$SECONDS
out=$(XVFB=$tmp/silent XSERVER_WAIT=20 start_xserver "$tmp") && fail "a silent server was taken"
grep -q "gave no display within 2 s" <<<"$out" || fail "silent server: $out"
[ $((SECONDS - start)) -lt 15 ] || fail "the silent server held the start for $((SECONDS - start)) s"
out=$(XVFB=$tmp/failing start_xserver "$tmp") && fail "a failing server was taken"
grep -q "ended at its start" <<<"$out" || fail "failing server: $out"

XVFB=$1 start_xserver "$tmp" -screen 0 640x480x24 || exit 1
xwininfo -root >/dev/null 2>&1 || fail "display $DISPLAY does not answer"
pid=$XSERVER_PID
stop_xserver
kill -0 "$pid" 2>/dev/null && fail "the server outlived stop_xserver"
echo "ok"
