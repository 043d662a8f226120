"""Histories from Python: History.at gives the very surface `quilvane-cli
at` writes, a run with history= writes what `run --history` writes, and a
damaged, foreign or refused file says what the programs say."""

import re
import warnings

import pytest

import quilvane
from conftest import cli

# (engine, size, run options): the tiled surface is large enough for tiles.
ENGINES = [
    ("exact", "60x40", {}),
    ("tiled", "256x128", {"engine": "tiled", "threads": 3}),
]

# After 60 steps from clock 0 with a keyframe every 20: the first step,
# one between keyframes, a keyframe, the one after it, the last step.
CLOCKS = [1, 13, 40, 41, 60]


def cli_options(options):
    arguments = []
    for name, value in options.items():
        arguments += [f"--{name}", value]
    return arguments


@pytest.fixture
def folders(tmp_path):
    """Three working folders, so that surfaces written as "out.qvf" in any
    of them store the same path: the command line's, Python's, the runs'."""
    made = {name: tmp_path / name for name in ("cli", "py", "run")}
    for folder in made.values():
        folder.mkdir()
    return made


def made_history(folders, size, options, name="h.qvh", steps=60, every=20):
    """A surface made by init and the history of its run by the command line."""
    cli("init", "--seed", 5, "--size", size, "-o", "start.qvf", cwd=folders["run"])
    cli("run", "start.qvf", "--seed", 7, "--steps", steps, *cli_options(options), "--history", name,
        "--keyframe-every", every, "-o", "end.qvf", cwd=folders["run"])
    return folders["run"] / name


@pytest.mark.filterwarnings("error::RuntimeWarning")
@pytest.mark.parametrize("engine,size,options", ENGINES)
def test_at_is_the_surface_the_command_line_writes(engine, size, options, folders, monkeypatch):
    history_path = made_history(folders, size, options)
    # The same run from Python writes a history of its own.
    with quilvane.World.load(folders["run"] / "start.qvf") as w:
        w.run(steps=60, seed=7, history=folders["run"] / "py.qvh", keyframe_every=20, **options)
    histories = [quilvane.History(history_path), quilvane.History(folders["run"] / "py.qvh")]
    monkeypatch.chdir(folders["py"])
    for clock in CLOCKS:
        cli("at", history_path, "--clock", clock, "-o", "out.qvf", cwd=folders["cli"])
        expected = (folders["cli"] / "out.qvf").read_bytes()
        for h in histories:
            with h.at(clock) as w:
                assert w.clock == clock
                w.save("out.qvf")
            assert (folders["py"] / "out.qvf").read_bytes() == expected, (h.path, clock)
    for h in histories:
        assert h.damage is None
        (segment,) = h.segments
        assert segment == quilvane.Segment(id=0, parent=None, first_clock=0, last_clock=60, seed=7,
                                           random_state=segment.random_state, engine=engine, keyframes=4,
                                           bytes=h.bytes)


def test_a_run_appends_a_segment_with_another_seed(folders, monkeypatch):
    history_path = made_history(folders, "60x40", {}, steps=20, every=8)
    w = quilvane.World.load(folders["run"] / "end.qvf")
    w.run(steps=15, seed=11, history=history_path, keyframe_every=8)
    # Run on from where it stands, a third segment follows the second.
    w.run(steps=5, seed=12, history=history_path)
    w.close()
    h = quilvane.History(history_path)
    first, second, third = h.segments
    assert (first.first_clock, first.last_clock, first.seed, first.parent) == (0, 20, 7, None)
    assert (second.first_clock, second.last_clock, second.seed, second.parent) == (20, 35, 11, 0)
    assert (third.first_clock, third.last_clock, third.seed, third.parent) == (35, 40, 12, 1)
    assert second.keyframes == 3  # at 20, 28 and the last step, 35
    monkeypatch.chdir(folders["py"])
    for steps in (3, 8, 15):
        cli("run", folders["run"] / "end.qvf", "--seed", 11, "--steps", steps, "-o", "out.qvf", cwd=folders["cli"])
        with h.at(20 + steps) as restored:
            restored.save("out.qvf")
        assert (folders["py"] / "out.qvf").read_bytes() == (folders["cli"] / "out.qvf").read_bytes(), steps
    # The command line takes the history's end as Python left it.
    with h.at(40) as restored:
        restored.save("end40.qvf")
    cli("run", "end40.qvf", "--seed", 13, "--steps", 2, "--history", history_path, "-o", "out.qvf",
        cwd=folders["py"])
    assert len(quilvane.History(history_path).segments) == 4


def test_segments_are_read_only(folders):
    h = quilvane.History(made_history(folders, "60x40", {}, steps=10, every=5))
    assert isinstance(h.segments, tuple)
    with pytest.raises(AttributeError):
        h.segments = ()
    with pytest.raises(AttributeError):
        h.segments[0].seed = 3


def test_a_clock_outside_the_history_is_refused_naming_the_range(folders):
    history_path = made_history(folders, "60x40", {}, steps=12, every=5)
    h = quilvane.History(history_path)
    for clock in (-1, 13, 2**40):
        with pytest.raises(ValueError) as caught:
            h.at(clock)
        assert str(caught.value) == (f"{history_path}: Clock not in the history: clock {clock} is outside "
                                     "clocks 0 to 12")


