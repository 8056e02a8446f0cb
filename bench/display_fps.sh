#!/bin/bash
# The native programs on a 1600 x 1200 Xvfb screen (60 Hz), per program and presenting route:
# frames a second and the longest gap between frames, CPU time a frame while focused, CPU while
# another window has the focus, time from exec to the first frame on the screen (read off the
# screen), resident memory and threads 5 s after the start. Run by hand after building the native
# preset with its tests (the decoy window is the end-to-end tests' X or Wayland tool):
#     bench/display_fps.sh [-w] [-r RUNS] [-l BUSY_LOOPS] [-p "8 32"] [-R "renderer xrender framebuffer"] [BUILD_DIR]
# Each run has a server of its own. A route is forced through PLASMA_SDL_ROUTE; one that cannot
# be opened here is reported as such. With -l, that many busy loops run beside the program.
# With -w the programs run natively on Wayland, under Weston 10 (its x11 back end, pixman, its
# output filling the Xvfb's screen), as a session starts them (WAYLAND_DISPLAY, no DISPLAY, no
# SDL_VIDEODRIVER); the routes are then "renderer framebuffer floor", where the floor is
# plasma_wayland_floor: a minimal client of shared memory that fills a buffer of the same size
# each refresh, for the programs to be measured against side by side. On X11 the floor is
# plasma_x11_floor, a minimal client of MIT-SHM showing a 320 x 200 picture the way the X RENDER
# route does.
# CPU is the program's, all threads, from the kernel's scheduler statistics, and so are its
# wake-ups while another window has the focus (voluntary context switches); the server's own
# time (Xvfb's, or Weston's under -w), which a real display does in hardware, is shown beside it
# and not counted.
# Goals: at least 59.5 frames a second (under Weston, as many as the compositor asks for) and no
# gap over 50 ms, also beside busy loops; at most 0.1 ms a frame focused, and unfocused 1 % of a
# core and 5 wake-ups a second; the first frame within 50 ms; without a GL renderer at most 20 MB
# and 3 threads, and under Weston at most 5 MB above the floor and a focused frame within 1.2 times
# its CPU.
set -eu

runs=3
loops=0
programs="8 32"
routes=
weston=false
usage() {
    echo "usage: $0 [-w] [-r RUNS] [-l BUSY_LOOPS] [-p \"8 32\"] [-R \"renderer xrender framebuffer\"] [BUILD_DIR]" >&2
    exit 2
}
while getopts :wr:l:p:R: option; do
    case $option in
        w) weston=true ;;
        r) [[ $OPTARG =~ ^[1-9][0-9]*$ ]] || usage; runs=$OPTARG ;;
        l) [[ $OPTARG =~ ^[0-9]+$ ]] || usage; loops=$OPTARG ;;
        p) [[ $OPTARG =~ ^((8|32) ?)+$ ]] || usage; programs=$OPTARG ;;
        R) [[ $OPTARG =~ ^((renderer|xrender|framebuffer|floor) ?)+$ ]] || usage; routes=$OPTARG ;;
        *) usage ;;
    esac
done
shift $((OPTIND - 1))
[ $# -le 1 ] || usage
if [ -z "$routes" ]; then
    if $weston; then routes="renderer framebuffer floor"; else routes="renderer xrender framebuffer floor"; fi
fi
build=${1:-build/native}
watcher=$build/bench/plasma_first_frame
x_tool=$build/tests/e2e/plasma_x_tool
wayland_tool=$build/tests/e2e/plasma_wayland_tool
if $weston; then floor=$build/bench/plasma_wayland_floor; else floor=$build/bench/plasma_x11_floor; fi
for needed in "$watcher" "$x_tool" "$wayland_tool" "$floor" "$build/apps/plasma8" "$build/apps/plasma32"; do
    [ -x "$needed" ] || { echo "missing $needed: build the native preset with its tests" >&2; exit 2; }
done

. "$(dirname "$0")/../tests/lib/compositor.sh"
work=$(mktemp -d)
program=
decoy=
busy=()
# Ends what a run started: the decoy, the program and its server.
stop_run() {
    local pid
    for pid in $decoy $program; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    decoy= program=
    compositors_stop
    x_server_stop
}
stop_busy() {
    local pid
    for pid in "${busy[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    busy=()
}
trap 'stop_run; stop_busy; rm -rf "$work"' EXIT

now() { date +%s.%N; }
# sleep_until T: sleeps until the time T of now(), if it is still ahead.
sleep_until() { local s; s=$(awk -v t="$1" -v n="$(now)" 'BEGIN { d = t - n; printf "%.3f", (d > 0 ? d : 0) }'); sleep "$s"; }
# CPU time of a process so far, in nanoseconds, all threads.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ sum += $1 } END { printf "%.0f", sum }'; }
# Frames shown so far: the count and time of the trace's last complete frame line (the floor's
# lines have the same form).
last_frame() {
    awk '/^[a-z-]+: frame [0-9]+ shown at [0-9]+\.[0-9][0-9][0-9][0-9][0-9][0-9]$/ { n = $3; t = $6 } END { print n + 0, t + 0 }' "$1"
}
# longest_gap FROM TO TRACE: the longest time between frames FROM..TO, in milliseconds.
longest_gap() {
    awk -v from="$1" -v to="$2" '/^[a-z-]+: frame [0-9]+ shown at [0-9]+\.[0-9][0-9][0-9][0-9][0-9][0-9]$/ && $3 >= from && $3 <= to {
        if (seen && $6 - last > gap) gap = $6 - last; last = $6; seen = 1 } END { printf "%.1f", gap * 1000 }' "$3"
}
status_field() { awk -v f="$1:" '$1 == f { print $2 }' /proc/"$2"/status; }
# Voluntary context switches of a process so far, all threads: each a sleep that ended.
wake_ups() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '$1 == "voluntary_ctxt_switches:" { n += $2 } END { print n + 0 }'; }

