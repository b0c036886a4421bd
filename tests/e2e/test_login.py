"""End-to-end tests of `login` against the development server: the direct path, its failures,
logging in again, --password-stdin, and the login form on a pseudo-terminal."""
import base64
import re
import socket

import pytest
import yaml
from cryptography.hazmat.primitives.ciphers.aead import AESGCM

from conftest import BIN
from devserver import DEFAULT_ADMIN_PASSWORD
from pty_driver import Pty

KEY = bytes(range(32, 64))
KEY_ENV = {"SKELDA_ENCRYPTION_KEY": base64.b64encode(KEY).decode()}
PASSWORD = DEFAULT_ADMIN_PASSWORD


def decrypt(stored):
    raw = base64.b64decode(stored)
    return AESGCM(KEY).decrypt(raw[:12], raw[12:], None).decode()


def cfg_path(home):
    return home / ".config" / "skelda-cli" / "config.yaml"


def config(home):
    return yaml.safe_load(cfg_path(home).read_text()) or {}


def name_for(user, address):
    return user + "@" + re.sub(r"[^A-Za-z0-9]+", "-", address).strip("-")


@pytest.fixture
def login(skelda):
    """login(*args, input=None) with the encryption key from the environment."""
    def run(*args, input=None, extra_env=None):
        return skelda("login", *args, input=input, extra_env={**KEY_ENV, **(extra_env or {})})
    return run


def free_port():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


def api_requests(srv):
    return [q for q in srv.requests() if q["path"].startswith("/api")]


def test_direct_login_stores_an_encrypted_current_credential(login, home, devserver):
    devserver.clear_requests()
    r = login(devserver.url, "-u", "admin", "-p", PASSWORD)
    assert r.code == 0, r
    assert r.out == f"Login successful for admin at {devserver.url}\n"
    # One warning line about -p, naming the safer flag.
    warnings = [l for l in r.err.splitlines() if "--password-stdin" in l]
    assert len(warnings) == 1, r.err
    text = cfg_path(home).read_text()
    assert PASSWORD not in text
    cfg = yaml.safe_load(text)
    name = name_for("admin", devserver.url)
    assert cfg["current-credential-name"] == name
    assert cfg["credentials"] == [{"name": name, "username": "admin",
                                   "password": cfg["credentials"][0]["password"],
                                   "serveraddress": devserver.url}]
    assert decrypt(cfg["credentials"][0]["password"]) == PASSWORD
    assert [(q["method"], q["path"], q["user"]) for q in api_requests(devserver)] == \
        [("GET", "/api/v2.0/users/current", "admin")]


def test_wrong_password_shows_the_server_message(login, home, devserver):
    answer = devserver.api("GET", "/users/current", auth=("admin", "Wrong12345"))
    message = answer.json["errors"][0]["message"]
    r = login(devserver.url, "-u", "admin", "-p", "Wrong12345")
    assert r.code == 1
    assert r.err.splitlines()[-1] == f"Error: login failed: {message}"
    assert r.out == ""
    assert not config(home).get("credentials")


def test_unreachable_server_names_the_request(login):
    port = free_port()
    r = login(f"http://127.0.0.1:{port}", "-u", "admin", "-p", PASSWORD)
    assert r.code == 1
    last = r.err.splitlines()[-1]
    assert last.startswith(
        f'Error: login failed: Get "http://127.0.0.1:{port}/api/v2.0/users/current": '), last


@pytest.mark.parametrize("address, message", [
    ("http://registry..local:{port}", "invalid host: must be a valid IP address or domain name"),
    ("http://exa%20mple:{port}", "invalid URL format: parse \"http://exa%20mple:{port}\": invalid URL escape \"%20\""),
    ("https://", "URL must contain a valid host"),
])
def test_rejected_address_sends_nothing(login, devserver, address, message):
    devserver.clear_requests()
    r = login(address.format(port=devserver.port), "-u", "admin", "-p", PASSWORD)
    assert r.code == 1
    assert r.err.splitlines()[-1] == f"Error: login failed: invalid server URL: {message.format(port=devserver.port)}"
    assert api_requests(devserver) == []


def test_same_login_twice_leaves_the_file_alone(login, home, devserver):
    assert login(devserver.url, "-u", "admin", "-p", PASSWORD).code == 0
    before = cfg_path(home).stat()
    content = cfg_path(home).read_text()
    r = login(devserver.url, "-u", "admin", "-p", PASSWORD, "--verbose")
    assert r.code == 0, r
    assert r.out == f"Login successful for admin at {devserver.url}\n"
    assert "They were not added again." in r.err
    after = cfg_path(home).stat()
    assert (after.st_ino, after.st_mtime_ns) == (before.st_ino, before.st_mtime_ns)
    assert cfg_path(home).read_text() == content


def test_new_password_updates_the_credential(login, home, devserver_factory):
    first = devserver_factory("--seed", "demo")
    assert login(first.url, "-u", "admin", "-p", PASSWORD).code == 0
    old = config(home)["credentials"][0]["password"]
    first.stop()
    # The same address, now with another admin password.
    second = devserver_factory("--port", str(first.port), admin_password="Changed123")
    assert second.url == first.url
    r = login(second.url, "-u", "admin", "-p", "Changed123", "-v")
    assert r.code == 0, r
    assert "the password is different. Updating the password." in r.err
    cfg = config(home)
    assert len(cfg["credentials"]) == 1
    assert cfg["credentials"][0]["password"] != old
    assert decrypt(cfg["credentials"][0]["password"]) == "Changed123"


