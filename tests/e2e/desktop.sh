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

start_openbox() { openbox_start "$WORK" || fail "$COMPOSITOR_FAILED"; }

# start_weston WIDTHxHEIGHT SCALE [--xwayland | --shell=fullscreen-shell.so]: Weston's output fills
# the Xvfb's screen. WESTON_PID is Weston's.
start_weston() {
    WAYLAND_SOCKET=wayland-plasma
    weston_start "$WORK" "$1" "$2" "$WAYLAND_SOCKET" ${3:+"$3"} || fail "$COMPOSITOR_FAILED"
    WESTON_PID=$COMPOSITOR_PID
    [ -z "$COMPOSITOR_X_DISPLAY" ] || PROGRAM_DISPLAY=$COMPOSITOR_X_DISPLAY
}

# start_proxy OPTIONS...: the program talks to the compositor through the Wayland proxy
# (wayland_proxy.cpp) with those options, until stop_proxy; PROXY_PID is the proxy's.
start_proxy() {
    mkfifo "$WORK/proxy_in"
    WAYLAND_DISPLAY=$WAYLAND_SOCKET "${PLASMA_E2E_WAYLAND_PROXY:?the Wayland proxy}" wayland-proxy "$@" \
        <"$WORK/proxy_in" >"$WORK/proxy_out" 2>&1 &
    PROXY_PID=$!
    exec 5>"$WORK/proxy_in"
    wait_until 10 "the Wayland proxy did not start" grep -q ready "$WORK/proxy_out"
    PROGRAM_ENV+=(WAYLAND_DISPLAY=wayland-proxy)
}
stop_proxy() {
    exec 5>&-
    wait "$PROXY_PID" 2>/dev/null
    rm -f "$WORK/proxy_in"
}

# start_kwin WIDTHxHEIGHT SCALE [--xwayland | --output-count=2]: KWin's output window fills the Xvfb's
# screen, WIDTH x HEIGHT device pixels (with two outputs, each of them, side by side). With
# --xwayland, PROGRAM_DISPLAY is KWin's XWayland.
start_kwin() {
    WAYLAND_SOCKET=wayland-plasma
    kwin_start "$WORK" "$1" "$2" "$WAYLAND_SOCKET" ${3:+"$3"} || fail "$COMPOSITOR_FAILED"
    [ -z "$COMPOSITOR_X_DISPLAY" ] || PROGRAM_DISPLAY=$COMPOSITOR_X_DISPLAY
}
