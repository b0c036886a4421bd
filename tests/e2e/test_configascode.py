"""End-to-end tests of `skelda export` and `skelda apply` on two development servers: the round
trip, the plan, --dry-run, --prune, failures with the other changes applied, document errors
before any request, and the question on a terminal."""
import json

import pytest
import yaml

from conftest import BIN, sent, srv, write_login  # noqa: F401  (srv is a fixture)
from pty_driver import Pty


@pytest.fixture
def empty(devserver_factory):
    """A second server with no demo data."""
    return devserver_factory()


def export(skelda, *args):
    r = skelda("export", *args)
    assert r.code == 0, r
    return r.out


def apply(skelda, tmp_path, doc, *args, extra_env=None):
    path = tmp_path / "doc.yaml"
    path.write_text(doc)
    return skelda("apply", "-f", str(path), *args, extra_env=extra_env)


def body_lines(doc):
    """The document without its server line (the one line that names where it came from)."""
    return [line for line in doc.splitlines() if not line.startswith("server:")]


def changes(srv):
    return [(m, p) for m, p, _ in sent(srv) if m != "GET"]


def test_round_trip_to_an_empty_server_and_a_second_apply_plans_nothing(skelda, srv, empty, env, home,
                                                                         tmp_path):
    doc = export(skelda)
    assert doc.startswith(f"kind: SkeldaConfig\nversion: 1\nserver: {srv.url}\n")
    # Keys in the documented order, values at the server's defaults still written.
    library = next(p for p in yaml.safe_load(doc)["projects"] if p["name"] == "library")
    assert list(library) == ["name", "public", "storage_limit", "config", "immutable_rules", "webhooks", "labels"]
    assert list(library["webhooks"][0]) == ["name", "description", "enabled", "event_types", "notify_type",
                                            "endpoint", "payload_format", "skip_cert_verify"]
    assert "  items: [CVE-2021-44228, CVE-2022-22965]\n" in doc and "tags: {excludes: latest}" in doc

    write_login(empty, env, home)
    r = apply(skelda, tmp_path, doc)
    assert r.code == 0, r
    plan = r.out.split("\n\n")[0] if "\n\n" in r.out else r.out
    assert "+ label stable\n" in plan and "+ project library\n" in plan
    assert "+ project library: webhook ci-notify\n" in plan
    assert '+ project team-a: immutable rule (repositories matches "team/**", tags excludes "latest")\n' in plan
    assert "created project team-a\n" in r.out and r.err == ""

    again = export(skelda)
    assert again.startswith(f"kind: SkeldaConfig\nversion: 1\nserver: {empty.url}\n")
    assert body_lines(again) == body_lines(doc)
    # -o json is the same document.
    r = skelda("export", "-o", "json")
    assert r.code == 0, r
    as_json = json.loads(r.out)
    assert list(as_json) == ["kind", "version", "server", "labels", "cve_allowlist", "registries", "scanners",
                             "preheat_instances", "projects"]
    assert as_json["cve_allowlist"]["expires_at"] == "2030-12-31"
    assert as_json["projects"] == json.loads(json.dumps(yaml.safe_load(doc)["projects"]))

    empty.clear_requests()
    r = apply(skelda, tmp_path, doc)
    assert (r.code, r.out, r.err) == (0, "No changes.\n", ""), r
    assert changes(empty) == []


def test_export_named_projects_leaves_global_sections_out(skelda, srv):
    doc = yaml.safe_load(export(skelda, "--project", "team-a", "--project", "library"))
    assert list(doc) == ["kind", "version", "server", "projects"]
    assert [p["name"] for p in doc["projects"]] == ["team-a", "library"]
    r = skelda("export", "--project", "nope")
    assert r.code == 1 and "project nope not found" in r.err, r


