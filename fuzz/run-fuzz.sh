#!/bin/sh
# Runs the reader fuzz target on a copy of the seed corpus.
#   fuzz/run-fuzz.sh BUILD_DIR [RUNS]
# BUILD_DIR was configured with CMAKE_CXX_COMPILER=clang++ -DQV_BUILD_FUZZ=ON.
# New inputs found go to the copy, never into fuzz/corpus.
set -eu
if [ $# -lt 1 ]; then
    echo "usage: $0 BUILD_DIR [RUNS]" >&2
    exit 2
fi
build=$(cd "$1" && pwd)
runs=${2:-1000000}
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
"$target" -runs="$runs" -max_len=8192 -rss_limit_mb=4096 -print_final_stats=1 "$work"
