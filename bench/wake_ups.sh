#!/bin/bash
# How often the native programs wake while another window has the focus, where they draw nothing:
# the voluntary context switches of all their threads over 10 s (each one a sleep that ended), with
# xeyes focused on a bare 1600 x 1200 Xvfb, or with -w weston-flower focused under Weston 10 (its
# x11 back end, pixman), the programs natively on Wayland. Run by hand, after building the native
# preset, for one or more builds side by side (each run takes every build and program in turn):
#     bench/wake_ups.sh [-w] [-r RUNS] [-p "8 32"] [BUILD_DIR...]
# Goal: at most 5 wake-ups a second.
set -eu

runs=1
programs="8 32"
weston=false
while getopts wr:p: option; do
    case $option in
        w) weston=true ;;
        r) runs=$OPTARG ;;
        p) programs=$OPTARG ;;
        *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))
[ $# -gt 0 ] || set -- build/native
fixtures=$(cd "$(dirname "$0")/../tests/lib" && pwd)

work=$(mktemp -d)
xvfb= compositor= program= decoy=
stop_run() {
    local pid
    for pid in $decoy $program $compositor $xvfb; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    decoy= program= compositor= xvfb=
}
trap 'stop_run; rm -rf "$work"' EXIT

start_xvfb() {
    rm -f "$work/display"
    Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfb=$!
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        kill -0 "$xvfb" 2>/dev/null || { echo "Xvfb did not start: $(cat "$work/xvfb.log")" >&2; exit 1; }
        sleep 0.1
    done
    [ -s "$work/display" ] || { echo "Xvfb gave no display number within 10 s" >&2; exit 1; }
    export DISPLAY=":$(head -n1 "$work/display")"
    unset WAYLAND_DISPLAY SDL_VIDEODRIVER
}

start_weston() {
    export XDG_RUNTIME_DIR=$work/runtime
    rm -rf "$XDG_RUNTIME_DIR"
    mkdir -m 0700 "$XDG_RUNTIME_DIR"
    weston --backend=x11-backend.so --use-pixman --width=1600 --height=1200 --socket=wayland-wake \
        --config="$fixtures/weston.ini" >"$work/weston.log" 2>&1 &
    compositor=$!
    for _ in $(seq 100); do
        [ -S "$XDG_RUNTIME_DIR/wayland-wake" ] && break
        kill -0 "$compositor" 2>/dev/null || { echo "Weston did not start: $(tail -n 3 "$work/weston.log")" >&2; exit 1; }
        sleep 0.1
    done
    export WAYLAND_DISPLAY=wayland-wake
}

# The voluntary context switches of all the process's threads so far.
switches() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '$1 == "voluntary_ctxt_switches:" { n += $2 } END { print n + 0 }'; }
frames() { grep -c '^plasma-sdl: frame ' "$1" || true; }

# measure BUILD BITS: one run.
measure() {
    local build=$1 bits=$2 trace=$work/trace
    start_xvfb
    if $weston; then
        start_weston
        PLASMA_SDL_TRACE=1 env -u DISPLAY "$build/apps/plasma$bits" 2>"$trace" &
    else
        PLASMA_SDL_TRACE=1 "$build/apps/plasma$bits" 2>"$trace" &
    fi
    program=$!
    sleep 1.5
    if $weston; then
        env -u DISPLAY weston-flower >/dev/null 2>&1 &
    else
        xeyes >/dev/null 2>&1 &
    fi
    decoy=$!
    sleep 1
    $weston || xdotool search --sync --class xeyes windowfocus --sync >/dev/null
    sleep 1
    grep -q '^plasma-sdl: surface lost' "$trace" || { echo "plasma$bits ($build): the decoy took no focus" >&2; stop_run; return; }
    local s1 s2 f1 f2
    s1=$(switches "$program"); f1=$(frames "$trace")
    sleep 10
    s2=$(switches "$program"); f2=$(frames "$trace")
    stop_run
    printf '%-28s plasma%-2s %6.1f wake-ups a second behind %s, %d frames drawn meanwhile\n' "$build" "$bits" \
        "$(awk -v n=$((s2 - s1)) 'BEGIN { print n / 10 }')" "$($weston && echo weston-flower || echo xeyes)" $((f2 - f1))
}

for _ in $(seq "$runs"); do
    for build in "$@"; do
        for bits in $programs; do
            measure "$build" "$bits"
        done
    done
done
