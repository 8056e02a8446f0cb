#!/usr/bin/env bash
# The recipes that give the Windows programs a Wine prefix of their own, run word for word as the
# documents give them, each in a fresh HOME and on an Xvfb of its own: the block of
# docs/windows-and-wine.md from a folder laid out as the top of a clone, and the block of the
# zip's README.txt from the unpacked zip. Each must show an exact frame in a 320 x 200 virtual
# desktop at its first try, and end with exit code 0 on Esc.
#     wine_recipes.sh WIN32_APPS_DIR ZIP_FOLDER NATIVE_BUILD_DIR
set -u
if [ $# -ne 3 ]; then
    echo "usage: $0 WIN32_APPS_DIR ZIP_FOLDER NATIVE_BUILD_DIR" >&2
    exit 2
fi
apps=$(realpath "$1")
folder=$(realpath "$2")
frame_match=$(realpath "$3")/tools/frame_match32
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
failed=0
pass() { echo "PASS $1"; }
fail() { echo "FAIL $1: $2"; failed=1; }

. "$here/../lib/x_server.sh"
. "$here/../lib/wine_desktop.sh"

block_pid=
# Whatever still runs in the recipe's prefix, by process id, then its server.
stop_recipe() {
    wine_desktop_stop
    [ -z "$block_pid" ] || { kill "$block_pid" 2>/dev/null; wait "$block_pid" 2>/dev/null; }
    x_server_stop
    block_pid=
}
trap 'stop_recipe; rm -rf "$work"' EXIT
trap "exit 1" INT TERM HUP PIPE

# The fenced block of a Markdown file that holds `wine reg add`, and the indented one of a text file.
markdown_block() { awk '/^```/ { if (inside) { if (block ~ /wine reg add/) { printf "%s", block; exit } block = ""; inside = 0 } else inside = 1; next }
    inside { block = block $0 "\n" }' "$1"; }
text_block() { tr -d '\r' <"$1" | awk '/^    export WINEPREFIX/ { inside = 1 } inside && !/^    / { exit } inside { print substr($0, 5) }'; }

# recipe NAME BLOCK_FILE FOLDER: runs the block in FOLDER, as a user pastes it into a new shell.
recipe() {
    local name=$1 block=$2 at=$3 home
    if ! grep -q 'wine reg add' "$block"; then
        fail "$name" "no block with wine reg add found"
        return
    fi
    home=$(mktemp -d "$work/home.XXXXXX")
    # The recipe makes this prefix itself; it is named here to be ended afterwards.
    WINE_DESKTOP_PREFIX="$home/.wine-plasma"
    if ! x_server_start "$home" 1024x768x24; then
        fail "$name" "$X_SERVER_FAILED"
        stop_recipe
        return
    fi
    (cd "$at" && env -u WINEPREFIX -u WINEDEBUG -u WINEDLLOVERRIDES HOME="$home" bash "$block" >"$home/out" 2>&1) &
    block_pid=$!
    # Making the prefix takes most of the time. Without a virtual desktop Wine says at once that the
    # mode could not be changed (the program then takes the screen as it is): the recipe has failed.
    local window= frame=
    for _ in $(seq 600); do
        kill -0 "$block_pid" 2>/dev/null || break
        grep -q 'err:system:NtUserChangeDisplaySettings' "$home/out" && break
        if xdotool search --name '^Default - Wine desktop$' >/dev/null 2>&1; then
            window=$(desktop_window 320 200)
            break
        fi
        sleep 0.2
    done
    if [ -z "$window" ]; then
        fail "$name" "no 320 x 200 virtual desktop: $(grep -v '^[0-9a-f]*:fixme:' "$home/out" | tail -n 4 | tr '\n' ' ')"
        stop_recipe
        return
    fi
    for _ in $(seq 25); do
        import -window "$window" -depth 8 "ppm:$home/shot.ppm" 2>/dev/null &&
            frame=$("$frame_match" "$home/shot.ppm") && break
        frame=
        sleep 0.2
    done
    xdotool mousemove 1023 767
    sleep 0.5
    xdotool key Escape
    for _ in $(seq 150); do
        kill -0 "$block_pid" 2>/dev/null || break
        sleep 0.2
    done
    local code=running
    if ! kill -0 "$block_pid" 2>/dev/null; then
        wait "$block_pid"
        code=$?
        block_pid=
    fi
    if [ -z "$frame" ]; then
        fail "$name" "the desktop shows no frame of the plasma"
    elif [ "$code" != 0 ] || grep -q '^exit code [1-9]' "$home/out"; then
        fail "$name" "Esc: $code, $(grep '^exit code' "$home/out")"
    else
        pass "$name, run as written in a fresh prefix: frame $frame, exit code 0 on Esc"
    fi
    stop_recipe
}

# The document's block runs from the top of a clone, where it finds build/win32/apps/.
top="$work/clone"
mkdir -p "$top/build/win32"
ln -s "$apps" "$top/build/win32/apps"
markdown_block "$here/../../docs/windows-and-wine.md" >"$work/document.sh"
recipe "the Wine prefix of docs/windows-and-wine.md" "$work/document.sh" "$top"
text_block "$folder/README.txt" >"$work/zip.sh"
recipe "the Wine prefix of the zip's README.txt" "$work/zip.sh" "$folder"
exit $failed
