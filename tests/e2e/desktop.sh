# Sourced by session.sh: the desktops a case runs on, each started on an Xvfb of its own.
#   bare           the Xvfb alone
#   openbox        a stacking window manager on it
#   weston         Weston on its x11 back end, drawing its output into a window of the Xvfb that
#                  fills its screen, so a screenshot of the Xvfb is the compositor's output; the
#                  program runs natively on Wayland. Keys sent to the Xvfb reach Weston's seat.
#   weston-scale2  the same at an output scale of 2: the screen's pixels are device pixels
#   xwayland       the same Weston with XWayland; the program runs on its X display
#   weston-session the same Weston with XWayland, and the program told of both displays, as a
#                  desktop session tells it (DISPLAY and WAYLAND_DISPLAY, no SDL_VIDEODRIVER): it
#                  runs natively on Wayland
#   weston-absolute
#                  Weston, the program given its socket as an absolute path in WAYLAND_DISPLAY, with
#                  no XDG_RUNTIME_DIR, no DISPLAY and no SDL_VIDEODRIVER
#   weston-fullscreen-shell
#                  Weston with its fullscreen shell, which has no xdg-shell; no DISPLAY
#   kwin-scaleS    KWin on its X11 back end in the same way, at the fractional output scale S (1.25,
#   kwin-panelS    1.5), which it tells through wp_fractional_scale_v1; natively on Wayland. The case
#                  gives the screen's size (a panel: 1366 x 768, whose logical size is rounded)
#   kwin-outputs   KWin with two outputs of half the screen each, side by side, at scale 1 (the case
#                  changes them through KDE's output management: kwin_outputs.cpp)
#   kwin-sessionS  that KWin with its XWayland, at the fractional output scale S, and the program told
#                  of both displays as a desktop session tells it: it runs natively on Wayland
#   weston-sdl-scale2, kwin-sdl-scaleS, kwin-sdl-panelS
#                  the same, the window left to SDL's Wayland driver (PLASMA_SDL_OWN_WAYLAND=0), as
#                  where a GPU can draw, instead of the stand-in's own client
FIXTURES=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# weston.ini paints the desktop in this colour, so that its background can be told apart.
BACKGROUND="48,96,160"

# start_setup WIDTHxHEIGHT: the set-up on a screen of that many pixels (device pixels under Weston).
# Tools (xdotool, import) talk to DISPLAY, the Xvfb; the program gets PROGRAM_ENV.
start_setup() {
    # A cache of its own, as a user's session has: Mesa complains on stderr where it cannot write one.
    export XDG_CACHE_HOME="$WORK/cache"
    start_xvfb "$1"
    SCREEN_WIDTH=${1%x*}
    SCREEN_HEIGHT=${1#*x}
    PROGRAM_DISPLAY=$DISPLAY
    case "$SETUP" in
        bare) ;;
        openbox) start_openbox ;;
        weston) start_weston "$1" 1 ;;
        weston-scale2 | weston-sdl-scale2) start_weston "$1" 2 ;;
        xwayland | weston-session) start_weston "$1" 1 --xwayland ;;
        weston-absolute) start_weston "$1" 1 ;;
        weston-fullscreen-shell) start_weston "$1" 1 --shell=fullscreen-shell.so ;;
        kwin-session*) start_kwin "$1" "${SETUP##*[a-z]}" --xwayland ;;
        kwin-outputs) start_kwin "$((${1%x*} / 2))x${1#*x}" 1 --output-count=2 ;;
        kwin-*) start_kwin "$1" "${SETUP##*[a-z]}" ;;
        *) fail "no set-up named $SETUP" ;;
    esac
    case "$SETUP" in
        weston-session | kwin-session*)
            PROGRAM_ENV+=(-u SDL_VIDEODRIVER DISPLAY="$PROGRAM_DISPLAY" WAYLAND_DISPLAY="$WAYLAND_SOCKET"
                PLASMA_SDL_TRACE=1)
            PROGRAM_ON=wayland
            ;;
        weston-absolute)
            PROGRAM_ENV+=(-u DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR
                WAYLAND_DISPLAY="$XDG_RUNTIME_DIR/$WAYLAND_SOCKET" PLASMA_SDL_TRACE=1)
            PROGRAM_ON=wayland
            ;;
        weston-fullscreen-shell)
            PROGRAM_ENV+=(-u DISPLAY -u SDL_VIDEODRIVER WAYLAND_DISPLAY="$WAYLAND_SOCKET")
            PROGRAM_ON=wayland
            ;;
        weston* | kwin*)
            # No DISPLAY at all: the program could not end up on the Xvfb by mistake.
            PROGRAM_ENV+=(-u DISPLAY SDL_VIDEODRIVER=wayland WAYLAND_DISPLAY="$WAYLAND_SOCKET")
            PROGRAM_ON=wayland
            ;;
        xwayland) PROGRAM_ENV+=(DISPLAY="$PROGRAM_DISPLAY") ;;
    esac
    case "$SETUP" in
        *-sdl-*) PROGRAM_ENV+=(PLASMA_SDL_OWN_WAYLAND=0 PLASMA_SDL_TRACE=1) ;;
    esac
    if [ "$ROUTE" != default ]; then
        PROGRAM_ENV+=(PLASMA_SDL_ROUTE="$ROUTE" PLASMA_SDL_TRACE=1)
    fi
    [ "$ROUTE" != renderer ] || skip_without_gl
}

