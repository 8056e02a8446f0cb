# Two of the programs on one X server with no window manager: the second takes the focus and the
# screen from the first, and Esc ends it; the first then has the focus again (nobody else would
# give it back: the X server leaves it on nothing), draws again and ends with 0 on Esc.
. "$(dirname "$0")/session.sh"
export PLASMA_SDL_TRACE=1

start_setup 1600x1200
start_program
first=$PROGRAM_PID
env ${PROGRAM_ENV[@]+"${PROGRAM_ENV[@]}"} "$PROGRAM" 2>"$WORK/second.stderr" 4>&- 5>&- &
PROGRAM_PID=$!
wait_until 10 "the second program drew no frame" grep -q '^plasma-sdl: frame 2 shown' "$WORK/second.stderr"
wait_until 5 "the second program took no focus from the first" grep -q '^plasma-sdl: surface lost' "$WORK/stderr"
end_with_esc
PROGRAM_PID=$first
wait_until 5 "the first program got the focus back from nobody" grep -q '^plasma-sdl: surface restored' "$WORK/stderr"
frames=$(moving_frames) || exit 1
end_with_esc
echo "the second program ended with 0 on Esc; the first drew frames $frames again and ended with 0 on Esc"
