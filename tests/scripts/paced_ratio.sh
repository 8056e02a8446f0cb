# bench/paced_ratio.sh against stand-ins of the paced benchmarks that report the CPU times a case
# gives: a run whose render or copy cost no more than the wake-up alone has no CPU ratio and is not
# counted in the median; the others are.
#     paced_ratio.sh SOURCE_DIR
set -u
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

mkdir -p "$work/build/bench"
for bits in 8 32; do
    # Google Benchmark's CSV: the CPU time is the fourth column, the work_us counter the eleventh.
    cat >"$work/build/bench/plasma_paced_bench$bits" <<'STANDIN'
#!/bin/bash
read -r sleep render copy < <(sed -n "$(($(wc -l <"$PACED_RUNS_DONE") + 1))p" "$PACED_RUNS")
echo x >>"$PACED_RUNS_DONE"
echo 'name,iterations,real_time,cpu_time,time_unit,bytes_per_second,items_per_second,label,error_occurred,error_message,"work_us"'
echo "\"PacedSleep\",300,16666,$sleep,us,,,,,,0"
echo "\"PacedRender\",300,16666,$render,us,,,,,,12"
echo "\"PacedCopy\",300,16666,$copy,us,,,,,,10"
STANDIN
    chmod +x "$work/build/bench/plasma_paced_bench$bits"
done

# case NAME RUNS WANTED: RUNS is one "sleep render copy" a line, each run taking the next (the 8-bit
# runs, then the 32-bit ones, the same); WANTED the line the script ends the 8 bits with.
case_() {
    local name=$1 wanted=$3
    printf '%s\n%s\n' "$2" "$2" >"$work/runs"
    : >"$work/done"
    PACED_RUNS=$work/runs PACED_RUNS_DONE=$work/done \
        bash "$source_dir/bench/paced_ratio.sh" -r "$(echo "$2" | wc -l)" "$work/build" >"$work/out" 2>&1
    local said
    said=$(grep '^8 bits:' "$work/out")
    if [ "$said" != "$wanted" ]; then
        echo "FAIL: $name: \"$said\", wanted \"$wanted\"; $(cat "$work/out")" >&2
        failures=$((failures + 1))
    fi
}

case_ "every run above the wake-up" $'70 80 78\n70 90 80\n70 75 80' \
    "8 bits: median CPU ratio 1.25 of 3 runs, median work_us ratio 1.20"
case_ "a render below the wake-up" $'70 80 78\n70 65 80\n70 90 80' \
    "8 bits: median CPU ratio 1.625 of 2 runs, median work_us ratio 1.20"
case_ "a copy below the wake-up" $'70 80 78\n70 90 60\n70 90 80' \
    "8 bits: median CPU ratio 1.625 of 2 runs, median work_us ratio 1.20"
case_ "a render and a copy the same as the wake-up" $'70 70 78\n70 90 70' \
    "8 bits: no run had both cases above the wake-up's cost (the machine is too busy); median work_us ratio 1.2"

[ "$failures" -eq 0 ] && echo "bench/paced_ratio.sh: every case as expected"
[ "$failures" -eq 0 ]
