"""End-to-end tests of `skelda project` against the development server: the requests each
command sends (from the server's request log), its output and its failures."""
import json
import re

import pytest

from conftest import BIN, sent, srv, write_login  # noqa: F401  (srv is a fixture)
from pty_driver import Pty

TIB = 1 << 40
P = "/api/v2.0/projects"


@pytest.fixture
def bulk(devserver_factory, env, home):
    """bulk(n): a server with n projects bench-00001..., logged in."""
    return lambda n: write_login(devserver_factory("--seed-projects", str(n)), env, home)


def projects(srv):
    return {p["name"]: p for p in srv.api("GET", "/projects?page_size=100").json}


# list

@pytest.mark.parametrize("count,pages", [(250, 3), (200, 3), (0, 1)])
def test_list_fetches_every_page_of_100(skelda, bulk, count, pages):
    s = bulk(count)
    r = skelda("project", "list", "--page", "3")
    assert r.code == 0, r
    got = sent(s)
    # Once the first page's total is known the others go out side by side: compare as a set.
    assert sorted(int(q["page"]) for _, _, q in got) == list(range(1, pages + 1))
    assert all(q["page_size"] == "100" and len(q) == 2 for _, _, q in got)
    assert all(m == "GET" and p == P for m, p, _ in got)
    assert len([line for line in r.out.splitlines() if "bench-" in line]) == count
    if count == 0:
        assert r.out == ""


def test_list_pages_side_by_side_keep_page_order(skelda, bulk):
    s = bulk(1050)
    r = skelda("project", "list", "-o", "json")
    assert r.code == 0, r
    names = [p["name"] for p in json.loads(r.out)]
    assert names == [f"bench-{i:05d}" for i in range(1, 1051)]
    assert sorted(int(q["page"]) for _, _, q in sent(s)) == list(range(1, 12))


def test_list_failing_page_fails_the_listing_after_the_pages_before_it(skelda, bulk):
    # Off a terminal the listing is all or nothing: the six pages before the failing one are
    # not written, so nothing can pass for a whole listing.
    s = bulk(1050)
    s.fault("/projects", query="page=7&", status=500)
    r = skelda("project", "list")
    assert r.code == 1, r
    assert r.err.startswith("Error: failed to get projects list: "), r
    assert r.out == "", r
    r = skelda("project", "list", "-o", "json")
    assert r.code == 1 and r.out == "", r


@pytest.mark.parametrize("total", ["100", None])
def test_list_stops_when_the_server_ignores_the_page(skelda, bulk, total):
    # The same full page whatever page is asked: the listing ends with an error, not a loop.
    s = bulk(100)
    page = s.api("GET", "/projects?page_size=100").body
    headers = {"X-Total-Count": total} if total else {"X-Total-Count": ""}
    s.fault("/projects", method="GET", body=page, headers=headers)
    s.clear_requests()
    r = skelda("project", "list", timeout=20)
    assert r.code == 1 and "\u2514" not in r.out, r
    assert "the server sent page 2 the same as page 1" in r.err, r
    assert len(sent(s)) == 2


def test_list_one_page_with_filters_and_json(skelda, bulk):
    s = bulk(30)
    r = skelda("project", "list", "--page", "2", "--page-size", "5", "--public", "-q", "name=~bench",
               "--sort", "name", "-o", "json")
    assert r.code == 0, r
    assert sent(s) == [("GET", P, {"page": "2", "page_size": "5", "public": "true", "q": "name=~bench",
                                   "sort": "name"})]
    listed = json.loads(r.out)
    assert [p["name"] for p in listed] == ["bench-00011", "bench-00013", "bench-00015", "bench-00017",
                                           "bench-00019"]
    assert set(listed[0]) >= {"project_id", "name", "metadata", "repo_count", "current_user_role_ids"}
    s.clear_requests()
    r = skelda("project", "list", "--private", "--page-size", "100")
    assert r.code == 0 and sent(s)[0][2]["public"] == "false", r


def test_list_empty_json_prints_the_empty_list(skelda, bulk):
    bulk(0)
    r = skelda("project", "list", "-o", "json")
    assert r.code == 0 and r.out == "[]\n", r


