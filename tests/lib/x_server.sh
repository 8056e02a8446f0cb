# Sourced by the tests and benchmarks that need an X server of their own: an Xvfb on the first
# display free, so that any number of them run side by side on one machine.
#   x_server_start DIR SCREEN [OPTION...]
#       Xvfb with one screen of SCREEN (WIDTHxHEIGHTxDEPTH) and any more of its options, its log
#       (xvfb.log) and display number in DIR; exports DISPLAY. X_SERVER_PID is its process. Waits
#       up to 10 s for it; returns 1 if it gave no display by then, X_SERVER_FAILED saying why.
#   x_server_stop
#       ends the Xvfb started, if any, whether it started well or not; safe to call again, and
#       from a trap.
#   until_ready SECONDS PID COMMAND...
#       runs COMMAND every 0.1 s until it succeeds; returns 1 once PID has ended or SECONDS passed.
# Sourced again (through compositor.sh), it keeps the server it started.
X_SERVER_PID=${X_SERVER_PID:-}
X_SERVER_FAILED=

until_ready() {
    local tries=$(($1 * 10)) pid=$2
    shift 2
    until "$@" >/dev/null 2>&1; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] && kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.1
    done
}

x_server_start() {
    local dir=$1 screen=$2
    shift 2
    rm -f "$dir/display"
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp "$@" 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
    X_SERVER_PID=$!
    if ! until_ready 10 "$X_SERVER_PID" test -s "$dir/display"; then
        if kill -0 "$X_SERVER_PID" 2>/dev/null; then
            X_SERVER_FAILED="Xvfb gave no display number within 10 s"
        else
            X_SERVER_FAILED="Xvfb did not start: $(cat "$dir/xvfb.log")"
        fi
        return 1
    fi
    export DISPLAY=":$(head -n1 "$dir/display")"
}

x_server_stop() {
    [ -n "$X_SERVER_PID" ] || return 0
    kill "$X_SERVER_PID" 2>/dev/null || true
    wait "$X_SERVER_PID" 2>/dev/null || true
    X_SERVER_PID=
}
