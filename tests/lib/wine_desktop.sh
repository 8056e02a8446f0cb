# Sourced by the Wine checks (tests/wine/run.sh) and the Wine benchmark (bench/wine_fps.sh): a
# fresh prefix whose default desktop is a virtual one, finding that desktop's window and the
# prefix's wineserver, and ending everything that runs in the prefix.
#   wine_desktop_start PREFIX WIDTHxHEIGHT
#       makes the prefix PREFIX (wineboot's output in PREFIX/wineboot.log), with no network for
#       the Mono and Gecko installers to ask for, its default desktop a virtual one named Default
#       of that size, which the programs may switch to 320 x 200 and which returns the program's
#       exit code from `wine`. Exports WINEPREFIX, WINEDEBUG=-all and WINEDLLOVERRIDES. Waits up
#       to 120 s for wineboot and 60 s for the prefix's wineserver to end; returns 1 if wineboot
#       was not done by then, WINE_DESKTOP_FAILED saying so.
#   wine_desktop_stop
#       ends the prefix's wineserver and whatever still runs in the prefix; safe to call again,
#       and from a trap.
WINE_DESKTOP_PREFIX=
WINE_DESKTOP_FAILED=

wine_desktop_start() {
    WINE_DESKTOP_PREFIX=$1
    export WINEPREFIX="$1" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    mkdir -p "$1"
    timeout 120 wineboot --init >"$1/wineboot.log" 2>&1
    if [ $? = 124 ]; then
        WINE_DESKTOP_FAILED="wineboot did not make the prefix within 120 s"
        return 1
    fi
    timeout 60 wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
    timeout 60 wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d "$2" /f >/dev/null 2>&1
    timeout 60 wineserver -w
    return 0
}

wine_desktop_stop() {
    # Only the wineserver of this prefix. Now and then Wine's services (services.exe, rpcss.exe,
    # winedevice.exe, explorer.exe) outlive the wineserver they were started by: whatever still
    # runs in the prefix is ended too, by its process id.
    [ -n "$WINE_DESKTOP_PREFIX" ] || return 0
    local process
    WINEPREFIX="$WINE_DESKTOP_PREFIX" wineserver -k >/dev/null 2>&1 || true
    for process in $(pgrep -u "$(id -u)" -d ' ' .); do
        if tr '\0' '\n' 2>/dev/null <"/proc/$process/environ" | grep -qxF "WINEPREFIX=$WINE_DESKTOP_PREFIX"; then
            kill -9 "$process" 2>/dev/null || true
        fi
    done
    WINE_DESKTOP_PREFIX=
}

# desktop_window WIDTH HEIGHT [NAME]: the virtual desktop's X window (the prefix's default one
# unless named) once it has the given size, or nothing after 30 s.
desktop_window() {
    local window WIDTH HEIGHT
    for _ in $(seq 150); do
        for window in $(timeout 5 xdotool search --name "^${3:-Default} - Wine desktop\$" 2>/dev/null); do
            eval "$(xdotool getwindowgeometry --shell "$window" 2>/dev/null | grep -E '^(WIDTH|HEIGHT)=')"
            if [ "${WIDTH:-}" = "$1" ] && [ "${HEIGHT:-}" = "$2" ]; then
                echo "$window"
                return
            fi
        done
        sleep 0.2
    done
}

# The wineserver of the prefix: the one working in the prefix's server directory.
prefix_server() {
    local dir process
    dir=$(printf 'server-%x-%x' $(stat -c '%d %i' "$WINE_DESKTOP_PREFIX"))
    for process in $(pgrep wineserver); do
        if [ "$(basename "$(readlink "/proc/$process/cwd")")" = "$dir" ]; then
            echo "$process"
            return
        fi
    done
}
