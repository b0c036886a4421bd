"""End-to-end tests of `skelda repo` against the development server: the requests each command
sends (from the server's request log), its output and its failures, and the repository picker."""
import json
import re

import pytest

from conftest import BIN, sent, srv  # noqa: F401  (srv is a fixture)
from pty_driver import Pty


def repo_names(srv, project):
    return [r["name"] for r in srv.api("GET", f"/projects/{project}/repositories?page_size=100").json]


def rows(out):
    return [l for l in out.splitlines() if l.startswith("│ ") and "─" not in l][1:]


# list

def test_list_table_and_default_paging_sent(skelda, srv):
    r = skelda("repo", "list", "library")
    assert r.code == 0, r
    assert sent(srv) == [("GET", "/api/v2.0/projects/library/repositories", {"page": "1", "page_size": "10"})]
    assert re.search(r"Name\s+Artifacts\s+Pulls\s+Last Modified Time", r.out)
    got = [row.split()[1:4] for row in rows(r.out)]
    assert got == [["library/nginx", "3", "120"], ["library/redis", "2", "45"], ["library/team/app", "5", "17"]]
    assert all("ago" in row for row in rows(r.out))


def test_list_sends_every_flag_and_prints_the_whole_record(skelda, srv):
    r = skelda("repo", "list", "library", "-o", "json", "--page", "2", "--page-size", "1",
               "-q", "name=~e", "--sort", "-name")
    assert r.code == 0, r
    assert sent(srv) == [("GET", "/api/v2.0/projects/library/repositories",
                          {"page": "2", "page_size": "1", "q": "name=~e", "sort": "-name"})]
    out = json.loads(r.out)
    assert list(out) == ["Link", "XTotalCount", "Payload"]
    assert out["XTotalCount"] == 2 and [p["name"] for p in out["Payload"]] == ["library/redis"]
    assert set(out["Payload"][0]) >= {"artifact_count", "pull_count", "name", "id", "project_id"}


@pytest.mark.parametrize("args,message", [
    ([], "cannot ask for the project name without a terminal"),
    ([""], "Error: project name cannot be empty\n"),
])
def test_list_refusals_send_nothing(skelda, srv, args, message):
    r = skelda("repo", "list", *args)
    assert r.code == 1 and message in r.err, r
    assert srv.requests() == []


def test_list_failures_and_empty_list(skelda, srv):
    r = skelda("repo", "list", "ghost")
    assert r.code == 1 and r.err.startswith(
        "Error: failed to list repositories: [GET /projects/{project_name}/repositories][404]"), r
    r = skelda("repo", "list", "library", "--page", "9")
    assert r.code == 0 and r.out == "" and r.err == "", r


# view

def test_view_sends_the_nested_name_in_one_segment(skelda, srv):
    r = skelda("repo", "view", "library/team/app")
    assert r.code == 0, r
    assert sent(srv) == [("GET", "/api/v2.0/projects/library/repositories/team%2Fapp", {})]
    assert re.search(r"Name\s+ID\s+Project ID\s+Artifacts\s+Pul…\s+Creation Time", r.out)
    assert rows(r.out)[0].split()[1] == "library/team/app"

    srv.clear_requests()
    r = skelda("repo", "view", "team-a/backend/api/gateway", "-o", "yaml")
    assert r.code == 0, r
    assert sent(srv)[0][1] == "/api/v2.0/projects/team-a/repositories/backend%2Fapi%2Fgateway"
    assert r.out.startswith("Payload:\n") and "name: team-a/backend/api/gateway" in r.out


@pytest.mark.parametrize("args,message", [
    (["library"], "Error: failed to parse project/repo: invalid project/repository format: library\n"),
    (["library/ghost"], "Error: failed to get repository information: "
                        "[GET /projects/{project_name}/repositories/{repository_name}][404]"),
    ([], "Error: failed to get project name: cannot ask for the project name without a terminal"),
    (["library/nginx", "-o", "xml"], "xml"),
])
def test_view_failures_exit_1(skelda, srv, args, message):
    r = skelda("repo", "view", *args)
    assert r.code == 1 and message in r.err, r
    if args and "/" not in args[0]:
        assert srv.requests() == []


