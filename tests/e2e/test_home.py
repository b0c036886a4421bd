"""End-to-end tests of what the client writes under the home folder: help, version and completion
need no home at all; a login from the environment writes no file anywhere; `-c FILE` works with a
home that cannot be written; the secret store is chosen only when a secret is needed, so its
choice is logged under -v only."""
import base64
import os
import subprocess

import pytest

from conftest import BIN

KEYRING_LINE = "System keyring not available, using file-based keyring"
NO_STATE = [["version"], ["--help"], ["help"], ["help", "project"], ["completion", "bash"], ["project", "--help"]]
# /proc/self cannot be written to, not even by root (the tests may run as root, who ignores modes).
UNWRITABLE = "/proc/self"


def run(env, *args, input=None, **changes):
    e = dict(env)
    for k, v in changes.items():
        if v is None:
            e.pop(k, None)
        else:
            e[k] = v
    return subprocess.run([BIN, *args], env=e, capture_output=True, text=True, timeout=30, input=input,
                          stdin=None if input is not None else subprocess.DEVNULL)


def files_under(folder):
    return sorted(str(p.relative_to(folder)) for p in folder.rglob("*"))


@pytest.mark.parametrize("args", NO_STATE)
@pytest.mark.parametrize("where", ["writable", UNWRITABLE, "missing", "unset", "a file"])
def test_help_version_and_completion_need_no_home_and_write_nothing(env, tmp_path, args, where):
    folder = tmp_path / "fresh-home"
    folder.mkdir()
    (tmp_path / "a-file").write_text("")
    value = {"writable": str(folder), "missing": str(tmp_path / "no-such-home"), "unset": None,
             "a file": str(tmp_path / "a-file")}.get(where, where)
    p = run(env, *args, HOME=value)
    assert p.returncode == 0, p.stderr
    assert p.stdout
    assert p.stderr == ""
    assert files_under(folder) == []
    assert not (tmp_path / "no-such-home").exists()


@pytest.fixture
def env_login(devserver):
    return {"SKELDA_SERVER": devserver.url, "SKELDA_USERNAME": "admin", "SKELDA_PASSWORD": devserver.admin[1]}


@pytest.mark.parametrize("args", [["project", "list", "-o", "json"], ["project", "view", "library"]])
def test_a_login_from_the_environment_writes_no_file_whatever_the_home(env, tmp_path, env_login, args):
    folder = tmp_path / "fresh-home"
    folder.mkdir()
    for home in (str(folder), UNWRITABLE):
        p = run(env, *args, HOME=home, **env_login)
        assert p.returncode == 0, (home, p.stderr)
        assert p.stdout
        assert files_under(folder) == []
    # A stored configuration is still read (its output format, for one) and left as it was.
    cfg = folder / ".config" / "skelda-cli" / "config.yaml"
    cfg.parent.mkdir(parents=True)
    cfg.write_text("output-format: yaml\n")
    p = run(env, "project", "list", HOME=str(folder), **env_login)
    assert p.returncode == 0, p.stderr
    assert p.stdout.startswith("- "), p.stdout
    assert files_under(folder) == [".config", ".config/skelda-cli", ".config/skelda-cli/config.yaml"]
    assert cfg.read_text() == "output-format: yaml\n"


def test_a_config_file_given_with_c_works_with_an_unwritable_home(env, tmp_path, devserver):
    cfg = tmp_path / "work" / "skelda.yaml"
    key = {"SKELDA_ENCRYPTION_KEY": base64.b64encode(os.urandom(32)).decode()}
    login = run(env, "-c", str(cfg), "login", devserver.url, "-u", "admin", "--password-stdin",
                input=devserver.admin[1] + "\n", HOME=UNWRITABLE, **key)
    assert login.returncode == 0, login.stderr
    assert "Login successful" in login.stdout
    assert "admin@" in cfg.read_text()
    listed = run(env, "-c", str(cfg), "project", "list", "-o", "json", HOME=UNWRITABLE, **key)
    assert listed.returncode == 0, listed.stderr
    assert '"name": "library"' in listed.stdout
    # The data file that would record the path cannot be written: that is no failure.
    assert "data" not in listed.stderr
    # Without -c, a command that keeps state still needs a home it can write.
    p = run(env, "context", "list", HOME=UNWRITABLE)
    assert p.returncode == 1
    assert "failed to create data directory" in p.stderr


@pytest.mark.parametrize("args", NO_STATE + [["context", "list"]])
def test_a_command_that_needs_no_secret_chooses_no_keyring(env, tmp_path, args):
    p = run(env, *args, "-v") if args[0] not in ("--help", "help") else run(env, *args)
    assert p.returncode == 0, p.stderr
    assert KEYRING_LINE not in p.stderr
    assert not (tmp_path / "home" / ".skelda").exists()


def test_the_keyring_choice_is_logged_under_v_only(env, tmp_path, devserver):
    args = ["login", devserver.url, "-u", "admin", "--password-stdin"]
    quiet = run(env, *args, input=devserver.admin[1] + "\n")
    assert quiet.returncode == 0, quiet.stderr
    assert KEYRING_LINE not in quiet.stderr
    assert (tmp_path / "home" / ".skelda" / "keyring").is_dir()  # the file keyring was chosen
    loud = run(env, "-v", *args, input=devserver.admin[1] + "\n")
    assert loud.returncode == 0, loud.stderr
    assert KEYRING_LINE in loud.stderr
