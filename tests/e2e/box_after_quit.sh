# A box asked for while a quit message is pending closes at once, as on Windows: its text is on
# stderr, the quit message is still there to take, and the program ends with its code.
. "$(dirname "$0")/session.sh"

start_xvfb 640x480
timeout 10 "$PROGRAM" 2>"$WORK/stderr"
code=$?
[ "$code" != 124 ] || fail "the box was still waiting after 10 s"
[ "$code" = 7 ] || fail "exit code $code, not the quit message's 7"
[ "$(cat "$WORK/stderr")" = "Velmora: Couldn't restore displaymode" ] || fail "not the box's one line on stderr"
echo "exit code 7, \"$(cat "$WORK/stderr")\""
