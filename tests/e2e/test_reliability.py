"""End-to-end tests of the client against hostile input: path values that would leave their
endpoint, server texts holding terminal controls, failing thread starts, unwritable, special and
oversize local files, signals during a configuration rewrite."""
import base64
import json
import os
import re
import subprocess

import pytest

from conftest import BIN, SANITIZED, sent, srv  # noqa: F401  (srv is a fixture)


# Path values "." and ".." would be taken as dot segments and reach another endpoint.

@pytest.mark.parametrize("args,name", [
    (["repo", "delete", "victim/.."], "repository_name"),
    (["repo", "view", "library/.."], "repository_name"),
    (["repo", "view", "library/."], "repository_name"),
    (["project", "config", "list", ".."], "project_name_or_id"),
    (["repo", "list", ".."], "project_name"),
    (["project", "delete", "."], "project_name_or_id"),
])
def test_dot_segment_values_are_refused_before_any_request(skelda, srv, args, name):
    srv.api("POST", "/projects", {"project_name": "victim"})
    srv.clear_requests()
    r = skelda(*args)
    value = args[-1].rsplit("/", 1)[-1]
    assert f'invalid {name} "{value}": a path segment of "." or ".." would name another endpoint' in r.out + r.err, r
    assert sent(srv) == []
    assert srv.api("GET", "/projects/victim").status == 200


# A fan-out whose threads cannot all start still runs and reports every task. The address-space
# limit is what stops threads for root too (the process limit of `ulimit -u` does not apply to it);
# under the tighter limits most threads, or even libcurl, cannot be mapped.

def delete_report(out):
    """{name: "deleted" | "failed"} from the output of `project delete`."""
    got, section = {}, None
    for line in out.splitlines():
        if line.startswith("Successfully deleted projects:"):
            section = "deleted"
        elif line.startswith("Failed to delete projects:"):
            section = "failed"
        elif line.startswith("  - "):
            name = line[4:].split(":", 1)[0]
            assert name not in got, line
            got[name] = section
    return got


@pytest.mark.skipif(SANITIZED, reason="AddressSanitizer cannot reserve its shadow memory under ulimit -v")
@pytest.mark.parametrize("kib", [250000, 1000000])
def test_project_delete_of_many_names_under_a_memory_limit_reports_every_name(env, srv, kib):
    names = [f"gone{i}" for i in range(300)]
    for n in names[:150]:
        assert srv.api("POST", "/projects", {"project_name": n}).status == 201
    proc = subprocess.run(["bash", "-c", f'ulimit -v {kib} && exec "$0" "$@"', BIN, "project", "delete", *names],
                          capture_output=True, text=True, env=env, timeout=120)
    assert proc.returncode in (0, 1), (proc.returncode, proc.stderr[-500:])
    report = delete_report(proc.stdout)
    assert sorted(report) == sorted(names)
    failed = sum(1 for v in report.values() if v == "failed")
    assert failed >= 150 and proc.stderr.endswith(f"Error: failed to delete {failed} project(s)\n")
    left = {p["name"] for p in srv.api("GET", "/projects?page_size=100&q=name%3D~gone").json}
    assert not any(report[n] == "deleted" and n in left for n in names)


# Server words that hold terminal controls are written escaped, on both streams.

HOSTILE = "\x1b]52;c;cHduZWQ=\x07\x1b[2J"
ERROR_BODY = json.dumps({"errors": [{"code": "DENIED", "message": "no " + HOSTILE + " way"}]})


@pytest.mark.parametrize("prefix,method,status,args", [
    ("/api/v2.0/projects/library/metadatas", "GET", 403, ["project", "config", "list", "library"]),
    ("/api/v2.0/projects/library/repositories", "GET", 403, ["repo", "list", "library"]),
    ("/api/v2.0/registries", "GET", 403, ["registry", "list"]),
    ("/api/v2.0/projects/library", "DELETE", 403, ["project", "delete", "library", "ghost"]),
    ("/api/v2.0/users/current", "GET", 401, ["login", "{url}", "-u", "admin", "-p", "x"]),
])
@pytest.mark.parametrize("verbose", [[], ["-v"]])
def test_server_error_texts_reach_the_terminal_escaped(skelda, srv, prefix, method, status, args, verbose):
    srv.fault(prefix, method=method, status=status, body=ERROR_BODY, content_type="application/json")
    r = skelda(*[a.replace("{url}", srv.url) for a in args], *verbose)
    assert r.code == 1, r
    both = r.out + r.err
    assert "\x1b" not in both and "\x07" not in both, r
    assert "no \\x1b]52;c;cHduZWQ=\\x07\\x1b[2J way" in both, r


# A login that cannot write its configuration says why.

def without_file_rights(args):
    """The command line run without the right to bypass file modes: root in CI has it."""
    if os.geteuid() != 0:
        return args
    return ["setpriv", "--bounding-set=-dac_override,-dac_read_search", "--inh-caps=-all", *args]


