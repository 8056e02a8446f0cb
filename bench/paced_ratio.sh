#!/bin/bash
# What RenderFrame costs after a refresh's sleep against its floor, a plain copy of the frame's
# bytes after the same sleep, with the wake-up taken out of both:
#     (PacedRender - PacedSleep) / (PacedCopy - PacedSleep)
# from the thread's CPU time an iteration, and the same from the benchmarks' work_us counter (the
# clock around the frame's work alone), each run of plasma_paced_bench8 and 32 taking the three
# cases once (5 s each); prints every run's figures and the median ratios. Run by hand after the
# native preset, on an otherwise quiet machine:
#     bench/paced_ratio.sh [-r RUNS] [NATIVE_BUILD_DIR]
set -eu

runs=5
usage() { echo "usage: $0 [-r RUNS] [NATIVE_BUILD_DIR]" >&2; exit 2; }
while getopts :r: option; do
    case $option in
        r) [[ $OPTARG =~ ^[1-9][0-9]*$ ]] || usage; runs=$OPTARG ;;
        *) usage ;;
    esac
done
shift $((OPTIND - 1))
[ $# -le 1 ] || usage
build=${1:-build/native}

for bits in 8 32; do
    bench="$build/bench/plasma_paced_bench$bits"
    [ -x "$bench" ] || { echo "missing $bench: build the native preset" >&2; exit 2; }
    ratios=()
    works=()
    for run in $(seq "$runs"); do
        # name,iterations,real_time,cpu_time,...,work_us: the CPU column and the counter, in us
        read -r sleep render copy render_work copy_work < <("$bench" \
            --benchmark_filter='^Paced(Sleep|Render|Copy)' --benchmark_format=csv 2>/dev/null | awk -F, '
                /^"PacedSleep/  { s = $4 }
                /^"PacedRender/ { r = $4; rw = $11 }
                /^"PacedCopy/   { c = $4; cw = $11 }
                END { print s, r, c, rw, cw }')
        # Where either case cost no more than the wake-up alone, the drift of the wake-up's own cost
        # swamps the work, and the ratio (negative, or over nothing) means nothing.
        ratio=$(awk -v s="$sleep" -v r="$render" -v c="$copy" 'BEGIN {
            if (c - s <= 0 || r - s <= 0) print "n/a"; else printf "%.2f", (r - s) / (c - s) }')
        work=$(awk -v r="$render_work" -v c="$copy_work" 'BEGIN { printf "%.2f", r / c }')
        printf '%2d bits, run %d: CPU sleep %5.1f, render %5.1f, copy %5.1f us, ratio %s; work_us render %5.1f, copy %5.1f, ratio %s\n' \
            "$bits" "$run" "$sleep" "$render" "$copy" "$ratio" "$render_work" "$copy_work" "$work"
        [ "$ratio" = n/a ] || ratios+=("$ratio")
        works+=("$work")
    done
    median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END {
        print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
    if [ ${#ratios[@]} -gt 0 ]; then
        echo "$bits bits: median CPU ratio $(median "${ratios[@]}") of ${#ratios[@]} runs, median work_us ratio $(median "${works[@]}")"
    else
        echo "$bits bits: no run had both cases above the wake-up's cost (the machine is too busy); median work_us ratio $(median "${works[@]}")"
    fi
done
