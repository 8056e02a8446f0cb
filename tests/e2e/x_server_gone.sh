# The X server goes away while the program runs: compositor_gone.sh on the bare set-up.
. "$(dirname "$0")/compositor_gone.sh"
