# The keys a user is likely to press reach the window procedure as the virtual keys Windows gives
# them (the trace names each key down), letters by the layout's letter, whether the window system
# is X11 or Wayland; Esc, last, ends the program with exit code 0.
. "$(dirname "$0")/session.sh"
export PLASMA_SDL_TRACE=1

start_setup 1600x1200
start_program

#       xdotool's name  virtual key
keys=(
    "a          0x41"
    "q          0x51"
    "z          0x5a"
    "1          0x31"
    "0          0x30"
    "F1         0x70"
    "F12        0x7b"
    "Return     0x0d"
    "KP_Enter   0x0d"
    "space      0x20"
    "Tab        0x09"
    "BackSpace  0x08"
    "Left       0x25"
    "Up         0x26"
    "Right      0x27"
    "Down       0x28"
    "Shift_L    0x10"
    "Control_L  0x11"
)
names=() expected=()
for entry in "${keys[@]}"; do
    read -r name code <<<"$entry"
    names+=("$name")
    expected+=("$code")
done
xdotool key --delay 30 "${names[@]}"
wait_until 5 "not every key reached the program: $(sed -n 's/^plasma-sdl: key //p' "$WORK/stderr" | tr '\n' ' ')" \
    test "$(grep -c '^plasma-sdl: key ' "$WORK/stderr")" -ge "${#expected[@]}"
seen=$(sed -n 's/^plasma-sdl: key //p' "$WORK/stderr" | tr '\n' ' ')
[ "$seen" = "${expected[*]} " ] || fail "keys ${names[*]} came as $seen, not ${expected[*]}"
end_with_esc
check_driver
echo "$SETUP: ${#expected[@]} keys as their virtual keys, then Esc"