@pytest.mark.parametrize("locked", ["file", "folder"])
def test_login_that_cannot_write_its_configuration_prints_the_cause(env, srv, home, locked):
    cfg = home / ".config" / "skelda-cli" / "config.yaml"
    before = cfg.read_text()
    cfg.chmod(0o444)
    if locked == "folder":
        (cfg.parent / "config.yaml.lock").touch(0o600)  # left by an earlier write
        cfg.parent.chmod(0o555)
    try:
        proc = subprocess.run(without_file_rights([BIN, "login", srv.url, "-u", "dev", "--password-stdin"]),
                              input="Dev12345\n", capture_output=True, text=True, env=env, timeout=60)
    finally:
        cfg.parent.chmod(0o755)
    assert proc.returncode == 1, proc
    assert re.search(r"^Error: login failed: failed to write updated config file: open .*: permission denied$", proc.stderr, re.M), proc
    assert "Login successful" not in proc.stdout
    assert cfg.read_text() == before


# A server address with user information, and an over-long password, are refused before any
# request and before anything is written.

@pytest.mark.parametrize("address,password,message", [
    ("http://admin:pw@{host}", "Skelda12345", "invalid server URL: the address must not hold a user name or password"),
    ("http://admin@{host}", "Skelda12345", "invalid server URL: the address must not hold a user name or password"),
    ("admin:pw@{host}/api/v2.0", "Skelda12345", "invalid server URL: the address must not hold a user name or password"),
    ("http://{host}", "x" * (1 << 20), "password is too long: more than 4096 bytes"),
], ids=["user-and-password", "user", "no-scheme", "long-password"])
def test_login_refusals_write_nothing_and_send_nothing(skelda, devserver, home, address, password, message):
    devserver.clear_requests()
    host = devserver.url.split("://", 1)[1]
    r = skelda("login", address.format(host=host), "-u", "admin", "--password-stdin", input=password + "\n",
               extra_env={"SKELDA_ENCRYPTION_KEY": base64.b64encode(bytes(32)).decode()})
    assert r.code == 1 and r.err.endswith(message + "; give them with --username and --password-stdin\n"
                                         if "URL" in message else message + "\n"), r
    assert "pw" not in r.out + r.err.replace("password", "")
    assert devserver.requests() == []
    cfg = home / ".config" / "skelda-cli" / "config.yaml"
    assert not cfg.exists() or "credentials" not in cfg.read_text() or "admin" not in cfg.read_text()


# Special and oversize local files are refused at once, never read without end.

@pytest.mark.parametrize("kind", ["fifo", "device", "oversize"])
def test_special_or_oversize_configuration_is_refused_with_a_message(skelda, tmp_path, kind):
    path = tmp_path / "config.yaml"
    if kind == "fifo":
        os.mkfifo(path)
    elif kind == "device":
        path.symlink_to("/dev/zero")
    else:
        path.write_text("a: " + "x" * (5 << 20) + "\n")
    r = skelda("-c", str(path), "context", "list", timeout=20)
    want = f"file is larger than 4 MiB" if kind == "oversize" else f"open {path}: not a regular file"
    assert r.code == 1 and want in r.err and "level=fatal" in r.err, r


@pytest.mark.parametrize("kind", ["fifo", "device"])
def test_special_key_file_is_refused_and_an_open_one_warned_about(skelda, devserver, home, kind):
    r = skelda("login", devserver.url, "-u", "admin", "--password-stdin", input="Skelda12345\n")
    assert r.code == 0, r
    keys = list((home / ".skelda" / "keyring").iterdir())
    assert len(keys) == 1
    key = keys[0]
    key.chmod(0o644)
    r = skelda("project", "list")
    assert r.code == 0 and f"level=warning msg=key file {key} can be read by other users (mode 0644)" in r.err, r
    key.unlink()
    if kind == "fifo":
        os.mkfifo(key)
    else:
        key.symlink_to("/dev/zero")
    r = skelda("project", "list", timeout=20)
    assert r.code == 1 and f"open {key}: not a regular file" in r.err, r


# A session bus that accepts connections and never answers: the choice of the secret store gives
# up after its deadline (about 2 s) and the command goes on with the file keyring. The choice is
# made only when a secret is first needed, so a command that needs none is not delayed at all.
# What a command that needs a secret waited for is counted, not timed: one connection to the bus,
# and no libsecret, whose own calls to the same bus would wait again (and which, loaded at the
# deadline, ran its start-up while the command exited).

@pytest.mark.parametrize("args,needs_secret", [(["version"], False), (["--help"], False), (["login"], True)])
def test_a_bus_that_never_answers_delays_a_command_by_the_keyring_deadline_only(env, tmp_path, devserver, args,
                                                                                 needs_secret):
    import socket
    import time
    path = str(tmp_path / "bus")
    bus = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    bus.bind(path)
    bus.listen(16)  # connections wait in the backlog: accepted by the kernel, never read
    if args == ["login"]:
        args = ["login", devserver.url, "-u", "admin", "--password-stdin"]
    try:
        start = time.monotonic()
        p = subprocess.run([BIN, *args], env=dict(env, DBUS_SESSION_BUS_ADDRESS="unix:path=" + path,
                                                  LD_DEBUG="files"),
                           capture_output=True, text=True, timeout=30, input=devserver.admin[1] + "\n")
        took = time.monotonic() - start
        bus.setblocking(False)
        connections = 0
        while True:
            try:
                bus.accept()[0].close()
            except BlockingIOError:
                break
            connections += 1
    finally:
        bus.close()
    assert p.returncode == 0, p.stderr[-2000:]
    assert p.stdout
    loaded = [line for line in p.stderr.splitlines() if "file=libsecret" in line]
    assert loaded == [], loaded
    if needs_secret:
        assert took > 1.9, took
        assert connections == 1
    else:
        assert took < 1.0, took
        assert connections == 0
