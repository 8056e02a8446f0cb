# On a 1920 x 1080 screen the picture is 1440 x 1080 between black bars; a close request (the
# window manager's, where there is one) ends the program with exit code 0 and no error message.
. "$(dirname "$0")/session.sh"

start_setup 1920x1080
start_program
frame=$(frame_on_screen picture) || exit 1

if [ "$SETUP" = openbox ]; then
    wmctrl -c Velmora || fail "the window manager found no Velmora window to close"
else
    "$X_TOOL" close "$WINDOW" || fail "could not send the close request"
fi
wait_exit 5
[ "$PROGRAM_EXIT" = 0 ] || fail "exit code $PROGRAM_EXIT after the close request"
said_nothing || fail "the program said something"
check_route
echo "$SETUP, route $ROUTE: frame $(said "$frame") between the bars, exit code 0 after the close request"
