"""End-to-end tests of `skelda artifact` (list, view, delete, scan, tags, label) against the
development server: the requests each command sends, its output and its failures, and the
chained pickers on a pseudo-terminal."""
import json
import re

import pytest

from conftest import BIN, sent, srv  # noqa: F401  (srv is a fixture)
from pty_driver import Pty

ART = "/api/v2.0/projects/library/repositories/nginx/artifacts"
ZERO = "0001-01-01T00:00:00.000Z"


def rows(out):
    return [l for l in out.splitlines() if l.startswith("│ ") and "─" not in l][1:]


def artifacts(srv, project="library", repo="nginx"):
    return srv.api("GET", f"/projects/{project}/repositories/{repo}/artifacts?with_label=true").json


def latest(srv, project="library", repo="nginx"):
    return next(a for a in artifacts(srv, project, repo) if any(t["name"] == "latest" for t in a["tags"]))


def bodies(srv, method):
    return [json.loads(r["body"]) if r["body"] else None for r in srv.requests() if r["method"] == method]


# list

def test_list_table_and_default_paging(skelda, srv):
    r = skelda("artifact", "list", "library/nginx")
    assert r.code == 0, r
    assert sent(srv) == [("GET", ART, {"page": "1", "page_size": "10", "with_scan_overview": "true"})]
    assert re.search(r"ID\s+Tags\s+Artifact Digest\s+Type\s+Size\s+Vulnerabilities\s+Push Time", r.out)
    cells = [re.split(r"\s{2,}", row.strip("│ ")) for row in rows(r.out)]
    assert [c[1] for c in cells] == ["1.2, latest", "1.1", "-"]
    assert all(re.fullmatch(r"sha256:[0-9a-f]{9}", c[2]) for c in cells)
    assert all(c[6].endswith("day ago") for c in cells)


def test_list_nested_repository_with_every_flag_as_json(skelda, srv):
    r = skelda("artifact", "list", "library/team/app", "-p", "2", "-n", "2", "-q", "type=IMAGE", "-s", "-push_time",
               "-o", "json")
    assert r.code == 0, r
    assert sent(srv) == [("GET", "/api/v2.0/projects/library/repositories/team%2Fapp/artifacts",
                          {"page": "2", "page_size": "2", "q": "type=IMAGE", "sort": "-push_time",
                           "with_scan_overview": "true"})]
    out = json.loads(r.out)
    assert list(out) == ["Link", "XTotalCount", "Payload"] and out["XTotalCount"] == 5
    assert len(out["Payload"]) == 2 and 'rel="next"' in out["Link"]
    a = out["Payload"][0]
    assert list(a)[:2] == ["accessories", "addition_links"] and a["digest"].startswith("sha256:")


def test_list_shows_the_scan_overviews_total_once(skelda, srv):
    # library/nginx:latest has a finished scan with 11 findings; the others were never scanned.
    r = skelda("artifact", "list", "library/nginx")
    assert r.code == 0, r
    (req,) = srv.requests()
    assert req["headers"]["x-accept-vulnerabilities"] == (
        "application/vnd.security.vulnerability.report; version=1.1, "
        "application/vnd.scanner.adapter.vuln.report.harbor+json; version=1.0")
    cells = {c[1]: c[5] for c in (re.split(r"\s{2,}", row.strip("│ ")) for row in rows(r.out))}
    assert cells == {"1.2, latest": "11", "1.1": "0", "-": "0"}
    # Both report types are in the answer, each the same scan: the column does not add them up.
    r = skelda("artifact", "list", "library/nginx", "-o", "json")
    overview = next(a for a in json.loads(r.out)["Payload"] if a.get("scan_overview"))["scan_overview"]
    assert len(overview) == 2 and {v["summary"]["total"] for v in overview.values()} == {11}


def test_list_yaml_keys_sorted(skelda, srv):
    r = skelda("artifact", "list", "library/nginx", "-o", "yaml")
    assert r.code == 0, r
    keys = [l.split(":")[0] for l in r.out.splitlines() if l and not l.startswith((" ", "-"))]
    assert keys == ["Link", "Payload", "XTotalCount"] and r.out.endswith("\n\n")


