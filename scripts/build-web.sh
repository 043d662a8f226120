#!/usr/bin/env bash
# Builds the web version into OUTDIR: the page (index.html and its files),
# the module quilvane.mjs with its engine and types, the wallpaper hosts'
# files, and quilvane-cli for Node as OUTDIR/node/quilvane-cli.js.
#
# The WebAssembly objects are kept in build folders of their own
# (QV_WEB_BUILD, default build-web in the source folder, and the threaded
# engine's beside it with -threads added), so a second run rebuilds only
# what changed. QV_WEB_JOBS sets the parallel jobs (default: every core).
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: $0 OUTDIR" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")/.." && pwd)
out=$1
build=${QV_WEB_BUILD:-$here/build-web}
jobs=${QV_WEB_JOBS:-$(nproc)}

for tool in emcmake emcc node; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
done
# Debian's emscripten finds its JavaScript optimiser's parser (node-acorn)
# through Debian's Node folder, which a Node from elsewhere does not search.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# CLI11 is headers only; the WebAssembly compiler gets a folder holding just
# them, not the whole of /usr/include with the native C library's headers.
mkdir -p "$build/cli11"
ln -sfn /usr/include/CLI "$build/cli11/CLI"

configure() {  # FOLDER THREADS
  [ -f "$1/CMakeCache.txt" ] && return
  emcmake cmake -S "$here" -B "$1" -DCMAKE_BUILD_TYPE=Release -DCLI11_INCLUDE_DIR="$build/cli11" \
    -DQV_WEB_THREADS="$2" -DQV_WERROR="${QV_WERROR:-OFF}" >/dev/null
}
configure "$build" OFF
configure "$build-threads" ON
cmake --build "$build" -j"$jobs" --target quilvane-engine quilvane-cli
cmake --build "$build-threads" -j"$jobs" --target quilvane-engine

mkdir -p "$out/node"
cp -r "$here/web/page/." "$out/"
# The wallpaper hosts' entry: the same page, bare by default.
sed 's/<html lang="en">/<html lang="en" data-wallpaper>/' "$here/web/page/index.html" > "$out/wallpaper.html"
cp "$here/web/quilvane.mjs" "$here/web/quilvane.d.ts" "$build/web/quilvane-engine.mjs" \
   "$build/web/quilvane-engine.wasm" "$build-threads"/web/quilvane-engine-threads.* "$out/"
cp "$build/src/cli/quilvane-cli.js" "$build/src/cli/quilvane-cli.wasm" "$out/node/"
echo "web build in $out"