def test_plan_of_updates_dry_run_and_secrets(skelda, srv, tmp_path):
    doc = export(skelda)
    doc = doc.replace('color: "#0095D3"', 'color: "#0065AB"')
    doc = doc.replace("storage_limit: 10GiB", "storage_limit: 20GiB")
    doc = doc.replace("severity: high", "severity: low")
    doc = doc.replace("payload_format: Default\n        skip_cert_verify: false",
                      "payload_format: Default\n        skip_cert_verify: false\n        auth_header: Bearer ${HOOK_TOKEN}")
    doc = doc.replace("items: [CVE-2021-44228, CVE-2022-22965]", "items: [CVE-2021-44228]")
    token = "s3cr3t-t0ken"
    srv.clear_requests()
    r = apply(skelda, tmp_path, doc, "--dry-run", extra_env={"HOOK_TOKEN": token})
    assert r.code == 0, r
    assert r.out == (
        '~ label qa: color "#0095D3" -> "#0065AB"\n'
        '~ cve_allowlist: items ["CVE-2021-44228", "CVE-2022-22965"] -> ["CVE-2021-44228"]\n'
        "~ project library: webhook ci-notify: auth_header (changed)\n"
        '~ project team-a: config.severity "high" -> "low"\n'
        "~ project team-a: storage_limit 10GiB -> 20GiB\n")
    assert changes(srv) == []  # only reads were sent

    r = apply(skelda, tmp_path, doc, extra_env={"HOOK_TOKEN": token})
    assert r.code == 0, r
    assert token not in r.out + r.err
    hook = srv.api("GET", "/projects/library/webhook/policies").json[0]
    assert hook["targets"][0]["auth_header"] == "Bearer " + token
    assert srv.api("GET", "/projects/team-a/metadatas").json["severity"] == "low"
    assert token not in export(skelda)
    # The same token again: nothing to change.
    r = apply(skelda, tmp_path, doc, extra_env={"HOOK_TOKEN": token})
    assert (r.code, r.out) == (0, "No changes.\n"), r


def test_prune_deletes_only_what_the_listed_sections_leave_out(skelda, srv, tmp_path):
    doc = yaml.safe_load(export(skelda))
    doc["labels"] = [l for l in doc["labels"] if l["name"] != "deprecated"]
    library = next(p for p in doc["projects"] if p["name"] == "library")
    library["webhooks"] = []
    library["immutable_rules"] = []
    doc["projects"] = [p for p in doc["projects"] if p["name"] in ("library", "team-a")]
    del doc["projects"][1]["immutable_rules"]  # team-a: rules not managed
    text = yaml.safe_dump(doc, sort_keys=False)

    r = apply(skelda, tmp_path, text, "--dry-run")
    assert (r.code, r.out) == (0, "No changes.\n"), r
    r = apply(skelda, tmp_path, text, "--prune")
    assert r.code == 0, r
    assert r.out.splitlines()[:3] == [
        "- label deprecated",
        '- project library: immutable rule (repositories matches "**", tags matches "v*")',
        "- project library: webhook ci-notify"]
    assert [l["name"] for l in srv.api("GET", "/labels?scope=g").json] == ["stable", "qa"]
    assert srv.api("GET", "/projects/team-a/immutabletagrules").json != []
    # Projects are never deleted.
    assert {p["name"] for p in srv.api("GET", "/projects").json} >= {"dev-sandbox", "dockerhub-cache"}


def test_failed_change_is_reported_and_the_others_go_ahead(skelda, srv, empty, env, home, tmp_path):
    doc = export(skelda)
    write_login(empty, env, home)
    empty.fault(prefix="/labels", method="POST", status=500, times=1)
    empty.fault(prefix="/projects", method="POST", status=403, times=1)  # the first project: dev-sandbox
    r = apply(skelda, tmp_path, doc)
    assert r.code == 1, r
    assert "failed to create label stable" in r.err
    assert "failed to create project dev-sandbox" in r.err
    assert "Error: 2 of " in r.err
    assert "created label qa\n" in r.out and "created project library: webhook ci-notify\n" in r.out
    names = {p["name"] for p in empty.api("GET", "/projects").json}
    assert "dev-sandbox" not in names and {"library", "team-a"} <= names
    # The rest is there: applying again creates only what failed.
    r = apply(skelda, tmp_path, doc, "--dry-run")
    assert r.out.startswith("+ label stable\n+ project dev-sandbox\n"), r


def test_dependent_changes_are_skipped(skelda, srv, empty, env, home, tmp_path):
    doc = yaml.safe_load(export(skelda, "--project", "library"))
    write_login(empty, env, home)
    empty.fault(prefix="/projects", method="POST", status=500, times=1)
    r = apply(skelda, tmp_path, yaml.safe_dump(doc, sort_keys=False))
    assert r.code == 1, r
    assert "failed to create project library: webhook ci-notify: skipped, since project library was not created" in r.err
    assert "Error: 3 of 3 changes not applied" in r.err
    assert changes(empty) == [("POST", "/api/v2.0/projects")]


