# KWin with two outputs side by side, the program full screen on one of them at scale 1. The other
# is set to scale 1.5 or 2, and the program's output disabled: the program moves to the other,
# whose logical size times its scale is the same 800 x 600 device pixels, so its buffers keep
# their size. KWin holds both until it has a newer one; the picture must still come back
# there within a moment, exact and moving, and Esc end the program with 0.
. "$(dirname "$0")/session.sh"
export PLASMA_SDL_TRACE=1
outputs() { WAYLAND_DISPLAY=$WAYLAND_SOCKET "${PLASMA_E2E_KWIN_OUTPUTS:?the KWin outputs tool}" "$@"; }

start_setup 1600x600
HALF=$((SCREEN_WIDTH / 2))

# frame_at X NAME: prints the frame that the output at X on the screen shows; false where it shows
# none.
frame_at() {
    import -window root -crop "${HALF}x$SCREEN_HEIGHT+$1+0" +repage -depth 8 "ppm:$WORK/$2.ppm" &&
        "$SCREEN_MATCH" "$WORK/$2.ppm"
}
# moving_at X NAME: two frames a moment apart there, which differ; prints them.
moving_at() {
    local first second
    first=$(frame_at "$1" "$2-first") || fail "$2: no frame of the plasma at $1: $first"
    second=$(frame_at "$1" "$2-second") || fail "$2: no frame of the plasma at $1: $second"
    [ "$first" != "$second" ] || fail "$2: the picture stood still at frame $(said "$first")"
    said "$first" "$second"
}

for scale in 1.5 2; do
    outputs X11-0 enable && outputs X11-1 enable && outputs X11-0 scale 1 && outputs X11-1 scale 1 ||
        fail "KWin did not set its outputs back"
    start_program window
    # The output KWin put the program on (X11-0 on the left half, X11-1 on the right), and the other.
    wait_until 10 "scale $scale: no picture on either output" eval 'frame_at 0 left || frame_at "$HALF" right'
    if frame_at 0 left >/dev/null; then
        from=0 from_name=X11-0 to=$HALF to_name=X11-1
    else
        from=$HALF from_name=X11-1 to=0 to_name=X11-0
    fi
    before=$(moving_at "$from" before) || exit 1
    outputs "$to_name" scale "$scale" || fail "KWin took no scale $scale for $to_name"
    outputs "$from_name" disable || fail "KWin did not disable $from_name"
    wait_until 5 "scale $scale: no picture on $to_name once $from_name was disabled" frame_at "$to" after
    after=$(moving_at "$to" after) || exit 1
    buffers=$(sed -n 's/^plasma-sdl: Wayland buffers //p' "$WORK/stderr" | sort -u | tr '\n' ' ')
    end_with_esc
    echo "$from_name at 1, $to_name at $scale: frames $before on $from_name, $after on $to_name once $from_name went; buffers $buffers"
done
