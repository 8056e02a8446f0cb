# The Debian package that cpack makes: its control data (name, architecture, and a dependency on
# the Debian package of every library the programs load), its files, and its programs, unpacked
# into a throwaway root, showing exact frames under Xvfb and ending on Esc.
#     deb.sh BUILD_DIR FRAME_MATCH8 FRAME_MATCH32 X_TOOL
. "$(dirname "$0")/session.sh"

cpack --config "$BUILD/CPackConfig.cmake" -G DEB -B "$WORK/out" >"$WORK/cpack.log" 2>&1 || fail "cpack: $(cat "$WORK/cpack.log")"
deb=$(find "$WORK/out" -maxdepth 1 -name '*.deb')
[ "$(echo "$deb" | wc -w)" = 1 ] || fail "cpack made these packages: $deb"

[ "$(dpkg-deb -f "$deb" Package)" = plasma8-plasma32 ] || fail "package name $(dpkg-deb -f "$deb" Package)"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] ||
    fail "architecture $(dpkg-deb -f "$deb" Architecture)"
depends=$(dpkg-deb -f "$deb" Depends)

dpkg-deb -x "$deb" "$WORK/root" || fail "dpkg-deb -x"
[ -z "$(cd "$WORK/root" && find . -mindepth 1 -maxdepth 1 ! -name usr)" ] || fail "files outside /usr"
check_layout "$WORK/root/usr"

# Each library a program names, by the package that holds it on this machine.
for program in plasma8 plasma32; do
    for library in $(objdump -p "$WORK/root/usr/bin/$program" | awk '$1 == "NEEDED" { print $2 }'); do
        path=$(ldd "$WORK/root/usr/bin/$program" | awk -v name="$library" '$1 == name { print $3 }')
        [ -n "$path" ] || fail "$program: $library not found"
        owner=$(dpkg -S "$path" 2>/dev/null || dpkg -S "${path#/usr}" 2>/dev/null || dpkg -S "/usr$path" 2>/dev/null)
        package=$(echo "$owner" | head -n1 | cut -d: -f1)
        [ -n "$package" ] || fail "$program: no package holds $path"
        echo "$depends" | tr ',|' '\n\n' | awk '{ print $1 }' | grep -qxF "$package" || fail "$program needs $library of $package; Depends: $depends"
    done
done
# And the library the programs load as they first need it, which they do not name.
for library in libSDL2-2.0.so.0; do
    # ldconfig is in /sbin, which only root's PATH holds on Debian.
    path=$(PATH="$PATH:/usr/sbin:/sbin" ldconfig -p | awk -v name="$library" '$1 == name && /x86-64/ { print $NF; exit }')
    [ -n "$path" ] || fail "$library not found"
    package=$(dpkg -S "$(realpath "$path")" 2>/dev/null | head -n1 | cut -d: -f1)
    [ -n "$package" ] || fail "no package holds $path"
    echo "$depends" | tr ',|' '\n\n' | awk '{ print $1 }' | grep -qxF "$package" || fail "the programs load $library of $package; Depends: $depends"
done
echo "Depends: $depends"
check_programs "$WORK/root/usr" packaged
