# While another window has the focus the picture stands still; when the focus comes back the
# program restores its lost surface and goes on from the frame where it stopped. Who moves the
# focus is the set-up's way: on the bare Xvfb the decoy takes it and xdotool gives it back; openbox
# gives it to a new window and back on request (wmctrl -a); Weston gives it to a new window and,
# once that one goes, back to the window below, natively or through XWayland.
. "$(dirname "$0")/session.sh"
export PLASMA_SDL_TRACE=1

start_setup 1920x1080
start_program
frame_on_screen before >/dev/null || exit 1

# The decoy sits in the left bar, or is transparent, so the whole picture stays in sight.
start_decoy
sleep 0.3
away=$(frame_on_screen away) || exit 1
away_since=$(now)
sleep 1.5
still=$(frame_on_screen still) || exit 1
[ "$away" = "$still" ] || fail "the picture went on from frame $(said "$away") to $(said "$still") without the focus"
lost=$(sed -n 's/^plasma-sdl: surface lost after frame \([0-9]*\)$/\1/p' "$WORK/stderr")
[ -n "$lost" ] || fail "the surface was not lost"
shows_frame "$away" $(( (lost - 1) % 256 )) ||
    fail "frame $(said "$away") stands, but the last one shown was $(( (lost - 1) % 256 ))"

back_at=$(now)
case "$SETUP" in
    bare)
        stop_decoy
        xdotool windowfocus --sync "$WINDOW" || fail "could not give the focus back"
        ;;
    openbox) wmctrl -a Velmora || fail "the window manager found no Velmora window to focus" ;;
    weston | xwayland | weston-session) stop_decoy ;;
esac
sleep 0.3
after=$(frame_on_screen after) || exit 1
done_at=$(now)
grep -q "^plasma-sdl: surface restored at frame $lost\$" "$WORK/stderr" || fail "the surface was not restored"
# Frames drawn since the focus came back, at most one per refresh, against those that would have
# been drawn had the animation gone on without the focus.
moved=$(frames_between "$still" "$after")
most=$(( $(refreshes "$back_at" "$done_at") + 2 ))
missed=$(refreshes "$away_since" "$back_at")
[ "$most" -lt "$missed" ] && [ $(( most + missed )) -lt 256 ] || fail "too slow to tell ($most frames to take a screenshot)"
[ "$moved" -ge 1 ] && [ "$moved" -le "$most" ] ||
    fail "frame $(said "$after") after frame $(said "$still"): not going on from where it stood"

end_with_esc
check_driver
stop_decoy
echo "$SETUP: stood at frame $(said "$away"), went on to frame $(said "$after"), $moved frames in at most $most refreshes"
