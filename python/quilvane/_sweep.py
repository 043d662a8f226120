"""Many runs of the engine at once: on the local cores, or on a Dask
cluster the user already has. No scheduler of our own."""

import os
import threading
from concurrent.futures import ThreadPoolExecutor

import numpy

from ._engine import World

# What a case may hold besides the parameters.
_CASE_KEYS = {"file", "size", "init_seed", "mode", "seed", "params"}


def _check_case(case):
    if not isinstance(case, dict):
        raise TypeError(f"a case must be a dict, not {type(case).__name__}")
    unknown = set(case) - _CASE_KEYS
    if unknown:
        raise KeyError(f"a case has no key {sorted(unknown)[0]!r} (known: {', '.join(sorted(_CASE_KEYS))})")
    if ("file" in case) == ("size" in case):
        raise ValueError('a case needs "file" or "size", not both')
    if "seed" not in case:
        raise ValueError('a case needs a "seed": without one it would not be a function of its inputs')
    if "size" in case and "init_seed" not in case:
        raise ValueError('a case with "size" needs an "init_seed"')


def _world_of(case):
    if "file" in case:
        return World.load(case["file"])
    columns, rows = case["size"]
    return World.new(columns=columns, rows=rows, mode=case.get("mode", 0), seed=case["init_seed"])


def run_case(case, steps, every=None, engine="exact", threads=1, stop=None):
    """Runs one case and returns its history: a dict of NumPy columns,
    the statistics of every `every`-th step (of the last step when every
    is None).

    A case is a dict: "file" (a .qvf path the machine running it can
    read) or "size" (columns, rows) with "init_seed" (and "mode", 0 when
    not given) for a new surface; "seed", the worker's seed; "params",
    {NAME: VALUE} set before the run. The result depends on these alone:
    the same case gives the same numbers on any machine.

    stop, a threading.Event, ends the run within `every` steps once set
    (the history is then cut short).
    """
    _check_case(case)
    go_on = None if stop is None else (lambda w: not stop.is_set())
    with _world_of(case) as w:
        for name, value in case.get("params", {}).items():
            w.params[name] = value
        history = w.run(steps=steps, seed=case["seed"], engine=engine, threads=threads, every=every or steps,
                        callback=go_on)
    return history


def _case_columns(index, case, rows, names):
    columns = {
        "case": numpy.full(rows, index, dtype=numpy.int64),
        "seed": numpy.full(rows, case["seed"], dtype=numpy.int64),
        "init_seed": numpy.full(rows, case.get("init_seed", -1), dtype=numpy.int64),
    }
    for name in names:
        value = case.get("params", {}).get(name, -1)
        columns[name] = numpy.full(rows, value, dtype=numpy.int64)
    return columns


def _local_cores():
    try:
        return len(os.sched_getaffinity(0))
    except AttributeError:
        return os.cpu_count() or 1


def _run_locally(cases, options, workers):
    """The cases on `workers` threads. Ctrl+C (or any exception) ends the
    runs in progress within `every` steps and starts no more."""
    stop = threading.Event()
    pool = ThreadPoolExecutor(max_workers=workers)
    try:
        return list(pool.map(lambda case: run_case(case, stop=stop, **options), cases))
    except BaseException:
        stop.set()
        raise
    finally:
        pool.shutdown(wait=True, cancel_futures=True)


def sweep(cases, steps, every=None, client=None, engine="exact", threads=1, workers=None):
    """Runs every case for `steps` time steps and returns one table of their
    statistics: a dict of NumPy columns with a row for every `every`-th step
    of every case (the last step only when every is None). The columns are
    "case" (the index in cases), "seed", "init_seed" (-1 for a file), one
    column for each parameter any case sets (-1 where a case leaves it),
    then those of `run --stats`. quilvane.frame(table) makes a pandas
    DataFrame of it.

    With a dask.distributed Client each case is sent to the cluster as a
    task of its own (client.map of run_case); without one the cases run on
    the local cores, `workers` at a time (default: the cores this process
    may use), each in a thread of its own with the GIL released. Each case
    is a pure function of its inputs, so both give the same table. See
    run_case for what a case holds.
    """
    cases = list(cases)
    for index, case in enumerate(cases):
        try:
            _check_case(case)
        except Exception as e:
            e.add_note(f"in case {index}: {case!r}")
            raise
    options = {"steps": steps, "every": every, "engine": engine, "threads": threads}
    if client is not None:
        futures = client.map(run_case, cases, pure=True, **options)
        histories = client.gather(futures)
    else:
        histories = _run_locally(cases, options, workers or _local_cores())
    names = sorted({name for case in cases for name in case.get("params", {})})
    parts = []
    for index, (case, history) in enumerate(zip(cases, histories)):
        rows = len(history["clock"])
        parts.append({**_case_columns(index, case, rows, names), **history})
    if not parts:
        return {}
    return {name: numpy.concatenate([part[name] for part in parts]) for name in parts[0]}