# The renderer route needs a GL context; a software rasterizer (the only GL of Xvfb, or of Weston
# without a GPU) gives one too, and the route, forced, presents through it.
skip_without_gl() {
    local found
    found=$(env ${PROGRAM_ENV[@]+"${PROGRAM_ENV[@]}"} "${PLASMA_E2E_GL_PROBE:?the GL probe tool}" 2>&1) || {
        echo "SKIP: the renderer route needs a GL context, and this display gives none: $found"
        exit 77
    }
    echo "GL: $found"
}

# Weston gives the pointer to a window that appears under it only once the pointer moves, and until
# then draws its own arrow there, over the picture, whatever the program asked. So the pointer moves
# to the middle of the screen, as a user's would; parked in the corner first, since Weston follows
# the Xvfb pointer's motion, not its place. Elsewhere the pointer stays where it is.
point_at_picture() {
    case "$SETUP" in
        weston* | xwayland | kwin*) xdotool mousemove 0 0 mousemove "$((SCREEN_WIDTH / 2))" "$((SCREEN_HEIGHT / 2))" ;;
    esac
}

# start_decoy: another window takes the focus and keeps it until stop_decoy, as the set-up's
# windows do: on the bare Xvfb the X tool's decoy, under openbox a window it manages (given the
# focus by name if it did not take it), under Weston a transparent Wayland window.
start_decoy() {
    mkfifo "$WORK/decoy_in"
    case "$SETUP" in
        bare) "$X_TOOL" decoy ;;
        openbox) "$X_TOOL" managed ;;
        weston | xwayland | weston-session)
            WAYLAND_DISPLAY=$WAYLAND_SOCKET "${PLASMA_E2E_WAYLAND_TOOL:?the Wayland tool}" decoy ;;
    esac <"$WORK/decoy_in" >"$WORK/decoy_out" 2>&1 &
    exec 4>"$WORK/decoy_in"
    wait_until 10 "the decoy window got no focus" decoy_focused
}
decoy_focused() {
    [ "$SETUP" != openbox ] || grep -q ready "$WORK/decoy_out" || wmctrl -a Decoy
    grep -q ready "$WORK/decoy_out"
}
stop_decoy() { exec 4>&-; }

# wait_until SECONDS WHAT COMMAND...: runs the command every 0.1 s until it succeeds.
wait_until() {
    local tries=$(( $1 * 10 )) what=$2
    shift 2
    until "$@" >/dev/null 2>&1; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || fail "$what"
        sleep 0.1
    done
}

# pixel_at X Y: the colour of one pixel of the screen, as R,G,B.
pixel_at() {
    import -window root -crop "1x1+$1+$2" -depth 8 "rgb:$WORK/pixel.rgb" 2>/dev/null &&
        od -An -tu1 "$WORK/pixel.rgb" | awk '{ printf "%d,%d,%d", $1, $2, $3 }'
}

start_openbox() {
    openbox --config-file "$FIXTURES/openbox.xml" >"$WORK/openbox.log" 2>&1 &
    SERVER_PIDS+=($!)
    wait_until 10 "openbox did not start" wmctrl -m
}