@pytest.mark.parametrize("args,message", [
    (["-n", "101", "library/nginx"], "Error: page size should be less than or equal to 100\n"),
    (["a/b", "c/d"], "Error: accepts at most 1 arg(s), received 2\n"),
    (["library"], "Error: failed to parse project/repo: invalid project/repository format: library\n"),
    ([], "Error: failed to get project name: cannot ask for the project name without a terminal"),
])
def test_list_refusals_send_nothing(skelda, srv, args, message):
    r = skelda("artifact", "list", *args)
    assert r.code == 1 and message in r.err, r
    assert srv.requests() == []


def test_list_server_error(skelda, srv):
    r = skelda("artifact", "list", "library/ghost")
    assert r.code == 1 and r.err.startswith(
        "Error: failed to list artifacts: [GET /projects/{project_name}/repositories/{repository_name}/artifacts][404]"), r


# view

def test_view_by_tag_and_by_digest(skelda, srv):
    digest = latest(srv)["digest"]
    srv.clear_requests()
    r = skelda("artifact", "view", "library/nginx:latest")
    assert r.code == 0, r
    assert sent(srv) == [("GET", ART + "/latest", {"with_label": "false", "with_scan_overview": "true"})]
    assert srv.requests()[0]["headers"]["x-accept-vulnerabilities"].startswith(
        "application/vnd.security.vulnerability.report; version=1.1")
    # The vulnerability count is the one `artifact list` shows for the same artifact.
    (row,) = rows(r.out)
    listed = [c for c in rows(skelda("artifact", "list", "library/nginx").out) if "1.2, latest" in c]
    assert re.split(r"\s{2,}", row.strip("│ "))[5] == "11" and [row] == listed, r.out

    srv.clear_requests()
    r = skelda("artifact", "view", f"library/nginx@{digest}", "-o", "json")
    assert r.code == 0, r
    assert sent(srv) == [("GET", f"{ART}/{digest}", {"with_label": "false", "with_scan_overview": "true"})]
    out = json.loads(r.out)
    assert list(out) == ["Payload"] and out["Payload"]["digest"] == digest
    assert {v["summary"]["total"] for v in out["Payload"]["scan_overview"].values()} == {11}


@pytest.mark.parametrize("args,message,requests", [
    (["library/nginx"], "Error: failed to parse project/repo/reference: invalid reference format: library/nginx\n", 0),
    (["library/nginx:"], "Error: Invalid artifact reference format: library/nginx:\n", 0),
    (["library/nginx:nope"], "Error: failed to get info of an artifact: "
                             "[GET /projects/{project_name}/repositories/{repository_name}/artifacts/{reference}][404]", 1),
    (["library/nginx:latest", "-o", "xml"], "Error: unable to output in the specified 'xml' format\n", 0),
])
def test_view_failures_exit_1(skelda, srv, args, message, requests):
    r = skelda("artifact", "view", *args)
    assert r.code == 1 and r.err.startswith(message), r
    assert len(srv.requests()) == requests


# delete

def test_delete_is_silent_and_reports_the_server_message(skelda, srv):
    r = skelda("artifact", "delete", "library/nginx:1.1")
    assert r.code == 0 and r.out == "" and r.err == "", r
    assert sent(srv) == [("DELETE", ART + "/1.1", {})]
    assert len(artifacts(srv)) == 2

    r = skelda("artifact", "delete", "library/nginx:1.1")
    assert r.code == 1 and r.err == "Error: failed to delete an artifact: artifact library/nginx:1.1 not found\n", r
    r = skelda("artifact", "delete", "a/b:c", "d")
    assert r.code == 1 and r.err == "Error: accepts at most 1 arg(s), received 2\n", r


# scan

def test_scan_start_then_stop_and_their_refusals(skelda, srv):
    r = skelda("artifact", "scan", "start", "library/team/app:latest")
    assert r.code == 0 and r.out == "", r
    assert sent(srv) == [("POST", "/api/v2.0/projects/library/repositories/team%2Fapp/artifacts/latest/scan", {})]
    r = skelda("artifact", "scan", "start", "library/team/app:latest")
    assert r.code == 1 and r.err.startswith("Error: failed to start scan of artifact: "), r
    r = skelda("artifact", "scan", "stop", "library/team/app:latest")
    assert r.code == 0 and r.out == "", r
    # Nothing runs any more: the stop is refused, and that failure is the command's.
    r = skelda("artifact", "scan", "stop", "library/team/app:latest")
    assert r.code == 1 and r.err.startswith("Error: failed to stop scan of artifact: "), r
    assert [p for m, p, q in sent(srv)][-1].endswith("/latest/scan/stop")


