"""End-to-end tests of the configuration store: which files a run uses, creates and updates,
and how bad configurations end the run. `skelda context list` runs the pre-run step, which creates the files."""
import os
import pathlib
import subprocess
import tempfile

import pytest

from conftest import BIN


def cfg_default(home):
    return home / ".config" / "skelda-cli" / "config.yaml"


def data_file(home):
    return home / ".local" / "share" / "skelda-cli" / "data.yaml"


FRESH = 'credentials: []\ncurrent-credential-name: ""\n'


def snapshot(root):
    """Every file under root with its inode, modification time and contents."""
    out = {}
    for dirpath, _, files in os.walk(root):
        for f in files:
            p = os.path.join(dirpath, f)
            st = os.stat(p)
            with open(p, "rb") as fh:
                out[p] = (st.st_ino, st.st_mtime_ns, fh.read())
    return out


def test_first_run_creates_both_files_with_two_info_lines_and_a_second_run_is_silent(skelda, home):
    r = skelda("context", "list")
    assert r.code == 0, r
    cfg, df = cfg_default(home), data_file(home)
    assert cfg.read_text() == FRESH
    assert df.read_text() == f"configpath: {cfg}\n"
    assert f"Data file created at {df} with configPath: {cfg}" in r.err
    assert f"Config file created at {cfg}" in r.err
    assert r.err.index("Data file created") < r.err.index("Config file created")
    assert oct(cfg.stat().st_mode & 0o777) == oct(0o600)  # it will hold the encrypted passwords
    assert oct(df.stat().st_mode & 0o777) == oct(0o644)

    before = snapshot(home)
    r = skelda("context", "list")
    assert r.code == 0, r
    assert "Data file" not in r.err and "Config file" not in r.err, r
    assert snapshot(home) == before


def test_relative_config_flag_is_made_absolute_and_recorded_in_the_data_file(skelda, home, tmp_path):
    assert skelda("context", "list").code == 0
    work = tmp_path / "work"
    (work / "sub").mkdir(parents=True)
    for flag in (["--config", "sub/../my.yaml"], ["-c", "./my.yaml"], ["--config=my.yaml"]):
        r = skelda(*flag, "context", "list", cwd=work)
        assert r.code == 0, r
        assert data_file(home).read_text() == f"configpath: {work / 'my.yaml'}\n"
    assert (work / "my.yaml").read_text() == FRESH
    first = skelda("-c", "sub/x.yaml", "context", "list", cwd=work)
    assert f"Data file at {data_file(home)} updated with new configPath: {work / 'sub' / 'x.yaml'}" in first.err
    assert f"Config file created at {work / 'sub' / 'x.yaml'}" in first.err


def test_environment_variables_choose_the_files_and_the_flag_wins(skelda, home, tmp_path):
    env_cfg = tmp_path / "env" / "config.yaml"
    r = skelda("context", "list", extra_env={"SKELDA_CLI_CONFIG": str(env_cfg)})
    assert r.code == 0, r
    assert env_cfg.read_text() == FRESH
    assert not cfg_default(home).exists()

    flag_cfg = tmp_path / "flag.yaml"
    r = skelda("--config", str(flag_cfg), "context", "list", extra_env={"SKELDA_CLI_CONFIG": str(tmp_path / "unused.yaml")})
    assert r.code == 0, r
    assert flag_cfg.exists() and not (tmp_path / "unused.yaml").exists()
    assert data_file(home).read_text() == f"configpath: {flag_cfg}\n"

    xdg = {"XDG_CONFIG_HOME": str(tmp_path / "xc"), "XDG_DATA_HOME": str(tmp_path / "xd")}
    r = skelda("context", "list", extra_env=xdg)
    assert r.code == 0, r
    assert (tmp_path / "xc" / "skelda-cli" / "config.yaml").read_text() == FRESH
    xdg_data = tmp_path / "xd" / "skelda-cli" / "data.yaml"
    assert xdg_data.read_text() == f"configpath: {tmp_path / 'xc' / 'skelda-cli' / 'config.yaml'}\n"


def fails_cleanly(r, message, home):
    """A bad configuration: the fatal line on standard error, status 1, no command output,
    and no data file pointing at it."""
    assert r.code == 1, r
    assert message in r.err, r
    assert r.out == "", r
    assert not data_file(home).exists()


