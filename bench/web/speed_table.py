#!/usr/bin/python3
"""The step's speed natively and in WebAssembly, side by side.

    bench/web/speed_table.py NATIVE_CLI OUTDIR [--rounds 5] [--picks 3000000] [--size 177x113]

Measures picks per second on a surface (the default 177 x 113 unless
--size says otherwise, evolved for 300 time steps from seed 1) with one
thread: the native program's AVX2 (vector) and scalar (plain) steps
through quilvane-cli run, and the WebAssembly scalar and SIMD steps in
Node and in headless Chromium through the module, each after a warm-up of
two seconds (WebAssembly starts in the browser engine's baseline
compiler). One round runs every measurement once, in turn, so a change in
the machine's load touches all of them alike; the table gives the median
and range over the rounds and each against the native vector step (the
medians' ratio, and the median of each round's own ratio), and the best
round of each (on a shared machine the least disturbed). Pin it to one
core (taskset -c N) on a quiet machine. A surface small enough for the
core's own cache (--size 64x40) shows the steps' work without the
memory's waits, which the native steps shorten by prefetching and large
pages and WebAssembly has neither of.
"""
import argparse
import os
import pathlib
import re
import statistics
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent.parent


def native(cli, surface, step, picks, scratch):
    target = scratch / "native-out.qvf"
    result = subprocess.run([cli, "run", str(surface), "--seed", "1", "--picks", str(picks), "-o", str(target)],
                            env={**os.environ, "QUILVANE_STEP": step}, capture_output=True, text=True, check=True)
    return float(re.search(r"picks per second (\d+)", result.stdout).group(1))


def node(out, surface, variant, picks):
    result = subprocess.run(["node", str(HERE / "step_speed.mjs"), str(out), str(surface), variant, str(picks)],
                            capture_output=True, text=True, check=True)
    return float(result.stdout)


class Chromium:
    def __init__(self, out, surface):
        from selenium import webdriver
        from selenium.webdriver.chrome.options import Options
        from selenium.webdriver.chrome.service import Service
        self.site = pathlib.Path(tempfile.mkdtemp(prefix="qv-web-bench-"))
        for entry in pathlib.Path(out).iterdir():
            (self.site / entry.name).symlink_to(entry)
        (self.site / "bench.qvf").symlink_to(surface)
        self.server = subprocess.Popen([sys.executable, str(ROOT / "scripts/serve-web.py"), str(self.site), "--port", "0"],
                                       stdout=subprocess.PIPE, text=True)
        self.url = self.server.stdout.readline().split(" at ")[1].strip()
        options = Options()
        options.binary_location = "/usr/bin/chromium"
        for flag in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage"):
            options.add_argument(flag)
        self.driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
        self.driver.set_script_timeout(600)
        self.driver.get(self.url + "LivelyInfo.json")

    def measure(self, variant, picks):
        return float(self.driver.execute_async_script(f"""
            const done = arguments[arguments.length - 1];
            (async () => {{
              const {{ World }} = await import('./quilvane.mjs');
              const w = await World.load(new Uint8Array(await (await fetch('bench.qvf')).arrayBuffer()));
              w.reseed(1);
              for (const until = performance.now() + 2000; performance.now() < until; ) w.picksWith('{variant}', 100000);
              const started = performance.now();
              w.picksWith('{variant}', {picks});
              const rate = {picks} / ((performance.now() - started) / 1000);
              w.free();
              return rate;
            }})().then(done, (e) => done(-1));"""))

    def close(self):
        self.driver.quit()
        self.server.terminate()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("cli")
    parser.add_argument("out")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--picks", type=int, default=3_000_000)
    parser.add_argument("--size", default="177x113", help="the surface's COLUMNSxROWS")
    args = parser.parse_args()
    scratch = pathlib.Path(tempfile.mkdtemp(prefix="qv-web-speed-"))
    surface = scratch / "default.qvf"
    subprocess.run([args.cli, "init", "--seed", "1", "--size", args.size, "--out", str(surface)], check=True,
                   capture_output=True)
    subprocess.run([args.cli, "run", str(surface), "--seed", "1", "--steps", "300"], check=True, capture_output=True)
    browser = Chromium(args.out, surface)
    runs = {
        "native vector (avx2)": lambda: native(args.cli, surface, "avx2", args.picks, scratch),
        "native plain (scalar)": lambda: native(args.cli, surface, "scalar", args.picks, scratch),
        "Node, WebAssembly plain": lambda: node(args.out, surface, "scalar", args.picks),
        "Node, WebAssembly SIMD": lambda: node(args.out, surface, "wasm", args.picks),
        "Chromium, WebAssembly plain": lambda: browser.measure("scalar", args.picks),
        "Chromium, WebAssembly SIMD": lambda: browser.measure("wasm", args.picks),
    }
    rates = {name: [] for name in runs}
    try:
        for _ in range(args.rounds):
            for name, run in runs.items():
                rates[name].append(run())
    finally:
        browser.close()
    vectors = rates["native vector (avx2)"]
    vector, best_vector = statistics.median(vectors), max(vectors)
    print(f"| Step | M picks/s, median (range) over {args.rounds} rounds | of native vector, medians "
          "| of native vector, median of the rounds' | best | of native vector, bests |")
    print("|---|---|---|---|---|---|")
    for name, values in rates.items():
        m, best = statistics.median(values), max(values)
        # each round against the native vector step of the same round: a
        # drift of the machine's load over the run cancels out
        by_round = statistics.median(v / n for v, n in zip(values, vectors))
        print(f"| {name} | {m / 1e6:.2f} ({min(values) / 1e6:.2f}–{best / 1e6:.2f}) | {m / vector:.2f} | {by_round:.2f} "
              f"| {best / 1e6:.2f} | {best / best_vector:.2f} |")


if __name__ == "__main__":
    main()
