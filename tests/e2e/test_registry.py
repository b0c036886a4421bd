"""End-to-end tests of `skelda registry` against the development server: the requests each
command sends (from the server's request log), its output and its failures."""
import json
import re

import pytest

from conftest import BIN, sent, srv  # noqa: F401  (srv is a fixture)
from pty_driver import Pty


def registries(srv):
    return {r["name"]: r for r in srv.api("GET", "/registries?page_size=100").json}


LOOKUP = {"page": "1", "page_size": "100"}


# create

def test_create_from_flags_sends_at_once_with_defaults(skelda, srv):
    r = skelda("registry", "create", "--name", "mirror", "--type", "docker-registry",
               "--url", "https://mirror.example.com")
    assert r.code == 0 and r.out == "", r
    posts = [q for q in srv.requests() if q["method"] == "POST"]
    assert len(posts) == 1 and len(srv.requests()) == 1
    body = json.loads(posts[0]["body"])
    assert body == {"creation_time": "0001-01-01T00:00:00.000Z", "credential": {"type": "basic"}, "id": 0,
                    "name": "mirror", "type": "docker-registry",
                    "update_time": "0001-01-01T00:00:00.000Z", "url": "https://mirror.example.com"}
    assert registries(srv)["mirror"]["insecure"] is False


def test_create_with_credential_and_insecure_and_its_conflict(skelda, srv):
    args = ("registry", "create", "--name", "m2", "--type", "quay", "--url", "https://q.example.com",
            "--insecure", "--credential-access-key", "bob", "--credential-access-secret", "s3cret",
            "--credential-type", "oauth", "--description", "d")
    r = skelda(*args)
    assert r.code == 0, r
    body = json.loads(srv.requests()[0]["body"])
    assert body["insecure"] is True and body["description"] == "d"
    assert body["credential"] == {"access_key": "bob", "access_secret": "s3cret", "type": "oauth"}
    # A second one of the same name: the server's refusal is the command's error; no secret shows.
    r = skelda(*args)
    assert r.code == 1 and r.err.startswith("Error: failed to create registry: [POST /registries][409]"), r
    assert "registry m2 already exists" in r.err and "s3cret" not in r.err + r.out


def test_create_without_terminal_and_missing_flags_fails_before_any_request(skelda, srv):
    r = skelda("registry", "create", "--name", "x", "--type", "quay")
    assert r.code == 1, r
    assert "without a terminal; pass --name, --type and --url" in r.err
    assert srv.requests() == []


# list

def test_list_default_page_table(skelda, srv):
    r = skelda("registry", "list")
    assert r.code == 0, r
    assert sent(srv) == [("GET", "/api/v2.0/registries", {"page": "1", "page_size": "10"})]
    lines = r.out.splitlines()
    assert re.search(r"ID\s+Name\s+Status\s+Endpoint URL\s+Provider\s+Creation Time", lines[1])
    rows = [l for l in lines if re.match(r"│\s+\d", l)]
    assert [row.split()[1:3] for row in rows] == [["1", "dockerhub"], ["2", "quay"], ["3", "ghcr"]]
    assert "https://hub.docker.com" in rows[0] and "docker-hub" in rows[0] and "day ago" in rows[0]


def test_list_json_record_and_flags_sent(skelda, srv):
    r = skelda("registry", "list", "-o", "json", "--page", "1", "--page-size", "2", "-q", "type=quay",
               "--sort", "-name")
    assert r.code == 0, r
    assert sent(srv) == [("GET", "/api/v2.0/registries",
                          {"page": "1", "page_size": "2", "q": "type=quay", "sort": "-name"})]
    out = json.loads(r.out)
    assert list(out) == ["Link", "XTotalCount", "Payload"]
    assert out["XTotalCount"] == 1 and [p["name"] for p in out["Payload"]] == ["quay"]

    r = skelda("registry", "list", "-o", "json", "--page-size", "2")
    out = json.loads(r.out)
    assert out["XTotalCount"] == 3 and len(out["Payload"]) == 2 and 'rel="next"' in out["Link"]