@pytest.mark.parametrize("text, message", [
    ("credentials: [\n", "error reading config file: yaml: line "),
    ("- just\n- a list\n", "error reading config file: yaml: the file holds a list where a mapping of keys belongs"),
    ("credentials: {a: 1}\n", "failed to unmarshal config file: 'credentials' must be a list, but the file has a mapping there"),
    ("credentials:\n  - name: x\n    password: 123456\n",
     "failed to unmarshal config file: 'credentials[0].password' must be a text, but the file has a number there"),
])
def test_a_bad_configuration_ends_the_run_and_is_left_as_it_was(skelda, home, tmp_path, text, message):
    cfg = tmp_path / "bad.yaml"
    cfg.write_text(text)
    r = skelda("--config", str(cfg), "context", "list")
    fails_cleanly(r, message, home)
    if message.startswith("error reading"):
        assert ". Please ensure the config file exists." in r.err
    assert "123456" not in r.err
    assert cfg.read_text() == text


def test_a_folder_as_configuration_path(skelda, home, tmp_path):
    folder = tmp_path / "folder"
    folder.mkdir()
    r = skelda("context", "list", extra_env={"SKELDA_CLI_CONFIG": str(folder)})
    fails_cleanly(r, f"expected a file but found a directory at path: {folder}", home)
    assert list(folder.iterdir()) == []


def test_unreadable_configuration(skelda, home, tmp_path, env):
    if os.geteuid() != 0:
        cfg = tmp_path / "locked.yaml"
        cfg.write_text(FRESH)
        cfg.chmod(0)
        r = skelda("--config", str(cfg), "context", "list")
        code, out, err, check_home = r.code, r.out, r.err, home
    else:
        # root reads anything: run the binary as an unprivileged user, in a folder it can reach.
        with tempfile.TemporaryDirectory() as d:
            base = pathlib.Path(d)
            base.chmod(0o777)
            cfg = base / "locked.yaml"
            cfg.write_text(FRESH)
            cfg.chmod(0)
            check_home = base / "home"
            check_home.mkdir(mode=0o777)
            check_home.chmod(0o777)
            e = dict(env, HOME=str(check_home))
            proc = subprocess.run([BIN, "--config", str(cfg), "context", "list"], capture_output=True, text=True,
                                  env=e, user=65534, group=65534, stdin=subprocess.DEVNULL, timeout=30)
            code, out, err = proc.returncode, proc.stdout, proc.stderr
            assert not data_file(check_home).exists()
    assert code == 1, err
    assert f"error reading config file: open {cfg}: permission denied. Please ensure the config file exists." in err
    assert out == ""
    assert not data_file(check_home).exists()


def test_home_unset(skelda, env, tmp_path):
    e = {k: v for k, v in env.items() if k != "HOME"}
    proc = subprocess.run([BIN, "context", "list"], capture_output=True, text=True, env=e, cwd=tmp_path,
                          stdin=subprocess.DEVNULL, timeout=30)
    assert proc.returncode == 1, proc.stderr
    assert "Unable to determine user home directory: $HOME is not defined" in proc.stderr
    assert proc.stdout == ""


def test_a_data_file_that_is_not_yaml_is_left_untouched(skelda, home):
    df = data_file(home)
    df.parent.mkdir(parents=True)
    df.write_text("configpath: [broken\n")
    r = skelda("context", "list")
    assert r.code == 0, r
    assert df.read_text() == "configpath: [broken\n"
    assert "Data file" not in r.err
    assert cfg_default(home).read_text() == FRESH


@pytest.mark.parametrize("linked", [False, True], ids=["file", "symlink"])
def test_a_rewrite_makes_an_open_configuration_private(skelda, srv, home, linked):
    # A configuration left 0644 by an earlier version (or written by hand) holds encrypted
    # passwords: the first rewrite leaves it readable by its owner only.
    cfg = cfg_default(home)
    if linked:
        real = home / "dotfiles" / "skelda.yaml"
        real.parent.mkdir()
        cfg.rename(real)
        cfg.symlink_to(real)
    target = cfg.resolve()
    target.chmod(0o644)
    assert skelda("project", "list").code == 0
    assert oct(target.stat().st_mode & 0o777) == oct(0o644)  # only read: left as it is
    r = skelda("login", srv.url, "-u", "admin", "-p", srv.admin[1])
    assert r.code == 0, r
    assert cfg.is_symlink() == linked
    assert oct(target.stat().st_mode & 0o777) == oct(0o600)
    assert target.read_text().count("serveraddress: ") == 2  # the new login beside the old one
