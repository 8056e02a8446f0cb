#!/bin/bash
# The Windows programs under Wine's own DirectDraw, in a virtual desktop of a fresh prefix on a
# 1600 x 1200 Xvfb screen of their own: frames a second (as Wine's fps channel counts them) and the
# CPU of the program and its wineserver together, while focused and while another Wine window
# (notepad) has the focus; then whether the program's picture comes back when that window closes,
# and whether Esc then ends it with 0. Run by hand after building the win32 preset:
#     bench/wine_fps.sh [-r RUNS] [-p "8 32"] [WIN32_BUILD_DIR]
# CPU is from the kernel's scheduler statistics, all threads; the X server's own time is shown
# beside it and not counted.
# Goals: 60 +- 2 frames a second; at most 10 % of a core focused and 2 % behind another window.
set -eu

runs=3
programs="8 32"
usage() { echo "usage: $0 [-r RUNS] [-p \"8 32\"] [WIN32_BUILD_DIR]" >&2; exit 2; }
while getopts :r:p: option; do
    case $option in
        r) [[ $OPTARG =~ ^[1-9][0-9]*$ ]] || usage; runs=$OPTARG ;;
        p) [[ $OPTARG =~ ^((8|32) ?)+$ ]] || usage; programs=$OPTARG ;;
        *) usage ;;
    esac
done
shift $((OPTIND - 1))
[ $# -le 1 ] || usage
build=${1:-build/win32}
for bits in $programs; do
    [ -e "$build/apps/plasma$bits.exe" ] || { echo "missing $build/apps/plasma$bits.exe: build the win32 preset" >&2; exit 2; }
done

. "$(dirname "$0")/../tests/lib/x_server.sh"
. "$(dirname "$0")/../tests/lib/wine_desktop.sh"
work=$(mktemp -d)
program=
notepad=
prefix="$work/prefix"
stop_run() {
    local pid
    for pid in $notepad $program; do
        kill "$pid" 2>/dev/null || true
    done
    WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
    for pid in $notepad $program; do
        wait "$pid" 2>/dev/null || true
    done
    notepad= program=
}
trap 'stop_run; wine_desktop_stop; x_server_stop; rm -rf "$work"' EXIT

now() { date +%s.%N; }
# CPU time of processes so far, in nanoseconds, all threads.
cpu_ns() { for p in "$@"; do cat /proc/"$p"/task/*/schedstat 2>/dev/null; done | awk '{ sum += $1 } END { printf "%.0f", sum }'; }

x_server_start "$work" 1600x1200x24 || { echo "$X_SERVER_FAILED" >&2; exit 1; }
wine_desktop_start "$prefix" 640x480 || { echo "$WINE_DESKTOP_FAILED" >&2; exit 1; }

# Frames a second over the fps channel's reports since line FIRST of LOG, and how many.
reported_fps() {
    tail -n +"$2" "$1" | sed -n 's/.*trace:fps:.* approx \([0-9.]*\)fps.*/\1/p' |
        awk '{ sum += $1; n++ } END { printf "%.2f %d", (n > 0 ? sum / n : 0), n }'
}

# measure_for SECONDS LOG: fps and CPU (% of a core: program + wineserver, and the X server) over
# the next SECONDS.
measure_for() {
    local first w1 w2 c1 c2 x1 x2
    first=$(($(wc -l <"$2") + 1))
    w1=$(now); c1=$(cpu_ns "$program" "$server"); x1=$(cpu_ns "$X_SERVER_PID")
    sleep "$1"
    w2=$(now); c2=$(cpu_ns "$program" "$server"); x2=$(cpu_ns "$X_SERVER_PID")
    awk -v cpu=$((c2 - c1)) -v xcpu=$((x2 - x1)) -v w1="$w1" -v w2="$w2" -v fps="$(reported_fps "$2" "$first")" 'BEGIN {
        split(fps, f, " "); printf "%s %s %.2f %.2f\n", f[1], f[2], cpu / (w2 - w1) / 1e7, xcpu / (w2 - w1) / 1e7 }'
}

measure() {
    local bits=$1 log=$work/log window focused behind back code
    WINEDEBUG=-all,+fps wine "$build/apps/plasma$bits.exe" >"$log" 2>&1 &
    program=$!
    window=$(desktop_window 320 200)
    server=$(prefix_server)
    [ -n "$window" ] && [ -n "$server" ] || { echo "plasma$bits: no 320 x 200 desktop or no wineserver" >&2; stop_run; return; }
    sleep 1
    read -r -a focused < <(measure_for 5 "$log")
    WINEDEBUG=-all wine notepad >/dev/null 2>&1 &
    notepad=$!
    [ -n "$(desktop_window 640 480)" ] || { echo "plasma$bits: notepad did not take the focus" >&2; stop_run; return; }
    sleep 1
    read -r -a behind < <(measure_for 5 "$log")
    xdotool mousemove --window "$window" 300 200 && sleep 0.3 && xdotool key alt+F4
    wait "$notepad" 2>/dev/null || true
    notepad=
    window=$(desktop_window 320 200)
    # Back means the picture again, not only the mode: a minimized program leaves the desktop black.
    back=no
    if [ -n "$window" ]; then
        sleep 0.5
        if awk -v mean="$(import -window "$window" -depth 8 ppm:- 2>/dev/null | convert - -format '%[fx:mean]' info: 2>/dev/null)" \
            'BEGIN { exit !(mean > 0.02) }'; then
            back=yes
        fi
    fi
    code=none
    if [ -n "$window" ]; then
        xdotool mousemove --window "$window" 160 100 && sleep 0.3 && xdotool key Escape
        for _ in $(seq 50); do
            kill -0 "$program" 2>/dev/null || break
            sleep 0.2
        done
        if ! kill -0 "$program" 2>/dev/null; then
            code=0
            wait "$program" || code=$?
            program=
        fi
    fi
    stop_run
    printf 'plasma%-2s %6.2f frames/s (%d reports) | focused %5.2f %% of a core (Xvfb %.2f %%) | behind notepad %5.2f %% (Xvfb %.2f %%, %d fps reports) | back %s, Esc exit code %s\n' \
        "$bits" "${focused[0]}" "${focused[1]}" "${focused[2]}" "${focused[3]}" "${behind[2]}" "${behind[3]}" "${behind[1]}" "$back" "$code"
    echo "$bits ${focused[0]} ${focused[2]} ${behind[2]} $back $code" >>"$work/results"
}

for bits in $programs; do
    for _ in $(seq "$runs"); do
        measure "$bits"
    done
done

echo
echo "Ranges over $runs runs (min-max), CPU of program and wineserver:"
awk '{
    key = "plasma" $1
    if (!(key in count)) { order[++keys] = key }
    count[key]++
    for (i = 2; i <= 4; i++) {
        if (count[key] == 1 || $i < lo[key, i]) lo[key, i] = $i
        if (count[key] == 1 || $i > hi[key, i]) hi[key, i] = $i
    }
    if ($5 != "yes" || $6 != "0") bad[key]++
}
END {
    for (k = 1; k <= keys; k++) {
        key = order[k]
        printf "%-9s %.2f-%.2f frames/s | focused %.2f-%.2f %% of a core | behind notepad %.2f-%.2f %% | %d of %d runs came back and ended with 0\n",
            key, lo[key,2], hi[key,2], lo[key,3], hi[key,3], lo[key,4], hi[key,4], count[key] - bad[key], count[key]
    }
}' "$work/results"
