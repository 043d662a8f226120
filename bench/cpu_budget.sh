#!/usr/bin/env bash
# The processor budget, measured from outside as top measures it: the
# screensaver (quilvane-saver --root) and the desktop's background
# (quilvane --desktop, under openbox) run on a private Xvfb, on the default
# surface and on the largest preset, with the exact and the tiled engine,
# at budgets of 10, 50, 100 and 300 % of a core, each unpinned and pinned
# to one core. For each run it prints the share of a core the process used
# over SECONDS (utime + stime from /proc/PID/stat, after a warm-up) beside
# the budget, and for the saver the time steps per second it reached.
# Rounds go through every case in turn, so that all share whatever else
# the machine does alike.
#
#   bench/cpu_budget.sh [BUILD FOLDER] [SECONDS] [ROUNDS]
#
# Defaults: build, 30 s, 1 round. QV_BENCH_CPUS (a taskset list, default
# every core) is where the unpinned runs may go, QV_BENCH_PIN (default the
# first of them) the core of the pinned ones; QV_BENCH_BUDGETS,
# QV_BENCH_PROGRAMS ("saver background"), QV_BENCH_SURFACES ("default
# largest") and QV_BENCH_ENGINES ("exact tiled") choose fewer cases.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
seconds=${2:-30}
rounds=${3:-1}
warmup=3
cpus=${QV_BENCH_CPUS:-0-$(($(nproc --all) - 1))}
pin=${QV_BENCH_PIN:-$(echo "$cpus" | sed 's/[-,].*//')}
budgets=${QV_BENCH_BUDGETS:-10 50 100 300}
programs=${QV_BENCH_PROGRAMS:-saver background}
surfaces=${QV_BENCH_SURFACES:-default largest}
engines=${QV_BENCH_ENGINES:-exact tiled}
saver=$build/src/saver/quilvane-saver
quilvane=$build/src/app/quilvane
cli=$build/src/cli/quilvane-cli
ticks=$(getconf CLK_TCK)

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The surfaces, past the first steps of a new population: the default
# one (177 x 113) and preset item 17 (1268 x 842 at 1 pixel).
"$cli" init --preset 0 --seed 1 -o "$work/default.qvf" >/dev/null
"$cli" init --preset 17 --seed 1 -o "$work/largest.qvf" >/dev/null
for surface in default largest; do
    "$cli" run "$work/$surface.qvf" --seed 2 --steps 50 >/dev/null
done

# A private X server on a display it picks itself, with openbox on it.
mkfifo "$work/display"
taskset -c "$cpus" Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
pids+=($!)
read -r -t 30 number <"$work/display" || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$number
if command -v openbox >/dev/null; then
    taskset -c "$cpus" openbox 2>/dev/null &
    pids+=($!)
    sleep 1
else
    echo "openbox is not installed: the background is left out" >&2
    programs=${programs/background/}
fi
# No session or system bus: nothing makes a run rest.
export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/no-bus DBUS_SYSTEM_BUS_ADDRESS=unix:path=$work/no-bus
export XDG_CONFIG_HOME=$work/config HOME=$work

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# One run: prints program, surface, engine, budget, placement, share, steps/s.
run_case() {
    local program=$1 surface=$2 engine=$3 budget=$4 placement=$5
    local where=$cpus
    [ "$placement" = pinned ] && where=$pin
    local out=$work/out.txt pid
    : >"$out"
    if [ "$program" = saver ]; then
        taskset -c "$where" "$saver" --root --surface "$work/$surface.qvf" --engine "$engine" --cpu "$budget" \
            --report-steps >"$out" 2>/dev/null &
        pid=$!
    else
        # The background's engine is the menu's "Use All Processor Cores".
        mkdir -p "$XDG_CONFIG_HOME/quilvane"
        local all=false
        [ "$engine" = tiled ] && all=true
        printf '[engine]\nallCores=%s\n' "$all" >"$XDG_CONFIG_HOME/quilvane/quilvane.conf"
        mkdir -p "$work/desk" && cp "$work/$surface.qvf" "$work/desk/run.qvf"
        (cd "$work/desk" && exec taskset -c "$where" "$quilvane" --desktop --cpu "$budget" run.qvf) \
            >/dev/null 2>&1 &
        pid=$!
    fi
    sleep "$warmup"
    local before after
    before=$(cpu_ticks "$pid")
    sleep "$seconds"
    after=$(cpu_ticks "$pid")
    kill -TERM "$pid"
    wait "$pid" 2>/dev/null || true
    local share
    share=$(awk -v a="$after" -v b="$before" -v t="$ticks" -v s="$seconds" 'BEGIN { printf "%.1f", 100 * (a - b) / t / s }')
    local rate=-
    if [ "$program" = saver ]; then
        rate=$(awk '/time steps in/ { printf "%.1f", $2 / $6 }' "$out")
    fi
    printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$program" "$surface" "$engine" "$budget" "$placement" "$share" "${rate:--}"
}

echo "# $(uptime)"
printf 'program\tsurface\tengine\tbudget%%\tplacement\tshare%%\tsteps/s\n'
for ((round = 1; round <= rounds; ++round)); do
    for surface in $surfaces; do
        for engine in $engines; do
            for budget in $budgets; do
                for placement in unpinned pinned; do
                    for program in $programs; do
                        run_case "$program" "$surface" "$engine" "$budget" "$placement"
                    done
                done
            done
        done
    done
done
echo "# $(uptime)"