def test_other_user_adds_a_credential_and_a_trailing_slash_does_not(login, home, devserver):
    url = devserver.url
    assert login(url, "-u", "admin", "-p", PASSWORD).code == 0
    assert login(url, "-u", "dev", "-p", devserver.dev[1]).code == 0
    assert config(home)["current-credential-name"] == name_for("dev", url)
    assert login(url + "/", "-u", "admin", "-p", PASSWORD).code == 0  # same name, same address
    cfg = config(home)
    assert [(c["name"], c["serveraddress"]) for c in cfg["credentials"]] == [
        (name_for("admin", url), url), (name_for("dev", url), url)]


def test_password_stdin_from_a_pipe(login, home, devserver):
    r = login(devserver.url, "-u", "admin", "--password-stdin", input=PASSWORD + "\r\nignored\n")
    assert r.code == 0, r
    assert r.out == f"Login successful for admin at {devserver.url}\n"  # no prompt
    assert "--password-stdin" not in r.err
    assert decrypt(config(home)["credentials"][0]["password"]) == PASSWORD


def test_password_stdin_replaces_the_flag_and_empty_input_fails(login, devserver):
    r = login(devserver.url, "-u", "admin", "-p", "Wrong12345", "--password-stdin", input=PASSWORD)
    assert r.code == 0, r
    r = login(devserver.url, "-u", "admin", "--password-stdin", input="")
    assert r.code == 1
    assert r.err.splitlines()[-1].startswith("Error: failed to read password from stdin: ")


@pytest.mark.parametrize("args, names", [
    (["-u", "admin", "-p", PASSWORD], ["the server address"]),
    (["{url}", "-p", PASSWORD], ["--username"]),
    (["{url}", "-u", "admin"], ["--password-stdin"]),
    ([], ["the server address", "--username", "--password-stdin"]),
])
def test_missing_value_without_terminal_fails_at_once(login, devserver, args, names):
    devserver.clear_requests()
    r = login(*[a.format(url=devserver.url) for a in args], input=None)
    assert r.code == 1
    last = r.err.splitlines()[-1]
    assert last.startswith("Error: login failed: cannot ask for "), last
    for n in names:
        assert n in last
    assert api_requests(devserver) == []


# The form on a pseudo-terminal.

@pytest.fixture
def pty_login(env):
    opened = []

    def start(*args):
        t = Pty([BIN, "login", *args], env={**env, **KEY_ENV})
        opened.append(t)
        return t

    yield start
    for t in opened:
        t.close()


def test_form_blank_name_stores_the_default_name(pty_login, home, devserver):
    t = pty_login(devserver.url)
    t.wait_for("User Name")
    assert devserver.url in t.text()  # the server field is filled in, focus is on the next one
    t.type("admin")
    t.press("enter")
    t.type(PASSWORD)
    t.wait_for("*" * len(PASSWORD))
    t.press("enter")
    default = name_for("admin", devserver.url)
    t.wait_for(default)  # the placeholder of the name field
    t.press("enter")
    assert t.wait_exit(timeout=15) == 0, t.output()
    assert PASSWORD not in t.output()
    assert f"Login successful for admin at {devserver.url}" in t.output()
    assert t.restored()
    cfg = config(home)
    assert cfg["current-credential-name"] == default
    assert [c["name"] for c in cfg["credentials"]] == [default]


def test_form_validation_blocks_until_fixed(pty_login, home, devserver):
    devserver.clear_requests()
    t = pty_login()
    t.wait_for("Server")
    t.type("registry..local")  # an empty label
    t.press("enter")
    t.wait_for("invalid host: must be a valid IP address or domain name")
    t.press(*["backspace"] * len("registry..local"))
    t.type(devserver.url)
    t.press("enter")
    t.type("admin")
    t.press("enter")
    t.press("enter")
    t.wait_for("password cannot be empty")
    assert api_requests(devserver) == []
    t.type(PASSWORD)
    t.press("enter")
    t.type("mine")
    t.press("enter")
    assert t.wait_exit(timeout=15) == 0, t.output()
    assert config(home)["current-credential-name"] == "mine"


def test_form_abort_is_the_commands_error(pty_login, home, devserver):
    t = pty_login(devserver.url)
    t.wait_for("User Name")
    t.press("esc")
    assert t.wait_exit() == 1
    assert "Error: login failed: user aborted" in t.output()
    assert t.restored()
    assert not config(home).get("credentials")


def test_password_stdin_on_a_terminal_reads_without_echo(pty_login, home, devserver):
    t = pty_login(devserver.url, "-u", "admin", "--password-stdin")
    t.wait_for("Password:")
    t.type(PASSWORD + "\r")
    assert t.wait_exit(timeout=15) == 0, t.output()
    assert PASSWORD not in t.output()
    assert f"Login successful for admin at {devserver.url}" in t.output()
    assert t.restored()
    assert decrypt(config(home)["credentials"][0]["password"]) == PASSWORD
