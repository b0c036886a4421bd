"""End-to-end tests of what the client trusts the server, the command line and the environment
with: a project whose name is all digits is sent as a name, a low X-Total-Count never cuts a listing
short, names and values that are not UTF-8 are refused before any request, and a password file is
read no further than its first line."""
import json
import os
import subprocess

import pytest

from conftest import BIN

from conftest import srv, write_login  # noqa: F401  (srv is a fixture)


def by_name(srv, path):
    return srv.api("GET", path, headers={"X-Is-Resource-Name": "true"}).json


def test_a_project_named_with_digits_is_not_the_project_with_that_id(skelda, srv):
    # The demo's "library" has ID 1; the project named "1" has another.
    assert srv.api("POST", "/projects", {"project_name": "1"}).status == 201
    library_hooks = srv.api("GET", "/projects/library/webhook/policies").json
    library_rules = srv.api("GET", "/projects/library/immutabletagrules").json

    r = skelda("webhook", "create", "digits-hook", "--project", "1", "--notify-type", "http",
               "--event-type", "PUSH_ARTIFACT", "--endpoint-url", "https://h.example.com/x")
    assert r.code == 0, r
    r = skelda("tag", "immutable", "create", "1", "--repo-decoration", "repoMatches", "--repo-list", "**",
               "--tag-decoration", "matches", "--tag-list", "v*")
    assert r.code == 0, r
    assert [h["name"] for h in by_name(srv, "/projects/1/webhook/policies")] == ["digits-hook"]
    assert [x["tag_selectors"][0]["pattern"] for x in by_name(srv, "/projects/1/immutabletagrules")] == ["v*"]
    assert srv.api("GET", "/projects/library/webhook/policies").json == library_hooks
    assert srv.api("GET", "/projects/library/immutabletagrules").json == library_rules

    hooks = json.loads(skelda("webhook", "list", "1", "-o", "json").out)["Payload"]
    assert [h["name"] for h in hooks] == ["digits-hook"]
    rules = json.loads(skelda("tag", "immutable", "list", "1", "-o", "json").out)["Payload"]
    assert [x["tag_selectors"][0]["pattern"] for x in rules] == ["v*"]
    r = skelda("webhook", "delete", "digits-hook", "--project", "1")
    assert r.code == 0, r
    assert by_name(srv, "/projects/1/webhook/policies") == []
    assert srv.api("GET", "/projects/library/webhook/policies").json == library_hooks
    project_paths = [q for q in srv.requests() if q["path"].startswith("/api/v2.0/projects/1")]
    assert project_paths and all(q["headers"].get("x-is-resource-name") == "true" for q in project_paths)


def test_a_low_total_does_not_cut_a_listing(devserver_factory, env, home, skelda):
    s = write_login(devserver_factory("--seed-projects", "350"), env, home)
    everything = json.loads(skelda("project", "list", "-o", "json").out)
    assert len(everything) == 350
    s.fault("/projects", exact=True, method="GET", headers={"X-Total-Count": "150"})
    r = skelda("project", "list", "-o", "json")
    assert r.code == 0, r
    assert json.loads(r.out) == everything
    # export reads through the same pages.
    r = skelda("export", "-o", "json")
    assert r.code == 0, r
    assert sorted(p["name"] for p in json.loads(r.out)["projects"]) == sorted(p["name"] for p in everything)


BAD = "\udcff"  # the byte 0xff, passed to the process as it is (surrogate escape)


@pytest.mark.parametrize("args,flag", [
    (["project", "create", "x", "--storage-limit", BAD], "--storage-limit"),
    (["cve-allowlist", "add", "-n", "CVE-2024-1", "-i", "-d", BAD], "-d, --expiredate"),
    (["cve-allowlist", "add", "-n", "CVE-" + BAD], "-n, --cveid"),
    (["tag", "immutable", "create", "library", "--repo-decoration", "repoMatches", "--repo-list", "**",
      "--tag-decoration", "matches", "--tag-list", BAD], "--tag-list"),
    (["label", "create", "-n", BAD + "\udcfe bad"], "-n, --name"),
    (["registry", "create", "--name", "r" + BAD, "--type", "docker-hub", "--url", "https://hub.docker.com"],
     "--name"),
    (["user", "create", "--username", "u" + BAD, "--email", "u@example.com", "--realname", "U",
      "--password", "Passw0rd12"], "--username"),
    (["webhook", "create", "h", "--project", "library", "--notify-type", "http", "--event-type",
      "PUSH_ARTIFACT", "--endpoint-url", "https://h.example.com/" + BAD], "--endpoint-url"),
    (["project", "create", "x" + BAD, "--storage-limit", "-1"], None),
    (["repo", "list", BAD], None),
])
def test_text_that_is_not_utf8_is_refused_before_any_request(env, srv, args, flag):
    argv = [os.fsencode(a) for a in [BIN, *args]]
    proc = subprocess.run(argv, capture_output=True, env=env, timeout=30, stdin=subprocess.DEVNULL)
    err = proc.stderr.decode()
    assert proc.returncode == 1 and proc.stdout == b"", err
    if flag:
        value = next(a for a in args if BAD in a)
        assert err == f"Error: invalid value for {flag}: not valid UTF-8 (at byte {value.index(BAD) + 1})\n"
    else:
        assert err.startswith("Error: invalid argument ") and err.endswith("\\xff\": not valid UTF-8\n"), err
    assert srv.requests() == []


def test_a_password_file_without_an_end_is_refused(devserver, skelda):
    devserver.clear_requests()
    env = {"SKELDA_SERVER": devserver.url, "SKELDA_USERNAME": "admin", "SKELDA_PASSWORD_FILE": "/dev/zero"}
    r = skelda("project", "list", extra_env=env)
    assert r.code == 1, r
    assert r.err.endswith(": the first line of the password file SKELDA_PASSWORD_FILE names is longer than "
                          "4096 bytes\n"), r
    assert devserver.requests() == []
