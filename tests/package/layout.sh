# Sourced by the install and package checks: what an installed prefix holds.
#     check_layout PREFIX   fails (through fail) unless PREFIX holds the two programs and a valid
#                           desktop entry for each, which starts a program of PREFIX/bin, and nothing else.
check_layout() {
    local prefix=$1 files entry program
    files=$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort | tr '\n' ' ')
    [ "$files" = "bin/plasma32 bin/plasma8 share/applications/plasma32.desktop share/applications/plasma8.desktop " ] ||
        fail "installed files: $files"
    for program in plasma8 plasma32; do
        [ -x "$prefix/bin/$program" ] || fail "$program is not executable"
        entry="$prefix/share/applications/$program.desktop"
        desktop-file-validate "$entry" >"$WORK/validate" 2>&1 || fail "$entry: $(cat "$WORK/validate")"
        [ "$(sed -n 's/^Exec=//p' "$entry")" = "$program" ] || fail "$entry does not start $program"
    done
}
