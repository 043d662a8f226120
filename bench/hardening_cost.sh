#!/usr/bin/env bash
# What the hardening flags cost the engine: builds the Release engine twice
# side by side, with the flags and without (QV_HARDEN=OFF), then measures
# both builds' bench_scheduler in turns with compare_builds.sh, round after
# round on both surfaces (the default one and the largest preset), and
# prints the medians and the median ratio of hardened to plain.
#   bench/hardening_cost.sh [ROUNDS [JOBS]]
# e.g. bench/hardening_cost.sh 15 "$(nproc)" on a quiet machine. The build
# folders (build-bench-hardened, build-bench-plain) stay for another round.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-15}
jobs=${2:-$(nproc)}
for kind in plain hardened; do
  harden=ON
  [ "$kind" = plain ] && harden=OFF
  cmake -S "$here" -B "$here/build-bench-$kind" -DCMAKE_BUILD_TYPE=Release -DQV_BUILD_GUI=OFF \
    -DQV_BUILD_TESTS=OFF -DQV_BUILD_BENCH=ON -DQV_HARDEN="$harden" >/dev/null
  cmake --build "$here/build-bench-$kind" -j"$jobs" --target bench_scheduler >/dev/null
done
QV_BENCH_FILTER=${QV_BENCH_FILTER:-BM_Picks} "$here/bench/compare_builds.sh" "$rounds" \
  "plain=$here/build-bench-plain/bench/bench_scheduler" \
  "hardened=$here/build-bench-hardened/bench/bench_scheduler"
