# Sourced by the tests and benchmarks that run on a desktop of their own: a window manager or a
# Wayland compositor on the X server in DISPLAY (x_server.sh, sourced here too). Each writes its log
# (openbox.log, weston.log, kwin.log) and keeps its files in DIR; Wayland's runtime folder is
# DIR/runtime, exported as XDG_RUNTIME_DIR, the compositor's socket named SOCKET there. Each waits
# up to 10 s at every step of its start and returns 1 if one fails, COMPOSITOR_FAILED saying which.
# COMPOSITOR_PID is the one started last; with --xwayland, COMPOSITOR_X_DISPLAY is its XWayland.
#   openbox_start DIR
#       openbox (openbox.xml), up once it answers as the window manager.
#   weston_start DIR WIDTHxHEIGHT SCALE SOCKET [--xwayland | --shell=fullscreen-shell.so]
#       Weston on its x11 back end (pixman), its output filling a screen of WIDTH x HEIGHT device
#       pixels at SCALE (1 or 2), up once its desktop is drawn in WESTON_BACKGROUND (weston.ini),
#       or its fullscreen shell, which draws none, has been loaded.
#   kwin_start DIR WIDTHxHEIGHT SCALE SOCKET [--xwayland | --output-count=2]
#       KWin on its X11 back end, its output window WIDTH x HEIGHT device pixels at the fractional
#       SCALE, which KWin makes of its logical size times the scale (rounded), so the logical size
#       is the device size over the scale, rounded: 1366 x 768 at 1.25 is 1093 x 614, as on such a
#       panel. KWin's settings and KDE's service cache go to DIR as well.
#   compositors_stop
#       ends every one started, if any; safe to call again, and from a trap.
. "$(dirname "${BASH_SOURCE[0]}")/x_server.sh"
COMPOSITOR_FIXTURES=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# weston.ini paints the desktop in this colour, so that its background can be told apart.
WESTON_BACKGROUND="48,96,160"
COMPOSITOR_PIDS=()
COMPOSITOR_PID=
COMPOSITOR_X_DISPLAY=
COMPOSITOR_FAILED=

# compositor_ready SECONDS WHAT COMMAND...: until_ready for the one started last, WHAT the failure.
compositor_ready() {
    local seconds=$1
    COMPOSITOR_FAILED=$2
    shift 2
    until_ready "$seconds" "$COMPOSITOR_PID" "$@"
}

# A fresh runtime folder, as a session gives each compositor.
compositor_runtime() {
    export XDG_RUNTIME_DIR="$1/runtime"
    rm -rf "$XDG_RUNTIME_DIR"
    mkdir -m 0700 "$XDG_RUNTIME_DIR"
}

compositor_started() {
    COMPOSITOR_PID=$1
    COMPOSITOR_PIDS+=("$1")
    COMPOSITOR_X_DISPLAY=
}

openbox_start() {
    openbox --config-file "$COMPOSITOR_FIXTURES/openbox.xml" >"$1/openbox.log" 2>&1 &
    compositor_started $!
    compositor_ready 10 "openbox did not start within 10 s" wmctrl -m
}

weston_start() {
    local dir=$1 width=${2%x*} height=${2#*x} scale=$3 socket=$4
    shift 4
    compositor_runtime "$dir"
    weston --backend=x11-backend.so --use-pixman --width=$((width / scale)) --height=$((height / scale)) --scale="$scale" \
        --socket="$socket" --config="$COMPOSITOR_FIXTURES/weston.ini" "$@" >"$dir/weston.log" 2>&1 &
    compositor_started $!
    compositor_ready 10 "Weston did not start" test -S "$XDG_RUNTIME_DIR/$socket" || return 1
    case " $* " in
        *" --shell=fullscreen-shell.so "*)
            compositor_ready 10 "Weston loaded no fullscreen shell" grep -q "Loading module.*fullscreen-shell" "$dir/weston.log" ;;
        *) compositor_ready 10 "Weston shows no desktop" weston_shows_desktop ;;
    esac || return 1
    case " $* " in
        *" --xwayland "*)
            compositor_ready 10 "Weston started no XWayland" grep -q 'xserver listening on display' "$dir/weston.log" || return 1
            COMPOSITOR_X_DISPLAY=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$dir/weston.log" | head -n1)
            ;;
    esac
}

