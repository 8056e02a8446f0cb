# Sourced by the Wine checks (run.sh) and the Wine benchmark (bench/wine_fps.sh): finding the
# virtual desktop's window and the prefix's wineserver. $prefix is the prefix.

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
    dir=$(printf 'server-%x-%x' $(stat -c '%d %i' "$prefix"))
    for process in $(pgrep wineserver); do
        if [ "$(basename "$(readlink "/proc/$process/cwd")")" = "$dir" ]; then
            echo "$process"
            return
        fi
    done
}
