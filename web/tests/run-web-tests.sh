#!/usr/bin/env bash
# Builds the web version (incrementally, in its own build folders) and runs
# its tests: the module and quilvane-cli.js in Node, the module again on an
# engine built with AddressSanitizer and UndefinedBehaviorSanitizer, then
# the page and the module in headless Chromium.
#   web/tests/run-web-tests.sh NATIVE_CLI [OUTDIR]
# NATIVE_CLI is the native quilvane-cli that pixels and statistics are
# compared with; OUTDIR (default build-web/site) receives the build and the
# wallpaper screenshots.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
native=${1:?usage: $0 NATIVE_CLI [OUTDIR]}
build=${QV_WEB_BUILD:-$here/build-web}
out=${2:-$build/site}
jobs=${QV_WEB_JOBS:-$(nproc)}
"$here/scripts/build-web.sh" "$out"
export QV_WEB_OUT=$out QV_NATIVE_CLI=$native
(cd "$here/web/tests" && node --test module.test.mjs node_cli.test.mjs settings.test.mjs shortcuts.test.mjs)

# A sanitizer report aborts the module's engine, which fails the test.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
sanitized=$build-sanitizers
if [ ! -f "$sanitized/CMakeCache.txt" ]; then
  emcmake cmake -S "$here" -B "$sanitized" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_SANITIZE=address,undefined \
    -DCLI11_INCLUDE_DIR="$build/cli11" -DQV_WERROR="${QV_WERROR:-OFF}" >/dev/null
fi
cmake --build "$sanitized" -j"$jobs" --target quilvane-engine
mkdir -p "$sanitized/site"
cp "$here/web/quilvane.mjs" "$sanitized"/web/quilvane-engine.* "$sanitized/site/"
(cd "$here/web/tests" && QV_WEB_OUT="$sanitized/site" node --test module.test.mjs)

(cd "$here/web/tests" && /usr/bin/python3 -m pytest -q -p no:cacheprovider test_browser.py)
echo "web: screenshots of the wallpaper page in $out/screenshots"
