# Sourced by the end-to-end cases (e2e/session.sh) and the Wine checks (wine/run.sh).

# said FRAME...: frames as a message gives them, "12, 64 or 192, 14": a frame that is the same
# picture as another comes as both numbers ("64 192").
said() {
    local frame out=
    for frame in "$@"; do
        out+="${out:+, }${frame// / or }"
    done
    echo "$out"
}
