# On a screen of 8 bits a pixel whose visual is one of colour indexes (PseudoColor), plasma8 shows
# exact frames that move on, through a colormap of its palette that the screen shows its pixels
# through; Esc ends it with exit code 0. plasma32, whose colours an 8-bit screen cannot hold, is
# refused with "Couldn't set display mode" and exit code 1, and so is plasma8 on the X RENDER route
# forced, whose server would show each colour as the nearest of its own: never a wrong picture in
# silence.
. "$(dirname "$0")/session.sh"

start_xvfb 1024x768 8
export PLASMA_SDL_TRACE=1
[ "$ROUTE" = default ] || export PLASMA_SDL_ROUTE=$ROUTE

# What the screen shows: each window's pixels through its colormap (import's -descend), the program's
# colormap being the installed one (checked apart).
indexed_shot() {
    import -window root -descend "ppm:$WORK/$1.16.ppm" 2>/dev/null &&
        convert "$WORK/$1.16.ppm" -depth 8 "ppm:$WORK/$1.ppm" || fail "no screenshot"
    "$SCREEN_MATCH" "$WORK/$1.ppm"
}

case "$(basename "$PROGRAM")/$ROUTE" in
    plasma8/default | plasma8/framebuffer)
        "$PROGRAM" 2>"$WORK/stderr" &
        PROGRAM_PID=$!
        WINDOW=$(timeout 10 xdotool search --sync --onlyvisible --name '^Velmora$' 2>/dev/null | head -n1)
        [ -n "$WINDOW" ] || fail "no Velmora window appeared"
        wait_until 10 "no frame shown" grep -q '^plasma-sdl: frame 5 shown' "$WORK/stderr"
        first=$(indexed_shot first) || fail "the screen shows no frame of the plasma: $first"
        second=$(indexed_shot second) || fail "the screen shows no frame of the plasma: $second"
        [ "$("$X_TOOL" colormap "$WINDOW")" = installed ] || fail "the window's colormap is not the one the screen shows"
        [ "$first" != "$second" ] || fail "the picture stood still at frame $first"
        end_with_esc
        echo "8-bit screen: exact frames $first $second, exit code 0 after Esc"
        ;;
    *)
        "$PROGRAM" 2>"$WORK/stderr" &
        PROGRAM_PID=$!
        # The box is the window named Velmora that has no class, unlike the program's own window.
        box=
        for _ in $(seq 100); do
            box=$(xwininfo -root -tree | sed -n 's/^ *\(0x[0-9a-f]*\) "Velmora": ()  .*/\1/p' | head -n1)
            [ -n "$box" ] && break
            kill -0 "$PROGRAM_PID" 2>/dev/null || break
            sleep 0.1
        done
        [ -n "$box" ] || fail "no box: $(grep -c 'frame .* shown' "$WORK/stderr") frames shown"
        sleep 0.2
        # Black on white, the screen's own two colours: SDL's colours land on whatever the colormap
        # holds at their words' low bytes (orange, and a black OK on black).
        import -window "$box" "ppm:$WORK/box.ppm" 2>/dev/null || fail "no screenshot of the box"
        colours=$(convert "$WORK/box.ppm" -unique-colors txt:- | grep -o '#[0-9A-F]\{6\}' | sort | tr '\n' ' ')
        [ "$colours" = "#000000 #FFFFFF " ] || fail "the box is not black on white: its colours are $colours"
        xdotool windowfocus --sync "$box" key Return 2>/dev/null
        wait_exit 5
        [ "$PROGRAM_EXIT" = 1 ] || fail "exit code $PROGRAM_EXIT on an 8-bit screen"
        grep -qx "Velmora: Couldn't set display mode" "$WORK/stderr" || fail "not the message for a screen it cannot show"
        ! grep -q '^plasma-sdl: frame [0-9]* shown' "$WORK/stderr" || fail "frames were shown before the refusal"
        echo "8-bit screen, route $ROUTE: \"Couldn't set display mode\" black on white, exit code 1"
        ;;
esac
