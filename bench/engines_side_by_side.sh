#!/usr/bin/env bash
# Runs bench_engines of several builds (or one build under several
# environments) in turns, one round each time, so that what else the
# machine does falls on all of them alike; prints the median picks a second
# per contender, surface and configuration, and the median of each
# contender's ratio to the first one round by round.
#
#   bench/engines_side_by_side.sh ROUNDS SURFACES 'LABEL=[ENV=VALUE ...] PATH/TO/bench_engines' ...
#
# e.g. QV_BENCH_CONFIGS=0,1,5 taskset -c 4-8 bench/engines_side_by_side.sh 5 LD \
#        'before=/tmp/old/bench/bench_engines' 'after=build-release/bench/bench_engines'
# SURFACES as bench_engines takes them (L, M, D); QV_BENCH_CONFIGS and
# SECONDS_PER_RUN (1) are passed on. The raw lines go to stderr.
set -euo pipefail
if [ $# -lt 3 ]; then
  sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
fi
rounds=$1
surfaces=$2
shift 2
results=$(mktemp)
trap 'rm -f "$results"' EXIT

for ((round = 1; round <= rounds; ++round)); do
  for contender in "$@"; do
    label=${contender%%=*}
    command=${contender#*=}
    # surface|configuration|picks a second, one line per configuration
    env $command 1 "${SECONDS_PER_RUN:-1}" "$surfaces" | awk -v label="$label" -v round="$round" '
      /^[^ ].*: [0-9]+ x [0-9]+ cells/ { surface = substr($0, 1, index($0, ":") - 1) }
      / M picks\/s  \(/ {
        line = $0; sub(/^ +/, "", line)
        at = match(line, / +[0-9.]+ M picks\/s/)
        name = substr(line, 1, at - 1)
        rate = substr(line, at); sub(/^ +/, "", rate); sub(/ .*/, "", rate)
        print label "|" surface "|" name "|" rate "|" round
      }' | tee -a "$results" >&2
  done
done

first=${1%%=*}
/usr/bin/python3 - "$results" "$first" <<'PY'
import statistics, sys
rows = [line.rstrip("\n").split("|") for line in open(sys.argv[1]) if line.strip()]
first = sys.argv[2]
rate, order = {}, []
for label, surface, name, value, rnd in rows:
    key = (surface, name, label)
    if key not in rate: order.append(key); rate[key] = {}
    rate[key][rnd] = float(value)
print(f"{'surface':<16} {'configuration':<34} {'contender':<12} median M picks/s (min - max)   ratio to {first}, same round: median (min - max)")
for surface, name, label in order:
    values = rate[(surface, name, label)]
    line = f"{surface:<16} {name:<34} {label:<12} {statistics.median(values.values()):7.2f} ({min(values.values()):.2f} - {max(values.values()):.2f})"
    base = rate.get((surface, name, first), {})
    ratios = [v / base[r] for r, v in values.items() if r in base and base[r] > 0]
    if label != first and ratios:
        line += f"   {statistics.median(ratios):.3f} ({min(ratios):.3f} - {max(ratios):.3f})"
    print(line)
PY
