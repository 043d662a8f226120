"""The parameters by name: their ranges at the boundaries, the wrong
types, and a change that reaches the engine as a file's value would."""

import numpy
import pytest

import quilvane
from conftest import cli

# (name, lowest, highest): each range's edges, taken from the rules that
# read the parameter.
RANGES = [
    ("FightLimit", 0, 65535),
    ("RestGain", 0, 4095),
    ("NurseryStartPercent", 0, 100),
    ("LifespanIndex", 0, 12),
    ("BoostPattern", 0, 8),
    ("MutationMode", 0, 2),
    ("BuddingOn", 0, 1),
    ("ViscosityScale", 1, 1000000),
    ("FightLimitSq", 0, 2**32 - 1),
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
