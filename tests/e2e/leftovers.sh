# Nothing of the program outlives it, whatever moment an ending signal lands, and none of its shared
# memory is open to another user. Each row of the table ends the program with a signal at one moment
# (strace delivers it as a system call of that moment returns; the running rows once a frame is
# shown), then counts the System V segments left that nobody will ever remove: those not marked for
# removal. At the end, with the X server gone too, no segment may be left at all. While the program
# runs its memory for the server is a memfd (no segment at all) where the server takes memory by
# descriptor, as Xvfb does, else a segment of mode 0600.
#
# The case runs in an IPC namespace of its own, with its own Xvfb, so that nothing else on the
# machine counts.
if [ -z "${PLASMA_E2E_IPC_PRIVATE:-}" ]; then
    as_root=()
    [ "$(id -u)" = 0 ] || as_root=(--map-root-user)
    exec unshare "${as_root[@]}" --ipc env PLASMA_E2E_IPC_PRIVATE=1 bash "$0" "$@"
fi
. "$(dirname "$0")/session.sh"
command -v strace >/dev/null || fail "strace is not installed (scripts/setup test installs it)"
# A core file would outlive the program too; SIGQUIT makes one.
ulimit -c 0

# moment: how the signal is delivered
#   sysv-attach  right after the first shmat, memory by descriptor refused (the server offers no
#                MIT-SHM 1.2), so the System V way is taken
#   memfd        right after the first memfd_create
#   fd-attach    right after the first sendmsg, which hands a descriptor to the server
#   running      by kill, once a frame is on the screen; the memory it holds checked first
#   sysv-running the same, with the System V way taken
# SIGKILL cannot be held off, and a segment exists for a moment before it is attached and marked
# for removal: SIGKILL right after that shmat is the one moment where nothing can help, and is left out.
SIGNALS="INT TERM HUP QUIT KILL"
MOMENTS="sysv-attach memfd fd-attach running sysv-running"
# The renderer's memory is the GL driver's, System V segments alone (Mesa's software rasterizer on
# Xvfb): its moments are those of a segment.
[ "$ROUTE" != renderer ] || MOMENTS="sysv-attach running"
NO_DESCRIPTORS=(-e inject=memfd_create:error=ENOSYS)

start_setup 640x480
PROGRAM_ENV+=(PLASMA_SDL_TRACE=1)
FAULTS=()
fault() { FAULTS+=("$*"); echo "  $*" >&2; }

# Segments in this namespace that nothing will remove: not marked for removal ("dest").
segments_left() { ipcs -m | awk '$1 ~ /^0x/ && $7 != "dest"' | wc -l; }

# Until the process ends or the time is up; false if it is still running then.
ended_within() {
    local tries=$(( $2 * 20 ))
    while kill -0 "$1" 2>/dev/null; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.05
    done
}

# The traced program, started by strace as its only child.
traced_program() { ps -o pid= --ppid "$1" | head -n1 | tr -d ' '; }

# The memory the running program holds for the server: the trace names its kind, and a segment is
# this user's alone. The renderer's memory is the GL driver's: its segments must be this user's too.
check_memory() {
    local kind=$1 row=$2 modes
    modes=$(ipcs -m | awk '$1 ~ /^0x/ { print $4 }' | sort -u | tr '\n' ' ')
    if [ "$ROUTE" = renderer ]; then
        [ -z "$modes" ] || [ "$modes" = "600 " ] || fault "$row: segments of modes '${modes}', not 600 alone"
        return
    fi
    grep -q "through shared memory, $kind" "$WORK/stderr" || fault "$row: the trace names no shared memory of $kind: $(grep 'shared' "$WORK/stderr" | head -n2)"
    case "$kind" in
        "a memfd") [ -z "$modes" ] || fault "$row: System V segments while the memory is a memfd, modes $modes" ;;
        *) [ "$modes" = "600 " ] || fault "$row: segments of modes '${modes}', not 600 alone" ;;
    esac
}

