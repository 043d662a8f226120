#!/usr/bin/env bash
# Builds the web version (incrementally, in its own build folder) and runs
# its tests: the module and quilvane-cli.js in Node, then the page and the
# module in headless Chromium.
#   web/tests/run-web-tests.sh NATIVE_CLI [OUTDIR]
# NATIVE_CLI is the native quilvane-cli that pixels and statistics are
# compared with; OUTDIR (default build-web/site) receives the build and the
# wallpaper screenshots.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
native=${1:?usage: $0 NATIVE_CLI [OUTDIR]}
out=${2:-${QV_WEB_BUILD:-$here/build-web}/site}
"$here/scripts/build-web.sh" "$out"
export QV_WEB_OUT=$out QV_NATIVE_CLI=$native
(cd "$here/web/tests" && node --test module.test.mjs node_cli.test.mjs settings.test.mjs)
(cd "$here/web/tests" && /usr/bin/python3 -m pytest -q -p no:cacheprovider test_browser.py)
echo "web: screenshots of the wallpaper page in $out/screenshots"
