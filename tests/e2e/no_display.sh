# Without a display (none named, or one that cannot be reached, also with no XDG_RUNTIME_DIR) the
# program says "Couldn't init DirectDraw" after one line on where it looked for a display, and
# nothing else, and ends at once with a nonzero exit code, waiting for no box nobody can see.
. "$(dirname "$0")/session.sh"

# A display number nobody serves.
dead=700
while [ -e "/tmp/.X11-unix/X$dead" ] || [ -e "/tmp/.X$dead-lock" ]; do dead=$((dead + 1)); done
mkdir "$WORK/runtime"

no_display="$(basename "$PROGRAM"): no display found:"
for display in none ":$dead" ":$dead without XDG_RUNTIME_DIR"; do
    if [ "$display" = none ]; then
        environment=(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR="$WORK/runtime")
        looked="$no_display DISPLAY is not set; no Wayland socket at $WORK/runtime/wayland-0"
    elif [ "$display" != ":$dead" ]; then
        environment=(env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR DISPLAY=":$dead")
        looked="$no_display the X display :$dead (DISPLAY) could not be opened; no Wayland socket looked for, as XDG_RUNTIME_DIR is not set"
    else
        environment=(env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY="$display" XDG_RUNTIME_DIR="$WORK/runtime")
        looked="$no_display the X display :$dead (DISPLAY) could not be opened; no Wayland socket at $WORK/runtime/wayland-0"
    fi
    "${environment[@]}" timeout 10 "$PROGRAM" 2>"$WORK/stderr"
    code=$?
    [ "$code" != 124 ] || fail "display $display: still running after 10 s"
    [ "$code" != 0 ] || fail "display $display: exit code 0"
    # SDL's own reason may follow where it tried.
    [ "$(wc -l <"$WORK/stderr")" = 2 ] && [[ "$(head -n 1 "$WORK/stderr")" == "$looked"* ]] &&
        [ "$(tail -n 1 "$WORK/stderr")" = "Velmora: Couldn't init DirectDraw" ] ||
        fail "display $display: not the two lines, \"$looked\" and the box's: $(cat "$WORK/stderr")"
    echo "display $display: exit code $code, \"$(tr '\n' ' ' <"$WORK/stderr")\""
done
