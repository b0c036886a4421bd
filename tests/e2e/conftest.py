"""Shared fixtures of the end-to-end tests: the built binary, a private HOME, a runner."""
import os
import subprocess
import pytest

from devserver import devserver, devserver_factory  # noqa: F401  (fixtures)

BIN = os.environ.get("SKELDA_BIN") or os.path.join(
    os.path.dirname(__file__), "..", "..", "build", "skelda")
BUILD_DIR = os.environ.get("SKELDA_BUILD_DIR") or os.path.join(
    os.path.dirname(__file__), "..", "..", "build")


class Run:
    """The outcome of one run of the binary."""

    def __init__(self, proc):
        self.code = proc.returncode
        self.out = proc.stdout
        self.err = proc.stderr

    def __repr__(self):
        return f"<exit {self.code}\nstdout:\n{self.out}\nstderr:\n{self.err}>"


@pytest.fixture
def home(tmp_path):
    """A clean HOME without a reachable desktop keyring (so the file keyring is used)."""
    h = tmp_path / "home"
    h.mkdir()
    return h


@pytest.fixture
def env(home):
    e = {
        "HOME": str(home),
        "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
        "LANG": "C.UTF-8",
        # No session bus: the keyring probe must fall back to the file keyring at once.
        "DBUS_SESSION_BUS_ADDRESS": "unix:path=" + str(home / "no-bus"),
        "XDG_RUNTIME_DIR": str(home / "no-runtime"),
    }
    for k in ("ASAN_OPTIONS", "UBSAN_OPTIONS"):
        if k in os.environ:
            e[k] = os.environ[k]
    return e


@pytest.fixture
def skelda(env):
    """skelda(*args, input=None, extra_env=None, cwd=None, timeout=30) -> Run"""

    def run(*args, input=None, extra_env=None, cwd=None, timeout=30):
        e = dict(env)
        if extra_env:
            e.update(extra_env)
        proc = subprocess.run([BIN, *args], input=input, capture_output=True, text=True,
                              env=e, cwd=cwd, timeout=timeout,
                              stdin=None if input is not None else subprocess.DEVNULL)
        return Run(proc)

    return run
