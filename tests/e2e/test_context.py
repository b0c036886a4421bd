"""End-to-end tests of the `context` commands: listing, reading, setting and clearing items of
the stored credentials, and switching the current one by name or from the selection list."""
import base64
import json
import os
import re
import subprocess

import pytest
from cryptography.hazmat.primitives.ciphers.aead import AESGCM

from conftest import BIN
from pty_driver import Pty

KEY = bytes(range(32))
KEY_ENV = {"SKELDA_ENCRYPTION_KEY": base64.b64encode(KEY).decode()}


def encrypt(text):
    nonce = os.urandom(12)
    return base64.b64encode(nonce + AESGCM(KEY).encrypt(nonce, text.encode(), None)).decode()


def decrypt(stored):
    raw = base64.b64decode(stored)
    return AESGCM(KEY).decrypt(raw[:12], raw[12:], None).decode()


CREDS = [
    ("admin@http-a-example", "admin", "https://a.example"),
    ("dev@http-b-example", "dev", "https://b.example"),
    ("ADMIN@http-a-example", "other", "https://c.example"),
]


def cfg_path(home):
    return home / ".config" / "skelda-cli" / "config.yaml"


def write_config(home, creds=CREDS, current="admin@http-a-example", extra="theme: dark\n"):
    lines = ["credentials:"] if creds else ["credentials: []"]
    for name, user, server in creds:
        lines += [f"  - name: {name}", f"    username: {user}",
                  f"    password: {encrypt('pw-' + user)}", f"    serveraddress: {server}"]
    lines.append(f'current-credential-name: "{current}"')
    path = cfg_path(home)
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text("\n".join(lines) + "\n" + extra)
    return path


@pytest.fixture
def stored(skelda):
    """The configuration file as the program reads it, through `context list -o json`."""
    def read():
        r = skelda("context", "list", "-o", "json")
        assert r.code == 0, r
        return json.loads(r.out)
    return read


@pytest.fixture
def cfg(home):
    return write_config(home)


def errors(text):
    """Standard error without the log lines of start-up."""
    return "".join(l for l in text.splitlines(True) if not l.startswith("level="))


def run_open_stdin(env, *args, timeout=10):
    """Runs with standard input a pipe that is never written or closed: a read would hang."""
    p = subprocess.Popen([BIN, *args], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE, text=True, env=env)
    try:
        out, err = p.communicate(timeout=timeout)
    finally:
        p.kill()
    return p.returncode, out, err


# list

def test_list_piped_is_a_plain_table_marking_only_the_exact_current_name(cfg, env):
    code, out, err = run_open_stdin(env, "context", "list")
    assert code == 0, err
    assert "\x1b" not in out
    lines = out.splitlines()
    assert lines[0].startswith("┌") and lines[-1].startswith("└")
    header = lines[1]
    assert "Name" in header and "Username" in header and "Server Address" in header
    body = [l for l in lines if "@http" in l]
    assert body == [
        "│  * admin@http-a-example          admin             https://a.example         │",
        "│    dev@http-b-example            dev               https://b.example         │",
        "│    ADMIN@http-a-example          other             https://c.example         │",
    ]
    assert lines[1] == "│  Name                            Username          Server Address            │"


def test_list_formats(cfg, skelda):
    r = skelda("context", "list", "-o", "json")
    assert r.code == 0, r
    data = json.loads(r.out)
    assert list(data) == ["CurrentCredentialName", "Credentials"]
    assert data["CurrentCredentialName"] == "admin@http-a-example"
    assert list(data["Credentials"][1]) == ["Name", "Username", "Password", "ServerAddress"]
    assert decrypt(data["Credentials"][1]["Password"]) == "pw-dev"

    r = skelda("context", "list", "-o", "yaml")
    assert r.code == 0, r
    assert r.out.startswith("Credentials:\n") and r.out.endswith("\n\n")
    assert "CurrentCredentialName: admin@http-a-example\n" in r.out
    assert "ServerAddress: https://b.example" in r.out

    r = skelda("context", "list", "-o", "xml")
    assert r.code == 1 and r.out == ""
    assert errors(r.err) == "Error: Failed to print config:  unable to output in the specified 'xml' format\n"


# get