# delete

def test_delete_removes_one_repository_silently(skelda, srv):
    r = skelda("repo", "delete", "library/team/app")
    assert r.code == 0 and r.out == "" and r.err == "", r
    assert sent(srv) == [("DELETE", "/api/v2.0/projects/library/repositories/team%2Fapp", {})]
    assert "library/team/app" not in repo_names(srv, "library")
    assert "team-a/team/app" in repo_names(srv, "team-a")


@pytest.mark.parametrize("args,message", [
    (["library/ghost"], "Error: failed to delete repository: "
                        "[DELETE /projects/{project_name}/repositories/{repository_name}][404]"),
    (["nope"], "Error: failed to parse project/repo: "),
    (["library/"], "Error: failed to parse project/repo: invalid project/repository format: library/\n"),
    (["/nginx"], "Error: failed to parse project/repo: invalid project/repository format: /nginx\n"),
])
def test_delete_failures_exit_1(skelda, srv, args, message):
    r = skelda("repo", "delete", *args)
    assert r.code == 1 and r.err.startswith(message), r
    if "ghost" not in args[0]:
        assert srv.requests() == []


# search

def test_search_table_and_record(skelda, srv):
    r = skelda("repo", "search", "app")
    assert r.code == 0, r
    assert sent(srv) == [("GET", "/api/v2.0/search", {"q": "app"})]
    assert re.search(r"Repository Name\s+Project Id\s+Project Name\s+Access Level", r.out)
    found = {row.split()[1]: row.split()[3:5] for row in rows(r.out)}
    assert found["library/team/app"] == ["library", "public"]
    assert found["team-a/team/app"] == ["team-a", "private"]

    r = skelda("repo", "search", "app", "-o", "json")
    assert list(json.loads(r.out)) == ["Payload"] and "repository" in json.loads(r.out)["Payload"]


def test_search_without_match_shows_the_header_and_failure_exits_1(skelda, srv):
    r = skelda("repo", "search", "zzz-nothing")
    assert r.code == 0 and "Repository Name" in r.out and rows(r.out) == [], r
    srv.fault("/api/v2.0/search", status=500, method="GET")
    r = skelda("repo", "search", "app")
    assert r.code == 1 and r.err.startswith("Error: failed to get repositories: [GET /search][500]"), r
    r = skelda("repo", "search")
    assert r.code == 1 and "accepts 1 arg(s), received 0" in r.err, r


# the repository picker

def pty_env(env):
    return {**env, "TERM": "xterm-256color"}


def test_picker_labels_inner_names_and_leaving_sends_nothing(env, srv):
    # Wide enough for the table's fixed widths: a narrower terminal cuts its widest cells.
    with Pty([BIN, "repo", "view"], env=pty_env(env), cols=200) as t:
        t.wait_for("Select an Project")
        t.press("down", "down", "down", "enter")  # team-a (the server's order: by name)
        screen = t.wait_for("Select an Repository")
        assert "backend/api/gateway" in screen and "team/app" in screen and "team-a/" not in screen
        t.press("down", "enter")                 # team/app
        assert t.wait_exit() == 0, t.text()
        assert "team-a/team/app" in t.output()
    gets = [p for _, p, _ in sent(srv, "GET")]
    assert gets[-2:] == ["/api/v2.0/projects/team-a/repositories",
                         "/api/v2.0/projects/team-a/repositories/team%2Fapp"]

    srv.clear_requests()
    with Pty([BIN, "repo", "delete"], env=pty_env(env)) as t:
        t.wait_for("Select an Project")
        t.press("enter")
        t.wait_for("Select an Repository")
        t.press("q")
        assert t.wait_exit() == 1
        assert "no repository selected" in t.output()
    assert sent(srv, "DELETE") == []
