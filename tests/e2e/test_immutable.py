"""End-to-end tests of `skelda tag immutable`: rule bodies with their selectors, the listing in
each format, deletion through the picker, and the create form on a terminal."""
import json
import re

import pytest

from conftest import BIN, sent, srv  # noqa: F401  (srv is a fixture)
from pty_driver import Pty

RULES = "/api/v2.0/projects/library/immutabletagrules"
FLAGS = ["--repo-decoration", "repoMatches", "--repo-list", "**,team/*", "--tag-decoration", "excludes",
         "--tag-list", "latest"]


def rules(srv, project="library"):
    return srv.api("GET", f"/projects/{project}/immutabletagrules").json


def test_create_from_flags_sends_only_the_selectors(skelda, srv):
    r = skelda("tag", "immutable", "create", "library", *FLAGS)
    assert r.code == 0 and r.out == "", r
    posts = srv.requests()
    assert [(q["method"], q["path"]) for q in posts] == [("POST", RULES)]
    assert posts[0]["headers"]["x-is-resource-name"] == "true"
    assert json.loads(posts[0]["body"]) == {
        "scope_selectors": {"repository": [{"decoration": "repoMatches", "pattern": "**,team/*"}]},
        "tag_selectors": [{"decoration": "excludes", "pattern": "latest"}]}
    assert any(r["tag_selectors"][0]["pattern"] == "latest" for r in rules(srv))


@pytest.mark.parametrize("args,message", [
    (["library", "--repo-list", "**"], "Error: cannot ask for the immutable rule's values without a terminal; "
                                       "pass --repo-decoration, --repo-list, --tag-decoration and --tag-list\n"),
    (["library", *FLAGS[:5], "matching", *FLAGS[6:]], "Error: --tag-decoration must be matches or excludes"),
    ([*FLAGS], "Error: failed to get project name: cannot ask for the project name without a terminal"),
    (["a", "b"], "Error: accepts at most 1 arg(s), received 2\n"),
])
def test_create_refusals_send_nothing(skelda, srv, args, message):
    r = skelda("tag", "immutable", "create", *args)
    assert r.code == 1 and message in r.err, r
    assert srv.requests() == []


def test_create_server_refusal_is_the_commands_error(skelda, srv):
    assert skelda("tag", "immutable", "create", "library", *FLAGS).code == 0
    r = skelda("tag", "immutable", "create", "library", *FLAGS)
    assert r.code == 1 and r.err.startswith(
        "Error: failed to create immutable tag rule: response status code does not match"), r
    r = skelda("tag", "immutable", "create", "nope", *FLAGS)
    assert r.code == 1 and r.err.startswith(
        "Error: failed to create immutable tag rule: [POST /projects/{project_name_or_id}/immutabletagrules][404]"), r


def test_list_table_and_no_paging_sent(skelda, srv):
    r = skelda("tag", "immutable", "list", "team-a")
    assert r.code == 0, r
    assert sent(srv) == [("GET", "/api/v2.0/projects/team-a/immutabletagrules", {})]
    assert re.search(r"ID\s+Repository\s+Tag", r.out)
    assert re.search(r"│\s+\d+\s+repoMatches team/\*\*\s+excludes latest\s+│", r.out)


@pytest.mark.parametrize("fmt,load", [("json", json.loads), ("yaml", None)])
def test_list_formats_print_the_whole_record(skelda, srv, fmt, load):
    r = skelda("tag", "immutable", "list", "library", "-o", fmt)
    assert r.code == 0, r
    if load:
        out = load(r.out)
        assert list(out) == ["Link", "XTotalCount", "Payload"] and out["Payload"][0]["id"] > 0
    else:
        assert r.out.startswith('Link: ""\nPayload:\n- action: immutable\n') and r.out.endswith("XTotalCount: 1\n\n"), r


def test_list_refusals_and_failures(skelda, srv):
    r = skelda("tag", "immutable", "list", "library", "-o", "table")
    assert r.code == 1 and r.err.endswith("Error: unable to output in the specified 'table' format\n"), r
    srv.fault(RULES, status=500, method="GET")
    r = skelda("tag", "immutable", "list", "library")
    assert r.code == 1 and r.err.startswith(
        "Error: failed to list immutablility rule: [GET /projects/{project_name_or_id}/immutabletagrules][500]"), r


def test_list_without_rules(skelda, srv):
    r = skelda("tag", "immutable", "list", "dev-sandbox")
    assert r.code == 0 and r.out == "No immutable tag rules found.\n", r
    r = skelda("tag", "immutable", "list", "dev-sandbox", "-o", "json")
    assert r.code == 0 and json.loads(r.out)["Payload"] == [], r


