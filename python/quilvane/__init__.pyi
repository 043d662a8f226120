from typing import Any, Iterable, NamedTuple, Optional

import numpy

from ._engine import History as History, World as World
from ._tables import Cells as Cells, Parameters as Parameters

Table = dict[str, numpy.ndarray]

def run_case(case: dict[str, Any], steps: int, every: Optional[int] = None, engine: str = "exact",
             threads: int = 1, stop: Any = None) -> Table: ...
def sweep(cases: Iterable[dict[str, Any]], steps: int, every: Optional[int] = None, client: Any = None,
          engine: str = "exact", threads: int = 1, workers: Optional[int] = None) -> Table: ...
def frame(table: Table) -> Any: ...

class Segment(NamedTuple):
    id: int
    parent: Optional[int]
    first_clock: int
    last_clock: int
    seed: Optional[int]
    random_state: tuple[int, int]
    engine: str
    keyframes: int
    bytes: int
