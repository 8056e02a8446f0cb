# What a compositor says is checked before it is used: a toplevel size far beyond any output
# (rewritten by the Wayland proxy) makes buffers of no more than the output's device pixels, the
# picture shown exact; a keymap descriptor shorter than the size the compositor announced, with no
# NUL at its end, is read no further than it holds (Esc then goes by its place). Each time the
# program ends with 0 on Esc and says nothing.
. "$(dirname "$0")/session.sh"
export PLASMA_SDL_TRACE=1

start_setup 1600x1200

#      the proxy's options, comma-separated    buffers
cases=(
    "--configure,100000x100000                 1600x1200"
    "--configure,10000x10000                   1600x1200"
    "--short-keymap                            1600x1200"
)
for entry in "${cases[@]}"; do
    read -r options buffers <<<"$entry"
    IFS=, read -ra options <<<"$options"
    start_proxy "${options[@]}"
    start_program
    frame=$(frame_on_screen shown) || exit 1
    made=$(sed -n 's/^plasma-sdl: Wayland buffers //p' "$WORK/stderr" | tail -n1)
    [ "$made" = "$buffers" ] || fail "${options[*]}: buffers of ${made:-no size said}, not $buffers"
    end_with_esc
    said_nothing || fail "${options[*]}: the program said something"
    echo "${options[*]}: buffers $made, frame $(said "$frame"), exit code 0 after Esc"
    stop_proxy
done