@pytest.mark.parametrize("args,message", [
    (["--private", "--public"], "Cannot specify both --private and --public flags"),
])
def test_list_refuses_before_any_request(skelda, srv, args, message):
    r = skelda("project", "list", *args)
    assert r.code == 1 and r.err.strip() == f"Error: {message}", r
    assert srv.requests() == []


def test_list_table_cells_and_server_error(skelda, srv):
    r = skelda("project", "list")
    assert r.code == 0, r
    rows = {}
    for line in r.out.splitlines():
        cells = re.split(r"\s{2,}", line.strip("│ "))
        if len(cells) == 6:
            rows[cells[1]] = cells
    assert rows["library"][2:5] == ["public", "project", "3"]
    assert rows["team-a"][2] == "private"
    assert rows["dockerhub-cache"][3] == "proxy cache"
    srv.fault(prefix="/projects", method="GET", status=500, times=1)
    r = skelda("project", "list")
    assert r.code == 1 and r.err.startswith("Error: failed to get projects list: "), r
    srv.clear_requests()
    srv.fault(prefix="/projects", method="GET", malformed=True, times=1)
    r = skelda("project", "list")
    assert r.code == 1 and r.err.startswith("Error: failed to get projects list: "), r
    assert len(srv.requests()) == 1


# view, logs, search

def test_view_by_name_checks_then_gets(skelda, srv):
    r = skelda("project", "view", "library", "-o", "json")
    assert r.code == 0, r
    assert json.loads(r.out)["Payload"]["name"] == "library"
    reqs = srv.requests()
    assert [(q["method"], q["path"], q["query"]) for q in reqs] == [
        ("HEAD", P, "project_name=library"), ("GET", P + "/library", "")]
    assert reqs[1]["headers"]["x-is-resource-name"] == "true"


def test_view_by_id_table(skelda, srv):
    pid = projects(srv)["team-a"]["project_id"]
    srv.clear_requests()
    r = skelda("project", "view", "--id", str(pid))
    assert r.code == 0, r
    assert "team-a" in r.out and "private" in r.out
    reqs = srv.requests()
    assert [(q["method"], q["path"]) for q in reqs] == [("GET", f"{P}/{pid}")]
    assert reqs[0]["headers"]["x-is-resource-name"] == "false"


def test_view_missing_project(skelda, srv):
    r = skelda("project", "view", "ghost")
    assert r.code == 1 and r.err.strip() == "Error: project ghost does not exist", r
    assert [q["method"] for q in srv.requests()] == ["HEAD"]
    srv.fault(prefix="/projects", method="HEAD", status=500, times=1)
    r = skelda("project", "view", "ghost")
    assert r.code == 1 and r.err.startswith("Error: failed to find project: ") and r.err.endswith(" \n"), r


def test_logs_sends_paging_and_prints(skelda, srv):
    r = skelda("project", "logs", "library", "--page", "1", "--page-size", "2", "-q", "operation=create",
               "--sort", "-op_time", "-o", "json")
    assert r.code == 0, r
    out = json.loads(r.out)
    assert list(out) == ["Link", "XTotalCount", "Payload"] and len(out["Payload"]) == 2
    assert out["XTotalCount"] == 4
    assert sent(srv)[1] == ("GET", P + "/library/logs", {"page": "1", "page_size": "2", "q": "operation=create",
                                                          "sort": "-op_time"})
    r = skelda("project", "logs", "library")
    assert r.code == 0 and "Username" in r.out and "library/nginx:latest" in r.out, r
    r = skelda("project", "logs", "ghost")
    assert r.code == 1 and r.err.strip() == "Error: project ghost does not exist", r


def test_search(skelda, srv):
    r = skelda("project", "search", "team", "-o", "json")
    assert r.code == 0, r
    payload = json.loads(r.out)["Payload"]
    assert [p["name"] for p in payload["project"]] == ["team-a"]
    assert {x["repository_name"] for x in payload["repository"]} >= {"library/team/app", "team-a/team/app"}
    assert sent(srv) == [("GET", "/api/v2.0/search", {"q": "team"})]
    r = skelda("project", "search", "lib")
    assert r.code == 0 and "library" in r.out and "Project Name" in r.out, r
    r = skelda("project", "search", "nothing-like-it")
    assert r.code == 1 and r.err.strip() == "Error: No projects found with name similar to : nothing-like-it", r


# create

