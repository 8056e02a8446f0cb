#!/usr/bin/env bash
# The zip of the Windows programs that cpack makes in the win32 build: one folder holding
# plasma8.exe and plasma32.exe, the very files that were built, and README.txt with Windows line
# ends; then the Wine checks (tests/wine/run.sh) run the programs unpacked from it.
#     zip.sh WIN32_BUILD_DIR NATIVE_BUILD_DIR
set -u
win=$(realpath "$1")
native=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL $*"; exit 1; }

cpack --config "$win/CPackConfig.cmake" -G ZIP -B "$work/out" >"$work/cpack.log" 2>&1 || fail "cpack: $(cat "$work/cpack.log")"
zip=$(find "$work/out" -maxdepth 1 -name '*.zip')
[ "$(echo "$zip" | wc -w)" = 1 ] || fail "cpack made these zips: $zip"
unzip -q "$zip" -d "$work/unpacked" || fail "unzip $zip"
folder=$(find "$work/unpacked" -mindepth 1 -maxdepth 1)
[ "$(echo "$folder" | wc -w)" = 1 ] && [ -d "$folder" ] || fail "the zip does not hold one folder: $folder"
files=$(cd "$folder" && find . -type f | sed 's|^\./||' | sort | tr '\n' ' ')
[ "$files" = "README.txt plasma32.exe plasma8.exe " ] || fail "the zip holds: $files"
for program in plasma8.exe plasma32.exe; do
    cmp -s "$folder/$program" "$win/apps/$program" || fail "$program in the zip is not the one built"
done
lines=$(wc -l <"$folder/README.txt")
[ "$lines" -gt 0 ] && [ "$(grep -c $'\r$' "$folder/README.txt")" = "$lines" ] ||
    fail "README.txt does not end every line with CR LF"
echo "PASS $(basename "$zip") holds $files"
echo "     $(basename "$zip"): $(stat -c %s "$zip") bytes"

bash "$(dirname "$0")/../wine/run.sh" "$win" "$native" "$folder"
