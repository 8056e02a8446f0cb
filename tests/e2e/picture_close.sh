# On a 1920 x 1080 screen the picture is 1440 x 1080 between black bars; a close request ends the
# program with exit code 0 and no error message.
. "$(dirname "$0")/session.sh"

start_xvfb 1920x1080
start_program
frame=$(frame_on_screen picture) || exit 1

"$X_TOOL" close "$WINDOW" || fail "could not send the close request"
wait_exit 5
[ "$PROGRAM_EXIT" = 0 ] || fail "exit code $PROGRAM_EXIT after the close request"
[ ! -s "$WORK/stderr" ] || fail "the program said something"
echo "frame $frame between the bars, exit code 0 after the close request"
