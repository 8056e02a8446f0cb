# cmake --install into a staging prefix: the two programs and their desktop entries, nothing
# else; the installed programs show exact frames under Xvfb and end on Esc.
#     install.sh BUILD_DIR FRAME_MATCH8 FRAME_MATCH32 X_TOOL
. "$(dirname "$0")/session.sh"

cmake --install "$BUILD" --prefix "$WORK/stage" >"$WORK/install.log" 2>&1 || fail "cmake --install: $(cat "$WORK/install.log")"
check_layout "$WORK/stage"
echo "installed: $(cd "$WORK/stage" && find . -type f | sort | tr '\n' ' ')"
check_programs "$WORK/stage" installed
