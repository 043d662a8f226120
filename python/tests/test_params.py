"""The parameters by name: their ranges at the boundaries, the wrong
types, and a change that reaches the engine as a file's value would."""

import numpy
import pytest

import quilvane
from conftest import cli

# The whole range of each field's type, for a field whose rule gives every
# value a meaning (Any in the engine's parameter table).
INT32 = (-(2**31), 2**31 - 1)
UINT32 = (0, 2**32 - 1)
UINT8 = (0, 255)

# (name, lowest, highest): each range's edges, taken from the rule of the
# parameter's row: Flag, Span(a, b), or its type's limits for Any.
RANGES = [
    ("FightLimit", 0, 65535),  # the roots of FightLimitSq's range
    ("RestGain", *INT32),
    ("NurseryStartPercent", *INT32),
    ("KillRadius", *INT32),
    ("LifespanIndex", 0, 12),  # one of the 13 lifespans
    ("BoostPattern", 0, 9),
    ("MutationMode", 0, 2),
    ("AlienSwapRule", 0, 5),
    ("StraightFixed", 0, 8),
    ("BuddingOn", 0, 1),
    ("ViscosityScale", *UINT32),
    ("FightLimitSq", *UINT32),
    ("Reserved1", *UINT8),
]


@pytest.mark.parametrize("name,low,high", RANGES)
def test_a_range_is_taken_at_its_edges_and_refused_beyond(world, name, low, high):
    assert world.params.range(name) == (low, high)
    for value in (low, high):
        world.params[name] = value
        assert world.params[name] == value
    for value in (low - 1, high + 1):
        with pytest.raises(ValueError, match=f"^{name} must be from {low} to {high}$"):
            world.params[name] = value
    assert world.params[name] == high, "a refused value changes nothing"


# What a load makes of a stored value by its own rules: a zero from a block
# written before the setting existed reads as its default.
READ_AS = {("ViscosityScale", 0): 1000, ("NurseryMoveLength", 0): 100000}


@pytest.mark.parametrize("edge", [0, 1], ids=["lowest", "highest"])
def test_every_parameter_at_an_edge_of_its_range_runs_and_survives_a_save(world, tmp_path, edge):
    """A value the module lets through is one the engine runs with and the
    surface file keeps: the ranges are the ones the file readers take."""
    stored = [name for name in world.params if name != "FightLimit"]  # FightLimitSq holds it
    for name in stored:
        world.params[name] = world.params.range(name)[edge]
    world.params["FightLimitRegulation"] = 0  # else a load regulates the limit once
    world.run(steps=2)
    world.save(tmp_path / "edges.qvf")
    expected = {n: READ_AS.get((n, world.params[n]), world.params[n]) for n in stored}
    with quilvane.World.load(tmp_path / "edges.qvf") as again:
        assert {n: again.params[n] for n in stored} == expected


@pytest.mark.parametrize("value,kind", [("100", TypeError), (1.5, TypeError), (True, TypeError), (None, TypeError)])
def test_a_value_of_the_wrong_type_is_refused(world, value, kind):
    with pytest.raises(kind, match="FightLimit must be an integer"):
        world.params["FightLimit"] = value


def test_unknown_names_and_removal_are_refused(world):
    with pytest.raises(KeyError, match="no parameter is named 'FightLimits'"):
        world.params["FightLimits"]
    with pytest.raises(KeyError):
        world.params["FightLimits"] = 3
    with pytest.raises(TypeError):
        del world.params["FightLimit"]
    assert "FightLimit" in world.params and "Nothing" not in world.params


def test_the_fight_limit_is_the_root_of_its_square(world):
    world.params["FightLimit"] = 200
    assert world.params["FightLimitSq"] == 40000
    world.params["FightLimitSq"] = 40400  # 200.99...
    assert world.params["FightLimit"] == 200


def test_a_changed_parameter_reaches_the_engine_as_a_files_value_does(reference, tmp_path):
    """What follows from a parameter (the boost map, the lifespan) is there at
    once, as a load of a file holding the value makes it."""
    with quilvane.World.load(reference("init-m0-s1-48x32.qvf")) as w:
        flat = w.cells["boost"].copy()
        w.params["BoostPattern"] = 4
        w.params["BoostAmplitude"] = 300
        w.params["LifespanIndex"] = 3
        w.params["FightLimit"] = 120
        assert not numpy.array_equal(w.cells["boost"], flat)
        assert w.params["Lifespan"] == 100  # the fourth lifespan of the options dialog's list
        w.save(tmp_path / "changed.qvf")
        boost = w.cells["boost"].copy()
    with quilvane.World.load(tmp_path / "changed.qvf") as again:
        assert numpy.array_equal(again.cells["boost"], boost)
        assert again.params["Lifespan"] == 100 and again.params["BoostPattern"] == 4
    info = cli("info", tmp_path / "changed.qvf").stdout
    assert "BoostPattern             4\n" in info and "FightLimitSq             14400\n" in info
