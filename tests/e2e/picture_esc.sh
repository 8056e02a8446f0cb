# On a 1600 x 1200 screen one frame fills the screen, every pixel an exact 5 x 6 block (device
# pixels, at any output scale), with no pointer over it; Esc ends the program within a second, with
# exit code 0 and nothing said but the stand-in's trace.
. "$(dirname "$0")/session.sh"

start_setup 1600x1200
# XFIXES tells the pointer of the X display the screenshots are taken on; under Weston the
# compositor draws the pointer into its output, where a screenshot would show it over the frame.
pointer_seen=false
[ "$PROGRAM_ON" = x11 ] && [ "$PROGRAM_DISPLAY" = "$DISPLAY" ] && pointer_seen=true
if $pointer_seen; then
    [ "$("$X_TOOL" cursor)" = shown ] || fail "the pointer is hidden before the program runs"
fi
start_program
if $pointer_seen; then
    [ "$("$X_TOOL" cursor)" = hidden ] || fail "the pointer shows over the program"
fi
frames=$(moving_frames) || exit 1

end_with_esc
check_driver
said_nothing || fail "the program said something"
check_route
echo "$SETUP, route $ROUTE: frames $frames, exit code 0 after Esc"