# tags

def test_tags_list_table_and_json(skelda, srv):
    r = skelda("artifact", "tags", "list", "library/nginx:latest")
    assert r.code == 0, r
    assert sent(srv) == [("GET", ART + "/latest/tags", {})]
    assert [row.split()[1] for row in rows(r.out)] == ["1.2", "latest"]
    r = skelda("artifact", "tags", "list", "library/nginx:1.1", "-o", "json")
    out = json.loads(r.out)
    assert list(out) == ["Link", "XTotalCount", "Payload"] and [t["name"] for t in out["Payload"]] == ["1.1"]


def test_tags_create_sends_the_name_unvalidated_and_delete_removes_it(skelda, srv):
    digest = latest(srv)["digest"]
    srv.clear_requests()
    r = skelda("artifact", "tags", "create", f"library/nginx@{digest}", "v9")
    assert r.code == 0 and r.out == "", r
    assert sent(srv) == [("POST", f"{ART}/{digest}/tags", {})]
    assert bodies(srv, "POST") == [{"immutable": False, "name": "v9", "pull_time": ZERO, "push_time": ZERO}]
    assert "v9" in [t["name"] for t in latest(srv)["tags"]]

    srv.clear_requests()
    r = skelda("artifact", "tags", "create", "library/nginx:latest", ".bad")
    assert r.code == 1 and r.err.startswith("Error: failed to create tag: "), r
    assert bodies(srv, "POST") == [{"immutable": False, "name": ".bad", "pull_time": ZERO, "push_time": ZERO}]

    srv.clear_requests()
    r = skelda("artifact", "tags", "delete", "library/nginx:latest", "v9")
    assert r.code == 0 and r.out == "", r
    assert sent(srv) == [("DELETE", ART + "/latest/tags/v9", {})]
    r = skelda("artifact", "tags", "delete", "library/nginx:latest", "v9")
    assert r.code == 1 and r.err.startswith("Error: failed to delete tag: "), r


@pytest.mark.parametrize("args,message", [
    (["create", "library/nginx:latest"], "Error: tag name is required\n"),
    (["delete", "library/nginx:latest"], "Error: tag name is required\n"),
    (["delete", "library/nginx", "x"], "Error: failed to parse project/repo/reference: invalid reference format"),
    (["list", "library/nginx@"], "Error: Invalid artifact reference format: library/nginx@\n"),
    (["list"], "Error: failed to get project name: cannot ask for the project name without a terminal"),
])
def test_tags_refusals_send_nothing(skelda, srv, args, message):
    r = skelda("artifact", "tags", *args)
    assert r.code == 1 and r.err.startswith(message), r
    assert srv.requests() == []


def test_tags_list_failure_is_returned(skelda, srv):
    r = skelda("artifact", "tags", "list", "library/nginx:ghost")
    assert r.code == 1 and r.err.startswith("Error: failed to list tags: "), r


# artifact label

def global_labels(srv):
    return {l["name"]: l for l in srv.api("GET", "/labels?scope=g&page_size=100").json}


def test_label_add_by_name_sends_lookup_fetch_and_add(skelda, srv):
    qa = global_labels(srv)["qa"]
    srv.clear_requests()
    r = skelda("artifact", "label", "add", "library/nginx:latest", "qa")
    assert r.code == 0, r
    assert r.out == "Label 'qa' added to artifact library/nginx@latest\n"
    assert sent(srv) == [
        ("GET", "/api/v2.0/labels", {"page": "1", "page_size": "100", "project_id": "0", "scope": "g"}),
        ("GET", f"/api/v2.0/labels/{qa['id']}", {}),
        ("POST", ART + "/latest/labels", {}),
    ]
    assert bodies(srv, "POST") == [qa]
    assert "qa" in [l["name"] for l in latest(srv)["labels"]]


@pytest.mark.parametrize("args,message,requests", [
    (["library/nginx:latest", "nope"], "Error: failed to get label id: label nope not found\n", 1),
    (["a/b:c", "d", "e"], "Error: accepts at most 2 arg(s), received 3\n", 0),
    (["library/nginx:latest"], "Error: cannot ask for the label without a terminal", 0),
    (["library/nginx:latest", "stable"], "Error: failed to add label to artifact: label stable is already attached", 3),
])
def test_label_add_failures(skelda, srv, args, message, requests):
    r = skelda("artifact", "label", "add", *args)
    assert r.code == 1 and r.err.startswith(message), r
    assert len(srv.requests()) == requests
    assert "POST" not in [m for m, p, q in sent(srv)] or requests == 3


