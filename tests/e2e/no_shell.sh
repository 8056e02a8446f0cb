# A compositor without xdg-shell (Weston's fullscreen shell, as kiosks run it): the program says
# that the compositor offers none, then "Couldn't init DirectDraw", and nothing else, and ends with
# exit code 1; it does not crash.
. "$(dirname "$0")/session.sh"

start_setup 1600x1200
start_program window
wait_exit 10
[ "$PROGRAM_EXIT" = 1 ] || fail "exit code $PROGRAM_EXIT under a compositor without xdg-shell"
said=$(grep -v '^plasma-sdl: ' "$WORK/stderr")
[[ "$said" =~ ^"$(basename "$PROGRAM"): no display found: DISPLAY is not set; the Wayland compositor at "[^$'\n']*" offers no xdg-shell, which the window needs"$'\n'"Velmora: Couldn't init DirectDraw"$ ]] ||
    fail "not the two messages: $said"
echo "$SETUP, route $ROUTE: exit code 1, \"$(tr '\n' ' ' <<<"$said")\""
