# The picture tools say what is wrong with a command line or a picture: exit code 2 for a wrong
# command line, 1 for a picture or file that cannot be used, and no input makes them abort or ask
# for more memory than the file holds. Pictures frame_match must take: the README's own, the frame
# at a whole scale, a screen with black bars.
#     messages.sh FRAME_PNG FRAME_GIF FRAME_MATCH README_PICTURE.png
set -u
FRAME_PNG=$1
FRAME_GIF=$2
FRAME_MATCH=$3
README_PICTURE=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# Allocations beyond the cap fail the run that asks for them: under AddressSanitizer through its
# own limit (it needs its large address space), otherwise through the address-space limit.
if ldd "$FRAME_MATCH" | grep -q libasan; then
    export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}max_allocation_size_mb=256:allocator_may_return_null=0"
    capped() { "$@"; }
else
    capped() { (ulimit -v 1048576 && exec "$@"); }
fi

# expect CODE MESSAGE TOOL ARGUMENTS...: the tool ends with CODE and says MESSAGE on stderr.
expect() {
    local code=$1 message=$2
    shift 2
    capped "$@" >"$work/out" 2>"$work/err"
    local got=$?
    if [ "$got" != "$code" ] || ! grep -qF -- "$message" "$work/err"; then
        echo "FAIL: ${*##*/}: exit code $got (wanted $code), stderr: $(cat "$work/err")" >&2
        failures=$((failures + 1))
    fi
}

# matches FRAME PICTURE.ppm: frame_match recognises the picture as that frame.
matches() {
    local got
    got=$(capped "$FRAME_MATCH" "$2" 2>&1)
    if [ "$got" != "$1" ]; then
        echo "FAIL: $(basename "$2"): \"$got\", not frame $1" >&2
        failures=$((failures + 1))
    fi
}

f=$work
: >"$f/empty.ppm"
mkdir "$f/folder"
printf 'P3\n1 1\n255\n1 2 3\n' >"$f/text.ppm"
printf 'P5\n1 1\n255\n\001' >"$f/grey.ppm"
printf 'P6\n1 1\n65535\n123456' >"$f/wide.ppm"
printf 'P6\n1 1\n15\n123' >"$f/shallow.ppm"
printf 'P6\n320\n' >"$f/cut.ppm"
printf 'P6 0 200 255\n' >"$f/zero.ppm"
printf 'P6 100000 100000 255\nabc' >"$f/huge.ppm"
printf 'P6 2147483647 2147483647 255\nabc' >"$f/int_max.ppm"
printf 'P6 65536 65536 255\nabc' >"$f/square.ppm"
printf 'P6 99999999999999999999 1 255\nabc' >"$f/overflow.ppm"
printf 'P6 4000 3000 255\nabc' >"$f/short.ppm"
{ printf 'P6 100 100 255\n'; head -c 30000 /dev/zero; } >"$f/small.ppm"

expect 2 "expected a frame number, a file name and maybe a size, got 0 arguments" "$FRAME_PNG"
expect 2 "expected a frame number, a file name and maybe a size, got 1 argument" "$FRAME_PNG" 5
expect 2 'frame "256" is out of range: the frames are 0 to 255' "$FRAME_PNG" 256 "$f/x.png"
expect 2 'frame "-1" is out of range' "$FRAME_PNG" -1 "$f/x.png"
expect 2 'frame "abc" is not a whole number from 0 to 255' "$FRAME_PNG" abc "$f/x.png"
expect 2 'frame "12x" is not a whole number' "$FRAME_PNG" 12x "$f/x.png"
expect 2 'frame "" is empty' "$FRAME_PNG" "" "$f/x.png"
expect 1 "cannot write $f/none/x.png: No such file or directory" "$FRAME_PNG" 5 "$f/none/x.png"
expect 2 'size "12x" is not WIDTHxHEIGHT' "$FRAME_PNG" 5 "$f/x.png" 12x
expect 2 'size "100x100" is out of range: from 320x200 to 16384x16384' "$FRAME_PNG" 5 "$f/x.png" 100x100
expect 2 'size "99999x99999" is out of range' "$FRAME_PNG" 5 "$f/x.png" 99999x99999

expect 2 "expected a step, a shrink factor and a file name, got 2 arguments" "$FRAME_GIF" 4 2
expect 2 'step "3" does not divide the 256 frames of a cycle' "$FRAME_GIF" 3 1 "$f/x.gif"
expect 2 'step "0" does not divide' "$FRAME_GIF" 0 1 "$f/x.gif"
expect 2 'step "256" is out of range' "$FRAME_GIF" 256 1 "$f/x.gif"
expect 2 'step "four" is not a whole number' "$FRAME_GIF" four 1 "$f/x.gif"
expect 2 'shrink factor "3" is not 1, 2 or 4' "$FRAME_GIF" 4 3 "$f/x.gif"
expect 1 "cannot write $f/none/x.gif: Failed to open given file: No such file or directory" "$FRAME_GIF" 128 4 "$f/none/x.gif"

