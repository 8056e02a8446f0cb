# While another window has the focus, the program waits for the window system instead of polling
# it; a close request then still reaches it and ends it with exit code 0.
. "$(dirname "$0")/session.sh"
export PLASMA_SDL_TRACE=1

start_setup 1280x1024
start_program
frame_on_screen before >/dev/null || exit 1

start_decoy
timeout 5 grep -q '^plasma-sdl: surface lost after frame' <(tail -f "$WORK/stderr") || fail "the focus was not lost"
sleep 0.2

"$X_TOOL" close "$WINDOW" || fail "could not send the close request"
wait_exit 5
[ "$PROGRAM_EXIT" = 0 ] || fail "exit code $PROGRAM_EXIT after the close request"
stop_decoy
echo "closed behind the decoy, exit code 0"
