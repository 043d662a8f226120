"""The module runs, seeds, statistics and pictures are the command line's,
byte for byte and pixel for pixel."""

import csv
import struct

import numpy
import pytest

import quilvane
from conftest import cli

# (reference input, seed, run arguments): both engines, steps and picks.
RUNS = [
    ("init-m0-s1-48x32.qvf", 2, {"steps": 100}),
    ("in-hormones-genders.qvf", 4, {"steps": 150}),
    ("in-budding.qvf", 5, {"picks": 77777}),
    ("init-m3-s6-32x32.qvf", 3, {"steps": 40}),
    # The tiled engine needs a surface large enough for its tiles.
    ("new 177x113 seed 11", 9, {"steps": 60, "engine": "tiled", "threads": 3}),
    ("new 177x113 seed 12", 3, {"steps": 40, "engine": "tiled", "threads": 1}),
]


@pytest.fixture
def surface(reference, tmp_path):
    """A reference surface by name, or "new CxR seed S" made by quilvane-cli init."""
    def path(name):
        if not name.startswith("new "):
            return reference(name)
        _, size, _, seed = name.split()
        made = tmp_path / f"{size}-{seed}.qvf"
        cli("init", "--size", size, "--seed", seed, "-o", made)
        return made
    return path


def cli_run_arguments(seed, options):
    arguments = ["--seed", seed]
    for name, value in options.items():
        arguments += [f"--{name}", value]
    return arguments


@pytest.mark.filterwarnings("error::RuntimeWarning")
@pytest.mark.parametrize("name,seed,options", RUNS)
def test_run_saves_the_bytes_of_the_command_line(name, seed, options, surface, tmp_path, monkeypatch):
    (tmp_path / "cli").mkdir()
    (tmp_path / "py").mkdir()
    source = surface(name)
    cli("run", source, *cli_run_arguments(seed, options), "-o", "out.qvf", cwd=tmp_path / "cli")
    monkeypatch.chdir(tmp_path / "py")
    with quilvane.World.load(source) as w:
        w.run(seed=seed, **options)
        w.save("out.qvf")
    assert (tmp_path / "py" / "out.qvf").read_bytes() == (tmp_path / "cli" / "out.qvf").read_bytes()


@pytest.mark.filterwarnings("error::RuntimeWarning")
def test_the_tiled_engine_gives_one_result_for_every_thread_count(surface):
    pictures = []
    source = surface("new 177x113 seed 4")
    for threads in (1, 2, 5):
        with quilvane.World.load(source) as w:
            w.run(steps=30, seed=8, engine="tiled", threads=threads)
            pictures.append(numpy.array(w.cells["genome"]))
    assert all(numpy.array_equal(pictures[0], p) for p in pictures[1:])


def test_a_new_world_is_the_one_init_makes(tmp_path, monkeypatch):
    (tmp_path / "cli").mkdir()
    (tmp_path / "py").mkdir()
    cli("init", "--mode", 1, "--seed", 3, "--size", "48x32", "-o", "out.qvf", cwd=tmp_path / "cli")
    monkeypatch.chdir(tmp_path / "py")
    with quilvane.World.new(columns=48, rows=32, mode=1, seed=3) as w:
        w.save("out.qvf")
    assert (tmp_path / "py" / "out.qvf").read_bytes() == (tmp_path / "cli" / "out.qvf").read_bytes()


def read_stats_csv(path):
    with open(path, newline="") as f:
        rows = list(csv.reader(f))
    return rows[0], rows[1:]


