# A private X server for a process test, started without a race: Xvfb picks a free
# display itself and writes its number to a file descriptor once it takes clients
# (-displayfd), and every wait here is bounded, so a slow machine gives a slow start or
# a clear failure, never a silent hang. Source it, then:
#   start_xserver <folder> [Xvfb arguments ...]   sets DISPLAY and XSERVER_PID, or fails
#   stop_xserver                                  ends the server (also done at exit)
# XVFB names the server program (default: Xvfb on the PATH), XSERVER_WAIT how many tenths
# of a second the start may take (default 300). The server's output goes to
# <folder>/xvfb.log.

XSERVER_PID=""

stop_xserver() {
    if [ -n "$XSERVER_PID" ]; then
        kill "$XSERVER_PID" 2>/dev/null
        # Bounded: 5 s for it to go, then it is killed.
        for _ in $(seq 1 50); do kill -0 "$XSERVER_PID" 2>/dev/null || break; sleep 0.1; done
        kill -KILL "$XSERVER_PID" 2>/dev/null
        wait "$XSERVER_PID" 2>/dev/null
        XSERVER_PID=""
    fi
}

start_xserver() {
    local folder=$1
    shift
    local server=${XVFB:-Xvfb}
    local numberfile=$folder/xvfb.display
    : >"$numberfile"
    # The descriptor is opened for the server alone and closed here at once.
    "$server" -displayfd 9 -nolisten tcp "$@" 9>"$numberfile" >"$folder/xvfb.log" 2>&1 &
    XSERVER_PID=$!
    # 30 s for the server to take clients (it writes the number only then).
    local number="" wait=${XSERVER_WAIT:-300}
    for _ in $(seq 1 "$wait"); do
        number=$(head -n1 "$numberfile" 2>/dev/null)
        [ -n "$number" ] && break
        if ! kill -0 "$XSERVER_PID" 2>/dev/null; then
            echo "FAIL: the X server ended at its start:"
            tail -5 "$folder/xvfb.log"
            XSERVER_PID=""
            return 1
        fi
        sleep 0.1
    done
    if [ -z "$number" ]; then
        echo "FAIL: the X server gave no display within $((wait / 10)) s"
        stop_xserver
        return 1
    fi
    export DISPLAY=:$number
    return 0
}
