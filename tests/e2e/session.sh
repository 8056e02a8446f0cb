# Sourced by the end-to-end cases: an Xvfb server of their own, the program under test, screenshots.
# Every case is run as: CASE.sh PROGRAM SCREEN_MATCH X_TOOL
set -u

PROGRAM=$1
SCREEN_MATCH=$2
X_TOOL=$3
WORK=$(mktemp -d)
XVFB_PID=
PROGRAM_PID=
PROGRAM_EXIT=

fail() {
    echo "FAIL: $*" >&2
    if [ -s "$WORK/stderr" ]; then
        echo "--- the program's stderr:" >&2
        cat "$WORK/stderr" >&2
    fi
    exit 1
}

cleanup() {
    [ -n "$PROGRAM_PID" ] && kill "$PROGRAM_PID" 2>/dev/null
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

now() { date +%s.%N; }

# start_xvfb WIDTHxHEIGHT: a server on the first free display, at 60 Hz as Xvfb always is.
start_xvfb() {
    # XVFB_ARGS: more of the server's options, e.g. an extension turned off.
    # shellcheck disable=SC2086
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp -noreset ${XVFB_ARGS:-} 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 100); do
        [ -s "$WORK/display" ] && break
        kill -0 "$XVFB_PID" 2>/dev/null || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
        sleep 0.1
    done
    [ -s "$WORK/display" ] || fail "Xvfb gave no display number"
    export DISPLAY=":$(head -n1 "$WORK/display")"
    unset WAYLAND_DISPLAY SDL_VIDEODRIVER
}

# start_program: runs it in the background with its stderr kept; WINDOW is its window once shown.
start_program() {
    "$PROGRAM" 2>"$WORK/stderr" &
    PROGRAM_PID=$!
    WINDOW=$(timeout 10 xdotool search --sync --onlyvisible --name '^Velmora$' 2>/dev/null | head -n1)
    [ -n "$WINDOW" ] || fail "no Velmora window appeared"
    # The first frames are on the screen well within this.
    sleep 0.5
}

# wait_exit SECONDS: waits for the program to end; PROGRAM_EXIT is its exit code.
wait_exit() {
    local deadline
    deadline=$(awk -v now="$(now)" -v limit="$1" 'BEGIN { printf "%.3f", now + limit }')
    while kill -0 "$PROGRAM_PID" 2>/dev/null; do
        if awk -v now="$(now)" -v deadline="$deadline" 'BEGIN { exit !(now > deadline) }'; then
            fail "the program was still running $1 s later"
        fi
        sleep 0.02
    done
    wait "$PROGRAM_PID"
    PROGRAM_EXIT=$?
    PROGRAM_PID=
}

# refreshes FROM TO: the refreshes of a 60 Hz display between two times of now(), rounded down.
refreshes() { awk -v from="$1" -v to="$2" 'BEGIN { printf "%d", (to - from) * 60 }'; }

# frame_on_screen NAME: takes a screenshot and prints the number of the frame it shows.
frame_on_screen() {
    import -window root -depth 8 "ppm:$WORK/$1.ppm" || fail "no screenshot"
    "$SCREEN_MATCH" "$WORK/$1.ppm" || fail "screenshot $1 shows no frame of the plasma"
}

# frames_between A B: how many frames B is past A (frames repeat after 256).
frames_between() { echo $(( ($2 - $1 + 256) % 256 )); }