weston_shows_desktop() {
    [ "$(import -window root -crop 1x1+100+100 -depth 8 rgb:- 2>/dev/null |
        od -An -tu1 | awk '{ printf "%d,%d,%d", $1, $2, $3 }')" = "$WESTON_BACKGROUND" ]
}

kwin_start() {
    local dir=$1 size=$2 scale=$3 socket=$4 logical_width logical_height
    shift 4
    logical_width=$(awk -v n="${size%x*}" -v s="$scale" 'BEGIN { printf "%d", n / s + 0.5 }')
    logical_height=$(awk -v n="${size#*x}" -v s="$scale" 'BEGIN { printf "%d", n / s + 0.5 }')
    compositor_runtime "$dir"
    export XDG_CONFIG_HOME="$dir/config" XDG_DATA_HOME="$dir/data" XDG_STATE_HOME="$dir/state"
    # Debian gives kwin_wayland a file capability, which a container's bounding set may lack; exec
    # then fails ("Operation not permitted"). A copy has none, and needs none here.
    cp "$(command -v kwin_wayland)" "$dir/kwin_wayland" || { COMPOSITOR_FAILED="no kwin_wayland"; return 1; }
    "$dir/kwin_wayland" --x11-display "$DISPLAY" --width "$logical_width" --height "$logical_height" --scale "$scale" \
        --socket="$socket" --no-lockscreen --no-global-shortcuts "$@" >"$dir/kwin.log" 2>&1 &
    compositor_started $!
    compositor_ready 10 "KWin did not start" test -S "$XDG_RUNTIME_DIR/$socket" || return 1
    compositor_ready 10 "KWin shows no output window" kwin_output_size || return 1
    COMPOSITOR_FAILED="KWin's output is $(kwin_output_size) device pixels, not $size"
    [ "$(kwin_output_size | sort -u)" = "$size" ] || return 1
    case " $* " in
        *" --output-count=2 "*)
            # The outputs' windows both open at the screen's top left: the second one (X11-1, made
            # last) goes to the right half.
            local second
            second=$(xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-f]*\) "KDE Wayland Compositor.*/\1/p' | sort | tail -n1)
            COMPOSITOR_FAILED="could not move KWin's second output window"
            xdotool windowmove "$second" "${size%x*}" 0 || return 1
            ;;
        *" --xwayland "*)
            # KWin takes the lowest display number free in this private /tmp for its XWayland: the
            # socket there that is not the Xvfb's.
            compositor_ready 10 "KWin started no XWayland" kwin_xwayland_display || return 1
            COMPOSITOR_X_DISPLAY=$(kwin_xwayland_display)
            compositor_ready 10 "KWin's XWayland on $COMPOSITOR_X_DISPLAY takes no client" \
                env DISPLAY="$COMPOSITOR_X_DISPLAY" xdpyinfo
            ;;
    esac
}

kwin_xwayland_display() {
    local socket
    for socket in /tmp/.X11-unix/X*; do
        [ -S "$socket" ] && [ ":${socket#/tmp/.X11-unix/X}" != "$DISPLAY" ] || continue
        echo ":${socket#/tmp/.X11-unix/X}"
        return 0
    done
    return 1
}

# The size of KWin's output window on the X server.
kwin_output_size() {
    xwininfo -root -children | sed -n 's/.*"KDE Wayland Compositor.*: ()  *\([0-9]*x[0-9]*\)+.*/\1/p' | grep .
}

compositors_stop() {
    local pid
    for pid in ${COMPOSITOR_PIDS[@]+"${COMPOSITOR_PIDS[@]}"}; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in ${COMPOSITOR_PIDS[@]+"${COMPOSITOR_PIDS[@]}"}; do
        wait "$pid" 2>/dev/null || true
    done
    COMPOSITOR_PIDS=()
    COMPOSITOR_PID=
}
