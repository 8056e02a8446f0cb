# The program denied what its pictures need: shared memory that cannot be made (memfd_create
# failing), a mapping of it that fails, too few file descriptors, an address space too small. Each
# time it either shows the picture and ends with 0 on Esc, or says why in one line on stderr and
# ends with exit code 1 at once: never an abort, never a window that is never shown, waiting with
# Esc unheard. On X11 the frame falls back to a System V segment where a memfd cannot be had or
# mapped; on Wayland the compositor takes buffers by descriptor only.
. "$(dirname "$0")/session.sh"

start_setup 1600x1200
PROGRAM_ENV+=(PLASMA_SDL_TRACE=1)

# outcome HOW WRAPPER...: runs the program through the wrapper; prints "shown" where it shows the
# picture and ends with 0 on Esc, "line: ..." where it ended with 1 and one line of its own within
# 5 s, "loader" where the dynamic loader could not map the program's own libraries (none of it
# ran); fails otherwise.
outcome() {
    local how=$1
    shift
    env ${PROGRAM_ENV[@]+"${PROGRAM_ENV[@]}"} "$@" "$PROGRAM" 2>"$WORK/stderr" 4>&- &
    PROGRAM_PID=$!
    local tries=50
    while kill -0 "$PROGRAM_PID" 2>/dev/null && [ "$tries" -gt 0 ] &&
        ! grep -q '^plasma-sdl: frame 2 shown' "$WORK/stderr"; do
        tries=$((tries - 1))
        sleep 0.1
    done
    if kill -0 "$PROGRAM_PID" 2>/dev/null; then
        grep -q '^plasma-sdl: frame 2 shown' "$WORK/stderr" ||
            fail "$how: still running 5 s later, no frame shown"
        point_at_picture
        frame_on_screen "$how" >/dev/null
        end_with_esc
        echo shown
        return
    fi
    wait "$PROGRAM_PID"
    PROGRAM_EXIT=$?
    PROGRAM_PID=
    local said
    said=$(grep -v '^plasma-sdl: ' "$WORK/stderr")
    if [ "$PROGRAM_EXIT" = 127 ] && printf '%s\n' "$said" | grep -q 'error while loading shared libraries'; then
        echo loader
        return
    fi
    [ "$PROGRAM_EXIT" = 1 ] || fail "$how: exit code $PROGRAM_EXIT: $said"
    # Where SDL could not reach the X server at all, the line is that no display was found, and
    # the box's text follows it as it does wherever there is none.
    local box="Velmora: Couldn't init DirectDraw"
    if [[ "$said" == "$(basename "$PROGRAM"): no display found: "*$'\n'"$box" ]]; then
        said=${said%$'\n'"$box"}
    fi
    [ "$(printf '%s\n' "$said" | grep -c .)" = 1 ] || fail "$how: not one line on stderr: $said"
    echo "line: $said"
}

# The ordinal among the program's mmap calls of the first that maps the frame's memfd, read off a
# run of it under strace (one thread makes the frame's memory, the same way each run).
frame_mmap() {
    local trace="$WORK/mmap.trace"
    env ${PROGRAM_ENV[@]+"${PROGRAM_ENV[@]}"} strace -qq -o "$trace" -e trace=memfd_create,mmap "$PROGRAM" \
        2>"$WORK/stderr" 4>&- &
    PROGRAM_PID=$!
    wait_until 10 "no frame shown under strace" grep -q '^plasma-sdl: frame 2 shown' "$WORK/stderr"
    end_with_esc
    awk '/^mmap\(/ { n++ }
        /^memfd_create\("plasma-frame/ { fd = $NF }
        fd != "" && /^mmap\(/ && /MAP_SHARED/ && index($0, ", " fd ", 0)") { print n; exit }' "$trace"
}

# On X11 the frame falls back to a System V segment; on Wayland there is no other way. With five
# descriptors SDL's X11 driver may find too few for itself ("any": shown or one line).
case "$PROGRAM_ON" in
    x11) denied=shown few=any ;;
    *) denied=line few=line ;;
esac
ordinal=$(frame_mmap) || exit 1
[ -n "$ordinal" ] || fail "no mmap of the frame's memfd under strace"

#      how            expected
cases=(
    "memfd_create    $denied"
    "mmap            $denied"
    "descriptors     $few"
)
for entry in "${cases[@]}"; do
    read -r how expected <<<"$entry"
    case "$how" in
        memfd_create) wrapper=(strace -f -qq -o /dev/null -e inject=memfd_create:error=ENOSYS) ;;
        mmap) wrapper=(strace -qq -o /dev/null -e inject=mmap:error=ENOMEM:when="$ordinal") ;;
        descriptors) wrapper=(bash -c 'ulimit -n 5 && exec "$0"') ;;
    esac
    got=$(outcome "$how" "${wrapper[@]}") || exit 1
    case "$expected:$got" in any:shown | any:line* | "$expected:$expected"*) ;; *) fail "$how: $got, not $expected" ;; esac
    echo "$how: $got"
done

# Every limit of the address space, a megabyte apart, from the least that loads the program's own
# libraries to two that show the picture. (AddressSanitizer's shadow takes terabytes of it.)
if ldd "$PROGRAM" | grep -q libasan; then
    echo "address space limits: not tried under AddressSanitizer"
    exit 0
fi
limit=4000
shown=0
tried=0
while [ "$shown" -lt 2 ]; do
    [ "$limit" -le 200000 ] || fail "no picture with $limit KB of address space"
    got=$(outcome "ulimit -v $limit" bash -c "ulimit -v $limit && exec \"\$0\"") || exit 1
    case "$got" in
        loader) [ "$tried" = 0 ] || fail "ulimit -v $limit: the loader failed, with less it did not" ;;
        shown) shown=$((shown + 1)) ;;
    esac
    [ "$got" = loader ] || { tried=$((tried + 1)); echo "ulimit -v $limit: $got"; }
    limit=$((limit + 1000))
done
