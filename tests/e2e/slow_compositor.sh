# A slow compositor: every message between it and the program held 0.6 s or 2 s each way by the
# Wayland proxy, so that the toplevel's first size comes long after the program's first wait for
# it. The program still shows the picture once the size comes, and Esc ends it with 0. A
# compositor that stops answering while the program waits for that size (the proxy stopped) ends
# the program within seconds, with exit code 1 and one line that says so.
. "$(dirname "$0")/session.sh"
export PLASMA_SDL_TRACE=1

start_setup 1600x1200

#        delay  then
cases=(
    "600    esc"
    "2000   esc"
    "600    stall"
)
for entry in "${cases[@]}"; do
    read -r delay then <<<"$entry"
    start_proxy --delay "$delay"
    case "$then" in
        esc)
            start_program window
            wait_for_picture 30
            frame=$(frame_on_screen "delay$delay") || exit 1
            xdotool key Escape
            wait_exit $((2 + 3 * delay / 1000))
            [ "$PROGRAM_EXIT" = 0 ] || fail "delay $delay ms: exit code $PROGRAM_EXIT after Esc"
            echo "delay $delay ms each way: frame $(said "$frame") shown, exit code 0 after Esc"
            ;;
        stall)
            start_program window
            # The mode is set, and the window is about to be shown: the compositor stops answering.
            wait_until 30 "the program set no mode" grep -q '^plasma-sdl: route ' "$WORK/stderr"
            kill -STOP "$PROXY_PID"
            wait_exit 15
            kill -CONT "$PROXY_PID"
            said=$(grep -v '^plasma-sdl: ' "$WORK/stderr")
            [ "$PROGRAM_EXIT" = 1 ] || fail "stalled: exit code $PROGRAM_EXIT"
            [ "$said" = "$(basename "$PROGRAM"): the Wayland compositor has not answered for 10 s" ] ||
                fail "stalled: not the one line: $said"
            echo "delay $delay ms, then no answer: exit code 1, \"$said\""
            ;;
    esac
    stop_proxy
done