def record_offsets(data):
    """Where the records of a history begin, after its 16-byte header."""
    offsets, at = [], 16
    while at + 12 <= len(data):
        offsets.append(at)
        at += 12 + int.from_bytes(data[at:at + 4], "little")
    return offsets


def cli_notice(path, clock, folder):
    """The line quilvane-cli at gives on stderr for a damaged history."""
    done = cli("at", path, "--clock", clock, "-o", "notice.qvf", cwd=folder)
    (line,) = done.stderr.strip().splitlines()
    return line.removeprefix("quilvane-cli: ")


@pytest.mark.parametrize("damage", ["cut", "flipped"])
def test_a_damaged_history_serves_what_is_intact(damage, folders, monkeypatch):
    history_path = made_history(folders, "60x40", {})
    whole = history_path.read_bytes()
    records = record_offsets(whole)
    assert len(records) == 6  # segment, keyframes at 0, 20, 40 and 60, reach
    damaged = folders["run"] / "d.qvh"
    if damage == "cut":
        damaged.write_bytes(whole[: records[3] + 1000])
    else:
        flipped = bytearray(whole)
        flipped[records[3] + 500] ^= 0x10
        damaged.write_bytes(bytes(flipped))
    expected_notice = cli_notice(damaged, 15, folders["cli"])
    assert "damaged at record 4 at byte " in expected_notice
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        h = quilvane.History(damaged)
    assert [str(w.message) for w in caught] == [expected_notice]
    assert [w.category for w in caught] == [UserWarning]
    assert h.damage == expected_notice
    monkeypatch.chdir(folders["py"])
    with h.at(15) as w:
        w.save("out.qvf")
    cli("at", history_path, "--clock", 15, "-o", "out.qvf", cwd=folders["cli"])
    assert (folders["py"] / "out.qvf").read_bytes() == (folders["cli"] / "out.qvf").read_bytes()
    with pytest.raises(ValueError, match="clock 30 is outside clocks 0 to 20"):
        h.at(30)


def test_missing_and_foreign_files_are_refused_as_the_programs_refuse_them(folders):
    missing = folders["run"] / "none.qvh"
    with pytest.raises(FileNotFoundError) as caught:
        quilvane.History(missing)
    assert str(caught.value) == f"{missing}: No such file or directory"
    with pytest.raises(IsADirectoryError):
        quilvane.History(folders["run"])
    cli("init", "--seed", 5, "--size", "60x40", "-o", "surface.qvf", cwd=folders["run"])
    header = bytearray(made_history(folders, "60x40", {}, steps=5, every=5).read_bytes())
    header[5] ^= 1
    (folders["run"] / "header.qvh").write_bytes(bytes(header))
    (folders["run"] / "notes.qvh").write_text("not a history")
    for name in ("surface.qvf", "notes.qvh", "header.qvh"):
        foreign = folders["run"] / name
        done = cli("at", foreign, "--clock", 1, "-o", "out.qvf", cwd=folders["cli"], check=False)
        assert done.returncode == 1
        with pytest.raises(ValueError) as caught:
            quilvane.History(foreign)
        assert done.stderr.strip() == f"quilvane-cli: {caught.value}", name
        assert "Invalid History File" in str(caught.value)
    assert not (folders["cli"] / "out.qvf").exists()


def test_a_run_refuses_a_file_it_cannot_append_to_untouched(folders):
    history_path = made_history(folders, "60x40", {}, steps=10, every=5)
    (folders["run"] / "notes.qvh").write_text("not a history")
    cases = [
        (history_path, ValueError, re.escape("its last state (clock 10) is not the surface being run")),
        (folders["run"] / "notes.qvh", ValueError, "an existing file that is not a history"),
        (folders["run"] / "no-folder" / "h.qvh", OSError, "No such file or directory"),
    ]
    with quilvane.World.load(folders["run"] / "start.qvf") as w:
        w.run(steps=1, seed=3)
        untouched = w.copy()
        for path, kind, message in cases:
            before = path.read_bytes() if path.exists() else None
            with pytest.raises(kind, match=message):
                w.run(steps=5, seed=4, history=path)
            assert (path.read_bytes() if path.exists() else None) == before
            assert (w.clock, w.seed) == (1, 3)
        for arguments, message in [
            ({"steps": 5, "keyframe_every": 2}, "keyframe_every needs history"),
            ({"picks": 500, "history": folders["run"] / "new.qvh"}, "history needs steps"),
            ({"steps": 5, "history": folders["run"] / "new.qvh", "callback": lambda w: None}, "callback"),
            ({"steps": 5, "history": folders["run"] / "new.qvh", "keyframe_every": 0}, "keyframe_every must be"),
        ]:
            with pytest.raises(ValueError, match=message):
                w.run(seed=4, **arguments)
        assert not (folders["run"] / "new.qvh").exists()
        # Nothing of the refused runs shows: the same run gives the same surface.
        for world, name in ((w, "after.qvf"), (untouched, "direct.qvf")):
            world.run(steps=4, seed=9)
            world.save(folders["py"] / name)
        untouched.close()
    assert (folders["py"] / "after.qvf").read_bytes()[1024:] == (folders["py"] / "direct.qvf").read_bytes()[1024:]
