# The compositor goes away while the program runs: killed, or ended as a session ends it. The
# program ends within a second with exit code 1 and one line on stderr that says so, whether it has
# the focus or another window has it. Each way runs against a Weston of its own on the same Xvfb.
. "$(dirname "$0")/session.sh"
export PLASMA_SDL_TRACE=1

start_setup 1600x1200

#        signal  focus
cases=(
    "KILL    focused"
    "TERM    focused"
    "KILL    unfocused"
    "TERM    unfocused"
)
first=true
for entry in "${cases[@]}"; do
    read -r signal focus <<<"$entry"
    if ! $first; then
        # The Weston the last way ended; this way's own.
        rm -rf "$XDG_RUNTIME_DIR"
        start_weston "${SCREEN_WIDTH}x$SCREEN_HEIGHT" 1
    fi
    first=false
    start_program
    if [ "$focus" = unfocused ]; then
        start_decoy
        sleep 0.3
        grep -q '^plasma-sdl: surface lost' "$WORK/stderr" || fail "$signal, $focus: the decoy took no focus from the program"
    fi
    kill -s "$signal" "$WESTON_PID"
    wait "$WESTON_PID" 2>/dev/null
    wait_exit 1
    [ "$PROGRAM_EXIT" = 1 ] || fail "$signal, $focus: exit code $PROGRAM_EXIT after the compositor went"
    said=$(grep -v '^plasma-sdl: ' "$WORK/stderr")
    [ "$(printf '%s\n' "$said" | grep -c .)" = 1 ] && printf '%s\n' "$said" | grep -q 'Wayland compositor' ||
        fail "$signal, $focus: not one line about the compositor on stderr: $said"
    stop_decoy
    echo "SIG$signal, $focus: exit code 1, \"$said\""
done