@pytest.mark.parametrize("limit,sent_bytes", [
    ("5", 5 * TIB), ("-1", -1), ("0", 0), ("1024", 1024 * TIB), ("10GiB", 10 << 30), ("512MiB", 512 << 20)])
def test_create_from_flags_sends_bytes(skelda, srv, limit, sent_bytes):
    r = skelda("project", "create", "p1", "--storage-limit", limit, "--public")
    assert r.code == 0 and r.out == "Project 'p1' created successfully\n", r
    reqs = srv.requests()
    assert [(q["method"], q["path"]) for q in reqs] == [("POST", P)]
    assert json.loads(reqs[0]["body"]) == {"metadata": {"public": "true"}, "project_name": "p1", "public": True,
                                           "storage_limit": sent_bytes}


def test_create_proxy_cache_sends_registry_id(skelda, srv):
    hub = {r["name"]: r["id"] for r in srv.api("GET", "/registries").json}["dockerhub"]
    srv.clear_requests()
    r = skelda("project", "create", "cache2", "--storage-limit", "-1", "--proxy-cache", "--registry-id", str(hub))
    assert r.code == 0, r
    body = json.loads(srv.requests()[0]["body"])
    assert body["registry_id"] == hub and body["public"] is False and body["metadata"] == {"public": "false"}
    assert projects(srv)["cache2"]["registry_id"] == hub


@pytest.mark.parametrize("args,message", [
    (["p", "--proxy-cache", "--storage-limit", "1"],
     "proxy cache selected but no registry ID provided. Use --registry-id"),
    (["p", "--registry-id", "3", "--storage-limit", "-1"],
     "registry ID should only be provided when proxy-cache is enabled"),
    (["p", "--storage-limit", "1025"], "failed to create project: invalid storage limit \"1025\""),
    (["p", "--storage-limit", "-2"], "failed to create project: invalid storage limit \"-2\""),
    (["p", "--storage-limit", "lots"], "failed to create project: invalid storage limit \"lots\""),
    (["p", "--storage-limit", "2000TiB"], "failed to create project: invalid storage limit \"2000TiB\""),
    (["p", "--storage-limit", "1", "--proxy-cache", "--registry-id", "x1"],
     "failed to create project: invalid registry ID \"x1\""),
    (["p"], "failed to create project: cannot ask for the new project's values without a terminal"),
])
def test_create_refuses_before_any_request(skelda, srv, args, message):
    r = skelda("project", "create", *args)
    assert r.code == 1 and r.err.startswith(f"Error: {message}"), r
    assert srv.requests() == []


def test_create_conflict_reports_server_message(skelda, srv):
    r = skelda("project", "create", "library", "--storage-limit", "1")
    assert r.code == 1, r
    assert r.err.strip() == "Error: failed to create project: the project named library already exists", r


# delete

def test_delete_one_without_force_sends_one_request(skelda, srv):
    srv.api("POST", "/projects", {"project_name": "empty1"})
    srv.clear_requests()
    r = skelda("project", "delete", "empty1")
    assert r.code == 0 and r.out == "Successfully deleted projects:\n  - empty1\n", r
    reqs = srv.requests()
    assert [(q["method"], q["path"]) for q in reqs] == [("DELETE", P + "/empty1")]
    assert reqs[0]["headers"]["x-is-resource-name"] == "true"


def test_delete_several_reports_successes_and_failures(skelda, srv):
    for name in ("a1", "c1"):
        srv.api("POST", "/projects", {"project_name": name})
    r = skelda("project", "delete", "a1", "b1", "c1")
    assert r.code == 1, r
    lines = r.out.splitlines()
    assert lines[0] == "Successfully deleted projects:"
    assert sorted(lines[1:3]) == ["  - a1", "  - c1"]
    assert lines[3:] == ["Failed to delete projects:", "  - b1: project b1 not found"]
    assert r.err.strip() == "Error: failed to delete 1 project(s)"
    assert "a1" not in projects(srv) and "c1" not in projects(srv)


def test_delete_project_with_repositories_fails_without_force(skelda, srv):
    r = skelda("project", "delete", "library")
    assert r.code == 1 and "contains repositories" in r.out, r
    assert "library" in projects(srv)