# A program started in the background of a script ignores SIGINT and SIGQUIT from the start; one
# started from a terminal does not. Run in the background, as the program itself.
program_env() { exec env --default-signal=INT,QUIT ${PROGRAM_ENV[@]+"${PROGRAM_ENV[@]}"} "$@"; }

run_row() {
    local moment=$1 signal=$2 row="$1 SIG$2" strace_pid= pid inject=()
    case "$moment" in
        sysv-attach) inject=("${NO_DESCRIPTORS[@]}" -e "inject=shmat:signal=SIG$signal:when=1") ;;
        memfd) inject=(-e "inject=memfd_create:signal=SIG$signal:when=1") ;;
        fd-attach) inject=(-e "inject=sendmsg:signal=SIG$signal:when=1") ;;
        sysv-running) inject=("${NO_DESCRIPTORS[@]}") ;;
    esac
    # The last row's trace goes first: the new program's redirection makes the file anew only once
    # it runs, and until then the wait for its first frame would read the last program's lines.
    rm -f "$WORK/stderr"
    if [ ${#inject[@]} -gt 0 ]; then
        program_env strace -f -qq -o /dev/null "${inject[@]}" "$PROGRAM" 2>"$WORK/stderr" &
        strace_pid=$!
        pid=$strace_pid
    else
        program_env "$PROGRAM" 2>"$WORK/stderr" &
        pid=$!
    fi
    if [[ "$moment" == *running ]]; then
        local tries=200
        until grep -q '^plasma-sdl: frame 1 shown' "$WORK/stderr"; do
            tries=$((tries - 1))
            if [ "$tries" -le 0 ] || ! kill -0 "$pid" 2>/dev/null; then
                fault "$row: no frame shown"
                break
            fi
            sleep 0.05
        done
        if [ "$moment" = running ]; then
            check_memory "a memfd" "$row"
        else
            check_memory "a System V segment" "$row"
        fi
        local target=$pid
        [ -z "$strace_pid" ] || target=$(traced_program "$strace_pid")
        kill "-$signal" "$target" 2>/dev/null
    fi
    if ! ended_within "$pid" 10; then
        fault "$row: the signal never landed"
        local child
        [ -z "$strace_pid" ] || child=$(traced_program "$strace_pid")
        [ -z "${child:-}" ] || kill -KILL "$child" 2>/dev/null
        kill -KILL "$pid" 2>/dev/null
    fi
    # (Its death by the signal is no news to report here.)
    wait "$pid" 2>/dev/null
    local status=$? wanted
    wanted=$((128 + $(kill -l "$signal")))
    [ "$status" = "$wanted" ] || fault "$row: exit status $status, not $wanted: $(grep -v '^plasma-sdl: frame' "$WORK/stderr" | tail -n3)"
    local left
    left=$(segments_left)
    [ "$left" = 0 ] || fault "$row: $left System V segments left: $(ipcs -m | awk '$1 ~ /^0x/ && $7 != "dest" { print $5 " bytes, mode " $4 }' | tr '\n' ';')"
    # Left ones would count again in the next rows.
    ipcs -m | awk '$1 ~ /^0x/ && $7 != "dest" { print $2 }' | while read -r id; do ipcrm -m "$id"; done
    echo "$row: exit status $status, $left left"
}

for moment in $MOMENTS; do
    for signal in $SIGNALS; do
        [ "$moment/$signal" != sysv-attach/KILL ] || continue
        run_row "$moment" "$signal"
    done
done

# The X server ends as well: whatever it still held goes with it.
x_server_stop
left=$(ipcs -m | awk '$1 ~ /^0x/' | wc -l)
[ "$left" = 0 ] || fault "after the X server: $left System V segments left"
[ ${#FAULTS[@]} -eq 0 ] || fail "${#FAULTS[@]} rows left something or went wrong: ${FAULTS[*]}"
echo "route $ROUTE: nothing left after any row"
