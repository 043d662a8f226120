"""Sweeps: each case a pure function of its inputs, so a Dask cluster of
worker processes gives the table the local cores give."""

import numpy
import pytest

import quilvane
from conftest import interrupted

CASES = [
    {"size": (40, 30), "init_seed": 1, "seed": s, "params": {"FightLimitRegulation": 0, "FightLimit": limit}}
    for limit in (100, 200) for s in (1, 2)
]


def test_a_sweep_is_one_table_of_every_case(reference):
    cases = CASES + [{"file": str(reference("in-budding.qvf")), "seed": 3}]
    table = quilvane.sweep(cases, steps=20, every=5)
    assert list(table)[:5] == ["case", "seed", "init_seed", "FightLimit", "FightLimitRegulation"]
    assert table["case"].tolist() == [c for c in range(5) for _ in range(4)]
    assert table["FightLimit"].tolist()[::4] == [100, 100, 200, 200, -1]
    assert table["init_seed"].tolist()[-1] == -1
    # Each case is what one run of it gives.
    alone = quilvane.run_case(CASES[2], steps=20, every=5)
    rows = table["case"] == 2
    for name, column in alone.items():
        assert numpy.array_equal(table[name][rows], column), name


def test_a_sweep_on_a_dask_cluster_equals_the_local_one():
    distributed = pytest.importorskip("distributed")
    local = quilvane.sweep(CASES, steps=15, every=5)
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None,
                                  silence_logs=40) as cluster, distributed.Client(cluster) as client:
        remote = quilvane.sweep(CASES, steps=15, every=5, client=client)
        workers = client.run(lambda: __import__("os").getpid())
    assert len(set(workers.values())) == 2
    assert list(remote) == list(local)
    for name in local:
        assert numpy.array_equal(remote[name], local[name]), name


@pytest.mark.parametrize("case,kind,message", [
    ({"seed": 1}, ValueError, 'needs "file" or "size"'),
    ({"size": (10, 10), "init_seed": 1}, ValueError, 'needs a "seed"'),
    ({"size": (10, 10), "seed": 1}, ValueError, 'needs an "init_seed"'),
    ({"size": (10, 10), "init_seed": 1, "seed": 1, "steps": 3}, KeyError, "no key 'steps'"),
    ({"size": (10, 10), "init_seed": 1, "seed": 1, "params": {"FightLimit": -1}}, ValueError,
     "FightLimit must be from 0 to 65535"),
    ("case", TypeError, "must be a dict"),
])
def test_a_bad_case_is_named(case, kind, message):
    with pytest.raises(kind, match=message) as caught:
        quilvane.sweep([CASES[0], case], steps=2)
    if kind is not ValueError or "FightLimit" not in message:
        assert "in case 1" in "".join(getattr(caught.value, "__notes__", []))


def test_frame_needs_pandas_only_when_asked():
    try:
        import pandas  # noqa: F401
    except ImportError:
        with pytest.raises(ImportError, match="needs pandas"):
            quilvane.frame({"clock": numpy.arange(3)})
        return
    table = quilvane.sweep(CASES[:1], steps=4, every=2)
    frame = quilvane.frame(table)
    assert list(frame.columns) == list(table) and len(frame) == 2


STOPPED_SWEEP = """
import sys, quilvane
cases = [{"size": (400, 300), "init_seed": 1, "seed": s} for s in range(4)]
print("sweeping", flush=True)
try:
    quilvane.sweep(cases, steps=1_000_000, workers=2)
except KeyboardInterrupt:
    print("stopped", flush=True)
    sys.exit(0)
sys.exit(3)
"""


def test_ctrl_c_ends_a_local_sweep_and_its_runs():
    # Without the stop, the two runs in progress would go on for hours.
    code, out, err = interrupted(STOPPED_SWEEP, started="sweeping", after=1.5, timeout=60)
    assert code == 0, err
    assert out == "stopped\n"
