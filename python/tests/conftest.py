"""What the module's tests share: the command-line program they compare
with, the reference surfaces and a way to run the program."""

import os
import pathlib
import subprocess

import pytest

import quilvane

HERE = pathlib.Path(__file__).resolve().parent
REPOSITORY = HERE.parent.parent


def _from_environment(name, default):
    value = os.environ.get(name)
    return pathlib.Path(value) if value else default


CLI = _from_environment("QV_CLI_PATH", REPOSITORY / "build" / "src" / "cli" / "quilvane-cli")
VECTORS = _from_environment("QV_VECTORS_DIR", REPOSITORY / "tests" / "data" / "reference")
CORPUS = _from_environment("QV_FUZZ_CORPUS", REPOSITORY / "fuzz" / "corpus")
EXAMPLES = _from_environment("QV_EXAMPLES_DIR", REPOSITORY / "examples")


def cli(*arguments, cwd=None, check=True):
    """Runs quilvane-cli; returns the finished process (text output)."""
    environment = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    done = subprocess.run([str(CLI), *map(str, arguments)], cwd=cwd, capture_output=True, text=True,
                          env=environment, timeout=300)
    if check and done.returncode != 0:
        raise AssertionError(f"quilvane-cli {' '.join(map(str, arguments))} failed: {done.stderr}")
    return done


@pytest.fixture
def reference():
    """The path of a reference surface by its name."""
    def path(name):
        found = VECTORS / name
        assert found.is_file(), f"the reference surface {found} is missing"
        return found
    return path


@pytest.fixture
def world():
    """A small seeded surface, closed after the test."""
    w = quilvane.World.new(columns=48, rows=32, seed=1)
    yield w
    w.close()
