#!/bin/sh
# Runs the reader fuzz target on a copy of the seed corpus.
#   fuzz/run-fuzz.sh BUILD_DIR [RUNS [JOBS]]
# BUILD_DIR was configured with CMAKE_CXX_COMPILER=clang++ -DQV_BUILD_FUZZ=ON.
# New inputs found go to the copy, never into fuzz/corpus. With JOBS above 1,
# that many workers share the copy and the RUNS between them; the end of
# each worker's log is printed. An input that crashes the target or draws
# any sanitizer report is kept in the folder the script was started from.
set -eu
if [ $# -lt 1 ]; then
    echo "usage: $0 BUILD_DIR [RUNS]" >&2
    exit 2
fi
build=$(cd "$1" && pwd)
runs=${2:-1000000}
jobs=${3:-1}
start=$(pwd)
here=$(cd "$(dirname "$0")" && pwd)
target="$build/fuzz/fuzz_readers"
if [ ! -x "$target" ]; then
    echo "no fuzz target at $target (build it with -DQV_BUILD_FUZZ=ON and clang++)" >&2
    exit 1
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/qv-fuzz-corpus.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp "$here"/corpus/* "$work"/
cd "$work"
if [ "$jobs" -le 1 ]; then
    "$target" -runs="$runs" -max_len=8192 -rss_limit_mb=4096 -print_final_stats=1 \
        -artifact_prefix="$start/" "$work"
    exit
fi
status=0
"$target" -runs=$(( (runs + jobs - 1) / jobs )) -jobs="$jobs" -workers="$jobs" -max_len=8192 \
    -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$start/" "$work" || status=$?
for log in fuzz-*.log; do
    echo "== $log"
    tail -n 14 "$log"
done
exit $status
