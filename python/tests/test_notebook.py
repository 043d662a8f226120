"""The example notebook runs from top to bottom and draws its three pictures."""

import json
import os
import shutil
import subprocess
import sys

import pytest

from conftest import EXAMPLES


def test_the_example_notebook_executes(tmp_path):
    pytest.importorskip("nbconvert")
    pytest.importorskip("ipykernel")
    notebook = EXAMPLES / "fight_limit_sweep.ipynb"
    shutil.copy(notebook, tmp_path)
    done = subprocess.run([sys.executable, "-m", "jupyter", "nbconvert", "--to", "notebook", "--execute",
                           "--ExecutePreprocessor.timeout=600", "--output", "executed.ipynb",
                           str(tmp_path / notebook.name)],
                          capture_output=True, text=True, env=dict(os.environ, MPLBACKEND="Agg"), timeout=900)
    assert done.returncode == 0, done.stderr[-3000:]
    executed = json.loads((tmp_path / "executed.ipynb").read_text())
    outputs = [o for cell in executed["cells"] if cell["cell_type"] == "code" for o in cell.get("outputs", [])]
    assert not [o for o in outputs if o["output_type"] == "error"]
    pictures = [o for o in outputs if "image/png" in o.get("data", {})]
    assert len(pictures) == 3
    # Where the pictures can be looked at after a run.
    keep = os.environ.get("QV_NOTEBOOK_OUTPUT")
    if keep:
        shutil.copy(tmp_path / "executed.ipynb", keep)
