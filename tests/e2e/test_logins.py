"""Logins: the trust a login keeps (a private CA, or no check at all), which login is current after
`login` and `logout`, environment logins given in part, and the login `--context`/`SKELDA_CONTEXT`
name for `logout`, `context delete --current` and `info`."""
import json
import shutil
import subprocess

import pytest
import yaml

from conftest import BIN, write_login
from pty_driver import run_with_stderr_on_pty
from devserver import self_signed_cert


def config_path(home):
    return home / ".config" / "skelda-cli" / "config.yaml"


def config(home):
    return yaml.safe_load(config_path(home).read_text())


def on_terminal(env, *args):
    """Runs skelda with standard error on a pseudo-terminal; (exit status, stdout, stderr)."""
    return run_with_stderr_on_pty([BIN, *args], env, settle=0.5)


HINT = "self-signed certificate; trust its CA with `skelda login --ca-file`"
INSECURE = "does not check the server's certificate"


@pytest.fixture
def tls(devserver_factory, tmp_path):
    cert, key = self_signed_cert(str(tmp_path))
    return devserver_factory("--seed", "demo", "--tls-cert", cert, "--tls-key", key, cafile=cert), cert


def test_a_login_keeps_its_trust(tls, env, home, skelda, tmp_path):
    srv, cert = tls
    password = srv.admin[1]
    # Only the system's store, which knows nothing of this CA: the error names the way out.
    env["SSL_CERT_DIR"] = str(tmp_path / "no-cas")
    r = skelda("login", srv.url, "-u", "admin", "-p", password)
    assert r.code == 1 and HINT in r.err, r
    assert not config(home)["credentials"]

    # --ca-file: the certificates are kept in the login, so the file may go.
    copy = tmp_path / "ca-copy.pem"
    shutil.copy(cert, copy)
    r = skelda("login", srv.url, "-u", "admin", "-p", password, "--ca-file", str(copy))
    assert r.code == 0, r
    copy.unlink()
    stored = config(home)["credentials"][0]
    assert stored["certificate-authority-data"] == open(cert).read()
    r = skelda("project", "list", "-o", "json")
    assert r.code == 0 and INSECURE not in r.err, r

    # context update changes both: without the CA the check fails, skipping it works with a
    # warning on every command, and the CA from a file checks again.
    assert skelda("context", "delete", "credentials.certificateauthoritydata").code == 0
    r = skelda("project", "list")
    assert r.code == 1 and HINT in r.err, r
    assert skelda("context", "update", "credentials.insecureskiptlsverify", "true").code == 0
    assert config(home)["credentials"][0]["insecure-skip-tls-verify"] is True
    for _ in range(2):
        r = skelda("project", "list", "-o", "json")
        assert r.code == 0 and INSECURE in r.err, r
    r = skelda("context", "update", "credentials.insecureskiptlsverify", "maybe")
    assert r.code == 1 and "true or false" in r.err, r
    assert skelda("context", "update", "credentials.insecureskiptlsverify", "false").code == 0
    assert skelda("context", "update", "credentials.certificateauthority", cert).code == 0
    r = skelda("project", "list", "-o", "json")
    assert r.code == 0 and INSECURE not in r.err, r
    r = skelda("context", "update", "credentials.certificateauthority", str(tmp_path / "missing.pem"))
    assert r.code == 1 and "cannot read the CA file" in r.err, r

    # login --insecure-skip-tls-verify is stored too, and logging in again keeps the stored trust.
    r = skelda("login", srv.url, "-u", srv.dev[0], "-p", srv.dev[1], "--insecure-skip-tls-verify")
    assert r.code == 0 and INSECURE in r.err, r
    r = skelda("project", "list", "-o", "json")
    assert r.code == 0 and INSECURE in r.err, r
    r = skelda("login", srv.url, "-u", srv.dev[0], "-p", srv.dev[1])
    assert r.code == 0 and INSECURE in r.err, r
    r = skelda("login", srv.url, "-u", srv.dev[0], "-p", srv.dev[1], "--insecure-skip-tls-verify=false")
    assert r.code == 1 and HINT in r.err, r


def test_the_system_trust_variables_are_honoured(tls, env, skelda, tmp_path):
    srv, cert = tls
    creds = {"SKELDA_SERVER": srv.url, "SKELDA_USERNAME": "admin", "SKELDA_PASSWORD": srv.admin[1]}
    no_cas = {"SSL_CERT_FILE": "", "SSL_CERT_DIR": str(tmp_path / "no-cas")}
    r = skelda("project", "list", extra_env=dict(creds, **no_cas))
    assert r.code == 1 and HINT in r.err, r
    r = skelda("project", "list", extra_env=dict(creds, **dict(no_cas, SSL_CERT_FILE=cert)))
    assert r.code == 0, r
    ca = tmp_path / "ca"
    ca.mkdir()
    shutil.copy(cert, ca / "srv.pem")
    subprocess.run(["openssl", "rehash", str(ca)], check=True, capture_output=True)
    r = skelda("project", "list", extra_env=dict(creds, SSL_CERT_FILE="", SSL_CERT_DIR=str(ca)))
    assert r.code == 0, r


def test_https_toward_a_plain_http_server_says_so(devserver, skelda):
    url = devserver.url.replace("http://", "https://")
    r = skelda("login", url, "-u", "admin", "-p", devserver.admin[1])
    assert r.code == 1 and "the server answered in plain http, not https" in r.err, r
    assert "wrong version number" not in r.err


