#!/usr/bin/env bash
# Checks of the Windows programs plasma8.exe and plasma32.exe:
#   - the host compiles against the toolchain's Windows headers, not the stand-in's;
#   - their import tables name KERNEL32, USER32, GDI32 and DDRAW and nothing else;
#   - they are 32-bit PE programs for the Windows GUI subsystem, within 16 KiB each;
#   - the engine's doubles are SSE2 arithmetic, never the x87's;
#   - the tables built for Windows, run under Wine, equal the native ones, and the programs' own
#     memcpy, memset, sin and cos are right there;
#   - under Wine, in an Xvfb of their own and a fresh prefix with a virtual desktop, each shows
#     one of the engine's 256 frames exactly, in the same colours at both depths, animates, and
#     ends with exit code 0 on Esc pressed with the pointer away from it; and plasma32.exe does so
#     through `wine explorer /desktop=`; and by both routes under openbox;
#   - under Wine, the calls each makes into the system's DLLs (Wine's relay channel) are the
#     start-up's in order, then turns of the main loop, then the shutdown's;
#   - under Wine's DirectDraw, whose vertical-blank wait returns at once, each draws 60 +- 2 frames
#     a second (as Wine's own fps channel counts them), does not spin a core while focused nor
#     while another Wine window (notepad) has the focus, comes back to full screen with an exact
#     frame when that window closes, and then ends with 0 on Esc;
#   - pinned to one processor with four loops that never sleep, each still draws at least 50
#     frames a second;
#   - started one after the other in one virtual desktop, each shows exact frames while it has
#     the focus (the second although the first gives the desktop its mode back as it loses it);
#   - without a virtual desktop, on a bare 16:9 X server and under openbox, where there is no
#     320 x 200 mode, each shows exact frames full screen (in the middles of the blocks of Wine's
#     stretch, black around) and ends with 0 on Esc.
#
# Usage: bash tests/wine/run.sh WIN32_BUILD_DIR NATIVE_BUILD_DIR [PROGRAMS_DIR]
# WIN32_BUILD_DIR holds apps/plasma*.exe and tests/wine/plasma_*_check*.exe (preset win32);
# NATIVE_BUILD_DIR holds tests/wine/plasma_tables_check* and tools/frame_match* (preset native).
# PROGRAMS_DIR, if given, holds the plasma*.exe that are checked instead of the build's (the
# unpacked release zip).
# Screenshots and the nearest frames of failed frame checks are kept in
# WIN32_BUILD_DIR/wine-test-output/.
set -u

