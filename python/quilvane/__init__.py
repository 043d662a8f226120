"""Quilvane Surface from Python: the engine, its files and its pictures.

A surface is a World: a torus of cells, each holding at most one biot
whose genome scores its actions. The module wraps the engine of the
desktop program and of quilvane-cli; it adds no engine of its own, so the
same file, seed and options give the same bytes here as there.

    import quilvane
    w = quilvane.World.new(seed=5)              # as `quilvane-cli init --seed 5`
    history = w.run(steps=100, seed=1, every=10)
    w.statistics()["living"]                    # the columns of `run --stats`
    w.params["FightLimit"]                      # the names of `quilvane-cli info`
    w.cells["energy"]                           # rows x columns, no copy
    picture = w.render("Species")               # height x width x 3 uint8
    w.save("grown.qvf")                         # the programs' atomic save
    w.run(steps=2000, seed=2, history="run.qvh")  # as `run --history run.qvh`
    quilvane.History("run.qvh").at(1500)        # the World at clock 1500

Many runs at once, on the local cores or on a Dask cluster:

    table = quilvane.sweep(cases, steps=1000, every=100, client=None)

World       one surface; see help(quilvane.World)
History     a run's history (.qvh): its segments, and the World at a clock
sweep       runs many cases and returns one table of their statistics
frame       a pandas DataFrame of a history or a sweep's table
run_case    one case of a sweep, a pure function of its inputs
"""

from typing import NamedTuple, Optional

from ._engine import History, World
from ._sweep import run_case, sweep
from ._tables import Cells, Parameters, frame

__all__ = ["World", "History", "Segment", "Cells", "Parameters", "sweep", "run_case", "frame"]

World.params = property(
    Parameters,
    doc="The parameters by their names (those of `quilvane-cli info`, and "
    "FightLimit, the Fight Limit as shown); a mutable mapping.",
)
World.cells = property(
    Cells,
    doc="The per-cell arrays as NumPy views, rows x columns; a mapping.",
)


class Segment(NamedTuple):
    """One segment of a history: a run between a start and a stop, a pure
    function of its first keyframe, its seed and its engine (the fields
    of `quilvane-cli info H.qvh`)."""

    id: int
    parent: Optional[int]  # the segment it follows or branches off
    first_clock: int
    last_clock: int
    seed: Optional[int]  # the seed given to the run, when one was
    random_state: tuple[int, int]  # the worker's random state at its first pick
    engine: str  # "exact" or "tiled"
    keyframes: int
    bytes: int  # of its keyframes, packed


History.segments = property(
    lambda self: tuple(Segment(**row) for row in self._segments()),
    doc="The segments in file order, as a tuple of Segment.",
)
