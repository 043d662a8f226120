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

Many runs at once, on the local cores or on a Dask cluster:

    table = quilvane.sweep(cases, steps=1000, every=100, client=None)

World       one surface; see help(quilvane.World)
sweep       runs many cases and returns one table of their statistics
frame       a pandas DataFrame of a history or a sweep's table
run_case    one case of a sweep, a pure function of its inputs
"""

from ._engine import World
from ._sweep import run_case, sweep
from ._tables import Cells, Parameters, frame

__all__ = ["World", "Cells", "Parameters", "sweep", "run_case", "frame"]

World.params = property(
    Parameters,
    doc="The parameters by their names (those of `quilvane-cli info`, and "
    "FightLimit, the Fight Limit as shown); a mutable mapping.",
)
World.cells = property(
    Cells,
    doc="The per-cell arrays as NumPy views, rows x columns; a mapping.",
)
