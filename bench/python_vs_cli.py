#!/usr/bin/python3
"""Picks per second of the Python module's World.run against quilvane-cli run,
side by side: round after round, each surface once by each, in turns, every
run in a fresh process (each process times its own choice of step variant),
so both share whatever else the machine does alike.

    PYTHONPATH=BUILD/python bench/python_vs_cli.py BUILD/src/cli/quilvane-cli [ROUNDS]

Prints one line per run, then per surface the median picks per second of
each and the median of the rounds' ratios (module / program). The surfaces
are those of bench_scheduler: the default 177 x 113 in its steady state and
the largest preset, 1268 x 842.
"""

import os
import re
import statistics
import subprocess
import sys
import tempfile

# (label, init arguments, steps to settle, picks timed)
SURFACES = [
    ("default 177x113", ["--seed", "1"], 2000, 20_000_000),
    ("preset 17 1268x842", ["--seed", "1", "--preset", "17"], 20, 40_000_000),
]

MODULE_RUN = """
import sys, time, quilvane
w = quilvane.World.load(sys.argv[1])
start = time.perf_counter()
w.run(picks=int(sys.argv[2]), seed=3)
print(int(sys.argv[2]) / (time.perf_counter() - start))
"""


def cli_rate(cli, surface, picks, scratch):
    out = subprocess.run([cli, "run", surface, "--seed", "3", "--picks", str(picks), "-o",
                          os.path.join(scratch, "cli-out.qvf")], capture_output=True, text=True, check=True)
    return float(re.search(r"picks per second (\d+)", out.stdout).group(1))


def module_rate(surface, picks):
    out = subprocess.run([sys.executable, "-c", MODULE_RUN, surface, str(picks)], capture_output=True, text=True,
                         check=True)
    return float(out.stdout)


def main():
    cli = sys.argv[1]
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    rates = {}
    with tempfile.TemporaryDirectory() as scratch:
        files = []
        for label, init, settle, picks in SURFACES:
            path = os.path.join(scratch, label.split()[0] + ".qvf")
            subprocess.run([cli, "init", *init, "-o", path], check=True, capture_output=True)
            subprocess.run([cli, "run", path, "--seed", "2", "--steps", str(settle)], check=True, capture_output=True)
            files.append((label, path, picks))
        for r in range(1, rounds + 1):
            for label, path, picks in files:
                # Who goes first alternates from round to round.
                order = ["cli", "module"] if r % 2 else ["module", "cli"]
                for who in order:
                    rate = cli_rate(cli, path, picks, scratch) if who == "cli" else module_rate(path, picks)
                    rates.setdefault((label, who), []).append(rate)
                    print(f"{r}\t{label}\t{who}\t{rate:.0f}", flush=True)
    for label, *_ in SURFACES:
        ours, theirs = rates[(label, "module")], rates[(label, "cli")]
        ratios = [a / b for a, b in zip(ours, theirs)]
        print(f"{label}: module {statistics.median(ours) / 1e6:.2f} M picks/s, "
              f"quilvane-cli {statistics.median(theirs) / 1e6:.2f} M picks/s, "
              f"median ratio {statistics.median(ratios):.3f} (range {min(ratios):.3f} to {max(ratios):.3f})")


if __name__ == "__main__":
    main()
