"""What the module's tests share: the command-line program they compare
with, the reference surfaces and a way to run the program."""

import os
import pathlib
import signal
import subprocess
import sys
import threading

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


def interrupted(script, *arguments, started, after=1.0, timeout=120):
    """Runs a Python script in a child, waits for the line `started`, sends
    it SIGINT `after` seconds later and returns (exit code, the rest of its
    output, its errors); the child is killed should it not end in time."""
    child = subprocess.Popen([sys.executable, "-c", script, *map(str, arguments)], stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, text=True, env=os.environ)
    try:
        assert child.stdout.readline() == started + "\n"
        threading.Event().wait(after)
        child.send_signal(signal.SIGINT)
        out, err = child.communicate(timeout=timeout)
    finally:
        child.kill()
    return child.returncode, out, err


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