def test_the_history_is_the_statistics_csv(reference, tmp_path):
    cli("run", reference("in-hormones-genders.qvf"), "--seed", 4, "--steps", 40, "--stats", tmp_path / "s.csv",
        "--every", 7, "-o", tmp_path / "out.qvf")
    header, rows = read_stats_csv(tmp_path / "s.csv")
    with quilvane.World.load(reference("in-hormones-genders.qvf")) as w:
        history = w.run(steps=40, seed=4, every=7)
        last = w.statistics()
    assert list(history) == header
    assert len(rows) == 5 and all(len(column) == 5 for column in history.values())
    for c, name in enumerate(header):
        expected = [float(row[c]) for row in rows]
        assert history[name].tolist() == expected, name
    assert history["mean_energy_percent"].dtype == numpy.float64
    assert history["living"].dtype == numpy.int64
    # statistics() after the run is the row of its last step when it ends on one.
    assert list(last) == header
    cli("run", reference("in-hormones-genders.qvf"), "--seed", 4, "--steps", 40, "--stats", tmp_path / "t.csv",
        "--every", 40, "-o", tmp_path / "out2.qvf")
    _, final = read_stats_csv(tmp_path / "t.csv")
    assert [float(v) for v in last.values()] == [float(v) for v in final[0]]


def read_bmp(path):
    """The RGB pixels of an uncompressed 24- or 32-bit BMP, top row first."""
    data = path.read_bytes()
    offset, = struct.unpack_from("<I", data, 10)
    width, height, _, bits = struct.unpack_from("<iiHH", data, 18)
    step = bits // 8
    stride = (width * step + 3) // 4 * 4
    rows = numpy.frombuffer(data, numpy.uint8, stride * abs(height), offset).reshape(abs(height), stride)
    pixels = rows[:, : width * step].reshape(abs(height), width, step)[:, :, 2::-1]
    return pixels[::-1] if height > 0 else pixels


PICTURES = [
    ("Species", {}),
    ("Energy", {"biot_size": 2}),
    ("Age", {"colour_mode": "Cool"}),
    ("Extra", {"extra": "EMATE"}),
    ("Alive", {"dead_visible": True}),
    ("mutrate", {"colour_mode": "Monochrome", "biot_size": 1}),
]


@pytest.mark.parametrize("mode,options", PICTURES)
def test_pictures_are_those_of_render(mode, options, reference, tmp_path):
    arguments = ["--mode", mode]
    for name, value in options.items():
        flag = "--" + name.replace("_", "-")
        arguments += [flag] if value is True else [flag, value]
    cli("render", reference("run-hormones-genders-s4-150steps.qvf"), *arguments, "-o", tmp_path / "cli.bmp")
    with quilvane.World.load(reference("run-hormones-genders-s4-150steps.qvf")) as w:
        picture = w.render(mode, **options)
        assert picture.shape == (w.rows * (options.get("biot_size") or w.biot_size),
                                 w.columns * (options.get("biot_size") or w.biot_size), 3)
    assert picture.dtype == numpy.uint8
    expected = read_bmp(tmp_path / "cli.bmp")
    assert numpy.array_equal(picture, expected)
    assert len(numpy.unique(picture.reshape(-1, 3), axis=0)) > 1, "a picture of one colour shows nothing"


def test_parameter_names_and_values_are_those_of_info(reference):
    listed = {}
    section = False
    for line in cli("info", reference("in-budding.qvf")).stdout.splitlines():
        if line == "parameters":
            section = True
        elif section and line.startswith("  "):
            name, value = line.split(None, 1)
            listed[name] = value
        elif section:
            break
    with quilvane.World.load(reference("in-budding.qvf")) as w:
        params = dict(w.params)
    # The stored settings of the window are no simulation parameters.
    settings = {"DisplayInterval", "ContinueLast", "Animate", "WindowMaximised", "SurfaceReady",
                "LastSurfacePath", "SurfaceNotes"}
    assert set(params) == (set(listed) - settings) | {"FightLimit"}
    # info shows the block as stored, before the load's Fight Limit step.
    for name in set(params) - {"FightLimit", "FightLimitSq"}:
        assert str(params[name]) == listed[name], name
    assert params["FightLimit"] ** 2 <= params["FightLimitSq"] < (params["FightLimit"] + 1) ** 2
