#!/usr/bin/env bash
# Measures picks per second of several builds or step variants side by side:
# each contender's bench_scheduler runs once per round, in turn, so that what
# else the machine is doing falls on all of them alike; the median of the
# rounds is printed per contender and benchmark, and the median of each
# contender's ratio to the first one round by round.
#
#   bench/compare_builds.sh ROUNDS 'LABEL=[ENV=VALUE ...] PATH/TO/bench_scheduler' ...
#
# e.g. bench/compare_builds.sh 5 'before=/tmp/old/bench/bench_scheduler' \
#        'sse4=QUILVANE_STEP=sse4 build-release/bench/bench_scheduler'
# QV_BENCH_FILTER picks the benchmarks (a Google Benchmark filter).
#
# bench_engines in place of bench_scheduler runs one round of it each time
# (QV_BENCH_SURFACES, default LMD, and QV_BENCH_CONFIGS are passed on; each
# configuration runs QV_BENCH_SECONDS, default 1); its benchmarks are
# named surface/configuration.
set -euo pipefail
if [ $# -lt 2 ]; then
  sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
fi
rounds=$1
shift
filter=${QV_BENCH_FILTER:-.}
results=$(mktemp)
trap 'rm -f "$results"' EXIT

for ((round = 1; round <= rounds; ++round)); do
  for contender in "$@"; do
    label=${contender%%=*}
    command=${contender#*=}
    if [[ $command == *bench_engines* ]]; then
      # One round; each configuration's picks a second, spaces in the
      # names turned into underscores.
      env $command 1 "${QV_BENCH_SECONDS:-1}" "${QV_BENCH_SURFACES:-LMD}" 2>/dev/null |
        awk -v label="$label" -v round="$round" '
          /^[^ ].*: [0-9]+ x [0-9]+ cells/ { surface = substr($0, 1, index($0, ":") - 1) }
          / M picks\/s  \(/ {
            line = $0; sub(/^ +/, "", line)
            at = match(line, / +[0-9.]+ M picks\/s/)
            name = surface "/" substr(line, 1, at - 1); gsub(/ /, "_", name)
            rate = substr(line, at); sub(/^ +/, "", rate); sub(/ .*/, "", rate)
            print label, name, rate * 1e6, round
          }' >>"$results"
    else
      # One repetition of each benchmark; its items_per_second column.
      env $command --benchmark_filter="$filter" --benchmark_format=csv 2>/dev/null |
        awk -F, -v label="$label" -v round="$round" '
          $1 == "name" { for (i = 1; i <= NF; ++i) if ($i == "items_per_second") column = i; next }
          column && $1 ~ /^"BM_/ { gsub(/"/, "", $1); sub(/\/.*/, "", $1); print label, $1, $column, round }' >>"$results"
    fi
  done
  echo "round $round of $rounds done" >&2
done

first=${1%%=*}

# Median per contender and benchmark, in millions of picks per second.
sort -k1,1 -k2,2 -k3,3g "$results" | awk '
  { key = $1 " " $2; values[key, ++count[key]] = $3; if (!(key in seen)) { seen[key] = 1; order[++n] = key } }
  END {
    printf "%-14s %-44s %s\n", "contender", "benchmark", "median M picks/s (min - max)"
    for (i = 1; i <= n; ++i) {
      key = order[i]; c = count[key]
      median = c % 2 ? values[key, (c + 1) / 2] : (values[key, c / 2] + values[key, c / 2 + 1]) / 2
      split(key, part, " ")
      printf "%-14s %-44s %.3f (%.3f - %.3f)\n", part[1], part[2], median / 1e6, values[key, 1] / 1e6, values[key, c] / 1e6
    }
  }'

# The ratio to the first contender, round by round: the two ran a few
# seconds apart, so what else the machine does weighs on both alike, and
# the median of these ratios is steadier than the ratio of the medians.
echo
awk -v first="$first" '
  { value[$1, $2, $4] = $3; line[++n] = $0 }
  END {
    for (i = 1; i <= n; ++i) {
      split(line[i], f, " ")
      if (f[1] != first && ((first, f[2], f[4]) in value)) print f[1], f[2], f[3] / value[first, f[2], f[4]]
    }
  }' "$results" | sort -k1,1 -k2,2 -k3,3g | awk -v first="$first" '
  { key = $1 " " $2; values[key, ++count[key]] = $3; if (!(key in seen)) { seen[key] = 1; order[++n] = key } }
  END {
    printf "%-14s %-44s %s\n", "contender", "benchmark", "median ratio to " first " in the same round (min - max)"
    for (i = 1; i <= n; ++i) {
      key = order[i]; c = count[key]
      median = c % 2 ? values[key, (c + 1) / 2] : (values[key, c / 2] + values[key, c / 2 + 1]) / 2
      split(key, part, " ")
      printf "%-14s %-44s %.3f (%.3f - %.3f)\n", part[1], part[2], median, values[key, 1], values[key, c]
    }
  }'
