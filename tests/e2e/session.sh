# Sourced by the end-to-end cases: the servers of their own set-up, the program under test,
# screenshots. Every case is run as: CASE.sh PROGRAM SCREEN_MATCH X_TOOL [SETUP [ROUTE]]
#   SETUP  bare (an Xvfb alone, the default), openbox, xwayland, one of Weston's or one of KWin's
#          (desktop.sh)
#   ROUTE  the presenting route the stand-in is made to take: xrender, framebuffer or renderer;
#          default (or none) leaves the choice to it
set -u

PROGRAM=$1
SCREEN_MATCH=$2
X_TOOL=$3
SETUP=${4:-bare}
ROUTE=${5:-default}
[ "$ROUTE" = none ] && ROUTE=default

# Weston starts XWayland on the lowest display number it finds free, racing every other X server
# on this machine: these set-ups run in namespaces of their own, with their own /tmp (so their own
# display numbers and lock files), network (so their own abstract sockets) and processes (so
# nothing they started outlives them). The X servers in them all have the same display numbers, so
# the keymaps they compile, named after the display, go to a /var/lib/xkb of their own too.
case "$SETUP" in
    weston* | xwayland | kwin*)
        if [ -z "${PLASMA_E2E_PRIVATE:-}" ]; then
            as_root=()
            [ "$(id -u)" = 0 ] || as_root=(--map-root-user)
            # What the case runs may itself live under /tmp (a clone there, its build): those folders
            # are brought back into the private /tmp from the old one, kept open as fd 9.
            kept=()
            for path in "$0" "$PROGRAM" "$SCREEN_MATCH" "$X_TOOL" ${PLASMA_E2E_WAYLAND_TOOL:-} ${PLASMA_E2E_WAYLAND_PROXY:-} ${PLASMA_E2E_KWIN_OUTPUTS:-} \
                ${PLASMA_E2E_GL_PROBE:-} ${PLASMA_E2E_KEEP:-}; do
                path=$(realpath -m "$path")
                case "$path" in /tmp/?*) path=${path#/tmp/}; kept+=("${path%%/*}") ;; esac
            done
            exec unshare "${as_root[@]}" --mount --net --pid --fork --kill-child \
                env PLASMA_E2E_PRIVATE=1 PLASMA_E2E_TMP_KEPT="${kept[*]}" \
                bash -c 'exec 9</tmp && mount -t tmpfs -o mode=1777 tmpfs /tmp &&
                    for top in $PLASMA_E2E_TMP_KEPT; do
                        mkdir -p "/tmp/$top" && mount --no-canonicalize --bind "/proc/self/fd/9/$top" "/tmp/$top" || exit 1
                    done && exec 9<&- &&
                    { [ ! -d /var/lib/xkb ] || mount -t tmpfs tmpfs /var/lib/xkb; } && exec bash "$@"' private "$0" "$@"
        fi
        ;;
esac

. "$(dirname "${BASH_SOURCE[0]}")/../lib/compositor.sh"
WORK=$(mktemp -d)
PROGRAM_PID=
PROGRAM_EXIT=

fail() {
    echo "FAIL: $*" >&2
    if [ -s "$WORK/stderr" ]; then
        echo "--- the program's stderr:" >&2
        cat "$WORK/stderr" >&2
    fi
    local log
    for log in weston.log kwin.log openbox.log decoy_out; do
        if [ -s "$WORK/$log" ]; then
            echo "--- the end of $log:" >&2
            tail -n 15 "$WORK/$log" >&2
        fi
    done
    # PLASMA_E2E_KEEP=DIR keeps the screenshots and logs of a failed case there.
    if [ -n "${PLASMA_E2E_KEEP:-}" ]; then
        local kept="$PLASMA_E2E_KEEP/$(basename "$0" .sh).$SETUP.$ROUTE.$$"
        mkdir -p "$kept" && cp -r "$WORK"/. "$kept"/ 2>/dev/null
        echo "--- kept in $kept" >&2
    fi
    exit 1
}

cleanup() {
    # A case's helper window reads its stdin from descriptor 4, and ends when it closes; so does
    # the Wayland proxy, from descriptor 5.
    exec 4>&- 5>&-
    [ -n "$PROGRAM_PID" ] && kill "$PROGRAM_PID" 2>/dev/null
    [ -n "${PROXY_PID:-}" ] && kill "$PROXY_PID" 2>/dev/null
    # The servers started on top of the Xvfb go first, the Xvfb last.
    compositors_stop
    x_server_stop
    wait 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

now() { date +%s.%N; }

# start_xvfb WIDTHxHEIGHT [DEPTH]: a server on the first free display, at 60 Hz as Xvfb always is,
# its screen of 24 bits a pixel unless told.
start_xvfb() {
    # XVFB_ARGS: more of the server's options, e.g. an extension turned off.
    # shellcheck disable=SC2086
    x_server_start "$WORK" "$1x${2:-24}" -noreset ${XVFB_ARGS:-} || fail "$X_SERVER_FAILED"
    unset WAYLAND_DISPLAY SDL_VIDEODRIVER
}

# The program's environment and its X display, as the set-up gives them (desktop.sh); on the bare
# Xvfb it is the one the tools see.
PROGRAM_ENV=()
PROGRAM_DISPLAY=
PROGRAM_ON=x11

# start_program [window]: runs it in the background with its stderr kept, and waits until the
# screen shows a frame of the plasma (on a busy machine, a software GL's first frames can take a
# while); with "window", only until its window is mapped and a moment more. WINDOW is its X window
# (none on Wayland).
start_program() {
    # Not holding descriptors 4 and 5 open, so that the helpers reading them end when the case
    # closes them.
    env ${PROGRAM_ENV[@]+"${PROGRAM_ENV[@]}"} "$PROGRAM" 2>"$WORK/stderr" 4>&- 5>&- &
    PROGRAM_PID=$!
    WINDOW=
    if [ "$PROGRAM_ON" = x11 ]; then
        WINDOW=$(DISPLAY=${PROGRAM_DISPLAY:-$DISPLAY} timeout 10 xdotool search --sync --onlyvisible \
            --name '^Velmora$' 2>/dev/null | head -n1)
        [ -n "$WINDOW" ] || fail "no Velmora window appeared"
        point_at_picture
    fi
    if [ "${1:-}" = window ]; then
        # Its first picture is on the screen well within this.
        sleep 0.5
    else
        wait_for_picture 10
    fi
}

# wait_for_picture SECONDS: until the screen shows a frame of the plasma.
wait_for_picture() {
    local tries=$(( $1 * 5 ))
    while [ "$tries" -gt 0 ]; do
        kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program ended before its picture was shown"
        point_at_picture
        import -window root -depth 8 "ppm:$WORK/waiting.ppm" 2>/dev/null &&
            "$SCREEN_MATCH" "$WORK/waiting.ppm" >/dev/null && return 0
        tries=$((tries - 1))
        sleep 0.2
    done
    fail "no frame of the plasma on the screen $1 s after the start: $("$SCREEN_MATCH" "$WORK/waiting.ppm")"
}

# said_nothing: the program wrote nothing on stderr but the stand-in's trace.
said_nothing() { ! grep -qv '^plasma-sdl: ' "$WORK/stderr"; }

# check_route: where a route was forced, the trace names it and no other.
check_route() {
    [ "$ROUTE" = default ] && return 0
    local taken
    taken=$(sed -n 's/^plasma-sdl: route //p' "$WORK/stderr" | sort -u | tr '\n' ' ')
    [ "$taken" = "$ROUTE " ] || fail "route $ROUTE forced, the trace names: ${taken:-none}"
}

# check_driver: where the set-up leaves SDL's driver to the stand-in, the trace names the one the
# set-up expects: natively Wayland in a Wayland session, also with XWayland offered beside it.
check_driver() {
    case "$SETUP" in
        weston-session | weston-absolute | kwin-session*) ;;
        *) return 0 ;;
    esac
    local driver
    driver=$(sed -n 's/^plasma-sdl: video driver //p' "$WORK/stderr")
    [ "$driver" = wayland ] || fail "a Wayland session, and the program took the video driver ${driver:-none}"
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

# A frame is named as the frame matcher names it: by its number, or by the numbers of all the
# frames that are the same picture, smallest first ("64 192").

# frame_on_screen NAME: takes a screenshot and prints the name of the frame it shows.
frame_on_screen() {
    import -window root -depth 8 "ppm:$WORK/$1.ppm" || fail "no screenshot"
    local seen
    seen=$("$SCREEN_MATCH" "$WORK/$1.ppm") || fail "screenshot $1 shows no frame of the plasma: $seen"
    echo "$seen"
}

. "$(dirname "${BASH_SOURCE[0]}")/../said.sh"

# shows_frame FRAME K: FRAME is frame K (and maybe others of the same picture).
shows_frame() { case " $1 " in *" $2 "*) return 0 ;; esac; return 1; }

# moving_frames: two screenshots a moment apart show two different frames; prints them, as said.
# Run as $(moving_frames) || exit 1.
moving_frames() {
    local first second
    first=$(frame_on_screen first) || exit 1
    second=$(frame_on_screen second) || exit 1
    [ "$first" != "$second" ] || fail "the picture stood still at frame $(said "$first")"
    said "$first" "$second"
}

# end_with_esc: Esc ends the program within a second, with exit code 0.
end_with_esc() {
    xdotool key Escape
    wait_exit 1
    [ "$PROGRAM_EXIT" = 0 ] || fail "exit code $PROGRAM_EXIT after Esc"
}

# frames_between A B: how many frames B is past A (frames repeat after 256); where A or B is a
# picture of several frames, the fewest that any of them can be past.
frames_between() {
    local a b fewest=256
    for a in $1; do
        for b in $2; do
            [ $(( (b - a + 256) % 256 )) -lt "$fewest" ] && fewest=$(( (b - a + 256) % 256 ))
        done
    done
    echo "$fewest"
}

. "$(dirname "${BASH_SOURCE[0]}")/desktop.sh"
