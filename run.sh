#!/usr/bin/env bash
# Builds Quilvane Surface and starts it. Run files (the configuration and the
# surfaces it saves) live in run/, which git ignores.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/scripts/install-deps.sh"
cmake -S "$here" -B "$here/build-release" -DCMAKE_BUILD_TYPE=Release -DQV_BUILD_TESTS=OFF -DQV_BUILD_BENCH=OFF >/dev/null
cmake --build "$here/build-release" -j"$(nproc)"
mkdir -p "$here/run"
cd "$here/run"
if [ -x "$here/build-release/src/app/quilvane" ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
  exec "$here/build-release/src/app/quilvane" "$@"
fi
# No desktop to show a window on: a fresh default surface, run headless.
echo "No display found: running a fresh surface headless with quilvane-cli instead." >&2
cli="$here/build-release/src/cli/quilvane-cli"
"$cli" init --out surface.qvf
"$cli" run surface.qvf --steps "${QV_STEPS:-2000}" --progress
"$cli" info surface.qvf