def _add_rule(srv, project, pattern):
    a = srv.api("POST", f"/projects/{project}/immutabletagrules",
                {"scope_selectors": {"repository": [{"decoration": "repoMatches", "pattern": "**"}]},
                 "tag_selectors": [{"decoration": "matches", "pattern": pattern}]})
    assert a.status == 201, a


def test_force_delete_by_name_order(skelda, srv):
    _add_rule(srv, "library", "rc-*")
    rules = srv.api("GET", "/projects/library/immutabletagrules").json
    assert len(rules) == 2
    srv.clear_requests()
    r = skelda("project", "delete", "--force", "library")
    assert r.code == 0, r
    assert [(m, p) for m, p, _ in sent(srv)] == [
        ("GET", P + "/library"),
        ("GET", P + "/library/immutabletagrules"),
        *[("DELETE", f"{P}/library/immutabletagrules/{rule['id']}") for rule in rules],
        ("GET", P + "/library/repositories"),
        ("DELETE", P + "/library/repositories/nginx"),
        ("DELETE", P + "/library/repositories/redis"),
        ("DELETE", P + "/library/repositories/team%2Fapp"),
        ("DELETE", P + "/library"),
    ]
    assert "library" not in projects(srv)


def test_force_delete_by_project_id(skelda, srv):
    pid = projects(srv)["team-a"]["project_id"]
    srv.clear_requests()
    r = skelda("project", "delete", "--force", "--project-id", str(pid))
    assert r.code == 0 and r.out == f"Successfully deleted projects:\n  - {pid}\n", r
    reqs = srv.requests()
    by_id = [q for q in reqs if q["path"] == f"{P}/{pid}"]
    # The project itself is addressed by ID; rules and repositories by the name getProject gave.
    assert all(q["headers"]["x-is-resource-name"] == "false" for q in by_id)
    assert (reqs[0]["method"], reqs[0]["path"]) == ("GET", f"{P}/{pid}")
    assert (reqs[-1]["method"], reqs[-1]["path"]) == ("DELETE", f"{P}/{pid}")
    others = [(q["method"], q["path"]) for q in reqs if q["path"] != f"{P}/{pid}"]
    assert others[0] == ("GET", P + "/team-a/immutabletagrules")
    assert others[1][0] == "DELETE" and others[1][1].startswith(P + "/team-a/immutabletagrules/")
    assert others[2] == ("GET", P + "/team-a/repositories")
    assert [p for m, p in others[3:]] == [P + "/team-a/repositories/backend%2Fapi%2Fgateway",
                                          P + "/team-a/repositories/team%2Fapp"]
    assert "team-a" not in projects(srv)


def test_force_delete_stops_at_first_failed_rule_deletion(skelda, srv):
    _add_rule(srv, "library", "rc-*")
    rules = srv.api("GET", "/projects/library/immutabletagrules").json
    srv.fault(prefix=f"/projects/library/immutabletagrules/{rules[1]['id']}", method="DELETE", status=500)
    srv.clear_requests()
    r = skelda("project", "delete", "--force", "library")
    assert r.code == 1 and "Failed to delete projects:\n  - library: " in r.out, r
    assert not any("/repositories" in p for _, p, _ in sent(srv))
    srv.clear_faults()
    left = srv.api("GET", "/projects/library/immutabletagrules").json
    assert [x["id"] for x in left] == [rules[1]["id"]]
    assert "library" in projects(srv)


def test_force_delete_of_empty_project_pages_its_listings(skelda, srv):
    srv.api("POST", "/projects", {"project_name": "bare"})
    srv.clear_requests()
    r = skelda("project", "delete", "--force", "bare")
    assert r.code == 0, r
    assert sent(srv) == [
        ("GET", P + "/bare", {}),
        ("GET", P + "/bare/immutabletagrules", {"page": "1", "page_size": "100"}),
        ("GET", P + "/bare/repositories", {"page": "1", "page_size": "100"}),
        ("DELETE", P + "/bare", {}),
    ]


@pytest.mark.parametrize("command", ["view", "logs"])
def test_empty_project_name_sends_nothing(skelda, srv, command):
    r = skelda("project", command, "")
    assert r.code == 1 and r.err == "Error: project name cannot be empty\n", r
    assert srv.requests() == []


