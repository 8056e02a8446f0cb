# Every script a user runs, given arguments it does not take: it says so in one line on stderr and
# ends with exit code 2 (scripts/serve with a port in use: 1), before it installs, builds or starts
# anything. The scripts run with none of the commands they would go on to (no dpkg-query, apt-get,
# cmake, Xvfb or wine on PATH), so one that does not stop at once fails here instead of working.
#     arguments.sh SOURCE_DIR
set -u
source_dir=$1
work=$(mktemp -d)
holder=
trap '[ -z "$holder" ] || kill "$holder" 2>/dev/null; rm -rf "$work"' EXIT
failures=0

tools=$work/tools
mkdir "$tools"
for tool in bash env dirname cat grep sed awk tr head tail mktemp rm realpath id nproc seq sleep node; do
    ln -s "$(command -v "$tool")" "$tools/$tool"
done

# A port of 127.0.0.1 that something holds while the cases run.
node -e 'const s = require("net").createServer().listen(0, "127.0.0.1", () => console.log(s.address().port));' \
    >"$work/port" &
holder=$!
for _ in $(seq 50); do
    [ -s "$work/port" ] && break
    sleep 0.1
done
busy=$(cat "$work/port")

# case CODE STDERR COMMAND...: COMMAND, run from the top of the clone, ends with CODE and writes one
# line to stderr, which begins with STDERR.
case_() {
    local code=$1 stderr=$2
    shift 2
    (cd "$source_dir" && timeout 20 env -i PATH="$tools" HOME="$work" "$@") >"$work/out" 2>"$work/err"
    local got=$?
    if [ "$got" != "$code" ] || [ "$(wc -l <"$work/err")" != 1 ] || [ "$(head -c ${#stderr} "$work/err")" != "$stderr" ]; then
        echo "FAIL: $*: exit code $got (wanted $code), stderr: $(head -c 400 "$work/err") (wanted one line: $stderr...)" >&2
        failures=$((failures + 1))
    fi
}

usage=usage:
for arguments in "plasma16" "plasma32 extra" "--help"; do
    # shellcheck disable=SC2086 # the arguments, word by word
    case_ 2 "$usage scripts/run [plasma8|plasma32]" bash scripts/run $arguments
done
for arguments in "tests" "run extra"; do
    # shellcheck disable=SC2086
    case_ 2 "$usage scripts/setup [run|web|test]" bash scripts/setup $arguments
done
case_ 2 "$usage scripts/test" bash scripts/test natve
case_ 2 "$usage .ci/run" bash .ci/run native
for port in 0 00 65536 abc -1 8000.5 " 80"; do
    case_ 2 "\"$port\" is not a port: give a whole number from 1 to 65535" bash scripts/serve "$port"
done
case_ 2 "$usage scripts/serve [PORT]" bash scripts/serve 8000 8001
case_ 1 "Port $busy on 127.0.0.1 is in use" bash scripts/serve "$busy"
case_ 2 "$usage tests/wine/run.sh" bash tests/wine/run.sh build/win32
case_ 2 "$usage tests/wine/run.sh" bash tests/wine/run.sh build/win32 build/native zip extra
case_ 2 "$usage tests/package/zip.sh" bash tests/package/zip.sh build/win32
case_ 2 "$usage tests/package/wine_recipes.sh" bash tests/package/wine_recipes.sh build/win32/apps
case_ 2 "$usage tests/web/run.sh" bash tests/web/run.sh build/web
for arguments in "-x" "-r" "-r abc" "-r 0" "-l many" "-p 16" "-R gl" "build/native extra"; do
    # shellcheck disable=SC2086
    case_ 2 "$usage bench/display_fps.sh" bash bench/display_fps.sh $arguments
done
for arguments in "-x" "-r none" "-p 24" "build/win32 extra"; do
    # shellcheck disable=SC2086
    case_ 2 "$usage bench/wine_fps.sh" bash bench/wine_fps.sh $arguments
done
for arguments in "-x" "-r 1.5" "build/native extra"; do
    # shellcheck disable=SC2086
    case_ 2 "$usage bench/paced_ratio.sh" bash bench/paced_ratio.sh $arguments
done
case_ 2 "$usage node bench/web_bench.mjs" node bench/web_bench.mjs build/web build/native extra
case_ 2 "$usage node bench/web_trace.mjs" node bench/web_trace.mjs build/web extra

[ "$failures" -eq 0 ] && echo "every script refuses the arguments it does not take"
[ "$failures" -eq 0 ]