BASE = "kind: SkeldaConfig\nversion: 1\n"


@pytest.mark.parametrize("doc, errors", [
    (BASE + "colour: x\n", ["colour: unknown key (line 3)"]),
    (BASE + "projects:\n  - name: a\n  - name: b\n    webhooks:\n      - name: h\n        endpoint: http://x\n"
     "        event_types: PUSH_ARTIFACT\n",
     ["projects[1].webhooks[0].event_types: expected a list (line 9)"]),
    (BASE + "projects:\n  - name: a\n    storage_limit: 10GB\n    public: yes-ish\n",
     ['projects[0].storage_limit: not a size: "10GB"', "projects[0].public: expected true or false (line 6)"]),
    (BASE + "cve_allowlist:\n  expires_at: 2030-02-30\n  items: [CVE-1, CVE-1]\n",
     ['cve_allowlist.expires_at: not a date: "2030-02-30"', "cve_allowlist.items[1]: duplicate CVE ID CVE-1"]),
    (BASE + "labels:\n  - name: dev\n  - name: dev\n", ["labels[1]: duplicate label name dev (line 5)"]),
    (BASE + "projects:\n  - name: a\n    webhooks:\n      - {name: h, endpoint: http://x, event_types: [A],"
     " auth_header: '${NO_SUCH_VAR}'}\n",
     ["projects[0].webhooks[0].auth_header: the environment variable NO_SUCH_VAR is not set"]),
    (BASE + "projects:\n  - name: a\n    config: {public: 'true', colour: red}\n"
     "    immutable_rules:\n      - {repositories: {matches: x, excludes: y}, tags: {matches: v*}}\n",
     ["projects[0].config.public: set by projects[0].public", "projects[0].config.colour: unknown key",
      "projects[0].immutable_rules[0].repositories: expected exactly one of matches or excludes"]),
    ("kind: Other\nversion: 1\nprojects: [\n", ["not a YAML document"]),
])
def test_document_errors_are_reported_before_any_request(skelda, srv, tmp_path, doc, errors):
    r = apply(skelda, tmp_path, doc)
    assert r.code == 1 and r.out == "", r
    assert r.err.startswith("Error: invalid document ") or "not a YAML document" in r.err, r
    for e in errors:
        assert e in r.err, r
    assert sent(srv) == []


def test_standard_input_and_no_file(skelda, srv):
    doc = export(skelda)
    srv.clear_requests()
    r = skelda("apply", "-f", "-", input=doc)
    assert (r.code, r.out) == (0, "No changes.\n"), r
    r = skelda("apply")
    assert r.code == 1 and "pass -f FILE" in r.err, r


@pytest.mark.parametrize("answer, applied", [("n", False), ("", False), ("YES", True), ("y", True)])
def test_terminal_asks_once_before_changing(skelda, srv, env, tmp_path, answer, applied):
    doc = export(skelda).replace("storage_limit: 10GiB", "storage_limit: 20GiB")
    path = tmp_path / "doc.yaml"
    path.write_text(doc)
    srv.clear_requests()
    with Pty([BIN, "apply", "-f", str(path)], env={**env, "TERM": "xterm-256color"}) as t:
        t.wait_for(f"Apply 1 change on {srv.url.split('://')[1]} (admin)? [y/N]")
        t.type(answer)
        t.press("enter")
        code = t.wait_exit()
    assert code == (0 if applied else 1), t.text()
    assert (changes(srv) != []) == applied
    if applied:
        assert "updated project team-a: storage_limit 10GiB -> 20GiB" in t.output()
    else:
        assert "nothing changed" in t.output()
    # --yes does not ask.
    if not applied:
        with Pty([BIN, "apply", "-f", str(path), "--yes"], env={**env, "TERM": "xterm-256color"}) as t:
            assert t.wait_exit() == 0, t.text()
            assert "[y/N]" not in t.output()


def test_format_page_is_built_and_renders():
    from conftest import BUILD_DIR
    import os
    import subprocess
    page = os.path.join(BUILD_DIR, "share", "man", "man5", "skelda-config.5.gz")
    p = subprocess.run(f"zcat {page} | groff -man -Tutf8 -ww -P-cbou", shell=True, capture_output=True, text=True)
    assert p.returncode == 0 and p.stderr == "", p.stderr
    assert "SKELDA-CONFIG(5)" in p.stdout and "auth_header (changed)" in p.stdout
