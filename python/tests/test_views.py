"""The cell arrays as views of the engine's memory: no copy, the right
shape, read-only where a write could break the engine, and safe after the
world is gone."""

import gc

import numpy
import pytest

import quilvane

ONE_WORD = ["alive", "energy", "hormone", "pregnancy", "mutation_rate", "birth_stamp", "boost",
            "event_code", "output_flag"]


def test_every_array_is_listed(world):
    assert list(world.cells.keys()) == ONE_WORD + ["genome"]
    assert len(world.cells) == 10
    with pytest.raises(KeyError, match="no cell array is named 'colour'"):
        world.cells["colour"]


@pytest.mark.parametrize("name", ONE_WORD + ["genome"])
def test_views_are_the_engines_memory(world, name):
    view = world.cells[name]
    assert view.base is world
    assert view.__array_interface__["data"][0] == world._cell_address(name)
    assert not view.flags.owndata
    shape = (world.rows, world.columns) + ((35,) if name == "genome" else ())
    assert view.shape == shape
    assert view.dtype == (numpy.int32 if name == "boost" else numpy.uint32)


def test_a_view_follows_the_engine_by_row_and_column(world):
    energy = world.cells["energy"]
    genome = world.cells["genome"]
    # Cell (column c, row r) is the engine's slot (c << RowShift) + r: the
    # stride of a column is a power of two records, at least one row's.
    record = 48 * 4
    assert energy.strides[0] == record
    column = energy.strides[1] // record
    assert energy.strides[1] % record == 0 and column >= world.rows and column & (column - 1) == 0
    assert genome.strides == (record, energy.strides[1], 4)
    before = energy.copy()
    world.run(steps=5, seed=3)
    assert world.cells["energy"].__array_interface__["data"][0] == energy.__array_interface__["data"][0]
    assert not numpy.array_equal(before, energy), "the view shows the cells as the run left them"


@pytest.mark.parametrize("name", ONE_WORD)
def test_one_word_views_are_read_only(world, name):
    view = world.cells[name]
    assert not world.cells.writable(name)
    with pytest.raises(ValueError, match="read-only"):
        view[0, 0] = 1
    with pytest.raises(ValueError):
        view.flags.writeable = True


def test_the_genome_is_writable_and_the_engine_reads_the_writes(world, tmp_path):
    assert world.cells.writable("genome")
    world.cells["genome"][3, 7, :] = 0xDEADBEEF
    world.save(tmp_path / "edited.qvf")
    with quilvane.World.load(tmp_path / "edited.qvf") as again:
        assert (again.cells["genome"][3, 7] == 0xDEADBEEF).all()
        assert again.cells["genome"][3, 6, 1] != 0xDEADBEEF


def test_a_view_outlives_its_world():
    w = quilvane.World.new(columns=40, rows=30, seed=2)
    energy = w.cells["energy"]
    genome = w.cells["genome"]
    expected = energy.copy(), genome.copy()
    w.close()
    with pytest.raises(ValueError, match="closed"):
        w.cells["energy"]
    del w
    gc.collect()
    # The memory is the world's still, kept by the views: it reads as the
    # world left it, and a write to the genome lands in it, not elsewhere.
    assert numpy.array_equal(energy, expected[0]) and numpy.array_equal(genome, expected[1])
    genome[:] = 7
    assert (genome == 7).all()
    del energy, genome
    gc.collect()


def test_a_closed_world_without_views_gives_its_memory_back():
    w = quilvane.World.new(columns=40, rows=30, seed=2)
    w.close()
    w.close()  # a second close does nothing
    assert w.closed
    assert repr(w) == "<quilvane.World, closed>"
