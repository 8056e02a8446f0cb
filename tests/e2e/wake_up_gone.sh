# An event SDL sends to wake its own wait, reaching a window just destroyed, does not end the
# program; every other X error still reaches the handler it had (wake_up_gone.cpp).
. "$(dirname "$0")/session.sh"

start_xvfb 320x240
"$PROGRAM" || fail "exit code $?"
