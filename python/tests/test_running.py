"""Runs: the callback, the history, threads, copies and Ctrl+C."""

import signal
import textwrap
import threading

import numpy
import pytest

import quilvane
from conftest import interrupted


def test_the_callback_sees_every_step_and_may_stop_the_run(world):
    clocks = []

    def look(w):
        clocks.append(w.clock)
        assert w.cells["alive"].sum() == w.statistics()["living"]
        return len(clocks) < 6

    history = world.run(steps=100, seed=2, every=4, callback=look)
    assert clocks == [1, 2, 3, 4, 5, 6] and world.clock == 6
    assert history["clock"].tolist() == [4], "the rows up to the stop come back"


def test_the_callback_may_change_the_parameters_between_steps(world):
    def ramp(w):
        w.params["FightLimit"] = 100 + w.clock

    world.params["FightLimitRegulation"] = 0  # the limit stays where it is put
    history = world.run(steps=6, seed=2, every=1, callback=ramp)
    # Each row is taken before the callback of its step.
    assert history["fight_limit"].tolist()[1:] == [101, 102, 103, 104, 105]
    assert world.params["FightLimit"] == 106


def test_an_exception_in_the_callback_ends_the_run_at_that_step(world):
    def fail(w):
        if w.clock == 5:
            raise LookupError("enough")

    with pytest.raises(LookupError, match="enough"):
        world.run(steps=50, seed=2, callback=fail)
    assert world.clock == 5
    world.run(steps=1, seed=2)  # the world runs on


def test_the_callback_may_not_run_copy_or_close_its_world(world):
    refused = []

    def misuse(w):
        for attempt in (lambda: w.run(steps=1), w.copy, w.close):
            with pytest.raises(RuntimeError, match="while the world runs"):
                attempt()
            refused.append(attempt)
        return False

    world.run(steps=3, seed=1, callback=misuse)
    assert len(refused) == 3 and not world.closed


def test_a_copy_runs_as_the_original(world):
    copy = world.copy()
    before = numpy.array(world.cells["genome"])
    copy.run(steps=20, seed=4)
    assert numpy.array_equal(world.cells["genome"], before), "the copy has memory of its own"
    assert world.clock == 0 and copy.clock == 20
    world.run(steps=20, seed=4)
    assert numpy.array_equal(world.cells["genome"], copy.cells["genome"])
    assert copy.cells["energy"].base is copy
    copy.close()


def test_other_threads_are_kept_out_while_a_world_runs(world):
    started = threading.Event()
    seen = []

    def in_the_run(w):
        started.set()
        # hold the run here until the other thread has tried
        other.join()
        return False

    def try_it():
        started.wait()
        for attempt in (lambda: world.clock, lambda: world.run(steps=1)):
            try:
                attempt()
                seen.append("allowed")
            except RuntimeError as e:
                seen.append(str(e))

    other = threading.Thread(target=try_it)
    other.start()
    world.run(steps=10, seed=1, callback=in_the_run)
    # In the callback the world stands between two steps: reading is
    # allowed, a second run is not.
    assert seen[0] == "allowed"
    assert "while the world runs" in seen[1]


def test_runs_in_threads_run_at_once_and_each_as_alone():
    """The GIL is released: worlds run by several threads give what each gives alone."""
    def grown(seed):
        with quilvane.World.new(columns=48, rows=32, seed=seed) as w:
            w.run(steps=30, seed=seed)
            return w.statistics()

    alone = [grown(s) for s in range(4)]
    results = [None] * 4
    threads = [threading.Thread(target=lambda s=s: results.__setitem__(s, grown(s))) for s in range(4)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert results == alone


INTERRUPTED = textwrap.dedent("""
    import sys, quilvane
    w = quilvane.World.new(columns=400, rows=300, seed=1)

    def started(w):
        # Said from inside the run, so that the signal cannot come before it.
        if w.clock == 1:
            print("running", flush=True)

    try:
        w.run(steps=1_000_000, seed=2, callback=started)
    except KeyboardInterrupt:
        clock = w.clock
        assert 0 < clock < 1_000_000
        assert w.cells["alive"].sum() == w.statistics()["living"]
        w.save(sys.argv[1])
        again = quilvane.World.load(sys.argv[1])
        assert again.clock == clock
        w.run(steps=1, seed=3)
        print("interrupted at", clock, flush=True)
        sys.exit(0)
    sys.exit(3)
""")


@pytest.mark.parametrize("engine", ["exact", "tiled"])
def test_ctrl_c_ends_the_run_at_a_step_and_raises_keyboard_interrupt(tmp_path, engine):
    script = INTERRUPTED.replace("seed=2,", f"seed=2, engine={engine!r}, threads=2,")
    code, out, err = interrupted(script, tmp_path / "saved.qvf", started="running")
    assert code == 0, err
    assert out.startswith("interrupted at ")


def test_a_run_off_the_main_thread_leaves_the_signal_handler_alone(world):
    before = signal.getsignal(signal.SIGINT)
    t = threading.Thread(target=lambda: world.run(steps=3, seed=1))
    t.start()
    t.join()
    assert signal.getsignal(signal.SIGINT) is before and world.clock == 3


def test_the_tiled_engine_on_a_small_surface_says_the_exact_one_runs():
    with quilvane.World.new(columns=8, rows=8, seed=1) as w:
        with pytest.warns(RuntimeWarning, match="too small for tiles: the exact engine runs"):
            w.run(steps=2, seed=1, engine="tiled")


def test_the_seed_of_the_last_run_is_kept(world):
    assert world.seed is None
    world.run(steps=1, seed=77)
    assert world.seed == 77
    world.run(steps=1)
    assert world.seed is not None


def test_help_reads_well():
    import pydoc
    text = pydoc.render_doc(quilvane, renderer=pydoc.plaintext)
    for words in ("Quilvane Surface from Python", "class World", "sweep(cases, steps", "run(self", "render(self",
                  "Views taken from w.cells keep the memory"):
        assert words in text, words


@pytest.mark.filterwarnings("error::RuntimeWarning")
def test_the_tiled_engine_calls_back_between_its_steps():
    with quilvane.World.new(seed=3) as w:
        seen = []
        history = w.run(steps=20, seed=5, engine="tiled", threads=3, every=5,
                        callback=lambda w: seen.append((w.clock, int(w.cells["alive"].sum()))))
        assert [clock for clock, _ in seen] == list(range(1, 21))
        assert [living for clock, living in seen if clock % 5 == 0] == history["living"].tolist()


def test_python_goes_on_in_other_threads_while_a_world_runs():
    """The run holds no GIL: the main thread counts on while the run is under way."""
    begun = threading.Event()
    w = quilvane.World.new(seed=1)

    def first_step(w):
        if w.clock == 1:
            begun.set()

    runner = threading.Thread(target=lambda: w.run(steps=150, seed=1, callback=first_step))
    runner.start()
    begun.wait()
    counted = 0
    while runner.is_alive():
        counted += 1
    runner.join()
    assert w.clock == 150 and counted > 1000
    w.close()
