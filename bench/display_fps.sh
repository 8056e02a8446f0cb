#!/bin/bash
# Frames per second and CPU time per frame of plasma8 and plasma32 on a 1600 x 1200 Xvfb screen
# (60 Hz). Run by hand after building the native preset:
#     bench/display_fps.sh [APPS_DIR]        (default build/native/apps)
# Goals: 60 +- 1 frames a second; the program's CPU time under 5 % of one core. The program's
# time is that of all its threads, from the kernel's scheduler statistics; Xvfb's own time, which
# a real display does in hardware, is shown beside it and not counted.
set -eu
apps=${1:-build/native/apps}
seconds=5
work=$(mktemp -d)
xvfb=
program=
trap '[ -n "$program" ] && kill $program 2>/dev/null; [ -n "$xvfb" ] && kill $xvfb 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT

# CPU time of a process so far, in nanoseconds, all threads.
cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{ sum += $1 } END { printf "%.0f", sum }'; }
# The last complete "frame N shown at T" line of the trace: N and T.
last_frame() {
    awk '/^plasma-sdl: frame [0-9]+ shown at [0-9]+\.[0-9][0-9][0-9][0-9][0-9][0-9]$/ { n = $3; t = $6 } END { print n, t }' "$1"
}

for bits in 8 32; do
    Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
    xvfb=$!
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        kill -0 $xvfb 2>/dev/null || break
        sleep 0.1
    done
    [ -s "$work/display" ] || { echo "Xvfb gave no display within 10 s" >&2; exit 1; }
    export DISPLAY=":$(head -n1 "$work/display")"

    PLASMA_SDL_TRACE=1 "$apps/plasma$bits" 2>"$work/trace" &
    program=$!
    sleep 2 # start-up done, frames flowing
    cpu1=$(cpu_ns $program); xcpu1=$(cpu_ns $xvfb); read -r n1 t1 < <(last_frame "$work/trace")
    sleep $seconds
    cpu2=$(cpu_ns $program); xcpu2=$(cpu_ns $xvfb); read -r n2 t2 < <(last_frame "$work/trace")

    xdotool key Escape
    wait $program || true
    program=
    kill $xvfb; wait $xvfb 2>/dev/null || true
    xvfb=
    rm -f "$work/display"

    awk -v bits=$bits -v n=$((n2 - n1)) -v t1=$t1 -v t2=$t2 -v cpu=$((cpu2 - cpu1)) -v xcpu=$((xcpu2 - xcpu1)) \
        -v wall=$seconds 'BEGIN {
        printf "plasma%-2s  %6.2f frames/s over %.2f s   CPU %.3f ms/frame = %.2f %% of a core at 60 frames/s   (Xvfb %.2f %%)\n",
            bits, n / (t2 - t1), t2 - t1, cpu / n / 1e6, cpu / n / 1e6 * 60 / 10, xcpu / wall / 1e7 }'
done
