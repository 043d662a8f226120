"""Bad input: the right exception with the programs' message, never a
crash, never a half-written file."""

import os
import warnings

import pytest

import quilvane
from conftest import CORPUS, cli


def test_a_missing_file_is_not_found(tmp_path):
    missing = tmp_path / "none.qvf"
    with pytest.raises(FileNotFoundError) as caught:
        quilvane.World.load(missing)
    assert str(caught.value) == f"{missing}: No such file or directory"


def test_a_folder_is_no_surface(tmp_path):
    with pytest.raises(IsADirectoryError, match="not a regular file"):
        quilvane.World.load(tmp_path)


def test_a_path_of_the_wrong_type_is_refused():
    with pytest.raises(TypeError):
        quilvane.World.load(17)
    with pytest.raises(TypeError):
        quilvane.World.load(b"bytes.qvf")


def cli_refusal(path):
    """What quilvane-cli info says of a file it refuses, or None."""
    done = cli("info", path, check=False)
    if done.returncode == 0:
        return None
    return done.stderr.strip().splitlines()[-1]


@pytest.mark.parametrize("entry", sorted(p.name for p in CORPUS.iterdir() if p.is_file() and p.name.startswith("v")))
def test_the_fuzz_corpus_loads_or_is_refused_as_by_the_program(entry):
    path = CORPUS / entry
    refusal = cli_refusal(path)
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        if refusal is None:
            with quilvane.World.load(path) as w:
                w.statistics()
                w.run(steps=2, seed=1)
                w.render("Species")
            return
        with pytest.raises(ValueError) as caught:
            quilvane.World.load(path)
    assert str(caught.value) in refusal, f"the program says {refusal!r}"


def test_hostile_bytes_never_crash(tmp_path, reference):
    """Every cut of a surface file, and flipped header bytes, through the loader."""
    data = reference("init-m3-s6-32x32.qvf").read_bytes()
    hostile = tmp_path / "hostile.qvf"
    variants = [data[:n] for n in (0, 1, 3, 4, 15, 16, 40, 1011, 1012, 1013, len(data) - 1)]
    for at in range(16):
        variants.append(data[:at] + bytes([data[at] ^ 0xFF]) + data[at + 1:])
    for variant in variants:
        hostile.write_bytes(variant)
        try:
            with warnings.catch_warnings():
                warnings.simplefilter("ignore")
                with quilvane.World.load(hostile) as w:
                    w.run(steps=1, seed=1)
        except (ValueError, MemoryError):
            pass


def test_a_failed_save_leaves_no_file_behind(world, tmp_path):
    target = tmp_path / "missing-folder" / "out.qvf"
    with pytest.raises(OSError) as caught:
        world.save(target)
    assert str(caught.value).startswith(f"{target}: ")
    assert not (tmp_path / "missing-folder").exists()


def test_a_failed_save_keeps_the_old_file(world, tmp_path):
    target = tmp_path / "kept.qvf"
    world.save(target)
    before = target.read_bytes()
    os.chmod(tmp_path, 0o500)
    try:
        if os.access(tmp_path, os.W_OK):
            pytest.skip("running as a user who may write anywhere")
        with pytest.raises(OSError, match=str(target)):
            world.save(target)
    finally:
        os.chmod(tmp_path, 0o700)
    assert target.read_bytes() == before
    assert sorted(p.name for p in tmp_path.iterdir()) == ["kept.qvf"]


# (arguments of run, exception, message)
BAD_RUNS = [
    ({}, ValueError, "needs steps or picks"),
    ({"steps": 3, "picks": 3}, ValueError, "needs steps or picks"),
    ({"steps": 0}, ValueError, "steps must be from 1 to 2147483647"),
    ({"steps": 2**31}, ValueError, "steps must be from 1 to 2147483647"),
    ({"picks": 0}, ValueError, "picks must be from 1"),
    ({"steps": 1, "seed": -1}, ValueError, "seed must be from 0 to 4294967295"),
    ({"steps": 1, "seed": 2**32}, ValueError, "seed must be from 0 to 4294967295"),
    ({"steps": 1, "engine": "fast"}, ValueError, 'engine must be "exact" or "tiled"'),
    ({"picks": 10, "engine": "tiled"}, ValueError, 'picks needs engine="exact"'),
    ({"steps": 1, "engine": "tiled", "threads": 0}, ValueError, "threads must be from 1 to 1024"),
    ({"steps": 1, "every": 0}, ValueError, "every must be from 1"),
    ({"steps": 1, "callback": 3}, TypeError, "callback must be callable"),
    ({"steps": "ten"}, TypeError, ""),
    ({"steps": 2.5}, TypeError, ""),
]


@pytest.mark.parametrize("arguments,kind,message", BAD_RUNS)
def test_bad_run_arguments_are_refused_before_anything_runs(world, arguments, kind, message):
    with pytest.raises(kind, match=message):
        world.run(**arguments)
    assert world.clock == 0


# (arguments of World.new, message)
BAD_NEW = [
    ({"columns": 0}, "columns must be from 1 to 2048"),
    ({"rows": 2049}, "rows must be from 1 to 2048"),
    ({"biot_size": 21}, "biot_size must be from 1 to 20"),
    ({"mode": 5}, "mode must be from 0 to 4"),
    ({"seed": -1}, "seed must be from 0 to 4294967295"),
]


@pytest.mark.parametrize("arguments,message", BAD_NEW)
def test_bad_sizes_and_seeds_are_refused(arguments, message):
    with pytest.raises(ValueError, match=message):
        quilvane.World.new(**arguments)


@pytest.mark.parametrize("arguments,message", [
    ({"mode": "Colourful"}, "mode must be one of Species, Events"),
    ({"mode": "Biots"}, "genome panel"),
    ({"extra": "NONE", "mode": "Extra"}, "extra must be one of BCOM"),
    ({"biot_size": 0}, "biot_size must be from 1 to 20"),
    ({"colour_mode": "Sepia"}, "colour_mode must be one of Monochrome, Cool, Colour"),
])
def test_bad_picture_options_are_refused(world, arguments, message):
    with pytest.raises(ValueError, match=message):
        world.render(**arguments)
    assert world.biot_size == 4


def test_a_closed_world_refuses_everything(world):
    world.close()
    for use in (lambda: world.clock, lambda: world.run(steps=1), lambda: world.statistics(),
                lambda: world.render(), lambda: world.save("never.qvf"), lambda: world.copy(),
                lambda: world.params["FightLimit"], lambda: world.cells["alive"]):
        with pytest.raises(ValueError, match="the world is closed"):
            use()
    assert not os.path.exists("never.qvf")
