# scripts/setup on a machine it may not change: dpkg-query, id, sudo and apt-get are stand-ins that
# answer as the case says and write down how they were called, so no package is installed or
# removed. Each case: who runs it, whether sudo is there, which packages are missing; then the exit
# code, what stderr says and which commands it ran.
#     setup.sh SOURCE_DIR
set -u
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# The only commands on PATH: the few that scripts/setup needs, and the stand-ins.
tools=$work/tools
mkdir "$tools"
for tool in bash env dirname grep cat cmp cp; do
    ln -s "$(command -v "$tool")" "$tools/$tool"
done
cat >"$tools/dpkg-query" <<'STANDIN'
#!/bin/bash
# dpkg-query -W -f=FORMAT PACKAGE: installed unless the case lists the package as missing.
for missing in $SETUP_MISSING; do
    [ "$missing" = "${!#}" ] && { echo "dpkg-query: no packages found matching ${!#}" >&2; exit 1; }
done
printf installed
STANDIN
cat >"$tools/id" <<'STANDIN'
#!/bin/bash
echo "$SETUP_UID"
STANDIN
cat >"$tools/apt-get" <<'STANDIN'
#!/bin/bash
echo "apt-get $*" >>"$SETUP_CALLS"
STANDIN
cat >"$tools/sudo.standin" <<'STANDIN'
#!/bin/bash
echo "sudo $1" >>"$SETUP_CALLS"
exec "$@"
STANDIN
chmod +x "$tools"/*

# case NAME UID SUDO MISSING CODE STDERR CALLS: CALLS is the commands run, one "name first-word"
# per call, joined by "; " (apt-get's first word is its -o option, so its action is matched apart).
case_() {
    local name=$1 uid=$2 sudo=$3 missing=$4 code=$5 stderr=$6 calls=$7
    rm -f "$tools/sudo" "$work/calls" && : >"$work/calls"
    [ "$sudo" = yes ] && ln -s sudo.standin "$tools/sudo"
    env -i PATH="$tools" SETUP_UID="$uid" SETUP_MISSING="$missing" SETUP_CALLS="$work/calls" \
        "$tools/bash" "$source_dir/scripts/setup" run >"$work/out" 2>"$work/err"
    local got=$?
    local ran
    ran=$(sed -E 's/^(sudo [^ ]+).*/\1/; s/^apt-get .* (update|install) .*/apt-get \1/' "$work/calls" |
        paste -sd ';' | sed 's/;/; /g')
    # An empty STDERR is a case that says nothing on stderr at all.
    local said_right
    if [ -z "$stderr" ]; then [ ! -s "$work/err" ]; else grep -qF -- "$stderr" "$work/err"; fi
    said_right=$?
    if [ "$got" != "$code" ] || [ "$said_right" != 0 ] || [ "$ran" != "$calls" ]; then
        echo "FAIL: $name: exit code $got (wanted $code), stderr: $(cat "$work/err")," \
            "ran: \"$ran\" (wanted \"$calls\")" >&2
        failures=$((failures + 1))
    fi
    if [ -n "$missing" ] && [ "$code" = 0 ] && ! grep -q "install .*${missing##* }" "$work/calls"; then
        echo "FAIL: $name: apt-get was not asked for $missing: $(cat "$work/calls")" >&2
        failures=$((failures + 1))
    fi
}

sudo_missing="scripts/setup: needs root to install these packages:"
case_ "a user without sudo, one package missing" 1000 no libpng-dev \
    1 "$sudo_missing libpng-dev; run the command again as root, or install sudo" ""
case_ "a user without sudo, two packages missing" 1000 no "cmake libgif-dev" \
    1 "$sudo_missing cmake libgif-dev;" ""
case_ "a user with sudo" 1000 yes libpng-dev \
    0 "" "sudo apt-get; apt-get update; sudo env; apt-get install"
case_ "root without sudo" 0 no libpng-dev \
    0 "" "apt-get update; apt-get install"
case_ "root with sudo, which it does not use" 0 yes libpng-dev \
    0 "" "apt-get update; apt-get install"
case_ "a user without sudo, nothing missing" 1000 no "" \
    0 "" ""

[ "$failures" -eq 0 ] && echo "scripts/setup: every case as expected"
[ "$failures" -eq 0 ]
