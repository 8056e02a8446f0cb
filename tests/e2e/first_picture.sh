# Started while another window holds the focus, the program shows its first, black picture at
# once, not what was on the screen before; once it has the focus it draws the plasma. On the bare
# Xvfb the other window covers the screen in white and takes the focus back whenever it loses it,
# until the test gives the focus to the program; under Weston it is a transparent window over the
# desktop, and Weston gives the focus to the program's window once that window shows anything.
. "$(dirname "$0")/session.sh"
export PLASMA_SDL_TRACE=1

start_setup 1920x1080

mkfifo "$WORK/decoy_in"
case "$SETUP" in
    bare) "$X_TOOL" hog ;;
    weston) WAYLAND_DISPLAY=$WAYLAND_SOCKET "${PLASMA_E2E_WAYLAND_TOOL:?the Wayland tool}" decoy ;;
esac <"$WORK/decoy_in" >"$WORK/decoy_out" 2>&1 &
exec 4>"$WORK/decoy_in"
wait_until 10 "the other window got no focus" grep -q ready "$WORK/decoy_out"
before=$(pixel_at 960 540)
[ "$before" != 0,0,0 ] || fail "the screen is black already: nothing to tell the first picture from"

if [ "$SETUP" = bare ]; then
    start_program window
    import -window root -depth 8 "ppm:$WORK/first.ppm" || fail "no screenshot"
    brightest=$(convert "$WORK/first.ppm" -format '%[max]' info:)
    if grep -q '^plasma-sdl: frame [0-9]* shown' "$WORK/stderr"; then
        # The X server hands the focus to whoever asks last, and the program asks for it as it
        # shows its window: on a busy machine it may hold the focus for a moment before the other
        # window takes it back, draw a frame or two and stand. Then the screen shows the black
        # picture or the frame it stands at.
        [ "$brightest" = 0 ] || shown=$("$SCREEN_MATCH" "$WORK/first.ppm") ||
            fail "the program had the focus for a moment; the screen shows neither black nor a frame: $shown"
    else
        [ "$brightest" = 0 ] ||
            fail "the screen shows $(pixel_at 960 540) in its middle, not the black first picture (before: $before)"
    fi
    exec 4>&-
    xdotool windowfocus --sync "$WINDOW" || fail "could not give the focus to the program"
    sleep 0.3
else
    start_program
fi
# Moving on: it has the focus.
frames=$(moving_frames) || exit 1

end_with_esc
echo "$SETUP: the screen was $before, then the first picture, then frames $frames"