def test_label_list_table_json_and_none(skelda, srv):
    r = skelda("artifact", "label", "list", "library/nginx:latest")
    assert r.code == 0, r
    assert sent(srv) == [("GET", ART + "/latest", {"with_label": "true"})]
    assert re.search(r"ID\s+Name\s+Color\s+Description\s+Creation Time", r.out)
    assert [row.split()[2] for row in rows(r.out)] == ["stable"]
    r = skelda("artifact", "label", "list", "library/nginx:latest", "-o", "json")
    out = json.loads(r.out)
    assert isinstance(out, list) and [l["name"] for l in out] == ["stable"]
    r = skelda("artifact", "label", "list", "library/nginx:1.1")
    assert r.code == 0 and r.out == "No labels found for artifact library/nginx@1.1", r
    r = skelda("artifact", "label", "list", "library/nginx:")
    assert r.code == 1 and r.err == "Error: Invalid artifact reference format: library/nginx:\n", r


def test_label_delete_by_name_and_without_labels(skelda, srv):
    stable = global_labels(srv)["stable"]
    srv.clear_requests()
    r = skelda("artifact", "label", "del", "library/nginx:latest", "stable")
    assert r.code == 0 and r.out == "Label removed successfully\n", r
    assert sent(srv)[-1] == ("DELETE", f"{ART}/latest/labels/{stable['id']}", {})
    srv.clear_requests()
    r = skelda("artifact", "label", "delete", "library/nginx:latest")
    assert r.code == 0 and r.out == "No labels found for artifact library/nginx@latest\n", r
    assert sent(srv) == [("GET", ART + "/latest", {"with_label": "true"})]
    r = skelda("artifact", "label", "delete", "library/nginx:latest", "stable")
    assert r.code == 1 and r.err.startswith("Error: failed to remove label from artifact: "), r


# pickers on a pseudo-terminal

def _pty(env, *args):
    return Pty([BIN, *args], env=env, cols=120, rows=30)


def test_pickers_chain_project_repository_artifact_tag(env, srv):
    newest = artifacts(srv)[0]
    srv.clear_requests()
    with _pty(env, "artifact", "tags", "delete") as t:
        t.wait_for("Select an Project")
        t.press("down", "down", "enter")  # dev-sandbox, dockerhub-cache, library
        t.wait_for("Select an Repository")
        t.press("enter")  # nginx
        t.wait_for("Select an Artifact")
        t.wait_for(newest["digest"])
        t.press("enter")
        t.wait_for("Select an Tag")
        t.press("down", "enter")  # 1.2, latest
        code = t.wait_exit()
        screen = t.text()
    assert code == 0, screen
    got = sent(srv)
    assert got[-3][1] == ART and got[-3][2] == {"page": "1", "page_size": "100"}
    assert got[-2] == ("GET", f"{ART}/{newest['digest']}/tags", {"page": "1", "page_size": "100"})
    assert got[-1] == ("DELETE", f"{ART}/{newest['digest']}/tags/latest", {})


def test_leaving_the_artifact_picker_sends_nothing_more(env, srv):
    with _pty(env, "artifact", "scan", "start") as t:
        t.wait_for("Select an Project")
        t.press("down", "down", "enter")
        t.wait_for("Select an Repository")
        t.press("enter")
        t.wait_for("Select an Artifact")
        t.press("q")
        code = t.wait_exit()
        out = t.raw.decode()
    assert code == 1 and "Error: no artifact selected" in out
    assert "POST" not in [m for m, p, q in sent(srv)]


def test_label_picker_among_the_artifact_labels(env, srv):
    stable = global_labels(srv)["stable"]
    srv.clear_requests()
    with _pty(env, "artifact", "label", "delete", "library/nginx:latest") as t:
        t.wait_for("Select an Label")
        t.press("enter")
        code = t.wait_exit()
        out = t.raw.decode()
    assert code == 0 and "Label removed successfully" in out
    assert sent(srv)[-1] == ("DELETE", f"{ART}/latest/labels/{stable['id']}", {})