def test_unknown_keys_of_a_login_are_kept(srv, env, home, skelda):
    path = config_path(home)
    text = path.read_text().replace("    serveraddress:", "    proxy-url: http://proxy.example:3128\n    serveraddress:")
    path.write_text("future-setting: 7\n" + text)
    # A change of the login itself (its password) keeps what this version does not know.
    assert skelda("context", "update", "credentials.password", srv.admin[1]).code == 0
    stored = config(home)
    assert stored["credentials"][0]["proxy-url"] == "http://proxy.example:3128"
    assert stored["future-setting"] == 7
    assert skelda("project", "list").code == 0


def test_logging_in_again_makes_that_login_current(srv, env, home, skelda):
    a = ["login", srv.url, "-u", "admin", "-p", srv.admin[1]]
    b = ["login", srv.url, "-u", srv.dev[0], "-p", srv.dev[1]]
    path = config_path(home)
    path.unlink()
    assert skelda(*a).code == 0 and skelda(*b).code == 0
    name_a, name_b = (c["name"] for c in config(home)["credentials"])
    assert config(home)["current-credential-name"] == name_b
    before = path.read_text()
    r = skelda(*a)
    assert r.code == 0 and "Login successful" in r.out, r
    # Only the current name was written.
    assert path.read_text() == before.replace(f"current-credential-name: {name_b}",
                                              f"current-credential-name: {name_a}")
    srv.clear_requests()
    r = skelda("user", "list", "-o", "json")  # the administrator only
    assert r.code == 0, r
    assert {req["user"] for req in srv.requests()} == {"admin"}, srv.requests()
    # Nothing changed at all: nothing is written.
    mtime = path.stat().st_mtime_ns
    assert skelda(*a).code == 0
    assert path.stat().st_mtime_ns == mtime


def test_logout_of_the_current_login_says_what_is_current_now(srv, env, home, skelda):
    code, out, err = on_terminal(env, "logout")
    assert code == 0 and out == "", (code, out, err)
    assert "Logged out of admin@local; no login is current now: choose one with `skelda context switch`" in err
    assert config(home)["current-credential-name"] == ""


PARTIAL = [
    ({"SKELDA_SERVER": "{url}"}, "SKELDA_USERNAME is not"),
    ({"SKELDA_USERNAME": "admin"}, "SKELDA_SERVER is not"),
    ({"SKELDA_PASSWORD": "{password}"}, "SKELDA_SERVER and SKELDA_USERNAME are not"),
    ({"SKELDA_SERVER": "{url}", "SKELDA_PASSWORD": "{password}"}, "SKELDA_USERNAME is not"),
    ({"SKELDA_SERVER": "{url}", "SKELDA_USERNAME": "admin"}, "no password"),
]


@pytest.mark.parametrize("given,missing", PARTIAL, ids=["+".join(g) for g, _ in PARTIAL])
def test_an_environment_login_in_part_is_an_error(srv, skelda, given, missing):
    values = {k: v.format(url=srv.url, password=srv.admin[1]) for k, v in given.items()}
    srv.clear_requests()
    r = skelda("project", "list", extra_env=values)
    assert r.code == 1 and missing in r.err, r
    assert srv.requests() == []  # not the stored login instead


def two_logins(srv, env, home, skelda):
    """admin@local (current, at 127.0.0.1) and another login of the administrator, at localhost."""
    other = srv.url.replace("127.0.0.1", "localhost")
    assert skelda("login", other, "-u", "admin", "-p", srv.admin[1]).code == 0
    other_name = [c["name"] for c in config(home)["credentials"] if c["name"] != "admin@local"][0]
    assert skelda("context", "switch", "admin@local").code == 0
    return other, other_name


def names(home):
    return [c["name"] for c in config(home)["credentials"]]


def test_logout_and_delete_current_act_on_the_named_login(srv, env, home, skelda):
    _, other = two_logins(srv, env, home, skelda)
    # An unknown name is an error and removes nothing.
    for args, extra in [(["--context", "nope", "logout"], {}), (["logout"], {"SKELDA_CONTEXT": "nope"}),
                        (["--context", "nope", "context", "delete", "--current"], {})]:
        r = skelda(*args, extra_env=extra)
        assert r.code == 1 and 'context "nope" not found' in r.err, r
    # Another login than the current one: delete --current refuses, so does a second name.
    r = skelda("--context", other, "context", "delete", "--current")
    assert r.code == 1 and f"skelda logout {other}" in r.err, r
    r = skelda("--context", other, "logout", "admin@local")
    assert r.code == 1, r
    assert names(home) == ["admin@local", other]
    # The named one goes; the current one stays current.
    assert skelda("logout", extra_env={"SKELDA_CONTEXT": other}).code == 0
    assert names(home) == ["admin@local"] and config(home)["current-credential-name"] == "admin@local"
    two_logins(srv, env, home, skelda)
    assert skelda("--context", other, "logout").code == 0
    assert names(home) == ["admin@local"] and config(home)["current-credential-name"] == "admin@local"
    # Naming the current one is the same as naming none.
    assert skelda("--context", "admin@local", "context", "delete", "--current").code == 0
    assert names(home) == []


def test_info_reports_the_login_in_use(srv, env, home, skelda):
    other_url, other = two_logins(srv, env, home, skelda)
    info = json.loads(skelda("--context", other, "info", "-o", "json").out)["cli_info"]
    assert info["registry_address"] == other_url, info
    info = json.loads(skelda("info", "-o", "json", extra_env={"SKELDA_CONTEXT": other}).out)["cli_info"]
    assert info["registry_address"] == other_url, info
    # Environment credentials, and no current login at all.
    assert skelda("context", "delete", "--current").code == 0
    r = skelda("info", "-o", "json", extra_env={"SKELDA_SERVER": other_url, "SKELDA_USERNAME": "admin",
                                                 "SKELDA_PASSWORD": srv.admin[1]})
    assert r.code == 0, r
    info = json.loads(r.out)["cli_info"]
    assert info["registry_address"] == other_url and info["username"] == "admin", info
