# On screens smaller than 320 x 240 (300 x 200, wider than 4:3, and 200 x 150) the program runs
# without a fault and shows the frame by its rule for every screen: the largest centred 4:3 area,
# each screen pixel showing the frame pixel nearest by centres (so columns and rows are dropped where
# the area is smaller than the frame), black around it. ImageMagick's -sample picks pixels by the
# same rule, a centre on the edge of two frame pixels showing the first, as the X server's RENDER
# does; the framebuffer route shows the second there, which -sample gives for the picture turned
# round. The frame is held still (another window takes the focus) to be compared with it. A close
# request then ends the program with exit code 0.
. "$(dirname "$0")/session.sh"
export PLASMA_SDL_TRACE=1
FRAME_PNG=${PLASMA_E2E_FRAME_PNG:?the frame_png tool}

for screen in 300x200 200x150; do
    start_setup "$screen"
    start_program window
    wait_until 10 "no frame shown on $screen" grep -q '^plasma-sdl: frame 3 shown' "$WORK/stderr"
    # The decoy is a 16 x 16 black window at the top left, painted black in the expected picture too.
    start_decoy
    wait_until 5 "the focus was not lost on $screen" grep -q '^plasma-sdl: surface lost after frame' "$WORK/stderr"
    sleep 0.2
    lost=$(sed -n 's/^plasma-sdl: surface lost after frame \([0-9]*\)$/\1/p' "$WORK/stderr" | tail -n1)
    frame=$(( (lost - 1) % 256 ))
    width=${screen%x*}
    height=${screen#*x}
    if [ $((width * 3)) -gt $((height * 4)) ]; then
        area_width=$((height * 4 / 3)) area_height=$height
    else
        area_width=$width area_height=$((width * 3 / 4))
    fi
    "$FRAME_PNG" "$frame" "$WORK/frame.png" || fail "no frame $frame from frame_png"
    turn=
    grep -q '^plasma-sdl: route framebuffer$' "$WORK/stderr" && turn="-rotate 180"
    convert "$WORK/frame.png" $turn -sample "${area_width}x${area_height}!" $turn -background black -gravity center \
        -extent "$screen" -fill black -draw "rectangle 0,0 15,15" "ppm:$WORK/expected.ppm" || fail "no expected picture"
    import -window root -depth 8 "ppm:$WORK/shot.ppm" || fail "no screenshot"
    [ "$(sed -n 's/^plasma-sdl: surface lost after frame \([0-9]*\)$/\1/p' "$WORK/stderr" | tail -n1)" = "$lost" ] &&
        ! grep -q '^plasma-sdl: surface restored' "$WORK/stderr" || fail "$screen: the focus came back before the screenshot"
    differing=$(compare -metric AE "$WORK/shot.ppm" "$WORK/expected.ppm" null: 2>&1)
    [ "$differing" = 0 ] || fail "$screen: $differing pixels differ from frame $frame at ${area_width}x${area_height}"
    "$X_TOOL" close "$WINDOW" || fail "could not send the close request"
    wait_exit 5
    [ "$PROGRAM_EXIT" = 0 ] || fail "exit code $PROGRAM_EXIT after the close request on $screen"
    stop_decoy
    echo "$screen, route $ROUTE: frame $frame at ${area_width}x${area_height}, exit code 0 after the close request"
    # The next screen on a server of its own.
    x_server_stop
    rm -f "$WORK/display" "$WORK/decoy_in" "$WORK/decoy_out"
    : >"$WORK/stderr"
done