start_xvfb() {
    x_server_start "$work" 1600x1200x24 -noreset || { echo "$X_SERVER_FAILED" >&2; exit 1; }
    unset WAYLAND_DISPLAY SDL_VIDEODRIVER
}

# Weston on the Xvfb, its output filling the screen, its desktop drawn (weston.ini's colour).
start_weston() {
    weston_start "$work" 1600x1200 1 wayland-bench ||
        { echo "$COMPOSITOR_FAILED: $(tail -n 3 "$work/weston.log")" >&2; exit 1; }
    # Weston draws its own pointer over a window that appears under it, until the pointer moves:
    # parked in the corner, it covers none of the points the first frame is read at.
    xdotool mousemove 800 600 mousemove 0 0
    export WAYLAND_DISPLAY=wayland-bench
}

# The server's process, whose CPU is shown beside the program's.
server() { if $weston; then echo "$COMPOSITOR_PID"; else echo "$X_SERVER_PID"; fi; }

# The route the trace says was taken (older builds name it in a sentence).
route_taken() {
    sed -n 's/^plasma-sdl: route \([a-z]*\)$/\1/p' "$1" | tail -n1 | grep . && return
    if grep -q "RENDER extension" "$1"; then echo xrender
    elif grep -q "window framebuffer" "$1"; then echo framebuffer
    elif grep -q "through the renderer" "$1"; then echo renderer
    else echo "?"; fi
}

# measure BITS ROUTE: one run; appends a result line to $work/results.
measure() {
    local bits=$1 route=$2 trace=$work/trace first started
    start_xvfb
    $weston && start_weston
    rm -f "$work/first"
    started=$(now)
    if [ "$route" = floor ]; then
        "$floor" >"$trace" &
        echo none >"$work/first"
    elif $weston; then
        # The watcher reads the Xvfb's screen; the program is told of Wayland alone.
        PLASMA_SDL_TRACE=1 PLASMA_SDL_ROUTE=$route "$watcher" "$work/first" \
            env -u DISPLAY "$build/apps/plasma$bits" 2>"$trace" &
    else
        PLASMA_SDL_TRACE=1 PLASMA_SDL_ROUTE=$route "$watcher" "$work/first" "$build/apps/plasma$bits" 2>"$trace" &
    fi
    program=$!
    for _ in $(seq 120); do
        [ -s "$work/first" ] && break
        kill -0 "$program" 2>/dev/null || break
        sleep 0.1
    done
    if ! kill -0 "$program" 2>/dev/null; then
        printf 'plasma%-2s %-11s not available here: %s\n' "$bits" "$route" "$(grep -v '^plasma-sdl: ' "$trace" | head -n1)"
        echo "$bits $route unavailable" >>"$work/results"
        stop_run
        return
    fi
    first=$(cat "$work/first" 2>/dev/null || echo none)
    local taken; taken=$(route_taken "$trace")
    [ "$route" != floor ] || taken=floor

    # Focused: from 1 s to 5 s after the start; then memory and threads.
    sleep_until "$(awk -v s="$started" 'BEGIN { printf "%.3f", s + 1 }')"
    local c1 x1 n1 t1 c2 x2 n2 t2 w1 w2
    c1=$(cpu_ns $program); x1=$(cpu_ns "$(server)"); read -r n1 t1 < <(last_frame "$trace")
    sleep_until "$(awk -v s="$started" 'BEGIN { printf "%.3f", s + 5 }')"
    c2=$(cpu_ns $program); x2=$(cpu_ns "$(server)"); read -r n2 t2 < <(last_frame "$trace")
    local rss threads gap
    rss=$(status_field VmRSS $program); threads=$(status_field Threads $program)
    gap=$(longest_gap "$n1" "$n2" "$trace")

    # Unfocused: the decoy holds the focus for 4 s.
    mkfifo "$work/decoy_in"
    if $weston; then
        "$wayland_tool" decoy <"$work/decoy_in" >"$work/decoy_out" &
    else
        "$x_tool" decoy <"$work/decoy_in" >"$work/decoy_out" &
    fi
    decoy=$!
    exec 4>"$work/decoy_in"
    timeout 10 grep -q ready <(tail -f "$work/decoy_out") || { echo "the decoy took no focus" >&2; exit 1; }
    sleep 0.5
    local u1 u2 v1 v2 un1 un2 ut
    w1=$(now); u1=$(cpu_ns $program); v1=$(wake_ups $program); read -r un1 ut < <(last_frame "$trace")
    sleep 4
    w2=$(now); u2=$(cpu_ns $program); v2=$(wake_ups $program); read -r un2 ut < <(last_frame "$trace")
    exec 4>&-
    wait "$decoy" 2>/dev/null || true
    decoy=
    rm -f "$work/decoy_in" "$work/decoy_out"
    stop_run

    awk -v bits="$bits" -v route="$route" -v taken="$taken" -v n=$((n2 - n1)) -v t1="$t1" -v t2="$t2" \
        -v cpu=$((c2 - c1)) -v xcpu=$((x2 - x1)) -v ucpu=$((u2 - u1)) -v wakes=$((v2 - v1)) -v w1="$w1" -v w2="$w2" \
        -v un=$((un2 - un1)) -v first="$first" -v rss="$rss" -v threads="$threads" -v gap="$gap" \
        -v server="$($weston && echo Weston || echo Xvfb)" -v round="$round" 'BEGIN {
        fps = n / (t2 - t1); ms = cpu / n / 1e6; idle = ucpu / (w2 - w1) / 1e7; woken = wakes / (w2 - w1)
        printf "plasma%-2s %-11s (%s) %6.2f frames/s, gap %5.1f ms | focused %.3f ms/frame (%s %.1f %%) | unfocused %.2f %% of a core, %.1f wake-ups/s, %d frames | first frame %s ms | %.1f MB, %d threads\n",
            bits, route, taken, fps, gap, ms, server, xcpu / (t2 - t1) / 1e7, idle, woken, un, first, rss / 1024, threads
        print bits, route, "ok", taken, fps, gap, ms, idle, (first == "none" ? -1 : first), rss / 1024, threads, round, woken >> "'"$work/results"'"
    }'
}

