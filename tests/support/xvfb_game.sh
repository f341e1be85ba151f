# Sourced by the tests that run the game program under a private X server: the run's own
# per-user folders under $tmp (with $tmp/work to start the game in), an X server on a
# free display, 1024 x 768 (the game's window is centred in it), with DISPLAY naming it,
# and the environment the game needs there. Before sourcing: tmp (a fresh folder), xvfb
# (the server's program) and a function fail. Afterwards xpid is the server's process,
# for the caller to end.
export XDG_RUNTIME_DIR=$tmp/run XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/datahome
export XDG_STATE_HOME=$tmp/state XDG_CACHE_HOME=$tmp/cache
mkdir -p "$XDG_RUNTIME_DIR" "$tmp/work"
chmod 700 "$XDG_RUNTIME_DIR"

exec 3>"$tmp/display"
"$xvfb" -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xpid=$!
for _ in $(seq 1 100); do [ -s "$tmp/display" ] && break; sleep 0.05; done
[ -s "$tmp/display" ] || fail "Xvfb did not start"
export DISPLAY=:$(head -n1 "$tmp/display")
unset SDL_VIDEODRIVER
# The software renderer of Xvfb's OpenGL runs on one thread and keeps no shader cache. The
# leak check at the exit stops every thread with ptrace, and under the X server's GL stack
# its tracer crashes now and then: these runs check memory errors only (the game's leaks
# are checked by the runs on the dummy video driver and by the unit tests).
export LP_NUM_THREADS=0 MESA_SHADER_CACHE_DISABLE=true
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