expect 2 "expected a picture and at most one file for the nearest frame, got 0 arguments" "$FRAME_MATCH"
expect 2 "got 3 arguments" "$FRAME_MATCH" a b c
expect 1 "$f/missing.ppm does not exist" "$FRAME_MATCH" "$f/missing.ppm"
expect 1 "empty.ppm is empty" "$FRAME_MATCH" "$f/empty.ppm"
expect 1 "folder is a folder, not a picture" "$FRAME_MATCH" "$f/folder"
expect 1 "is a PNG picture, not a binary PPM" "$FRAME_MATCH" "$README_PICTURE"
expect 1 "is a text PPM (P3), not a binary one (P6)" "$FRAME_MATCH" "$f/text.ppm"
expect 1 "is a PGM grey picture" "$FRAME_MATCH" "$f/grey.ppm"
expect 1 "has 16-bit samples (maximum value 65535), not 8-bit ones" "$FRAME_MATCH" "$f/wide.ppm"
expect 1 "has samples up to 15, not up to 255" "$FRAME_MATCH" "$f/shallow.ppm"
expect 1 "has a broken PPM header" "$FRAME_MATCH" "$f/cut.ppm"
expect 1 "has no pixels (0 x 200)" "$FRAME_MATCH" "$f/zero.ppm"
expect 1 "claims 100000 x 100000 pixels, more than any screen has" "$FRAME_MATCH" "$f/huge.ppm"
expect 1 "claims 2147483647 x 2147483647 pixels, more than any screen has" "$FRAME_MATCH" "$f/int_max.ppm"
expect 1 "claims 65536 x 65536 pixels, more than any screen has" "$FRAME_MATCH" "$f/square.ppm"
expect 1 "more than any screen has" "$FRAME_MATCH" "$f/overflow.ppm"
expect 1 "claims 4000 x 3000 pixels (36000000 bytes) but holds only 3 bytes of them" "$FRAME_MATCH" "$f/short.ppm"
expect 1 "a 100 x 100 picture is neither 320 x 200 or a whole multiple of it" "$FRAME_MATCH" "$f/small.ppm"

# Pictures to take: the README's own (frame 0 at 640 x 480, the shape a screen shows, which is what
# frame_png makes today), frame 9 at 3 x 3, and frame 40 on a 1600 x 1000 screen (a whole
# multiple, but with black bars around the 4:3 picture).
convert "$README_PICTURE" "$f/readme.ppm"
matches 0 "$f/readme.ppm"
"$FRAME_PNG" 0 "$f/readme-now.png" 640x480
differ=$(compare -metric AE "$f/readme-now.png" "$README_PICTURE" null: 2>&1)
if [ "$differ" != 0 ]; then
    echo "FAIL: $README_PICTURE differs from frame_png's frame 0 at 640x480 in $differ pixels" >&2
    failures=$((failures + 1))
fi
"$FRAME_PNG" 9 "$f/9.png" && convert "$f/9.png" -sample 300% "$f/9x3.ppm"
matches 9 "$f/9x3.ppm"
"$FRAME_PNG" 40 "$f/40.png" &&
    convert -size 1600x1000 xc:black \( "$f/40.png" -sample '1333x1000!' \) -geometry +133+0 -composite -depth 8 "$f/40bars.ppm"
matches 40 "$f/40bars.ppm"

# A pixel off: no match; the nearest frame is named and written where asked, and said so when it
# cannot be.
convert "$f/9.png" -fill white -draw 'point 17,3' "$f/9off.ppm"
capped "$FRAME_MATCH" "$f/9off.ppm" "$f/nearest.ppm" >"$f/out" 2>"$f/err"
code=$?
if [ $code != 1 ] || ! grep -q "the nearest, frame 9, differs in 1 of 64000 pixels, the first at 17,3" "$f/out"; then
    echo "FAIL: a pixel off: exit code $code, $(cat "$f/out" "$f/err")" >&2
    failures=$((failures + 1))
fi
matches 9 "$f/nearest.ppm"
expect 1 "the nearest frame $f/none/n.ppm cannot be written: No such file or directory" \
    "$FRAME_MATCH" "$f/9off.ppm" "$f/none/n.ppm"

[ $failures -eq 0 ] && echo "every case as expected"
[ $failures -eq 0 ]