def test_list_empty_prints_nothing_and_server_failure_is_returned(skelda, srv):
    r = skelda("registry", "list", "--page", "9")
    assert r.code == 0 and r.out == "", r
    srv.fault("/api/v2.0/registries", status=500, method="GET")
    r = skelda("registry", "list")
    assert r.code == 1 and r.err.startswith("Error: failed to get registry list: [GET /registries][500]"), r


# view

def test_view_by_name_table_and_yaml(skelda, srv):
    r = skelda("registry", "view", "quay")
    assert r.code == 0, r
    assert sent(srv) == [("GET", "/api/v2.0/registries", LOOKUP), ("GET", "/api/v2.0/registries/2", {})]
    assert re.search(r"ID\s+Name\s+Status\s+Endpoint URL\s+Provider\s+Creation Time\s+Description", r.out)
    assert re.search(r"│\s+2\s+quay\s+healthy\s+https://quay.io\s+quay\s+.*Quay.io mirror", r.out)

    r = skelda("registry", "view", "quay", "-o", "yaml")
    assert r.code == 0 and r.out.startswith("Payload:\n  creation_time: ") and r.out.endswith("\n\n"), r


def test_unknown_name_is_not_found_before_view_update_or_delete(skelda, srv):
    lookup = ("GET", "/api/v2.0/registries", LOOKUP)
    for cmd, lookups in ((["view", "nope"], 1), (["update", "nope", "--url", "https://x.io"], 1),
                         (["delete", "quay", "nope", "ghcr"], 2)):
        srv.clear_requests()
        r = skelda("registry", *cmd)
        assert r.code == 1 and r.err.endswith("Error: registry 'nope' not found\n"), (cmd, r)
        assert sent(srv) == [lookup] * lookups, cmd
    assert {"quay", "ghcr"} <= set(registries(srv))


def test_view_and_delete_take_an_id_where_no_name_matches(skelda, srv):
    r = skelda("registry", "view", "2", "-o", "json")
    assert r.code == 0 and json.loads(r.out)["Payload"]["name"] == "quay", r
    srv.clear_requests()
    r = skelda("registry", "view", "999")
    assert r.code == 1 and r.err.endswith("Error: registry '999' not found\n"), r
    assert sent(srv) == [("GET", "/api/v2.0/registries", LOOKUP), ("GET", "/api/v2.0/registries/999", {})]
    r = skelda("registry", "delete", "2")
    assert r.code == 0, r
    assert "quay" not in registries(srv)
    # A registry named by digits is found by its name first.
    assert srv.api("POST", "/registries", {"name": "1", "type": "quay", "url": "https://q.io"}).status == 201
    r = skelda("registry", "view", "1", "-o", "json")
    assert r.code == 0 and json.loads(r.out)["Payload"]["name"] == "1", r


def test_lookup_finds_a_name_on_page_two(skelda, srv):
    for i in range(100):
        assert srv.api("POST", "/registries", {"name": f"r{i:03d}", "type": "quay",
                                               "url": "https://q.io"}).status == 201
    srv.clear_requests()  # registries 1-3 are seeded: r097 (id 101) is the first of page two
    r = skelda("registry", "view", "r097", "-o", "json")
    assert r.code == 0, r
    assert json.loads(r.out)["Payload"]["name"] == "r097"
    assert sent(srv) == [("GET", "/api/v2.0/registries", LOOKUP),
                         ("GET", "/api/v2.0/registries", {"page": "2", "page_size": "100"}),
                         ("GET", "/api/v2.0/registries/101", {})]