@pytest.mark.parametrize("args,out", [
    (["CREDENTIALS.USERNAME"], "Credentials.Username: admin\n\n"),
    (["credentials.username", "--name", "DEV@HTTP-B-EXAMPLE"], "Credentials.Username: dev\n\n"),
    (["currentcredentialname"], "CurrentCredentialName: admin@http-a-example\n\n"),
    (["credentials.serveraddress", "-o", "json"],
     '{\n  "Credentials.ServerAddress": "https://a.example"\n}\n'),
])
def test_get(cfg, skelda, args, out):
    r = skelda("context", "get", *args)
    assert (r.code, r.out, errors(r.err)) == (0, out, ""), r


def test_get_whole_credential_uses_file_keys_in_yaml_and_field_names_in_json(cfg, skelda):
    r = skelda("context", "get", "credentials", "-n", "dev@http-b-example")
    assert r.code == 0, r
    keys = [l.split(":")[0] for l in r.out.splitlines()]
    assert keys == ["Credentials", "  name", "  username", "  password", "  serveraddress", ""]
    r = skelda("context", "get", "credentials", "-o", "json")
    assert list(json.loads(r.out)["Credentials"]) == ["Name", "Username", "Password", "ServerAddress"]


@pytest.mark.parametrize("args,message", [
    (["current-credential-name"], "config item 'current-credential-name' does not exist"),
    (["credentials.username.first"], "cannot traverse non-struct for key 'first'"),
    (["credentials.name", "--name", "ghost"], "no matching credential found for 'ghost'"),
    (["credentials.name", "-o", "toml"], "unsupported output format: toml"),
])
def test_get_errors(cfg, skelda, args, message):
    r = skelda("context", "get", *args)
    assert (r.code, r.out, errors(r.err)) == (1, "", f"Error: {message}\n"), r


# update and delete

def test_update_password_is_stored_encrypted_and_never_logged(cfg, skelda, home, stored):
    others = stored()["Credentials"][1:]
    r = skelda("-v", "context", "update", "Credentials.PASSWORD", "S3cret-Value", extra_env=KEY_ENV)
    assert r.code == 0 and r.out == "", r
    assert "S3cret-Value" not in r.err
    assert "Successfully updated Credentials.Password to '" in r.err
    data = stored()
    assert decrypt(data["Credentials"][0]["Password"]) == "S3cret-Value"
    assert "S3cret-Value" not in cfg.read_text()
    assert "theme: dark" in cfg.read_text()
    assert data["Credentials"][1:] == others


def test_update_other_fields_and_errors(cfg, skelda, home, stored):
    r = skelda("-v", "context", "update", "credentials.username", "root", "--name", "dev@HTTP-b-example")
    assert r.code == 0, r
    assert "Successfully updated Credentials.Username to 'root'" in r.err
    r = skelda("context", "update", "currentCredentialName", "dev@http-b-example")
    assert r.code == 0 and r.out == "" and errors(r.err) == "", r
    data = stored()
    assert data["Credentials"][1]["Username"] == "root"
    assert data["CurrentCredentialName"] == "dev@http-b-example"

    for args, message in [
        (["credentials.username.x", "v"], "cannot traverse non-struct for segment 'x'"),
        (["credentials.token", "v"], "config item 'token' does not exist"),
        (["credentials.name", "v", "-n", "ghost"], "no matching credential found for 'ghost'"),
    ]:
        r = skelda("context", "update", *args)
        assert (r.code, errors(r.err)) == (1, f"Error: failed to set value in config: {message}\n"), r
    assert stored() == data


@pytest.mark.parametrize("address", ["https://admin:S3cretPw@registry.test", "http://admin@registry.test/api"])
def test_update_refuses_a_server_address_holding_user_information(cfg, skelda, home, stored, address):
    before = stored()
    r = skelda("context", "update", "credentials.serveraddress", address)
    assert (r.code, errors(r.err)) == (1, "Error: failed to set value in config: the server address must not hold a "
                                          "user name or password; set them with credentials.username and "
                                          "credentials.password\n"), r
    assert "S3cretPw" not in r.err + r.out
    assert stored() == before


