# KWin's 1600 x 1200 output, its scale changed while the program runs, as a display settings panel
# changes it: to 1.5 (1067 x 800 logical, which times 1.5 rounds to 1601 columns), 1.75 (914 x 686,
# 1201 rows), 1.25, 2 and back to 1. Each time the buffers are the output's 1600 x 1200 device
# pixels, the frame exact at them and moving, as at start-up; Esc ends the program with 0.
. "$(dirname "$0")/session.sh"
outputs() { WAYLAND_DISPLAY=$WAYLAND_SOCKET "${PLASMA_E2E_KWIN_OUTPUTS:?the KWin outputs tool}" "$@"; }

start_setup 1600x1200
PROGRAM_ENV+=(PLASMA_SDL_TRACE=1)
start_program
for scale in 1.5 1.75 1.25 2 1; do
    outputs X11-0 scale "$scale" || fail "KWin took no scale $scale"
    # The picture is back within a refresh or two of the change; the screenshot follows it later.
    sleep 0.5
    frames=$(moving_frames) || exit 1
    buffers=$(sed -n 's/^plasma-sdl: Wayland buffers //p' "$WORK/stderr" | tail -n1)
    [ "$buffers" = 1600x1200 ] || fail "at $scale: buffers of ${buffers:-no size said}, not the 1600x1200 device pixels"
    echo "scale $scale: buffers $buffers, frames $frames"
done
end_with_esc
said_nothing || fail "the program said something"