def test_delete_by_rule_id_without_a_terminal(skelda, srv):
    assert skelda("tag", "immutable", "create", "library", *FLAGS).code == 0
    first, second = [r["id"] for r in rules(srv)]
    srv.clear_requests()
    r = skelda("tag", "immutable", "delete", "library", str(second))
    assert r.code == 0, r
    assert [(q["method"], q["path"]) for q in srv.requests()] == [("DELETE", f"{RULES}/{second}")]
    assert [r["id"] for r in rules(srv)] == [first]

    srv.clear_requests()
    r = skelda("tag", "immutable", "delete", "library", "999")
    assert r.code == 1 and r.err.startswith("Error: failed to delete immutable tag rules: "), r


@pytest.mark.parametrize("args,message", [
    (["library"], "Error: cannot ask for the immutable rule without a terminal; pass the rule ID as the second argument\n"),
    (["library", "x1"], "Error: the rule ID must be a positive number, as `tag immutable list` shows it\n"),
    (["library", "0"], "Error: the rule ID must be a positive number, as `tag immutable list` shows it\n"),
    (["library", "1", "2"], "Error: accepts at most 2 arg(s), received 3\n"),
])
def test_delete_refusals_send_nothing(skelda, srv, args, message):
    r = skelda("tag", "immutable", "delete", *args)
    assert r.code == 1 and r.err.endswith(message), r
    assert srv.requests() == []


# pseudo-terminal: the picker and the form

def _pty(env, *args):
    return Pty([BIN, *args], env=env, cols=110, rows=30)


def test_delete_chooses_the_rule_from_the_picker(env, srv, skelda):
    assert skelda("tag", "immutable", "create", "library", *FLAGS).code == 0
    first, second = [r["id"] for r in rules(srv)]
    srv.clear_requests()
    with _pty(env, "tag", "immutable", "delete", "library") as t:
        t.wait_for("Select an Immutable Rule")
        screen = t.text()
        assert "for the repoMatches **, tags matches v*" in screen
        assert "for the repoMatches **,team/*, tags excludes latest" in screen
        t.press("down", "enter")
        code = t.wait_exit()
    assert code == 0, t.text()
    assert [(q["method"], q["path"]) for q in srv.requests()] == [("GET", RULES), ("DELETE", f"{RULES}/{second}")]
    assert [r["id"] for r in rules(srv)] == [first]


def test_delete_left_without_a_choice_sends_no_deletion(env, srv):
    with _pty(env, "tag", "immutable", "delete", "library") as t:
        t.wait_for("Select an Immutable Rule")
        t.press("esc")
        code = t.wait_exit()
        out = t.raw.decode()
    assert code == 1 and "Error: no immutable rule selected" in out
    assert [q["method"] for q in srv.requests()] == ["GET"]


def test_delete_in_a_project_without_rules(env, srv):
    with _pty(env, "tag", "immutable", "delete", "dev-sandbox") as t:
        code = t.wait_exit()
        out = t.raw.decode()
    assert code == 1 and "Error: no immutable tag rules found" in out


def test_form_is_preset_from_the_flags(env, srv):
    with _pty(env, "tag", "immutable", "create", "library", *FLAGS) as t:
        t.wait_for("List of Tags")
        screen = t.text()
        assert "For the repositories" in screen and "Enter multiple comma separated repos,repo*,or **" in screen
        t.press("enter", "enter", "enter", "enter")
        code = t.wait_exit()
    assert code == 0, t.text()
    posts = [q for q in srv.requests() if q["method"] == "POST"]
    assert json.loads(posts[0]["body"])["scope_selectors"]["repository"][0]["pattern"] == "**,team/*"
    assert json.loads(posts[0]["body"])["tag_selectors"] == [{"decoration": "excludes", "pattern": "latest"}]


def test_form_typed_rule_matching_all_and_excluding_a_tag(env, srv):
    with _pty(env, "tag", "immutable", "create", "team-a") as t:
        t.wait_for("List of repositories")
        t.press("enter")                  # matching
        t.press("enter")                  # an empty pattern is refused
        t.wait_for("pattern cannot be empty")
        t.type("**")
        t.press("enter")
        t.press("down", "enter")          # excluding
        t.type("dev-*")
        t.press("enter")
        code = t.wait_exit()
    assert code == 0, t.text()
    body = json.loads([q for q in srv.requests() if q["method"] == "POST"][0]["body"])
    assert body == {"scope_selectors": {"repository": [{"decoration": "repoMatches", "pattern": "**"}]},
                    "tag_selectors": [{"decoration": "excludes", "pattern": "dev-*"}]}


def test_form_aborted_creates_nothing(env, srv):
    with _pty(env, "tag", "immutable", "create", "library") as t:
        t.wait_for("List of repositories")
        t.press("esc")
        code = t.wait_exit()
    assert code == 1
    assert not [q for q in srv.requests() if q["method"] == "POST"]
