# Sourced by the install and package checks, which are run as
#     CHECK.sh BUILD_DIR FRAME_MATCH8 FRAME_MATCH32 X_TOOL
# A work folder removed at the end, and what is checked of an installed prefix.
set -u
BUILD=$1
FRAME_MATCH8=$2
FRAME_MATCH32=$3
X_TOOL=$4
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# check_layout PREFIX: PREFIX holds the two programs, a valid desktop entry for each, which starts
# that program, and the licence where Debian keeps a package's, and nothing else.
check_layout() {
    local prefix=$1 files entry program
    files=$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort | tr '\n' ' ')
    [ "$files" = "bin/plasma32 bin/plasma8 share/applications/plasma32.desktop share/applications/plasma8.desktop share/doc/plasma8-plasma32/copyright " ] ||
        fail "installed files: $files"
    cmp -s "$prefix/share/doc/plasma8-plasma32/copyright" "$(dirname "${BASH_SOURCE[0]}")/../../LICENSE" ||
        fail "share/doc/plasma8-plasma32/copyright is not the LICENSE"
    for program in plasma8 plasma32; do
        [ -x "$prefix/bin/$program" ] || fail "$program is not executable"
        entry="$prefix/share/applications/$program.desktop"
        desktop-file-validate "$entry" >"$WORK/validate" 2>&1 || fail "$entry: $(cat "$WORK/validate")"
        [ "$(sed -n 's/^Exec=//p' "$entry")" = "$program" ] || fail "$entry does not start $program"
    done
}

# check_programs PREFIX WHAT: each program of PREFIX/bin shows exact frames under an Xvfb of its
# own and ends with 0 on Esc, saying nothing.
check_programs() {
    local e2e
    e2e="$(dirname "${BASH_SOURCE[0]}")/../e2e"
    bash "$e2e/picture_esc.sh" "$1/bin/plasma8" "$FRAME_MATCH8" "$X_TOOL" || fail "the $2 plasma8"
    bash "$e2e/picture_esc.sh" "$1/bin/plasma32" "$FRAME_MATCH32" "$X_TOOL" || fail "the $2 plasma32"
}
