"""End-to-end tests of `skelda quota` against the development server: the lookups by quota id,
project name and project id, the amounts sent, the table, and the form and picker on a terminal."""
import json
import re

import pytest

from conftest import BIN, sent, srv  # noqa: F401  (srv is a fixture)
from pty_driver import Pty

GIB = 1 << 30
Q = "/api/v2.0/quotas"
ALL = {"page": "1", "page_size": "100"}


def quota_of(srv, project):
    return next(q for q in srv.api("GET", "/quotas?page_size=100").json if q["ref"]["name"] == project)


def test_list_sends_page_and_page_size_and_draws_the_table(skelda, srv):
    r = skelda("quota", "list")
    assert r.code == 0, r
    # Page size 0 (the default) fetches every page.
    assert sent(srv) == [("GET", Q, ALL)]
    assert re.search(r"ID\s+Project Name\s+Owner Name\s+Storage\s+Creation Time", r.out)
    rows = {l.split()[2]: l for l in r.out.splitlines() if re.match(r"│\s+\d", l)}
    assert set(rows) == {"dev-sandbox", "dockerhub-cache", "team-a", "library"}
    assert "25.00 MiB of 5.0 GiB" in rows["dev-sandbox"] and " dev " in rows["dev-sandbox"]
    assert "day ago" in rows["team-a"]


def test_list_flags_and_json_record(skelda, srv):
    library = quota_of(srv, "library")["ref"]["id"]
    srv.clear_requests()
    r = skelda("quota", "list", "-o", "json", "--page", "1", "--page-size", "2", "--ref", "project",
               "--refid", str(library), "--sort", "-hard.storage")
    assert r.code == 0, r
    assert sent(srv) == [("GET", Q, {"page": "1", "page_size": "2", "reference": "project",
                                     "reference_id": str(library), "sort": "-hard.storage"})]
    out = json.loads(r.out)
    assert list(out) == ["Link", "XTotalCount", "Payload"]
    assert [q["ref"]["name"] for q in out["Payload"]] == ["library"]
    assert list(out["Payload"][0]) == ["creation_time", "hard", "id", "ref", "update_time", "used"]


def test_list_refusals_and_failures(skelda, srv):
    r = skelda("quota", "list", "--page-size", "101")
    assert r.code == 1 and r.err.endswith("Error: page size should be less than or equal to 100\n"), r
    assert srv.requests() == []
    # Refused before the listing, in the listing's own words.
    r = skelda("quota", "list", "-o", "xml")
    assert r.code == 1 and r.err.endswith(
        "Error: failed to get quota list: unable to output in the specified 'xml' format\n"), r
    assert srv.requests() == []


def test_a_reference_that_is_not_an_object_gets_no_row(skelda, srv):
    srv.fault(Q, body=json.dumps([{"id": 9, "ref": "odd"}, {"id": 10, "ref": {"id": 1, "name": "p"}}]),
              content_type="application/json", method="GET")
    r = skelda("quota", "list")
    assert r.code == 0, r
    assert r.out.startswith("Error: Ref is not of expected type\n")
    assert [l.split()[1] for l in r.out.splitlines() if re.match(r"│\s+\d", l)] == ["10"]


def test_view_by_quota_id_name_and_project_id(skelda, srv):
    team = quota_of(srv, "team-a")
    srv.clear_requests()
    r = skelda("quota", "view", str(team["id"]), "-o", "json")
    assert r.code == 0, r
    assert sent(srv) == [("GET", f"{Q}/{team['id']}", {})]
    assert json.loads(r.out)["ref"]["name"] == "team-a"  # the record itself, not a result record

    # By name: the project first (named, not numbered), then every quota; the id is not used.
    srv.clear_requests()
    r = skelda("quota", "view", "--project-name", "team-a", "--project-id", "999")
    assert r.code == 0 and "125.00 MiB of 10.0 …" in r.out, r  # the column is 20 wide
    reqs = srv.requests()
    assert [(q["method"], q["path"]) for q in reqs] == [("GET", "/api/v2.0/projects/team-a"), ("GET", Q)]
    assert reqs[0]["headers"]["x-is-resource-name"] == "true"
    assert sent(srv)[1][2] == ALL

    srv.clear_requests()
    r = skelda("quota", "view", "--project-id", str(team["ref"]["id"]), "-o", "yaml")
    assert r.code == 0 and "name: team-a" in r.out and r.out.endswith("\n\n"), r
    assert sent(srv) == [("GET", Q, ALL)]


@pytest.mark.parametrize("args,message", [
    (["abc"], "Error: error: failed to parse quotaID: "),
    (["--project-id", "x1"], "Error: error: invalid projectID: "),
    (["--project-id", "9999"], "Error: error: failed to get quota: unable to find quota with projectID\n"),
    (["--project-name", "nope"], "Error: error: failed to get project: project nope not found\n"),
    (["424242"], "Error: error: failed to get Quota: [GET /quotas/{id}][404]"),
    (["1", "2"], "Error: accepts at most 1 arg(s), received 2\n"),
    ([], "Error: error: cannot ask for the quota without a terminal; "),
])
def test_view_failures_are_the_commands_error(skelda, srv, args, message):
    r = skelda("quota", "view", *args)
    assert r.code == 1 and message in r.err and r.out == "", r


def test_view_failed_print_is_returned(skelda, srv):
    r = skelda("quota", "view", "1", "-o", "toml")
    assert r.code == 1 and r.err.endswith(
        "Error: failed to get quota list: unable to output in the specified 'toml' format\n"), r
    assert srv.requests() == []  # refused before the lookup


