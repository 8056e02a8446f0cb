# Started while another window holds the focus, the program shows its first, black picture at
# once, not what was on the screen before; once it has the focus it draws the plasma. On the bare
# Xvfb the other window covers the screen in white and takes the focus back whenever it loses it,
# until the test gives the focus to the program; under Weston it is a transparent window over the
# desktop, and Weston gives the focus to the program's window once that window shows anything.
. "$(dirname "$0")/session.sh"

start_setup 1920x1080
mkfifo "$WORK/decoy_in"
case "$SETUP" in
    bare) "$X_TOOL" hog ;;
    weston) WAYLAND_DISPLAY=$WAYLAND_SOCKET "$PLASMA_E2E_WAYLAND_TOOL" decoy ;;
esac <"$WORK/decoy_in" >"$WORK/decoy_out" 2>&1 &
exec 4>"$WORK/decoy_in"
wait_until 10 "the other window got no focus" grep -q ready "$WORK/decoy_out"
before=$(pixel_at 960 540)
[ "$before" != 0,0,0 ] || fail "the screen is black already: nothing to tell the first picture from"

start_program
if [ "$SETUP" = bare ]; then
    import -window root -depth 8 "ppm:$WORK/first.ppm" || fail "no screenshot"
    brightest=$(convert "$WORK/first.ppm" -format '%[max]' info:)
    [ "$brightest" = 0 ] || fail "the screen shows $(pixel_at 960 540) in its middle, not the black first picture (before: $before)"
    exec 4>&-
    xdotool windowfocus --sync "$WINDOW" || fail "could not give the focus to the program"
    sleep 0.3
fi
first=$(frame_on_screen first) || exit 1
second=$(frame_on_screen second) || exit 1
[ "$first" != "$second" ] || fail "the picture stood still at frame $first: the program has no focus"

xdotool key Escape
wait_exit 1
[ "$PROGRAM_EXIT" = 0 ] || fail "exit code $PROGRAM_EXIT after Esc"
echo "$SETUP: the screen was $before, then black, then frames $first and $second"
