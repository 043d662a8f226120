#!/usr/bin/env bash
# Builds Quilvane Surface with its tests and runs every one of them, the
# web version's in Node and headless Chromium among them, then runs the
# file-reader fuzzer briefly on its seed corpus.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/scripts/install-deps.sh"
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
# On CI (CI=true) a compiler warning fails the build, in every build below.
werror=OFF
[ "${CI:-}" = true ] && werror=ON

build="$here/build-test"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_BUILD_TESTS=ON -DQV_BUILD_BENCH=ON \
  -DQV_BUILD_PYTHON=ON -DQV_WERROR="$werror" >/dev/null
cmake --build "$build" -j"$jobs"
(cd "$build" && ctest --output-on-failure -j"$jobs" --timeout 600)

# The web version: the engine in WebAssembly, the module and quilvane-cli.js
# in Node, the page in headless Chromium. Its build folder (build-web) is
# kept between runs, so only what changed is compiled again.
QV_WERROR="$werror" QV_WEB_JOBS="$jobs" "$here/web/tests/run-web-tests.sh" "$build/src/cli/quilvane-cli"

# Where threads meet, under ThreadSanitizer: the tiled engine's tests
# (small surfaces, 2 x 2 tiles and strips, up to 7 threads, the worker
# pausing between phases), the worker's two step hooks, the processor
# budget's sleeps ended by pauses, stops and the end, a redraw shared
# out over helper threads in bands, the video
# encoding thread with its queue, and every window test (the window's
# thread and the running worker, through the session's holds). A report
# fails the run; the window tests' suppressions cover only what happens
# inside Qt and the system libraries, which are not built for it.
tsan="$here/build-tsan"
cmake -S "$here" -B "$tsan" -DQV_SANITIZE=thread -DQV_BUILD_GUI=ON -DQV_BUILD_TESTS=ON -DQV_BUILD_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_WERROR="$werror" >/dev/null
cmake --build "$tsan" -j"$jobs" --target test_sim test_video test_picture window_tests
TSAN_OPTIONS=halt_on_error=1 "$tsan/tests/test_sim" --gtest_filter='Tiled*:*StepHook*:CpuBudget*' --gtest_brief=1
TSAN_OPTIONS=halt_on_error=1 "$tsan/tests/picture/test_picture" --gtest_filter='PaintBands*' --gtest_brief=1
TSAN_OPTIONS=halt_on_error=1 "$tsan/tests/video/test_video" --gtest_brief=1
# die_after_fork=0: the tests start helper programs (QProcess, system())
# from a process that has threads; the children only exec.
TSAN_OPTIONS="halt_on_error=1 die_after_fork=0 suppressions=$here/tests/app/thread_sanitizer.supp" \
  ctest --test-dir "$tsan" -L window --output-on-failure -j"$jobs" --timeout 1200
echo "thread sanitizer: the tiled, step hook, budget, banded redraw, encoding thread and window tests without a report"

# The readers against hostile input: a short run of the fuzzer (clang) over
# the seed corpus, which holds the values at the edge of the arithmetic
# (INT_MIN nursery percent, the largest clock); any sanitizer report fails it.
fuzz="$here/build-fuzz"
cmake -S "$here" -B "$fuzz" -DCMAKE_CXX_COMPILER=clang++ -DQV_BUILD_FUZZ=ON -DQV_BUILD_GUI=OFF \
  -DQV_BUILD_TESTS=OFF -DQV_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_WERROR="$werror" >/dev/null
cmake --build "$fuzz" -j"$jobs" --target fuzz_readers
"$here/fuzz/run-fuzz.sh" "$fuzz" "${QV_FUZZ_RUNS:-20000}" 2>&1 | tail -n 3
echo "fuzz: ${QV_FUZZ_RUNS:-20000} inputs without a fault"
