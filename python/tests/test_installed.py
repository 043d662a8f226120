"""cmake --install puts the package into the interpreter's platform folder,
from where it imports without the build tree."""

import os
import pathlib
import subprocess
import sys
import sysconfig

import pytest


def test_the_installed_package_imports(tmp_path):
    build = os.environ.get("QV_BUILD_DIR")
    if not build:
        pytest.skip("QV_BUILD_DIR names no build folder")
    subprocess.run(["cmake", "--install", build, "--prefix", "/usr/local", "--component", "python"],
                   env=dict(os.environ, DESTDIR=str(tmp_path)), check=True, capture_output=True)
    platform = pathlib.Path(sysconfig.get_path("platlib"))  # /usr/local/lib/python3.X/dist-packages
    folder = tmp_path / platform.relative_to("/")
    assert (folder / "quilvane" / "__init__.py").is_file()
    assert (folder / "quilvane" / "_engine.pyi").is_file()
    environment = {k: v for k, v in os.environ.items() if k != "PYTHONPATH"}
    environment["PYTHONPATH"] = str(folder)
    done = subprocess.run([sys.executable, "-c", "import quilvane; w = quilvane.World.new(seed=5); "
                           "w.run(steps=10, seed=1); print(quilvane.__file__, w.clock)"],
                          env=environment, capture_output=True, text=True, cwd=tmp_path)
    assert done.returncode == 0, done.stderr
    assert done.stdout.startswith(str(folder)) and done.stdout.strip().endswith(" 10")
