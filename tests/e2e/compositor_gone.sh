# The compositor goes away while the program runs: killed, or ended as a session ends it. The
# program ends within a second with exit code 1 and one line on stderr that says so, whether it has
# the focus or another window has it. Each way runs against a Weston of its own on the same Xvfb;
# on the bare set-up (x_server_gone.sh) the X server itself goes, each way's an Xvfb of its own,
# and what is said is Xlib's.
. "$(dirname "$0")/session.sh"
export PLASMA_SDL_TRACE=1

start_setup 1600x1200
if [ "$SETUP" = bare ]; then
    what='X connection|XIO'
else
    what='Wayland compositor'
fi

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
    if ! $first && [ "$SETUP" = bare ]; then
        start_xvfb 1600x1200
        PROGRAM_DISPLAY=$DISPLAY
    elif ! $first; then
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
    server=$([ "$SETUP" = bare ] && echo "$X_SERVER_PID" || echo "$WESTON_PID")
    kill -s "$signal" "$server"
    wait "$server" 2>/dev/null
    wait_exit 1
    [ "$PROGRAM_EXIT" = 1 ] || fail "$signal, $focus: exit code $PROGRAM_EXIT after the server went"
    said=$(grep -v '^plasma-sdl: ' "$WORK/stderr" | tr -d '\r')
    # Xlib says it in one line, or in two where the connection failed otherwise than by a broken pipe.
    lines=$(printf '%s\n' "$said" | grep -c .)
    { [ "$lines" = 1 ] || { [ "$SETUP" = bare ] && [ "$lines" = 2 ]; }; } && printf '%s\n' "$said" | grep -Eq "$what" ||
        fail "$signal, $focus: not what the server's going says on stderr: $said"
    stop_decoy
    echo "SIG$signal, $focus: exit code 1, \"$said\""
done
