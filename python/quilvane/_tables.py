"""The mappings w.params and w.cells, and tables as pandas DataFrames."""

from collections.abc import Mapping, MutableMapping


class Parameters(MutableMapping):
    """The parameters of a world by their names, as `quilvane-cli info`
    lists them, and "FightLimit", the Fight Limit as the program shows it
    (the root of FightLimitSq; setting it sets FightLimitSq).

    Setting a value brings what follows from it up to date as a load of a
    file holding it does. A value outside a parameter's range (see
    range()) raises ValueError naming the parameter and the range; a name
    that is no parameter raises KeyError; a value that is not an integer
    raises TypeError. Parameters cannot be removed.
    """

    def __init__(self, world):
        self._world = world

    def __getitem__(self, name):
        self._check_name(name)
        return self._world._parameter(name)

    def __setitem__(self, name, value):
        self._check_name(name)
        if isinstance(value, bool) or not hasattr(value, "__index__"):
            raise TypeError(f"{name} must be an integer, not {type(value).__name__}")
        low, high = self.range(name)
        value = value.__index__()
        if not low <= value <= high:
            raise ValueError(f"{name} must be from {low} to {high}")
        self._world._set_parameter(name, value)

    def __delitem__(self, name):
        raise TypeError("parameters cannot be removed")

    def __iter__(self):
        return iter(self._world._parameter_names())

    def __len__(self):
        return len(self._world._parameter_names())

    def __contains__(self, name):
        return name in self._world._parameter_names()

    def range(self, name):
        """The lowest and highest value name may be set to, as a tuple."""
        self._check_name(name)
        return self._world._parameter_range(name)

    def __repr__(self):
        return "{" + ", ".join(f"{k!r}: {v}" for k, v in self.items()) + "}"

    def _check_name(self, name):
        if name not in self._world._parameter_names():
            raise KeyError(f"no parameter is named {name!r}")


class Cells(Mapping):
    """The per-cell arrays of a world as NumPy views of the engine's own
    memory, shaped rows x columns (the genome rows x columns x 35), with
    no copy: each view's base is the world.

    alive          uint32  1 where a biot lives
    energy         uint32  0 to 4095
    hormone        uint32  0 to 4095
    pregnancy      uint32  0, or the embryo's mutation rate + 1
    mutation_rate  uint32  0 to 15
    birth_stamp    uint32  the clock at birth + 100000
    boost          int32   the cell's energy income
    event_code     uint32  what the biot did last (0 rest ... 13 death)
    output_flag    uint32  bit 0: the biot's output bit
    genome         uint32  rows x columns x 35 words

    Only "genome" is writable (every bit pattern is a genome); the others
    are read-only, since a write could break a bond the engine keeps
    (energies index tables of 4096, a pregnancy needs an embryo). The
    views follow the world as it runs. A view keeps the world's memory
    alive: after close() it still reads what the world last held.
    """

    def __init__(self, world):
        self._world = world

    def __getitem__(self, name):
        if name not in self._world._cell_names():
            raise KeyError(f"no cell array is named {name!r}")
        return self._world._cell_view(name)

    def __iter__(self):
        return iter(self._world._cell_names())

    def __len__(self):
        return len(self._world._cell_names())

    def writable(self, name):
        """Whether the view of name may be written to."""
        return self._world._cell_writable(name)


def frame(table):
    """A pandas DataFrame of a history (w.run(..., every=K)) or of a
    sweep's table. pandas is needed for this only; ImportError otherwise."""
    try:
        import pandas
    except ImportError as e:
        raise ImportError("quilvane.frame needs pandas (Debian: python3-pandas)") from e
    return pandas.DataFrame(dict(table))