if [ $# -lt 2 ] || [ $# -gt 3 ]; then
    echo "usage: $0 WIN32_BUILD_DIR NATIVE_BUILD_DIR [PROGRAMS_DIR]" >&2
    exit 2
fi
win=$(realpath "$1")
native=$(realpath "$2")
programs=$(realpath "${3:-$win/apps}")
depths="8 32"
objdump=i686-w64-mingw32-objdump

passed=0
failed=0
pass() { echo "PASS $1"; passed=$((passed + 1)); }
fail() { echo "FAIL $1: $2"; failed=$((failed + 1)); }
. "$(dirname "$0")/../lib/compositor.sh"
. "$(dirname "$0")/../lib/wine_desktop.sh"

for tool in "$objdump" wine wineboot wineserver Xvfb xdotool import openbox wmctrl xprop xwininfo; do
    if ! command -v "$tool" >/dev/null; then
        echo "missing tool: $tool" >&2
        echo "0 passed, 1 failed"
        exit 1
    fi
done

# Everything the checks run, from the two builds.
missing=
for bits in $depths; do
    for file in "$programs/plasma$bits.exe" "$win/tests/wine/plasma_tables_check$bits.exe" \
        "$win/engine/libplasma_engine$bits.a" "$native/tests/wine/plasma_tables_check$bits" \
        "$native/tools/frame_match$bits"; do
        [ -e "$file" ] || missing="$missing $file"
    done
done
for file in "$win/tests/wine/plasma_runtime_check.exe" "$win/compile_commands.json"; do
    [ -e "$file" ] || missing="$missing $file"
done
if [ -n "$missing" ]; then
    echo "not built:$missing" >&2
    echo "build them with: cmake --build --preset win32 &&" \
        "cmake --build --preset native --target plasma_tables_check8 plasma_tables_check32" \
        "frame_match8 frame_match32" >&2
    echo "0 passed, 1 failed"
    exit 1
fi

work=$(mktemp -d)
output="$win/wine-test-output"
rm -rf "$output"
cleanup() {
    [ -n "${busy_loops:-}" ] && kill $busy_loops 2>/dev/null
    # Interrupted beside its own X server, the checks end the other one too.
    [ -n "${outer_server:-}" ] && kill "$outer_server" 2>/dev/null
    wine_desktop_stop
    compositors_stop
    x_server_stop
    rm -rf "$work"
}
trap cleanup EXIT
trap "exit 1" INT TERM HUP PIPE

# --- The files themselves ----------------------------------------------------------------------

# The host compiles against the toolchain's windows.h and ddraw.h, never the stand-in's.
host_sources=$(grep -c '"file": ".*/host/[a-z_]*\.cpp"' "$win/compile_commands.json")
stand_in=$(grep -c 'platform/include' "$win/compile_commands.json")
if [ "$host_sources" -gt 0 ] && [ "$stand_in" -eq 0 ]; then
    pass "the Windows build compiles the host against the toolchain's headers"
else
    fail "the Windows build compiles the host against the toolchain's headers" \
        "$host_sources host sources, $stand_in commands with the stand-in's include directory"
fi

for bits in $depths; do
    exe="$programs/plasma$bits.exe"
    headers=$("$objdump" -p "$exe")

    dlls=$(sed -n 's/^\s*DLL Name: //p' <<<"$headers" | tr '[:lower:]' '[:upper:]' | sort | tr '\n' ' ')
    if [ "$dlls" = "DDRAW.DLL GDI32.DLL KERNEL32.DLL USER32.DLL " ]; then
        pass "plasma$bits.exe imports only KERNEL32, USER32, GDI32, DDRAW"
    else
        fail "plasma$bits.exe imports only KERNEL32, USER32, GDI32, DDRAW" "it imports ${dlls:-nothing}"
    fi

    format=$(sed -n 's/.*file format //p' <<<"$headers")
    magic=$(awk '$1 == "Magic" { print $2 }' <<<"$headers")
    subsystem=$(awk '$1 == "Subsystem" { print $2 }' <<<"$headers")
    if [ "$format" = pei-i386 ] && [ "$magic" = 010b ] && [ "$subsystem" = 00000002 ]; then
        pass "plasma$bits.exe is a 32-bit PE for the Windows GUI subsystem"
    else
        fail "plasma$bits.exe is a 32-bit PE for the Windows GUI subsystem" \
            "format $format, optional header magic $magic, subsystem $subsystem"
    fi
    size=$(stat -c %s "$exe")
    if [ "$size" -le 16384 ]; then
        pass "plasma$bits.exe is within 16 KiB ($size bytes)"
    else
        fail "plasma$bits.exe is within 16 KiB" "$size bytes"
    fi

    # The engine's own code: any x87 arithmetic there would carry 64-bit mantissas between steps.
    engine="$win/engine/libplasma_engine$bits.a"
    code=$("$objdump" -d --no-show-raw-insn "$engine")
    x87=$(grep -cE '^\s*[0-9a-f]+:\s+f(i?(add|sub|subr|mul|div|divr)p?|ild|sqrt|prem1?|rndint|scale|sin|cos|sincos|ptan|patan)[lsqt]?\s' <<<"$code")
    sse2=$(grep -cE '^\s*[0-9a-f]+:\s+(mulsd|divsd|addsd)\s' <<<"$code")
    if [ "$x87" -eq 0 ] && [ "$sse2" -gt 0 ]; then
        pass "engine$bits computes its doubles with SSE2"
    else
        fail "engine$bits computes its doubles with SSE2" "$x87 x87 arithmetic and $sse2 SSE2 instructions"
    fi
done

# --- Under Wine --------------------------------------------------------------------------------

# An X server of our own.
if ! x_server_start "$work" 1024x768x24; then
    echo "$X_SERVER_FAILED" >&2
    echo "$passed passed, $((failed + 1)) failed"
    exit 1
fi

# A fresh prefix, with no network for the Mono and Gecko installers to ask for. Its default
# desktop is a virtual one, which the programs may switch to 320 x 200 and which returns the
# program's exit code from `wine`.
started=$(date +%s)
wine_desktop_start "$work/prefix" 640x480 || fail "a fresh Wine prefix" "$WINE_DESKTOP_FAILED"
echo "     Wine prefix made in $(($(date +%s) - started)) s"

for bits in $depths; do
    check="$win/tests/wine/plasma_tables_check$bits.exe"
    if timeout 60 wine "$check" >"$work/tables$bits.wine" 2>"$work/tables$bits.err" &&
        "$native/tests/wine/plasma_tables_check$bits" >"$work/tables$bits.native" &&
        cmp -s "$work/tables$bits.wine" "$work/tables$bits.native"; then
        pass "tables$bits under Wine equal the native ones"
    else
        fail "tables$bits under Wine equal the native ones" \
            "$(diff "$work/tables$bits.wine" "$work/tables$bits.native" | head -n 5 | tr '\n' ' ')$(head -c 300 "$work/tables$bits.err")"
    fi
done

if timeout 60 wine "$win/tests/wine/plasma_runtime_check.exe" >"$work/runtime.out" 2>&1; then
    pass "the programs' memcpy, memset, sin and cos under Wine"
else
    fail "the programs' memcpy, memset, sin and cos under Wine" "$(sort "$work/runtime.out" | uniq -c | head -n 5 | tr '\n' ' ')"
fi

# Ends the program under test and everything Wine started for it.
stop_program() {
    kill "$pid" 2>/dev/null
    wineserver -k
    wait "$pid" 2>/dev/null
}

# The frame that a screenshot of the window shows, matched against the engines of both depths: its
# number, or the numbers of the frames that are the same picture ("64 192"), as frame_match says.
# The first screenshots may come before the first frame; and as the frames are drawn straight
# into the visible surface, now and then a screenshot may catch one half drawn, so a few more are
# taken.
# An option for frame_match may follow the name.
matched_frame() {
    local window=$1 name=$2 option=${3:-} attempt frame8 frame32
    for attempt in $(seq 25); do
        import -window "$window" -depth 8 "ppm:$work/$name.ppm" 2>/dev/null
        if frame8=$("$native/tools/frame_match8" "$work/$name.ppm" "$work/$name-nearest8.ppm" $option) &&
            frame32=$("$native/tools/frame_match32" "$work/$name.ppm" "$work/$name-nearest32.ppm" $option); then
            echo "$frame8"
            return 0
        fi
        sleep 0.2
    done
    mkdir -p "$output"
    cp "$work/$name"*.ppm "$output/" 2>/dev/null
    echo "8-bit engine: $frame8; 32-bit engine: ${frame32:-not tried}; see $output/"
    return 1
}

. "$(dirname "$0")/../said.sh"

# escape_ends WINDOW WHAT LOG [over]: Esc makes the program (pid) end, and `wine` with 0. The
# pointer is put in the screen's far corner first: without the X input focus on its own window, the
# program would hear the keyboard only while the pointer is over it. With "over" the pointer is put
# over the picture instead, for where Wine leaves the X focus on its desktop window.
escape_ends() {
    if [ "${4:-}" = over ]; then
        xdotool mousemove --window "$1" 160 100
    else
        xdotool mousemove 1023 767
    fi
    sleep 0.5
    xdotool key Escape
    for _ in $(seq 150); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.2
    done
    if kill -0 "$pid" 2>/dev/null; then
        fail "$2 ends with 0 on Esc" "still running 30 s after Esc"
        stop_program
        return
    fi
    wait "$pid"
    local code=$?
    if [ $code -eq 0 ]; then
        pass "$2 ends with 0 on Esc"
    else
        fail "$2 ends with 0 on Esc" "exit code $code; $(head -c 300 "$3")"
    fi
}

for bits in $depths; do
    program="plasma$bits.exe"
    timeout 30 wineserver -w
    wine "$programs/$program" >"$work/$program.log" 2>&1 &
    pid=$!

    window=$(desktop_window 320 200)
    if [ -z "$window" ]; then
        fail "$program sets 320 x 200" "no 320 x 200 virtual desktop within 30 s"
        stop_program
        continue
    fi
    pass "$program sets 320 x 200"

    frames=()
    result=0
    for shot in 1 2 3; do
        if ! frame=$(matched_frame "$window" "plasma$bits-$shot"); then
            result=1
            break
        fi
        frames+=("$frame")
    done
    if [ $result -eq 0 ]; then
        pass "$program shows an exact frame in the colours of both depths (frames $(said "${frames[@]}"))"
        if [ "${frames[0]}" != "${frames[1]}" ] || [ "${frames[1]}" != "${frames[2]}" ]; then
            pass "$program animates"
        else
            fail "$program animates" "three screenshots all show frame $(said "${frames[0]}")"
        fi
    else
        fail "$program shows an exact frame in the colours of both depths" "$frame"
    fi

    escape_ends "$window" "$program" "$work/$program.log"
done

# The README's other route, in any prefix: `wine explorer /desktop=NAME,SIZE PROGRAM`. The same
# picture; `wine` ends with 0 on Esc (as it would whatever the program's exit code).
timeout 30 wineserver -w
wine explorer /desktop=plasma,640x480 "$programs/plasma32.exe" >"$work/explorer.log" 2>&1 &
pid=$!
window=$(desktop_window 320 200 plasma)
if [ -z "$window" ]; then
    fail "plasma32.exe through explorer /desktop= sets 320 x 200" "no 320 x 200 desktop \"plasma\" within 30 s"
    stop_program
elif frame=$(matched_frame "$window" explorer); then
    pass "plasma32.exe through explorer /desktop= shows an exact frame (frame $(said "$frame"))"
    escape_ends "$window" "plasma32.exe through explorer /desktop=" "$work/explorer.log"
else
    fail "plasma32.exe through explorer /desktop= shows an exact frame" "$frame"
    stop_program
fi

# --- Under a window manager ---------------------------------------------------------------------

# openbox on the same X server, by both routes: the virtual desktop is then a window it manages,
# which it gives the X input focus when it appears, before the program's window is there. Esc must
# still end the program with the pointer away from it, without a click.
if ! openbox_start "$work"; then
    fail "under openbox" "$COMPOSITOR_FAILED: $(head -c 300 "$work/openbox.log")"
else
    for route in prefix explorer; do
        timeout 30 wineserver -w
        if [ $route = prefix ]; then
            what="plasma32.exe under openbox" name=Default
            wine "$programs/plasma32.exe" >"$work/openbox-$route.log" 2>&1 &
        else
            what="plasma32.exe through explorer /desktop= under openbox" name=plasma
            wine explorer /desktop=plasma,640x480 "$programs/plasma32.exe" >"$work/openbox-$route.log" 2>&1 &
        fi
        pid=$!
        window=$(desktop_window 320 200 $name)
        if [ -z "$window" ]; then
            fail "$what ends with 0 on Esc" "no 320 x 200 desktop \"$name\" within 30 s"
            stop_program
            continue
        fi
        at=$(xwininfo -id "$window" | sed -n 's/.*Absolute upper-left [XY]: *//p' | tr '\n' ',')
        echo "     $what: the desktop at ${at%,}, its frame $(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.* = //') (left, right, top, bottom)"
        sleep 1
        escape_ends "$window" "$what" "$work/openbox-$route.log"
    done
fi
compositors_stop

# --- The calls under Wine -----------------------------------------------------------------------

# Wine's relay channel logs each call into a DLL with the thread that made it and the address it
# returns to; those of the program's own code (its image at 0x400000) are the ones it made. The window procedure's calls
# come whenever a message is handled, inside other calls, and are left out. DirectDraw's methods
# are no DLL exports and do not show. What is left must be the start-up's calls in their order,
# then turns of the loop: each a look at the queue, then a message handled, or the focus asked
# for and then the wait behind another window, the timing of the first frames (the counter's
# rate and the timer once) or the loop's own pacing (the clock, the timer set and waited on, the
# clock again as the frame is drawn); and at the end the shutdown.
startup="GetModuleHandleA GetStockObject RegisterClassExA CreateWindowExA SetFocus ShowCursor DirectDrawCreate ShowWindow SetFocus SetFocus"
turn="PeekMessageA( TranslateMessage DispatchMessageA| GetFocus( WaitMessage|( QueryPerformanceFrequency CreateWaitableTimerA)?( QueryPerformanceCounter){1,2}( SetWaitableTimer MsgWaitForMultipleObjects( QueryPerformanceCounter)?)?)?)"
for bits in $depths; do
    program="plasma$bits.exe"
    timeout 30 wineserver -w
    WINEDEBUG=-all,+relay wine "$programs/$program" >"$work/relay.log" 2>&1 &
    pid=$!
    window=$(desktop_window 320 200)
    if [ -z "$window" ]; then
        fail "$program makes its calls in order under Wine" "no 320 x 200 virtual desktop within 30 s"
        stop_program
        continue
    fi
    sleep 2
    escape_ends "$window" "$program, traced," "$work/relay.log"
    # Wine's own programs started for the prefix log there too: only the thread that registered
    # the program's window class counts.
    thread=$(grep -m 1 -E '^[0-9a-f]+:Call user32\.RegisterClassExA\(.* ret=004[0-9a-f]{5}$' "$work/relay.log" | cut -d: -f1)
    calls=$(sed -nE "s/^${thread:-none}:Call [A-Za-z0-9_]+\\.([A-Za-z0-9_]+)\\(.*\\) ret=004[0-9a-f]{5}\$/\\1/p" "$work/relay.log" |
        grep -vxE 'DefWindowProcA|IsIconic|PostQuitMessage' | tr '\n' ' ')
    calls=${calls% }
    first_frames=$(grep -o "QueryPerformanceFrequency" <<<"$calls" | wc -l)
    if [[ $calls =~ ^$startup( $turn)+\ PeekMessageA\ IsWindow\ DestroyWindow\ ExitProcess$ ]] && [ "$first_frames" -eq 1 ]; then
        pass "$program makes its calls in order under Wine ($(wc -w <<<"$calls") calls)"
    else
        fail "$program makes its calls in order under Wine" \
            "calls: $(head -c 300 <<<"$calls") ... $(tail -c 200 <<<"$calls")"
    fi
done

# --- Paced, idle behind another window, and back ------------------------------------------------

# cpu_percent SECONDS PID...: the share of one core the processes take over the next SECONDS,
# from the kernel's counts of their user and system time.
cpu_ticks() {
    local process total=0
    for process in "$@"; do
        total=$((total + $(awk '{ print $14 + $15 }' "/proc/$process/stat" 2>/dev/null || echo 0)))
    done
    echo "$total"
}
cpu_percent() {
    local seconds=$1 before after
    shift
    before=$(cpu_ticks "$@")
    sleep "$seconds"
    after=$(cpu_ticks "$@")
    echo $(((after - before) * 100 / (seconds * $(getconf CLK_TCK))))
}

# frames_a_second LOG SECONDS: the mean of what Wine's fps channel reports over the next SECONDS
# (it reports about once a second, each report over the frames since the last).
frames_a_second() {
    local first
    first=$(($(wc -l <"$1") + 1))
    sleep "$2"
    tail -n +"$first" "$1" | sed -n 's/.*trace:fps:.* approx \([0-9.]*\)fps.*/\1/p' |
        awk '{ sum += $1; n++ } END { if (n > 0) printf "%.1f", sum / n }'
}

# A loop that spins takes most of a core; one that waits, a few per cent at most. The bound lies
# far from both, so that a busy machine cannot fail it and a spinning loop cannot pass it.
spinning=25
for bits in $depths; do
    program="plasma$bits.exe"
    timeout 30 wineserver -w
    WINEDEBUG=-all,+fps wine "$programs/$program" >"$work/$program.paced.log" 2>&1 &
    pid=$!
    window=$(desktop_window 320 200)
    server=$(prefix_server)
    if [ -z "$window" ] || [ -z "$server" ]; then
        fail "$program under Wine's DirectDraw" "no 320 x 200 virtual desktop within 30 s, or no wineserver"
        stop_program
        continue
    fi
    # When the other window below has closed, Wine 8.0 leaves the X input focus on its desktop
    # window, not the program's: the program hears the keyboard again only through the pointer.
    xdotool mousemove --window "$window" 160 100
    sleep 1
    fps=$(frames_a_second "$work/$program.paced.log" 4)
    if [ -n "$fps" ] && awk -v fps="$fps" 'BEGIN { exit !(fps >= 58 && fps <= 62) }'; then
        pass "$program draws 60 +- 2 frames a second under Wine's DirectDraw ($fps)"
    else
        fail "$program draws 60 +- 2 frames a second under Wine's DirectDraw" "${fps:-no fps reported}"
    fi
    cpu=$(cpu_percent 4 "$pid" "$server")
    if [ "$cpu" -lt "$spinning" ]; then
        pass "$program does not spin focused ($cpu % of a core with wineserver)"
    else
        fail "$program does not spin focused" "$cpu % of a core with wineserver"
    fi

    # Another Wine window takes the focus: Wine's DirectDraw gives the desktop its size back and
    # minimizes the program.
    WINEDEBUG=-all wine notepad >"$work/notepad.log" 2>&1 &
    notepad=$!
    if [ -z "$(desktop_window 640 480)" ]; then
        fail "$program behind another window" "the desktop did not take its own size back within 30 s"
        kill "$notepad" 2>/dev/null
        stop_program
        continue
    fi
    sleep 1
    cpu=$(cpu_percent 4 "$pid" "$server")
    if [ "$cpu" -lt "$spinning" ]; then
        pass "$program does not spin behind another window ($cpu % of a core with wineserver)"
    else
        fail "$program does not spin behind another window" "$cpu % of a core with wineserver"
    fi

    # Closed, the other window gives the focus back to the program, still minimized.
    xdotool mousemove --window "$window" 300 200
    sleep 0.3
    xdotool key alt+F4
    for _ in $(seq 50); do
        kill -0 "$notepad" 2>/dev/null || break
        sleep 0.2
    done
    kill "$notepad" 2>/dev/null
    wait "$notepad" 2>/dev/null
    window=$(desktop_window 320 200)
    if [ -z "$window" ]; then
        fail "$program comes back when the window over it closes" "no 320 x 200 desktop within 30 s"
        stop_program
        continue
    fi
    if frame=$(matched_frame "$window" "plasma$bits-back"); then
        pass "$program comes back when the window over it closes (frame $(said "$frame"))"
    else
        fail "$program comes back when the window over it closes" "$frame"
    fi
    escape_ends "$window" "$program, back from behind another window," "$work/$program.paced.log" over
done

# --- A busy processor ---------------------------------------------------------------------------

# The program (and the wineserver it starts) pinned to one processor with four loops that never
# sleep: Wine yields the processor after a wait that times out, and behind such loops a yield can
# take a refresh and more. The frames must go on all the same.
busy_processor_checks() {
    local bits program cpu fps loop
    # The last processor this shell may run on.
    cpu=$(taskset -cp $$ | sed 's/.*: //; s/.*[,-]//')
    for bits in $depths; do
        program="plasma$bits.exe"
        timeout 30 wineserver -w
        WINEDEBUG=-all,+fps taskset -c "$cpu" wine "$programs/$program" >"$work/$program.busy.log" 2>&1 &
        pid=$!
        window=$(desktop_window 320 200)
        if [ -z "$window" ]; then
            fail "$program on a busy processor" "no 320 x 200 virtual desktop within 30 s"
            stop_program
            continue
        fi
        xdotool mousemove --window "$window" 160 100
        busy_loops=
        for loop in 1 2 3 4; do
            taskset -c "$cpu" sh -c 'while :; do :; done' &
            busy_loops="$busy_loops $!"
        done
        sleep 1
        fps=$(frames_a_second "$work/$program.busy.log" 5)
        kill $busy_loops
        wait $busy_loops 2>/dev/null
        busy_loops=
        if [ -n "$fps" ] && awk -v fps="$fps" 'BEGIN { exit !(fps >= 50) }'; then
            pass "$program draws at least 50 frames a second beside four busy loops on its processor ($fps)"
        else
            fail "$program draws at least 50 frames a second beside four busy loops on its processor" \
                "${fps:-no fps reported}"
        fi
        escape_ends "$window" "$program, after the busy loops," "$work/$program.busy.log" over
    done
}
busy_processor_checks

# --- Two programs in one desktop ----------------------------------------------------------------

# One program, then the other in the same virtual desktop: the first, losing the focus, gives the
# desktop its mode back after the second has set its own, and the second takes it back.
two_programs_checks() {
    local order first second first_pid frame
    for order in "8 32" "32 8"; do
        first="plasma${order% *}.exe" second="plasma${order#* }.exe"
        timeout 30 wineserver -w
        wine "$programs/$first" >"$work/first.log" 2>&1 &
        first_pid=$!
        pid=$first_pid
        window=$(desktop_window 320 200)
        if [ -z "$window" ] || ! frame=$(matched_frame "$window" "first-$first"); then
            fail "$first then $second in one desktop" "the first shows no exact frame: ${frame:-no desktop}"
            stop_program
            continue
        fi
        wine "$programs/$second" >"$work/second.log" 2>&1 &
        pid=$!
        sleep 3
        # The first, minimized as it lost the focus, may lie over the top left corner, where Wine puts
        # a minimized window (160 x 24) in a desktop without a taskbar.
        frame=
        window=$(desktop_window 320 200)
        if [ -n "$window" ] && frame=$(matched_frame "$window" "second-$second" --except=0,0,160,24); then
            pass "$second, started after $first in its desktop, shows an exact frame (frame $(said "$frame"))"
        else
            fail "$second, started after $first in its desktop, shows an exact frame" "${frame:-no 320 x 200 desktop}"
        fi
        escape_ends "$window" "$second, started after $first," "$work/second.log" over
        pid=$first_pid
        stop_program
    done
}
two_programs_checks

# --- Without a virtual desktop ------------------------------------------------------------------

# Wine's default: no virtual desktop, so the display's modes are the X server's, and a bare Xvfb
# has only its own size. A 16:9 one of its own, so that the picture has bars beside it; bare, then
# under openbox. Wine's stretch puts the edges between the blocks its own way: the frame is read
# in the middles of the blocks, and the rest of the screen must be black.
no_virtual_desktop_checks() {
    local outer_display=$DISPLAY bits program wm what frame
    outer_server=$X_SERVER_PID
    # An X server of its own beside the one the other checks use, which is given back afterwards.
    mkdir -p "$work/bare"
    X_SERVER_PID=
    if ! x_server_start "$work/bare" 1920x1080x24; then
        fail "without a virtual desktop" "$X_SERVER_FAILED"
        x_server_stop
        X_SERVER_PID=$outer_server DISPLAY=$outer_display outer_server=
        return
    fi
    timeout 30 wineserver -w
    wine reg delete 'HKCU\Software\Wine\Explorer' /v Desktop /f >/dev/null 2>&1
    timeout 30 wineserver -w
    for wm in none openbox; do
        if [ $wm = openbox ] && ! openbox_start "$work/bare"; then
            fail "without a virtual desktop under openbox" "$COMPOSITOR_FAILED"
            continue
        fi
        for bits in $depths; do
            program="plasma$bits.exe"
            what="$program without a virtual desktop$([ $wm = openbox ] && echo " under openbox")"
            timeout 30 wineserver -w
            wine "$programs/$program" >"$work/bare-$program.log" 2>&1 &
            pid=$!
            sleep 3
            if frame=$(matched_frame root "bare-$wm-$bits" --middles); then
                pass "$what shows an exact frame full screen, black around (frame $(said "$frame"))"
            else
                fail "$what shows an exact frame full screen, black around" "$frame"
            fi
            escape_ends root "$what" "$work/bare-$program.log"
        done
        compositors_stop
    done
    timeout 30 wineserver -w
    wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
    timeout 30 wineserver -w
    x_server_stop
    X_SERVER_PID=$outer_server outer_server=
    export DISPLAY=$outer_display
}
no_virtual_desktop_checks

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
