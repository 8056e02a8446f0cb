# Other windows over the program's, one at a time: over the left bar, over the top right corner of
# the picture, a small one in its middle. Around each, every screenshot shows one whole frame:
# never rows of one frame above rows of the next. The screenshots are taken by both tools people
# use, xwd and ImageMagick's import: where windows of different visuals or colormaps meet they read
# the screen in several requests, and a frame presented between two requests would show.
. "$(dirname "$0")/session.sh"

start_setup 1920x1080
start_program

for layout in "bar 0 0 200 200" "corner 1580 0 200 200" "middle 910 490 100 100"; do
    read -r name x y width height <<<"$layout"
    mkfifo "$WORK/$name.in"
    "$X_TOOL" cover "$x" "$y" "$width" "$height" <"$WORK/$name.in" >"$WORK/$name.out" &
    cover=$!
    exec 4>"$WORK/$name.in"
    wait_until 10 "the $name window did not show" grep -q ready "$WORK/$name.out"
    [ "$(pixel_at $((x + width / 2)) $((y + height / 2)))" = 255,255,255 ] || fail "the $name window is not on top"
    frames=()
    for shot in 1 2 3 4 5 6 7 8; do
        if [ $((shot % 2)) = 0 ]; then
            import -window root -depth 8 "ppm:$WORK/$name$shot.ppm" || fail "no screenshot"
        else
            xwd -root -silent >"$WORK/$name$shot.xwd" && convert "xwd:$WORK/$name$shot.xwd" -depth 8 "ppm:$WORK/$name$shot.ppm" ||
                fail "no screenshot"
        fi
        frames+=("$("$SCREEN_MATCH" "$WORK/$name$shot.ppm" --except="$x,$y,$width,$height")") ||
            fail "$name window, screenshot $shot: ${frames[-1]}"
        sleep 0.05
    done
    [ "$(printf '%s\n' "${frames[@]}" | sort -u | wc -l)" -gt 1 ] || fail "the picture stood still under the $name window"
    exec 4>&-
    wait "$cover"
    echo "$name window: frames $(said "${frames[@]}")"
done

end_with_esc
said_nothing || fail "the program said something"
check_route
