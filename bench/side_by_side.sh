#!/bin/sh
# Runs bench_scheduler of several builds, or of one build under several
# environments, in turns: round after round every entry once, so that all
# share whatever else the machine is doing alike. Prints one line per run
# and benchmark: round, label, benchmark, picks per second and the
# benchmark's own label (the step variant that ran).
#   bench/side_by_side.sh ROUNDS 'LABEL|BUILD FOLDER|ENVIRONMENT' ...
# e.g. bench/side_by_side.sh 5 'new|build|' 'new sse4|build|QUILVANE_STEP=sse4' 'old|../old/build|'
# BENCH_ARGS adds options to every run, e.g. --benchmark_filter=Default.
set -eu
rounds=$1
shift
round=1
while [ "$round" -le "$rounds" ]; do
    for entry in "$@"; do
        label=${entry%%|*}
        rest=${entry#*|}
        folder=${rest%%|*}
        environment=${rest#*|}
        env $environment "$folder/bench/bench_scheduler" --benchmark_repetitions=1 ${BENCH_ARGS:-} 2>/dev/null |
            awk -v r="$round" -v l="$label" '/^BM_/ {
                for (i = 1; i <= NF; ++i) if ($i ~ /^items_per_second=/) {
                    sub(/items_per_second=/, "", $i)
                    label = ""
                    for (j = i + 1; j <= NF; ++j) label = label (j > i + 1 ? " " : "") $j
                    print r "\t" l "\t" $1 "\t" $i "\t" label
                }
            }'
    done
    round=$((round + 1))
done