def test_a_non_object_reference_stops_the_lookup(skelda, srv):
    srv.fault(Q, body=json.dumps([{"id": 9, "ref": 5}, {"id": 10, "ref": {"id": 1}}]),
              content_type="application/json", method="GET")
    r = skelda("quota", "view", "--project-id", "1")
    assert r.code == 1 and r.err.endswith("Error: error: failed to get quota: unable to get projectID from "
                                          "quotaRef: Error: Ref is not of expected type\n"), r


def test_lookup_by_project_walks_every_page(skelda, srv):
    for i in range(100):
        assert srv.api("POST", "/projects", {"project_name": f"bulk-{i:03d}", "storage_limit": -1}).status == 201
    srv.clear_requests()
    r = skelda("quota", "view", "--project-name", "library", "-o", "json")
    assert r.code == 0 and json.loads(r.out)["ref"]["name"] == "library", r
    assert [q for q in sent(srv) if q[1] == Q] == [("GET", Q, ALL), ("GET", Q, {"page": "2", "page_size": "100"})]


@pytest.mark.parametrize("storage,amount", [("50GiB", 50 * GIB), ("-1", -1), ("20MiB", 20 << 20),
                                            ("1024TiB", 1 << 50)])
def test_update_sends_the_amount_in_bytes(skelda, srv, storage, amount):
    team = quota_of(srv, "team-a")
    srv.clear_requests()
    r = skelda("quota", "update", "--project-name", "team-a", "--storage", storage)
    assert r.code == 0 and r.out == "", r
    puts = [q for q in srv.requests() if q["method"] == "PUT"]
    assert [q["path"] for q in puts] == [f"{Q}/{team['id']}"]
    assert json.loads(puts[0]["body"]) == {"hard": {"storage": amount}}
    assert quota_of(srv, "team-a")["hard"]["storage"] == amount


@pytest.mark.parametrize("storage,message", [("50GB", "invalid storage format"), ("1025TiB", "value exceeds 1024 TB"),
                                             ("-2", "invalid storage format"), ("1.5GiB", "invalid storage format")])
def test_update_refuses_a_storage_text_before_any_request(skelda, srv, storage, message):
    r = skelda("quota", "update", "1", "--storage", storage)
    assert r.code == 1 and r.err.endswith(f"Error: failed to parse storage: {message}\n"), r
    assert srv.requests() == []


def test_update_failures(skelda, srv):
    r = skelda("quota", "update", "--project-id", "x", "--storage", "1GiB")
    assert r.code == 1 and "Error: error: invalid projectID: " in r.err, r
    srv.fault(f"{Q}/1", status=403, method="PUT")
    r = skelda("quota", "update", "1", "--storage", "1GiB")
    assert r.code == 1 and r.err.startswith("Error: failed to update quota: [PUT /quotas/{id}][403]"), r
    r = skelda("quota", "update", "1")
    assert r.code == 1 and "without a terminal; pass --storage" in r.err, r
    assert not [q for q in srv.requests() if q["method"] == "PUT" and q["status"] == 200]


# pseudo-terminal: the form and the picker

def _pty(env, *args):
    return Pty([BIN, *args], env=env, cols=100, rows=30)


def _retype(t, text):
    t.press(*["backspace"] * 12)
    t.type(text)


def test_form_presets_the_current_limit_and_takes_a_whole_number(env, srv):
    team = quota_of(srv, "team-a")
    srv.clear_requests()
    with _pty(env, "quota", "update", "--project-name", "team-a") as t:
        t.wait_for("Quota Limit")
        screen = t.text()
        assert "current storage: 10.0 GiB" in screen and "10.0" in screen
        t.press("enter")                     # unit: GiB is preset
        t.press("enter")                     # "10.0" is refused
        t.wait_for("Quota limit must be a valid integer")
        _retype(t, "20")
        t.press("enter")
        code = t.wait_exit()
    assert code == 0, t.text()
    put = [q for q in srv.requests() if q["method"] == "PUT"]
    assert [q["path"] for q in put] == [f"{Q}/{team['id']}"]
    assert json.loads(put[0]["body"]) == {"hard": {"storage": 20 * GIB}}


def test_form_for_no_limit_and_a_negative_number(env, srv):
    with _pty(env, "quota", "update", "--project-name", "library") as t:
        t.wait_for("Quota Limit")
        assert "current storage: -0.00 MiB" in t.text()
        t.press("down", "enter")             # MiB preset; TiB is two down, GiB one
        _retype(t, "-5")
        t.press("enter")
        code = t.wait_exit()
        out = t.raw.decode()
    assert code == 1 and "Error: failed to parse storage: invalid storage format" in out
    assert not [q for q in srv.requests() if q["method"] == "PUT"]


def test_picker_chooses_by_project_name(env, srv):
    sandbox = quota_of(srv, "dev-sandbox")
    srv.clear_requests()
    with _pty(env, "quota", "view") as t:
        t.wait_for("Select an Quota")
        t.press("enter")                     # the first quota the server lists
        code = t.wait_exit()
        screen = t.text()
    assert code == 0 and "dev-sandbox" in screen, screen
    assert sent(srv) == [("GET", Q, {"page": "1", "page_size": "100"}), ("GET", f"{Q}/{sandbox['id']}", {})]


def test_picker_left_without_a_choice_sends_nothing_more(env, srv):
    with _pty(env, "quota", "update", "--storage", "1GiB") as t:
        t.wait_for("Select an Quota")
        t.press("q")
        code = t.wait_exit()
        out = t.raw.decode()
    assert code == 1 and "Error: error: failed to get quotaID from user" in out
    assert sent(srv) == [("GET", Q, {"page": "1", "page_size": "100"})]
