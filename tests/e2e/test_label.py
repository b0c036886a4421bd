"""End-to-end tests of `skelda label` (create, delete, list, update) against the development
server: the requests, the output and the failures, and the complete lookup by name."""
import json
import re

import pytest

from conftest import BIN, sent, srv  # noqa: F401  (srv is a fixture)
from pty_driver import Pty

ZERO = "0001-01-01T00:00:00.000Z"


def labels(srv, query="scope=g"):
    return {l["name"]: l for l in srv.api("GET", f"/labels?{query}&page_size=100").json}


def bodies(srv, method):
    return [json.loads(r["body"]) for r in srv.requests() if r["method"] == method]


def rows(out):
    return [l for l in out.splitlines() if l.startswith("│ ") and "─" not in l][1:]


def test_create_from_flags_at_once(skelda, srv):
    r = skelda("label", "create", "-n", "hot")
    assert r.code == 0 and r.out == "Label hot created\n", r
    assert sent(srv) == [("POST", "/api/v2.0/labels", {})]
    assert bodies(srv, "POST") == [{"color": "#FFFFFF", "creation_time": ZERO, "name": "hot", "scope": "g",
                                    "update_time": ZERO}]
    assert labels(srv)["hot"]["color"] == "#FFFFFF"


@pytest.mark.parametrize("args,message,requests", [
    (["x"], "Error: accepts 0 arg(s), received 1\n", 0),
    (["-n", "x", "-s", ""], "Error: cannot ask for the label's values without a terminal", 0),
    (["-n", "stable"], "Error: failed to create label: [POST /labels][409]", 1),
])
def test_create_failures_exit_1(skelda, srv, args, message, requests):
    r = skelda("label", "create", *args)
    assert r.code == 1 and r.err.startswith(message), r
    assert len(srv.requests()) == requests


def test_list_defaults_and_table(skelda, srv):
    r = skelda("label", "list")
    assert r.code == 0, r
    assert sent(srv) == [("GET", "/api/v2.0/labels", {"page": "1", "page_size": "20", "project_id": "1", "scope": "g"})]
    assert re.search(r"ID\s+Name\s+Color\s+Description\s+Creation Time", r.out)
    assert [row.split()[2] for row in rows(r.out)] == ["stable", "qa", "deprecated"]


def test_list_project_scope_sends_scope_and_project(skelda, srv):
    team = srv.api("GET", "/projects/team-a").json["project_id"]
    srv.clear_requests()
    r = skelda("label", "list", "-s", "p", "-i", str(team), "-q", "name=~team", "--sort", "name", "-o", "json")
    assert r.code == 0, r
    assert sent(srv) == [("GET", "/api/v2.0/labels", {"page": "1", "page_size": "20", "project_id": str(team),
                                                       "scope": "p", "q": "name=~team", "sort": "name"})]
    out = json.loads(r.out)
    assert list(out) == ["Link", "XTotalCount", "Payload"] and [l["name"] for l in out["Payload"]] == ["team-only"]


def test_list_failures_and_empty(skelda, srv):
    r = skelda("label", "list", "--page-size", "101")
    assert r.code == 1 and r.err == "Error: page size should be less than or equal to 100\n" and not srv.requests()
    srv.fault("/labels", status=500, method="GET", times=1)
    r = skelda("label", "list")
    assert r.code == 1 and r.err.startswith("Error: failed to get label list: [GET /labels][500]"), r
    r = skelda("label", "list", "--page", "9")
    assert r.code == 0 and r.out == "" and r.err == "", r


def test_delete_by_name_and_unknown_name(skelda, srv):
    qa = labels(srv)["qa"]
    srv.clear_requests()
    r = skelda("label", "delete", "qa")
    assert r.code == 0 and r.out == "label deleted successfully\n", r
    assert sent(srv)[-1] == ("DELETE", f"/api/v2.0/labels/{qa['id']}", {})
    srv.clear_requests()
    r = skelda("label", "delete", "qa")
    assert r.code == 1 and r.err == "Error: failed to get label id: label qa not found\n", r
    assert [m for m, p, q in sent(srv)] == ["GET"]


def test_lookup_by_name_walks_every_page(skelda, srv):
    for i in range(100):
        srv.api("POST", "/labels", {"name": f"bulk-{i:03d}", "scope": "g"})
    srv.clear_requests()
    # The demo's three labels come first, so bulk-099 is on the second page of 100.
    r = skelda("label", "delete", "bulk-099")
    assert r.code == 0, r
    got = sent(srv)
    assert [q.get("page") for m, p, q in got if m == "GET"] == ["1", "2"]
    assert got[-1][0] == "DELETE"


def test_update_from_flags_without_terminal(skelda, srv):
    qa = labels(srv)["qa"]
    srv.clear_requests()
    r = skelda("label", "update", "qa", "--color", "#F57600", "-d", "")
    assert r.code == 0 and r.out == "label updated successfully\n", r
    assert [m for m, p, q in sent(srv)] == ["GET", "GET", "PUT"]
    assert bodies(srv, "PUT") == [{"color": "#F57600", "creation_time": ZERO, "name": "qa", "scope": "g",
                                   "update_time": ZERO}]
    assert sent(srv)[-1][1] == f"/api/v2.0/labels/{qa['id']}"


@pytest.mark.parametrize("args,message", [
    (["nope", "-n", "x"], "Error: failed to parse label id: label nope not found\n"),
    (["a", "b"], "Error: accepts at most 1 arg(s), received 2\n"),
    (["qa"], "Error: cannot ask for the label's new values without a terminal"),
    (["qa", "-n", "stable"], "Error: failed to update label: [PUT /labels/{label_id}][409]"),
])
def test_update_failures_exit_1(skelda, srv, args, message):
    r = skelda("label", "update", *args)
    assert r.code == 1 and r.err.startswith(message), r
    assert "PUT" not in [m for m, p, q in sent(srv)] or "409" in message


def _pty(env, *args):
    return Pty([BIN, *args], env=env, cols=100, rows=40)


def test_update_form_prefilled_sends_values_back(env, srv):
    qa = labels(srv)["qa"]
    srv.clear_requests()
    with _pty(env, "label", "update") as t:
        t.wait_for("Select an Label")
        t.press("down", "enter")  # stable, qa
        t.wait_for("Under test")  # the select starts on the colour, Blue
        t.press("enter", "enter", "enter")
        code = t.wait_exit()
        out = t.raw.decode()
    assert code == 0 and "label updated successfully" in out, out
    assert bodies(srv, "PUT") == [{"color": qa["color"], "creation_time": ZERO, "description": qa["description"],
                                   "name": "qa", "scope": "g", "update_time": ZERO}]


def test_leaving_the_label_picker_deletes_nothing(env, srv):
    with _pty(env, "label", "delete") as t:
        t.wait_for("Select an Label")
        t.press("esc")
        code = t.wait_exit()
        out = t.raw.decode()
    assert code == 1 and "Error: no label selected" in out
    assert "DELETE" not in [m for m, p, q in sent(srv)]
