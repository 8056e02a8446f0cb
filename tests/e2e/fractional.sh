# At a fractional output scale every device pixel shows its frame pixel: the frame fills the largest
# centred 4:3 rectangle of the device pixels, each device pixel the frame pixel nearest by centres,
# black around it, as the frame matcher reads every pixel of a screenshot. At 1.25 on 1600 x 1200
# and at 1.5 on 1800 x 1200 the blocks are 5 x 6; on a 1366 x 768 panel at 1.25 the logical size is
# 1093 x 614, rounded, and a buffer sized by a whole-number scale (or by the logical size alone) is
# shown enlarged or shrunk by the compositor, its blocks smeared. Esc ends the program with 0, and
# it says nothing. In a session that offers KWin's XWayland beside Wayland (kwin-sessionS) the
# program takes Wayland: on XWayland it would draw for the logical screen, and KWin enlarge that.
. "$(dirname "$0")/session.sh"

case "$SETUP" in
    kwin-scale1.25 | kwin-sdl-scale1.25 | kwin-session1.25) screen=1600x1200 ;;
    kwin-scale1.5 | kwin-sdl-scale1.5 | kwin-session1.5) screen=1800x1200 ;;
    kwin-panel1.25 | kwin-sdl-panel1.25) screen=1366x768 ;;
    *) fail "no screen for the set-up $SETUP" ;;
esac
start_setup "$screen"
PROGRAM_ENV+=(PLASMA_SDL_TRACE=1)
start_program
frames=$(moving_frames) || exit 1
# The buffers shown last are the screen's device pixels, one buffer pixel to each.
buffers=$(sed -n 's/^plasma-sdl: Wayland buffers //p' "$WORK/stderr" | tail -n1)
[ "$buffers" = "$screen" ] || fail "the buffers are ${buffers:-of no size said}, not the $screen device pixels"
# On SDL's window, SDL's driver ran, not the own client.
case "$SETUP" in
    *-sdl-*) ! grep -q "own Wayland client" "$WORK/stderr" || fail "the own Wayland client ran, not SDL's driver" ;;
esac
check_driver
end_with_esc
said_nothing || fail "the program said something"
check_route
echo "$SETUP on $screen device pixels, route $ROUTE: buffers $buffers, frames $frames, exit code 0 after Esc"
