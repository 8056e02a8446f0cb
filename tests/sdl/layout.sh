#!/bin/bash
# The native stand-in's layout: what each folder may include, followed through the stand-in's own
# headers, and no loop of calls among its files.
#     layout.sh STAND_IN_DIR OBJECT_FILE...
# The Win32 face (win32/) and the pixels (pixels/) include no SDL, X11, xcb, Wayland or xkbcommon
# header; the own Wayland client (wayland/) no SDL header. A file calls another where its object
# refers to a symbol the other's defines (weak definitions, those of inline functions and
# templates, belong to no file); the files' calls must form no loop.
set -u
root=$1
shift
failed=0

# The stand-in's headers a file includes, and theirs, as paths under the root; the others as they
# are written.
declare -A seen
includes() {
    local file=$1 line name
    while IFS= read -r line; do
        name=${line#*[\"<]}
        name=${name%%[\">]*}
        if [[ $line == *'"'* && -f $root/$name ]]; then
            if [ -z "${seen[$name]:-}" ]; then
                seen[$name]=1
                echo "$name"
                includes "$root/$name"
            fi
        else
            echo "$name"
        fi
    done < <(grep -E '^[[:space:]]*#[[:space:]]*include' "$file")
}

# check FOLDER PATTERN WHAT: no file of the folder includes, itself or through the stand-in's
# headers, a header whose name matches the pattern.
check() {
    local folder=$1 pattern=$2 what=$3 file count=0
    for file in "$root/$folder"/*.cpp "$root/$folder"/*.h; do
        [ -f "$file" ] || continue
        count=$((count + 1))
        seen=()
        local bad
        bad=$(includes "$file" | grep -E "$pattern" | sort -u | tr '\n' ' ')
        if [ -n "$bad" ]; then
            echo "FAIL: ${file#"$root"/} includes $what: $bad"
            failed=1
        fi
    done
    [ "$count" -gt 0 ] || { echo "FAIL: no sources in $folder/"; failed=1; }
    echo "$folder/: $count files checked for $what headers"
}

window_systems='^(SDL|X11/|xcb/|wayland-|xkbcommon/)|-protocol\.h$'
check win32 "$window_systems" "SDL, X11 or Wayland"
check pixels "$window_systems" "SDL, X11 or Wayland"
check wayland '^SDL' "SDL"

# The calls: "A B" for each file A that refers to a symbol B defines.
[ $# -gt 0 ] || { echo "FAIL: no object files"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for object in "$@"; do
    name=${object##*/CMakeFiles/*.dir/}
    name=${name%.o}
    name=${name#./}
    nm --defined-only "$object" | awk -v f="$name" '$2 ~ /^[TDBR]$/ { print $3, f }' >>"$work/defined"
    nm --undefined-only "$object" | awk -v f="$name" '{ print $2, f }' >>"$work/used"
done
sort -o "$work/defined" "$work/defined"
sort -o "$work/used" "$work/used"
join "$work/used" "$work/defined" | awk '$2 != $3 { print $2, $3 }' | sort -u >"$work/calls"
echo "$(sort -u "$work/calls" | wc -l) calls between $# files"
if ! tsort "$work/calls" >/dev/null 2>"$work/loops"; then
    echo "FAIL: files that call each other in a loop:"
    sed -n 's/^tsort: \([^:]*\)$/    \1/p' "$work/loops"
    failed=1
fi
exit $failed
