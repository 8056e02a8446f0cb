# With PLASMA_SDL_ROUTE naming a presenting route, that route and no other presents: exact frames
# that move on (uneven blocks between black bars on 1920 x 1080), Esc ends with 0. A route that
# cannot be opened ends the program with "Couldn't set display mode" and exit code 1, with no
# fall-back to another route.
. "$(dirname "$0")/session.sh"
route=${PLASMA_SDL_ROUTE:?the route to force}
export PLASMA_SDL_TRACE=1

start_xvfb 1920x1080
start_program
frames=$(moving_frames) || exit 1
end_with_esc
taken=$(sed -n 's/^plasma-sdl: route //p' "$WORK/stderr")
[ "$taken" = "$route" ] || fail "routes taken: '$taken', not $route alone"
# A server without MIT-SHM gets the frame through the connection instead.
if [[ "${XVFB_ARGS:-}" == *"-extension MIT-SHM"* ]] && grep -q "through shared memory" "$WORK/stderr"; then
    fail "route $route: shared memory used on a server without MIT-SHM"
fi
echo "route $route: frames $frames, exit code 0 after Esc"

# No such route: the box is dismissed with Return, as a user would.
PLASMA_SDL_ROUTE="no-$route" "$PROGRAM" 2>"$WORK/stderr" &
PROGRAM_PID=$!
# The box is the window named Velmora that has no class, unlike the program's own window.
box=
for _ in $(seq 100); do
    box=$(xwininfo -root -tree | sed -n 's/^ *\(0x[0-9a-f]*\) "Velmora": ()  .*/\1/p' | head -n1)
    [ -n "$box" ] && break
    sleep 0.1
done
[ -n "$box" ] || fail "no box for an unknown route"
sleep 0.2
xdotool windowfocus --sync "$box" key Return 2>/dev/null
wait_exit 5
[ "$PROGRAM_EXIT" = 1 ] || fail "exit code $PROGRAM_EXIT for an unknown route"
grep -qx "Velmora: Couldn't set display mode" "$WORK/stderr" || fail "not the message for a route that cannot open"
! grep -q '^plasma-sdl: route [a-z]*$' "$WORK/stderr" || fail "another route was taken: $(grep '^plasma-sdl: route' "$WORK/stderr")"
echo "route no-$route: \"Couldn't set display mode\", exit code 1"
