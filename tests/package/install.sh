# cmake --install into a staging prefix: the two programs and their desktop entries, nothing
# else; the installed plasma32 and plasma8 show exact frames under Xvfb and end on Esc.
#     install.sh BUILD_DIR FRAME_MATCH8 FRAME_MATCH32 X_TOOL
set -u
build=$1
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
. "$(dirname "$0")/layout.sh"

cmake --install "$build" --prefix "$WORK/stage" >"$WORK/install.log" 2>&1 || fail "cmake --install: $(cat "$WORK/install.log")"
check_layout "$WORK/stage"
echo "installed: $(cd "$WORK/stage" && find . -type f | sort | tr '\n' ' ')"
e2e="$(dirname "$0")/../e2e"
bash "$e2e/picture_esc.sh" "$WORK/stage/bin/plasma8" "$2" "$4" || fail "the installed plasma8"
bash "$e2e/picture_esc.sh" "$WORK/stage/bin/plasma32" "$3" "$4" || fail "the installed plasma32"
