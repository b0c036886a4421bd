"""End-to-end tests of `skelda project config list/update` against the development server."""
import json

import pytest

from conftest import BIN
from pty_driver import Pty
from test_repository import pty_env, rows, sent, srv  # noqa: F401  (srv is a fixture)


def metadata(srv, project):
    return srv.api("GET", f"/projects/{project}/metadatas/", headers={"X-Is-Resource-Name": "true"}).json


def project_id(srv, name):
    return srv.api("GET", f"/projects/{name}", headers={"X-Is-Resource-Name": "true"}).json["project_id"]


def headers(srv):
    return [(r["method"], r["path"], r["headers"].get("x-is-resource-name")) for r in srv.requests()]


# list

def test_list_table_sorted_by_key(skelda, srv):
    r = skelda("project", "config", "list", "team-a")
    assert r.code == 0, r
    assert headers(srv) == [("GET", "/api/v2.0/projects/team-a/metadatas/", "true")]
    got = [row.strip("│ ").split("  ")[0].strip() for row in rows(r.out)]
    want = sorted(metadata(srv, "team-a"))
    assert len(got) == len(want) and got[0] == "Auto Scan" and "Prevent Vul" in got
    assert "Config Key" in r.out.splitlines()[1]


def test_list_json_is_the_mapping_and_id_flag_sends_false(skelda, srv):
    pid = project_id(srv, "team-a")
    srv.clear_requests()
    r = skelda("project", "config", "list", "--id", str(pid), "-o", "json")
    assert r.code == 0, r
    assert headers(srv) == [("GET", f"/api/v2.0/projects/{pid}/metadatas/", "false")]
    out = json.loads(r.out)
    assert out == metadata(srv, "team-a") and list(out) == sorted(out) and out["severity"] == "high"


@pytest.mark.parametrize("args,message", [
    (["ghost"], "Error: failed to list metadata: "),
    ([], "Error: failed to get project name: cannot ask for the project name without a terminal"),
    (["a", "b"], "Error: accepts at most 1 arg(s), received 2"),
])
def test_list_failures(skelda, srv, args, message):
    r = skelda("project", "config", "list", *args)
    assert r.code == 1 and r.err.startswith(message), r


@pytest.mark.parametrize("command", [["list"], ["update", "--public", "true"]])
def test_empty_project_name_sends_nothing(skelda, srv, command):
    r = skelda("project", "config", command[0], "", *command[1:])
    assert r.code == 1 and r.err == "Error: project name or ID cannot be empty\n", r
    assert srv.requests() == []


# update from flags

def test_update_from_flags_sends_every_key_the_project_had(skelda, srv):
    before = metadata(srv, "team-a")
    srv.clear_requests()
    r = skelda("project", "config", "update", "team-a", "--public", "true", "--severity", "critical")
    assert r.code == 0 and r.out == "Project team-a configuration updated successfully.\n", r
    assert headers(srv) == [("GET", "/api/v2.0/projects/team-a", "true"),
                            ("PUT", "/api/v2.0/projects/team-a", "true")]
    body = json.loads(srv.requests()[1]["body"])
    assert body == {"metadata": {**before, "public": "true", "severity": "critical"}}
    assert metadata(srv, "team-a")["severity"] == "critical"


def test_update_by_id(skelda, srv):
    pid = project_id(srv, "library")
    srv.clear_requests()
    r = skelda("project", "config", "update", "--id", str(pid), "--auto-scan", "true")
    assert r.code == 0 and r.out == f"Project {pid} configuration updated successfully.\n", r
    assert headers(srv) == [("GET", f"/api/v2.0/projects/{pid}", "false"),
                            ("PUT", f"/api/v2.0/projects/{pid}", "false")]
    assert metadata(srv, "library")["auto_scan"] == "true"


@pytest.mark.parametrize("flags,message", [
    (["--severity", "none"], "Invalid value for --severity: none. Allowed values are: low, medium, high, critical"),
    (["--public", "yes"], "Invalid value for --public: yes. Expected 'true' or 'false'"),
    (["--public", "TRUE"], "Invalid value for --public: TRUE. Expected 'true' or 'false'"),
    (["--public="], "Invalid value for --public: . Expected 'true' or 'false'"),
    # flags are checked in their fixed order, not the order given
    (["--severity", "bad", "--auto-scan", "no"], "Invalid value for --auto-scan: no."),
])
def test_update_invalid_value_fails_after_the_fetch_and_sends_no_update(skelda, srv, flags, message):
    r = skelda("project", "config", "update", "team-a", *flags)
    assert r.code == 1 and r.err.startswith("Error: " + message), r
    assert [m for m, _, _ in headers(srv)] == ["GET"]


def test_update_failures(skelda, srv):
    r = skelda("project", "config", "update", "ghost", "--public", "true")
    assert r.code == 1 and r.err.startswith("Error: Failed to list project config: "), r
    assert sent(srv, "PUT") == []

    r = skelda("project", "config", "update", "team-a")  # no flags, no terminal: no form
    assert r.code == 1 and "without a terminal; pass the settings to change as flags" in r.err, r
    assert sent(srv, "PUT") == []

    srv.fault("/api/v2.0/projects/team-a", method="PUT", status=403)
    r = skelda("project", "config", "update", "team-a", "--public", "false")
    assert r.code == 1 and r.err.startswith("Error: Failed to update project config: "), r


# the form and the picker on a terminal

def test_update_form_starts_on_current_values(env, srv):
    # library has no "auto_scan": its select starts on No; choosing Yes sends "true".
    with Pty([BIN, "project", "config", "update", "library"], env=pty_env(env), rows=40) as t:
        t.wait_for("Reuse system CVE allowlist")
        t.press("enter")              # public: stays on its current value
        t.press("down", "enter")      # auto scan: No → Yes
        t.press("enter", "enter", "enter")
        assert t.wait_exit() == 0, t.text()
        assert "Project library configuration updated successfully." in t.output()
    body = json.loads(sent_bodies(srv, "PUT")[0])
    assert body["metadata"]["auto_scan"] == "true" and body["metadata"]["public"] == "true"
    assert body["metadata"]["severity"] == "none" and body["metadata"]["prevent_vul"] == "false"


def test_list_with_the_picker_sends_a_name_even_with_id(env, srv):
    with Pty([BIN, "project", "config", "list", "--id"], env=pty_env(env)) as t:
        t.wait_for("Select an Project")
        t.press("down", "down", "enter")   # library (projects by name)
        assert t.wait_exit() == 0, t.text()
        assert "Public" in t.output()
    assert headers(srv)[-1] == ("GET", "/api/v2.0/projects/library/metadatas/", "true")


def sent_bodies(srv, method):
    return [r["body"] for r in srv.requests() if r["method"] == method]
