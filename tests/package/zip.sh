#!/usr/bin/env bash
# The zip of the Windows programs that cpack makes in the win32 build: one folder holding
# plasma8.exe and plasma32.exe, the very files that were built, and README.txt with Windows line
# ends, and LICENSE.txt; then the Wine recipes of the documents (wine_recipes.sh) and the Wine
# checks (tests/wine/run.sh) run the programs unpacked from it.
#     zip.sh WIN32_BUILD_DIR NATIVE_BUILD_DIR
set -u
[ $# -eq 2 ] || { echo "usage: $0 WIN32_BUILD_DIR NATIVE_BUILD_DIR" >&2; exit 2; }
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
[ "$files" = "LICENSE.txt README.txt plasma32.exe plasma8.exe " ] || fail "the zip holds: $files"
for program in plasma8.exe plasma32.exe; do
    cmp -s "$folder/$program" "$win/apps/$program" || fail "$program in the zip is not the one built"
done
for text in README.txt LICENSE.txt; do
    lines=$(wc -l <"$folder/$text")
    [ "$lines" -gt 0 ] && [ "$(grep -c $'\r$' "$folder/$text")" = "$lines" ] ||
        fail "$text does not end every line with CR LF"
done
tr -d '\r' <"$folder/LICENSE.txt" | cmp -s - "$(dirname "$0")/../../LICENSE" || fail "LICENSE.txt is not the LICENSE"
grep -q 'MIT licence.*LICENSE\.txt' "$folder/README.txt" || fail "README.txt does not name the licence"
echo "PASS $(basename "$zip") holds $files"
echo "     $(basename "$zip"): $(stat -c %s "$zip") bytes"

# The documents' recipes for a prefix of the programs' own, then the Wine checks of the programs.
bash "$(dirname "$0")/wine_recipes.sh" "$win/apps" "$folder" "$native"
recipes=$?
bash "$(dirname "$0")/../wine/run.sh" "$win" "$native" "$folder" 2>&1 | tee "$work/wine.log"
checks=${PIPESTATUS[0]}
# The summary is the checks' last word: a line after it is their clean-up complaining.
if ! tail -n 1 "$work/wine.log" | grep -qxE '[0-9]+ passed, [0-9]+ failed'; then
    echo "FAIL tests/wine/run.sh prints nothing after its summary: $(grep -A 3 -E '^[0-9]+ passed, ' "$work/wine.log" | tail -n 3 | tr '\n' ' ')"
    checks=1
fi
[ "$checks" = 0 ] && [ "$recipes" = 0 ]
