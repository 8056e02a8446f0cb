# Without a display (none named, or one that cannot be reached, also with no XDG_RUNTIME_DIR) the
# program says "Couldn't init DirectDraw", and nothing else, and ends at once with a nonzero exit
# code, waiting for no box nobody can see.
. "$(dirname "$0")/session.sh"

# A display number nobody serves.
dead=700
while [ -e "/tmp/.X11-unix/X$dead" ] || [ -e "/tmp/.X$dead-lock" ]; do dead=$((dead + 1)); done
mkdir "$WORK/runtime"

for display in none ":$dead" ":$dead without XDG_RUNTIME_DIR"; do
    if [ "$display" = none ]; then
        environment=(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR="$WORK/runtime")
    elif [ "$display" != ":$dead" ]; then
        environment=(env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR DISPLAY=":$dead")
    else
        environment=(env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY="$display" XDG_RUNTIME_DIR="$WORK/runtime")
    fi
    "${environment[@]}" timeout 10 "$PROGRAM" 2>"$WORK/stderr"
    code=$?
    [ "$code" != 124 ] || fail "display $display: still running after 10 s"
    [ "$code" != 0 ] || fail "display $display: exit code 0"
    [ "$(cat "$WORK/stderr")" = "Velmora: Couldn't init DirectDraw" ] || fail "display $display: not the one message"
    echo "display $display: exit code $code, \"$(cat "$WORK/stderr")\""
done