def test_view_failures(skelda, srv):
    srv.fault("/api/v2.0/registries/2", status=500, method="GET")
    r = skelda("registry", "view", "quay")
    assert r.code == 1 and r.err.startswith("Error: failed to get registry info: [GET /registries/{id}][500]"), r
    srv.clear_faults()
    srv.fault("/api/v2.0/registries", status=403, method="GET")
    r = skelda("registry", "view", "quay")
    assert r.code == 1 and r.err.startswith("Error: failed to get registry name by id: [GET /registries][403]"), r
    r = skelda("registry", "view", "a", "b")
    assert r.code == 1 and r.err.endswith("Error: accepts at most 1 arg(s), received 2\n"), r


@pytest.mark.parametrize("cmd", [["view"], ["update", "--url", "https://x.io"], ["delete"]])
def test_picker_without_terminal_names_the_argument(skelda, srv, cmd):
    r = skelda("registry", *cmd)
    assert r.code == 1 and "without a terminal; pass the registry name as an argument" in r.err, r
    assert srv.requests() == []


# update

def test_update_with_flags_without_terminal_sends_all_seven_keys(skelda, srv):
    r = skelda("registry", "update", "quay", "-u", "https://new.quay.io", "-k", "alice",
               "--credential-type", "oauth", "-i")
    assert r.code == 0, r
    assert sent(srv) == [("GET", "/api/v2.0/registries", LOOKUP), ("GET", "/api/v2.0/registries/2", {}),
                         ("PUT", "/api/v2.0/registries/2", {})]
    body = json.loads(srv.requests()[-1]["body"])
    assert body == {"access_key": "alice", "access_secret": "", "credential_type": "oauth",
                    "description": "Quay.io mirror", "insecure": True, "name": "quay",
                    "url": "https://new.quay.io"}
    got = registries(srv)["quay"]
    assert got["url"] == "https://new.quay.io" and got["insecure"] is True


def test_update_refusals(skelda, srv):
    # No flags and no terminal: nothing to send, say what to pass.
    r = skelda("registry", "update", "quay")
    assert r.code == 1 and "pass the values to change as flags" in r.err, r
    assert all(m == "GET" for m, _, _ in sent(srv))
    # The form's checks hold for flags too.
    r = skelda("registry", "update", "quay", "--url", "")
    assert r.code == 1 and r.err.endswith("Error: url cannot be empty\n"), r
    # A server refusal is the command's error.
    srv.clear_requests()
    r = skelda("registry", "update", "quay", "--name", "ghcr")
    assert r.code == 1 and r.err.startswith("Error: failed to update registry: [PUT /registries/{id}][409]"), r
    # A record that cannot be fetched.
    srv.fault("/api/v2.0/registries/2", status=404, method="GET")
    r = skelda("registry", "update", "quay", "--name", "q2")
    assert r.code == 1 and r.err.endswith("Error: registry is not found\n"), r
    assert not [m for m, _, _ in sent(srv, "PUT")][1:]


# delete

def test_delete_several_concurrently_with_one_failing(skelda, srv):
    srv.api("POST", "/registries", {"name": "extra", "type": "quay", "url": "https://e.io"})
    srv.clear_requests()
    # dockerhub is referenced by the proxy-cache project: 412.
    r = skelda("registry", "delete", "quay", "dockerhub", "extra", "-v")
    assert r.code == 1, r
    assert r.err.rstrip().endswith(
        "Error: failed to delete registry: [DELETE /registries/{id}][412] deleteRegistryPreconditionFailed  "
        "{Errors:[{Code:PRECONDITION Message:registry dockerhub is referenced by the proxy cache project "
        "dockerhub-cache and can not be deleted}]}"), r
    assert r.err.count("registry deleted successfully") == 2
    reqs = sent(srv)
    assert reqs[:3] == [("GET", "/api/v2.0/registries", LOOKUP)] * 3
    assert sorted(p for m, p, _ in reqs[3:]) == ["/api/v2.0/registries/1", "/api/v2.0/registries/2",
                                                "/api/v2.0/registries/4"]
    assert set(registries(srv)) == {"dockerhub", "ghcr"}


