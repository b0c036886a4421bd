"""End-to-end tests of running without a stored login and against another one: credentials from
the environment, --context and SKELDA_CONTEXT, --version, logout, and context delete --current
with --name."""
import base64
import os

import pytest

from conftest import BIN, encrypt_password
from devserver import DEFAULT_ADMIN_PASSWORD
from pty_driver import Pty

KEY = bytes(range(32))
KEY_ENV = {"SKELDA_ENCRYPTION_KEY": base64.b64encode(KEY).decode()}


def cfg_path(home):
    return home / ".config" / "skelda-cli" / "config.yaml"


def write_config(home, creds, current, extra=""):
    """A configuration in the form the client writes it, `extra` lines at the top."""
    path = cfg_path(home)
    path.parent.mkdir(parents=True, exist_ok=True)
    text = extra + "credentials:\n"
    for name, user, password, server, *more in creds:
        text += (f"  - name: {name}\n    username: {user}\n"
                 f"    password: {encrypt_password(KEY, password)}\n    serveraddress: {server}\n")
        for line in more:
            text += f"    {line}\n"
    text += f'current-credential-name: {current or chr(34) * 2}\n'
    path.write_text(text)
    data = home / ".local" / "share" / "skelda-cli"
    data.mkdir(parents=True, exist_ok=True)
    (data / "data.yaml").write_text(f"configpath: {path}\n")
    return path


def files_under(home):
    return sorted(str(p.relative_to(home)) for p in home.rglob("*") if p.is_file())


@pytest.fixture
def two(devserver_factory, home):
    """Server a (the current credential) and server b (stored as b), both logged in as admin."""
    a, b = devserver_factory(), devserver_factory()
    path = write_config(home, [("a", "admin", DEFAULT_ADMIN_PASSWORD, a.url),
                               ("b", "admin", DEFAULT_ADMIN_PASSWORD, b.url)], "a")
    a.clear_requests()
    b.clear_requests()
    return a, b, path


def api(srv):
    return [r for r in srv.requests() if r["path"].startswith("/api")]


# Credentials from the environment.

def test_environment_login_is_used_and_nothing_is_stored(two, skelda, home):
    a, b, path = two
    before, files = path.read_bytes(), files_under(home)
    env = {"SKELDA_SERVER": b.url, "SKELDA_USERNAME": "admin", "SKELDA_PASSWORD": DEFAULT_ADMIN_PASSWORD}
    r = skelda("project", "list", "-o", "json", extra_env=env)  # no SKELDA_ENCRYPTION_KEY: none is read
    assert r.code == 0, r
    assert api(a) == [] and api(b)
    assert path.read_bytes() == before
    assert files_under(home) == files  # no key file made

    r = skelda("project", "list", "-o", "json", extra_env={**env, "SKELDA_PASSWORD": "wrong-Passw0rd"})
    assert r.code == 1 and "invalid user name or password" in r.err, r
    assert DEFAULT_ADMIN_PASSWORD not in r.err


def test_password_file_first_line(devserver, skelda, home, tmp_path):
    pw = tmp_path / "pw"
    pw.write_text(DEFAULT_ADMIN_PASSWORD + "\r\nsecond line\n")
    env = {"SKELDA_SERVER": devserver.url, "SKELDA_USERNAME": "admin", "SKELDA_PASSWORD_FILE": str(pw)}
    r = skelda("project", "list", "-o", "json", extra_env=env)
    assert r.code == 0, r
    # SKELDA_PASSWORD wins over the file.
    r = skelda("project", "list", "-o", "json", extra_env={**env, "SKELDA_PASSWORD": "wrong-Passw0rd"})
    assert r.code == 1 and "invalid user name or password" in r.err, r


@pytest.mark.parametrize("server,more,message", [
    ("{url}", {}, "SKELDA_PASSWORD"),
    ("{url}", {"SKELDA_PASSWORD_FILE": "/nonexistent/pw"}, "SKELDA_PASSWORD_FILE"),
    ("{url}", {"SKELDA_PASSWORD": "x", "SKELDA_CONTEXT": "a"}, "SKELDA_CONTEXT"),
    ("http://admin:x@127.0.0.1:{port}", {"SKELDA_PASSWORD": "x"}, "must not hold a user name or password"),
    ("{url}/../api/v2.0", {"SKELDA_PASSWORD": "x"}, "segments"),
    ("registry..local", {"SKELDA_PASSWORD": "x"}, "invalid host"),
])
def test_environment_errors_send_nothing(devserver, skelda, home, server, more, message):
    path = write_config(home, [("a", "admin", DEFAULT_ADMIN_PASSWORD, devserver.url)], "a")
    before = path.read_bytes()
    devserver.clear_requests()
    env = {"SKELDA_SERVER": server.format(url=devserver.url, port=devserver.port), "SKELDA_USERNAME": "admin",
           **KEY_ENV, **more}
    r = skelda("project", "list", extra_env=env)
    assert r.code == 1 and message in r.err, r
    assert api(devserver) == []
    assert path.read_bytes() == before


def test_environment_login_with_context_flag_is_refused(two, skelda):
    a, b, _ = two
    env = {"SKELDA_SERVER": b.url, "SKELDA_USERNAME": "admin", "SKELDA_PASSWORD": DEFAULT_ADMIN_PASSWORD,
           **KEY_ENV}
    r = skelda("project", "list", "--context", "a", extra_env=env)
    assert r.code == 1 and "--context" in r.err, r
    assert api(a) == [] and api(b) == []