for _ in $(seq "$loops"); do
    ( while :; do :; done ) &
    busy+=($!)
done
[ "$loops" -gt 0 ] && echo "$loops busy loops beside the program"
# Side by side: each run takes every program and route in turn, so that the machine's load falls
# on all of them alike.
for round in $(seq "$runs"); do
    for bits in $programs; do
        for route in $routes; do
            [ "$route" != floor ] || [ "$bits" = "${programs%% *}" ] || continue
            measure "$bits" "$route"
        done
    done
done
stop_busy

echo
echo "Ranges over $runs runs (min-max):"
awk '$3 == "ok" {
    key = ($2 == "floor" ? "floor" : "plasma" $1 " " $2 " (" $4 ")")
    if (!(key in count)) { order[++keys] = key }
    count[key]++
    for (i = 5; i <= 13; i++) {
        if (i == 12) continue
        if (count[key] == 1 || $i < lo[key, i]) lo[key, i] = $i
        if (count[key] == 1 || $i > hi[key, i]) hi[key, i] = $i
    }
}
$3 == "unavailable" { na["plasma" $1 " " $2] = 1 }
$3 == "ok" && $2 == "floor" { floorms[$12] = $7; floormb[$12] = $10 }
$3 == "ok" && $2 != "floor" { ms[key, $12] = $7; mb[key, $12] = $10; rounds[key] = rounds[key] " " $12 }
END {
    for (k = 1; k <= keys; k++) {
        key = order[k]
        printf "%-26s %6.2f-%.2f frames/s, gap %.1f-%.1f ms | focused %.3f-%.3f ms/frame | unfocused %.2f-%.2f %%, %.1f-%.1f wake-ups/s | first frame %.0f-%.0f ms | %.1f-%.1f MB, %d-%d threads\n",
            key, lo[key,5], hi[key,5], lo[key,6], hi[key,6], lo[key,7], hi[key,7], lo[key,8], hi[key,8], lo[key,13], hi[key,13],
            lo[key,9], hi[key,9], lo[key,10], hi[key,10], lo[key,11], hi[key,11]
    }
    for (key in na) printf "%-26s not available here\n", key
    # Against the floor of the same round, where there is one: the programs side by side with it.
    for (k = 1; k <= keys; k++) {
        key = order[k]
        n = split(rounds[key], r, " ")
        first = 1
        for (i = 1; i <= n; i++) {
            if (!(r[i] in floorms) || floorms[r[i]] <= 0) continue
            ratio = ms[key, r[i]] / floorms[r[i]]; extra = mb[key, r[i]] - floormb[r[i]]
            if (first || ratio < rlo) rlo = ratio; if (first || ratio > rhi) rhi = ratio
            if (first || extra < mlo) mlo = extra; if (first || extra > mhi) mhi = extra
            first = 0
        }
        if (!first) printf "%-26s against the floor of the same run: focused %.2f-%.2f times its CPU, %+.1f to %+.1f MB\n", key, rlo, rhi, mlo, mhi
    }
}' "$work/results"
