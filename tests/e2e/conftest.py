"""Shared fixtures of the end-to-end tests: the built binary, a private HOME, a runner."""
import base64
import os
import subprocess
import urllib.parse

import pytest

from devserver import devserver, devserver_factory  # noqa: F401  (fixtures)

BIN = os.environ.get("SKELDA_BIN") or os.path.join(
    os.path.dirname(__file__), "..", "..", "build", "skelda")
BUILD_DIR = os.environ.get("SKELDA_BUILD_DIR") or os.path.join(
    os.path.dirname(__file__), "..", "..", "build")


def _sanitized(binary):
    """Whether the binary is built with AddressSanitizer (its memory figures and limits differ)."""
    try:
        out = subprocess.run(["ldd", binary], capture_output=True, text=True, timeout=10).stdout
    except (OSError, subprocess.SubprocessError):
        return False
    return "libasan" in out


SANITIZED = _sanitized(BIN)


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


def encrypt_password(key, plaintext):
    """A stored password as the client writes it: Base64 of nonce, ciphertext and tag."""
    from cryptography.hazmat.primitives.ciphers.aead import AESGCM
    nonce = os.urandom(12)
    return base64.b64encode(nonce + AESGCM(key).encrypt(nonce, plaintext.encode(), None)).decode()


def write_login(server, env, home):
    """Writes a configuration logged in to `server` as the administrator (key from the environment)."""
    key = os.urandom(32)
    env["SKELDA_ENCRYPTION_KEY"] = base64.b64encode(key).decode()
    cfg = home / ".config" / "skelda-cli"
    cfg.mkdir(parents=True, exist_ok=True)
    (cfg / "config.yaml").write_text(
        "credentials:\n"
        "  - name: admin@local\n"
        "    username: admin\n"
        f"    password: {encrypt_password(key, server.admin[1])}\n"
        f"    serveraddress: {server.url}\n"
        "current-credential-name: admin@local\n")
    # An existing data file keeps the first-run lines off standard error.
    data = home / ".local" / "share" / "skelda-cli"
    data.mkdir(parents=True, exist_ok=True)
    (data / "data.yaml").write_text(f"configpath: {cfg / 'config.yaml'}\n")
    server.clear_requests()
    return server


@pytest.fixture
def srv(devserver, env, home):
    """The demo server, with the run's configuration logged in to it as the administrator."""
    return write_login(devserver, env, home)


def sent(srv, method=None):
    """(method, raw path, query dict) of every request received, optionally of one method."""
    return [(r["method"], r["path"], dict(urllib.parse.parse_qsl(r["query"], keep_blank_values=True)))
            for r in srv.requests() if method is None or r["method"] == method]