# start_weston WIDTHxHEIGHT SCALE [--xwayland | --shell=fullscreen-shell.so]: Weston's output fills
# the Xvfb's screen. WESTON_PID is Weston's.
start_weston() {
    local width=${1%x*} height=${1#*x}
    export XDG_RUNTIME_DIR="$WORK/runtime"
    mkdir -p -m 0700 "$XDG_RUNTIME_DIR"
    WAYLAND_SOCKET=wayland-plasma
    weston --backend=x11-backend.so --use-pixman --width=$((width / $2)) --height=$((height / $2)) --scale="$2" \
        --socket="$WAYLAND_SOCKET" --config="$FIXTURES/weston.ini" ${3:+"$3"} >"$WORK/weston.log" 2>&1 &
    WESTON_PID=$!
    SERVER_PIDS+=($!)
    wait_until 10 "Weston did not start" test -S "$XDG_RUNTIME_DIR/$WAYLAND_SOCKET"
    # Its shell has drawn the desktop (the fullscreen shell draws none: it has been loaded).
    if [ "${3:-}" = --shell=fullscreen-shell.so ]; then
        wait_until 10 "Weston loaded no fullscreen shell" grep -q "Loading module.*fullscreen-shell" "$WORK/weston.log"
    else
        wait_until 10 "Weston shows no desktop" weston_shows_desktop
    fi
    if [ "${3:-}" = --xwayland ]; then
        wait_until 10 "Weston started no XWayland" grep -q 'xserver listening on display' "$WORK/weston.log"
        PROGRAM_DISPLAY=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$WORK/weston.log" | head -n1)
    fi
}

weston_shows_desktop() { [ "$(pixel_at 100 100)" = "$BACKGROUND" ]; }

# start_proxy OPTIONS...: the program talks to the compositor through the Wayland proxy
# (wayland_proxy.cpp) with those options, until stop_proxy; PROXY_PID is the proxy's.
start_proxy() {
    mkfifo "$WORK/proxy_in"
    WAYLAND_DISPLAY=$WAYLAND_SOCKET "${PLASMA_E2E_WAYLAND_PROXY:?the Wayland proxy}" wayland-proxy "$@" \
        <"$WORK/proxy_in" >"$WORK/proxy_out" 2>&1 &
    PROXY_PID=$!
    SERVER_PIDS+=($!)
    exec 5>"$WORK/proxy_in"
    wait_until 10 "the Wayland proxy did not start" grep -q ready "$WORK/proxy_out"
    PROGRAM_ENV+=(WAYLAND_DISPLAY=wayland-proxy)
}
stop_proxy() {
    exec 5>&-
    wait "$PROXY_PID" 2>/dev/null
    rm -f "$WORK/proxy_in"
}

# start_kwin WIDTHxHEIGHT SCALE [--xwayland | --output-count=2]: KWin's output window fills the Xvfb's screen, WIDTH x
# HEIGHT device pixels, which KWin makes of its logical size times the scale (rounded), so the
# logical size is the device size over the scale, rounded: 1366 x 768 at 1.25 is 1093 x 614, as on
# such a panel. With --xwayland, PROGRAM_DISPLAY is KWin's XWayland.
start_kwin() {
    local width=${1%x*} height=${1#*x}
    local logical_width logical_height
    logical_width=$(awk -v n="$width" -v s="$2" 'BEGIN { printf "%d", n / s + 0.5 }')
    logical_height=$(awk -v n="$height" -v s="$2" 'BEGIN { printf "%d", n / s + 0.5 }')
    # What KWin writes (its settings, KDE's service cache) stays in the case's own folder.
    export XDG_RUNTIME_DIR="$WORK/runtime" XDG_CONFIG_HOME="$WORK/config" XDG_DATA_HOME="$WORK/data" \
        XDG_STATE_HOME="$WORK/state"
    mkdir -m 0700 "$XDG_RUNTIME_DIR"
    WAYLAND_SOCKET=wayland-plasma
    # Debian gives kwin_wayland a file capability, which a container's bounding set may lack; exec
    # then fails ("Operation not permitted"). A copy has none, and needs none here.
    cp "$(command -v kwin_wayland)" "$WORK/kwin_wayland" || fail "no kwin_wayland"
    "$WORK/kwin_wayland" --x11-display "$DISPLAY" --width "$logical_width" --height "$logical_height" --scale "$2" \
        --socket="$WAYLAND_SOCKET" --no-lockscreen --no-global-shortcuts ${3:+"$3"} >"$WORK/kwin.log" 2>&1 &
    SERVER_PIDS+=($!)
    wait_until 10 "KWin did not start" test -S "$XDG_RUNTIME_DIR/$WAYLAND_SOCKET"
    wait_until 10 "KWin shows no output window" kwin_output_size
    [ "$(kwin_output_size | sort -u)" = "$1" ] || fail "KWin's output is $(kwin_output_size) device pixels, not $1"
    if [ "${3:-}" = --output-count=2 ]; then
        # The outputs' windows both open at the screen's top left: the second one (X11-1, made
        # last) goes to the right half.
        local second
        second=$(xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-f]*\) "KDE Wayland Compositor.*/\1/p' | sort | tail -n1)
        xdotool windowmove "$second" "${1%x*}" 0 || fail "could not move KWin's second output window"
    fi
    if [ "${3:-}" = --xwayland ]; then
        # KWin takes the lowest display number free in this private /tmp for its XWayland: the
        # socket there that is not the Xvfb's.
        wait_until 10 "KWin started no XWayland" kwin_xwayland_display
        PROGRAM_DISPLAY=$(kwin_xwayland_display)
        wait_until 10 "KWin's XWayland on $PROGRAM_DISPLAY takes no client" env DISPLAY="$PROGRAM_DISPLAY" xdpyinfo
    fi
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

# The size of KWin's output window on the Xvfb.
kwin_output_size() {
    xwininfo -root -children | sed -n 's/.*"KDE Wayland Compositor.*: ()  *\([0-9]*x[0-9]*\)+.*/\1/p' | grep .
}