@pytest.mark.parametrize("args,message", [
    (["--project-id", "12", "extra"], "--project-id cannot be used with additional arguments"),
    (["--project-id", "abc"], "--project-id must be a numeric value"),
    ([], "failed to get project name: cannot ask for the project name without a terminal"),
    ([""], "failed to delete 1 project(s)"),
])
def test_delete_refusals(skelda, srv, args, message):
    r = skelda("project", "delete", *args)
    assert r.code == 1 and r.err.startswith(f"Error: {message}"), r
    assert srv.requests() == []


# pseudo-terminal: picker and form

def _pty(env, *args):
    return Pty([BIN, *args], env=env, cols=100, rows=30)


def test_picker_chooses_project_for_view(env, srv):
    with _pty(env, "project", "view") as t:
        t.wait_for("Select an Project")
        t.press("down", "enter")
        code = t.wait_exit()
        screen = t.text()
    assert code == 0, screen
    # The server sorts by name: dev-sandbox, dockerhub-cache, library, team-a; the view's name
    # column is 12 wide.
    assert "dockerhub-c…" in screen and "proxy cache" in screen
    first = srv.requests()[0]
    assert first["method"] == "GET" and first["query"] == "page=1&page_size=100"


@pytest.mark.parametrize("key", ["q", "esc"])
def test_picker_abort_fails_the_command(env, srv, key):
    with _pty(env, "project", "logs") as t:
        t.wait_for("Select an Project")
        t.press(key)
        code = t.wait_exit()
        out = t.raw.decode()
    assert code == 1
    assert "Error: failed to get project name: user aborted project selection" in out


def test_create_form_prefilled_with_proxy_cache_page(env, srv):
    hub = {r["name"]: r["id"] for r in srv.api("GET", "/registries").json}
    srv.clear_requests()
    with _pty(env, "project", "create", "formed") as t:
        t.wait_for("Project Name")
        assert "formed" in t.text()
        t.press("enter")              # name
        t.press("y", "enter")         # public
        t.type("2")
        t.press("enter")              # storage limit
        t.press("y", "enter")         # proxy cache: the registry page follows
        t.wait_for("Registry ID")
        assert "dockerhub (https://hub.docker.com)" in t.text()
        t.press("enter")
        code = t.wait_exit()
        screen = t.text()
    assert code == 0, screen
    assert "Project 'formed' created successfully" in screen
    listing = [q for q in srv.requests() if q["path"].endswith("/registries")]
    assert [q["query"] for q in listing] == [""]  # no paging or filter parameters
    body = json.loads([q for q in srv.requests() if q["method"] == "POST"][0]["body"])
    assert body == {"metadata": {"public": "true"}, "project_name": "formed", "public": True,
                    "registry_id": min(hub.values()), "storage_limit": 2 * TIB}


def test_create_form_takes_a_storage_size_as_the_flag_does(env, srv):
    with _pty(env, "project", "create", "sized") as t:
        t.wait_for("Project Name")
        t.press("enter", "enter")     # name, public (no)
        t.type("5XB")
        t.press("enter")
        t.wait_for("or a size such as 10GiB")
        t.press("backspace", "backspace")
        t.type("GiB")                 # 5GiB, as --storage-limit 5GiB
        t.press("enter")
        t.press("enter")              # proxy cache (no)
        code = t.wait_exit()
        screen = t.text()
    assert code == 0, screen
    body = json.loads([q for q in srv.requests() if q["method"] == "POST"][0]["body"])
    assert body["project_name"] == "sized" and body["storage_limit"] == 5 << 30


def test_create_form_without_registries_skips_registry_page(env, srv):
    srv.api("DELETE", "/projects/dockerhub-cache/repositories/library%2Falpine")
    srv.api("DELETE", "/projects/dockerhub-cache")
    for reg in srv.api("GET", "/registries").json:
        srv.api("DELETE", f"/registries/{reg['id']}")
    assert srv.api("GET", "/registries").json == []
    with _pty(env, "project", "create") as t:
        t.wait_for("Project Name")
        t.type("nocache")
        t.press("enter", "enter")     # name, public (no)
        t.type("-1")
        t.press("enter")
        t.press("y", "enter")         # proxy cache yes, with nothing to choose from
        code = t.wait_exit()
        screen = t.text()
    assert "Registry ID" not in screen
    assert code == 1 and "failed to create project: registry ID cannot be empty" in screen, screen