def test_environment_server_without_scheme_is_https(devserver, skelda):
    env = {"SKELDA_SERVER": f"127.0.0.1:{devserver.port}", "SKELDA_USERNAME": "admin", "SKELDA_PASSWORD": "x"}
    r = skelda("project", "list", extra_env=env)
    assert r.code == 1 and f"https://127.0.0.1:{devserver.port}/" in r.err, r


# --context and SKELDA_CONTEXT.

@pytest.mark.parametrize("args,more", [
    (["--context", "b", "project", "list", "-o", "json"], {}),
    (["project", "list", "-o", "json", "--context", "b"], {}),
    (["project", "list", "-o", "json"], {"SKELDA_CONTEXT": "b"}),
    (["project", "list", "-o", "json", "--context", "b"], {"SKELDA_CONTEXT": "ghost"}),  # the flag wins
])
def test_context_selects_another_stored_login(two, skelda, args, more):
    a, b, path = two
    before = path.read_bytes()
    r = skelda(*args, extra_env={**KEY_ENV, **more})
    assert r.code == 0, r
    assert api(a) == [] and api(b)
    assert path.read_bytes() == before  # the current credential stays a


@pytest.mark.parametrize("args,more", [
    (["--context", "ghost", "project", "list"], {}),
    (["project", "list"], {"SKELDA_CONTEXT": "ghost"}),
    (["--context", "B", "project", "list"], {}),  # names are exact
])
def test_unknown_context_fails_before_any_request(two, skelda, args, more):
    a, b, path = two
    before = path.read_bytes()
    r = skelda(*args, extra_env={**KEY_ENV, **more})
    name = "ghost" if "ghost" in args + list(more.values()) else "B"
    assert r.code == 1 and f'context "{name}" not found' in r.err, r
    assert api(a) == [] and api(b) == []
    assert path.read_bytes() == before


def test_context_list_still_marks_the_current_credential(two, skelda):
    r = skelda("context", "list", "--context", "b", extra_env=KEY_ENV)
    assert r.code == 0, r
    assert "* a" in r.out and "  b" in r.out and "* b" not in r.out


# --version

def test_version_flag_prints_what_version_prints(skelda):
    flag, cmd = skelda("--version"), skelda("version")
    assert flag.code == 0 and cmd.code == 0
    assert flag.out == cmd.out and flag.out.startswith("Version:")


# logout

def entries(text):
    """The credential entries of a configuration as the client writes it, by name."""
    blocks, cur = {}, None
    for line in text.splitlines(keepends=True):
        if line.startswith("  - name: "):
            cur = line[len("  - name: "):].strip()
            blocks[cur] = ""
        elif not line.startswith("    "):
            cur = None
        if cur:
            blocks[cur] += line
    return blocks


@pytest.fixture
def three(home):
    return write_config(home, [("a", "admin", "pw-a", "http://a.example", "note: kept as it is"),
                               ("b", "\"007\"", "pw-b", "http://b.example"),
                               ("c", "carol", "pw-c", "http://c.example")], "b", extra="theme: dark\n")


@pytest.mark.parametrize("args,gone,current", [
    ([], "b", ""),           # the current one; the current name is cleared
    (["c"], "c", "b"),       # another one; the current name stays
])
def test_logout_removes_one_credential_and_keeps_the_others(three, skelda, args, gone, current):
    before = entries(three.read_text())
    r = skelda("logout", *args)
    assert r.code == 0, r
    text = three.read_text()
    after = entries(text)
    assert gone not in after
    for name, block in before.items():
        if name != gone:
            assert after[name] == block  # byte for byte, its own keys too
    assert f'current-credential-name: {current or chr(34) * 2}\n' in text
    assert "theme: dark\n" in text


@pytest.mark.parametrize("args,current", [(["ghost"], "b"), (["B"], "b"), ([], "")])
def test_logout_of_unknown_or_without_current_changes_nothing(home, skelda, args, current):
    path = write_config(home, [("b", "admin", "pw-b", "http://b.example")], current)
    before = path.read_bytes()
    r = skelda("logout", *args)
    want = f'context "{args[0]}" not found' if args else "current-credential-name is not set"
    assert r.code == 1 and want in r.err, r
    assert path.read_bytes() == before


# context delete --current --name

def test_context_delete_current_refuses_name(three, skelda):
    before = three.read_bytes()
    r = skelda("context", "delete", "--current", "--name", "c")
    assert r.code == 1 and "--name" in r.err and "--current" in r.err, r
    assert three.read_bytes() == before


# The login form on a terminal.

def test_login_form_starts_on_password_and_takes_a_weak_one(devserver_factory, home, env):
    srv = devserver_factory(admin_password="simplepass")
    with Pty([BIN, "login", srv.url, "-u", "admin"], env={**env, **KEY_ENV}) as t:
        t.wait_for("Password")
        t.type("simplepass")  # typed at once: it must land in the password field
        t.wait_for("*" * len("simplepass"))
        assert "simplepass" not in t.text() and srv.url + "simplepass" not in t.text()
        t.press("enter")
        t.wait_for("Name of Credential")
        t.press("enter")
        assert t.wait_exit(timeout=15) == 0, t.output()
        assert f"Login successful for admin at {srv.url}" in t.output()
    assert "simplepass" not in cfg_path(home).read_text()
    assert "admin@" in cfg_path(home).read_text()


def test_login_form_refuses_only_an_empty_password(devserver, home, env):
    with Pty([BIN, "login", devserver.url, "-u", "admin"], env={**env, **KEY_ENV}) as t:
        t.wait_for("Password")
        t.press("enter")
        t.wait_for("password cannot be empty")
        t.press("esc")
        assert t.wait_exit() == 1
