# On a 1600 x 1200 screen one frame fills the screen, every pixel an exact 5 x 6 block, with no
# pointer over it; Esc ends the program within a second, with exit code 0 and nothing said.
. "$(dirname "$0")/session.sh"

start_xvfb 1600x1200
[ "$("$X_TOOL" cursor)" = shown ] || fail "the pointer is hidden before the program runs"
start_program
[ "$("$X_TOOL" cursor)" = hidden ] || fail "the pointer shows over the program"
first=$(frame_on_screen first) || exit 1
second=$(frame_on_screen second) || exit 1
[ "$first" != "$second" ] || fail "the picture stood still at frame $first"

xdotool key Escape
wait_exit 1
[ "$PROGRAM_EXIT" = 0 ] || fail "exit code $PROGRAM_EXIT after Esc"
[ ! -s "$WORK/stderr" ] || fail "the program said something"
echo "frames $first and $second, exit code 0 after Esc"