def test_delete_reports_later_failures_then_the_first(skelda, srv):
    srv.fault("/api/v2.0/registries/", status=500, method="DELETE")
    # Every failure is visible without --verbose: the later ones as "Error: " lines, the first as
    # the command's error.
    r = skelda("registry", "delete", "quay", "ghcr", "dockerhub")
    assert r.code == 1, r
    lines = r.err.splitlines()
    assert sum(line.startswith("Error: [DELETE /registries/{id}][500]") for line in lines) == 2, r
    assert lines[-1].startswith("Error: failed to delete registry: [DELETE /registries/{id}][500]"), r
    assert len(sent(srv, "DELETE")) == 3


def test_delete_success_prints_nothing(skelda, srv):
    r = skelda("registry", "delete", "quay", "ghcr")
    assert r.code == 0 and r.out == "" and r.err == "", r
    assert set(registries(srv)) == {"dockerhub"}


# interactive

def pty_env(env):
    return {**env, "TERM": "xterm-256color"}


def test_create_form_fills_flag_values_and_sends_the_answers(env, srv):
    with Pty([BIN, "registry", "create", "--name", "formed", "--description", "from flags"],
             env=pty_env(env), rows=40) as t:
        screen = t.wait_for("Select a Registry Provider")
        assert "> aws-ecr" in screen and "docker-hub" in screen
        t.press("down", "down")              # docker-hub
        t.press("enter")                     # → Name (filled from --name)
        t.wait_for("formed")
        t.press("enter", "enter")            # → Description → URL
        t.press("enter")                     # empty URL: refused
        t.wait_for("url cannot be empty or only spaces")
        t.type("https://hub.example.com")
        t.press("enter")                     # → Access Key
        t.type("bob")
        t.press("enter")                     # → Access Secret
        t.type("pa55")
        t.press("enter")                     # → Verify Cert, at "yes"
        t.press("enter")
        assert t.wait_exit() == 0, t.text()
        assert "pa55" not in t.output()
    body = json.loads([q for q in srv.requests() if q["method"] == "POST"][0]["body"])
    assert body["type"] == "docker-hub" and body["name"] == "formed" and body["description"] == "from flags"
    assert body["url"] == "https://hub.example.com" and "insecure" not in body  # false is left out
    assert body["credential"] == {"access_key": "bob", "access_secret": "pa55", "type": "basic"}


def test_picker_chooses_the_registry_to_delete_and_leaving_it_sends_nothing(env, srv):
    with Pty([BIN, "registry", "delete"], env=pty_env(env)) as t:
        screen = t.wait_for("Select an Registry")
        assert "dockerhub" in screen and "ghcr" in screen
        t.press("down", "enter")
        assert t.wait_exit() == 0, t.text()
    assert sent(srv, "DELETE") == [("DELETE", "/api/v2.0/registries/2", {})]

    srv.clear_requests()
    with Pty([BIN, "registry", "view"], env=pty_env(env)) as t:
        t.wait_for("Select an Registry")
        t.press("q")
        assert t.wait_exit() == 1
        assert "no registry selected" in t.output()
    assert sent(srv) == [("GET", "/api/v2.0/registries", {"page": "1", "page_size": "100"})]


def test_update_form_opens_with_the_flag_value_and_sends_seven_keys(env, srv):
    with Pty([BIN, "registry", "update", "quay", "--url", "https://new.quay.io"], env=pty_env(env), rows=40) as t:
        screen = t.wait_for("Verify Cert")
        assert "https://new.quay.io" in screen and "Replace the Access Secret to the real one" in screen
        for _ in range(6):
            t.press("enter")
        t.press("right")                     # Verify Cert: no
        t.press("enter")
        assert t.wait_exit() == 0, t.text()
    body = json.loads(srv.requests()[-1]["body"])
    assert srv.requests()[-1]["method"] == "PUT"
    assert body == {"access_key": "", "access_secret": "", "credential_type": "basic",
                    "description": "Quay.io mirror", "insecure": True, "name": "quay",
                    "url": "https://new.quay.io"}