def test_delete_item_and_errors(cfg, skelda, home, stored):
    r = skelda("-v", "context", "delete", "credentials.serverAddress", "-n", "dev@http-b-example")
    assert r.code == 0, r
    assert "Successfully cleared Credentials.ServerAddress" in r.err
    data = stored()
    assert [c["ServerAddress"] for c in data["Credentials"]] == ["https://a.example", "", "https://c.example"]

    for args, message in [
        ([], "please specify an <item> or use --current"),
        (["credentials.password", "--current"], "cannot specify both <item> and --current"),
        (["credentials.nope"], "failed to delete value in config: config item 'nope' does not exist"),
    ]:
        r = skelda("context", "delete", *args)
        assert (r.code, r.out, errors(r.err)) == (1, "", f"Error: {message}\n"), r
    assert stored() == data


def test_delete_current_removes_the_first_case_insensitive_match(home, skelda, stored):
    write_config(home, current="Admin@HTTP-a-example")
    r = skelda("-v", "context", "delete", "--current")
    assert r.code == 0, r
    assert "Removed credential 'Admin@HTTP-a-example' and cleared CurrentCredentialName" in r.err
    data = stored()
    assert data["CurrentCredentialName"] == ""
    assert [c["Name"] for c in data["Credentials"]] == ["dev@http-b-example", "ADMIN@http-a-example"]

    write_config(home, current="nobody")
    r = skelda("-v", "context", "delete", "--current")
    assert r.code == 0, r
    assert "No credential named 'nobody' found; cleared CurrentCredentialName anyway" in r.err
    data = stored()
    assert data["CurrentCredentialName"] == "" and len(data["Credentials"]) == 3


# switch

def test_switch_by_name(cfg, skelda, home, stored):
    r = skelda("context", "switch", "dev@http-b-example")
    assert (r.code, r.out, errors(r.err)) == (0, "", ""), r
    assert stored()["CurrentCredentialName"] == "dev@http-b-example"
    assert "theme: dark" in cfg.read_text()

    before = cfg.read_text()
    for name in ("DEV@http-b-example", "ghost"):  # exact names only
        r = skelda("context", "switch", name)
        assert (r.code, r.out, errors(r.err)) == (1, "", "Error: context doesn't exist\n"), r
    assert cfg.read_text() == before


def test_switch_without_terminal_fails_fast_naming_the_argument(cfg, env):
    before = cfg.read_text()
    code, out, err = run_open_stdin(env, "context", "switch")
    assert code == 1 and out == ""
    assert errors(err).startswith("Error: failed to get active context:  ")
    assert "without a terminal" in err and "context name as an argument" in err
    assert cfg.read_text() == before


@pytest.fixture
def pty(env):
    opened = []

    def start(*args):
        t = Pty([BIN, *args], env=env)
        opened.append(t)
        return t

    yield start
    for t in opened:
        t.close()


def test_switch_picker_chooses_by_arrows(cfg, pty, home, stored):
    t = pty("context", "switch")
    screen = t.wait_for("Select an Context")
    assert "> 1. * admin@http-a-example" in screen
    assert "2.   dev@http-b-example" in screen
    assert t.alt_screen()
    t.press("down", "down", "up")
    t.wait_for("> 2.   dev@http-b-example")
    t.press("enter")
    assert t.wait_exit() == 0
    assert t.restored()
    assert "context switched from 'admin@http-a-example' to 'dev@http-b-example'" in t.output()
    assert stored()["CurrentCredentialName"] == "dev@http-b-example"


@pytest.mark.parametrize("key", ["q", "esc", "ctrl+c"])
def test_switch_picker_left_without_choice_changes_nothing(cfg, pty, key):
    before = cfg.read_text()
    t = pty("context", "switch")
    t.wait_for("Select an Context")
    t.press(key)
    assert t.wait_exit() == 1
    assert t.restored()
    plain = re.sub(r"\x1b\[[0-9;?]*[A-Za-z]", "", t.output())
    assert "Error: failed to get active context:  user aborted selection" in plain
    assert cfg.read_text() == before


def test_switch_picker_on_empty_list_ends_with_its_message(home, pty):
    path = write_config(home, creds=[], current="")
    before = path.read_text()
    t = pty("context", "switch")
    t.wait_for("Select an Context")
    t.press("enter")
    assert t.wait_exit() == 1
    assert t.restored()
    assert "Error: failed to get active context:  no context selected" in t.output()
    assert path.read_text() == before
