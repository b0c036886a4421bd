"""End-to-end tests of configuration as code for a fleet: drift exit codes for a job, the `prune:`
list and what prune never deletes."""
import json

import pytest
import yaml

from conftest import sent, write_login  # noqa: F401
from test_configascode import apply, empty, export  # noqa: F401  (empty is a fixture)

BASE = "kind: SkeldaConfig\nversion: 1\n"


def test_dry_run_exit_codes_tell_a_job_about_drift(skelda, srv, tmp_path):
    doc = export(skelda)
    cases = [(doc, 0), (doc.replace("storage_limit: 10GiB", "storage_limit: 20GiB"), 2),
             (BASE + "colour: x\n", 1)]
    for text, code in cases:
        r = apply(skelda, tmp_path, text, "--dry-run", "--exit-code")
        assert r.code == code, r
        assert "Error" not in r.err if code != 1 else "colour: unknown key" in r.err, r
    assert [m for m, _, _ in sent(srv) if m != "GET"] == []
    srv.fault(prefix="/projects", method="GET", status=500)
    r = apply(skelda, tmp_path, doc, "--dry-run", "--exit-code")
    assert r.code == 1 and "failed to" in r.err, r
    r = apply(skelda, tmp_path, doc, "--exit-code")
    assert r.code == 1 and "--dry-run" in r.err, r


@pytest.mark.parametrize("prune, deleted", [
    (None, ["- label deprecated", "- project library: webhook ci-notify"]),
    ("[webhooks]", ["- project library: webhook ci-notify"]),
    ("[labels]", ["- label deprecated"]),
    ("[]", []),
])
def test_the_prune_list_names_the_sections_prune_deletes_from(skelda, srv, tmp_path, prune, deleted):
    doc = yaml.safe_load(export(skelda))
    doc["labels"] = [l for l in doc["labels"] if l["name"] != "deprecated"]
    doc["projects"] = [p for p in doc["projects"] if p["name"] == "library"]
    doc["projects"][0]["webhooks"] = []
    text = yaml.safe_dump(doc, sort_keys=False)
    if prune is not None:
        text += f"prune: {prune}\n"
    r = apply(skelda, tmp_path, text, "--prune", "--dry-run")
    assert r.code == 0, r
    assert [l for l in r.out.splitlines() if l.startswith("- ")] == deleted
    assert (r.out == "No changes.\n") == (deleted == [])


def test_a_misspelt_prune_section_is_a_document_error(skelda, srv, tmp_path):
    r = apply(skelda, tmp_path, BASE + "prune: [labels, webhook]\n", "--prune")
    assert r.code == 1, r
    assert "prune[1]: not a section --prune deletes from: webhook (" in r.err
    assert sent(srv) == []


def seed_every_section(srv):
    """Fills what the demo data leaves empty: a registry with a credential, a scanner with one, a
    preheat instance with a password, and a project label."""
    assert srv.api("POST", "/registries", {
        "name": "private", "type": "docker-registry", "url": "https://reg.example.com", "description": "mirror",
        "credential": {"type": "basic", "access_key": "bot", "access_secret": "reg-s3cret"}}).status == 201
    assert srv.api("POST", "/scanners", {"name": "clair", "url": "http://clair:6060", "auth": "Bearer",
                                        "access_credential": "scan-s3cret"}).status == 201
    assert srv.api("POST", "/p2p/preheat/instances", {
        "name": "kraken-1", "vendor": "kraken", "endpoint": "http://kraken:8080", "auth_mode": "BASIC",
        "enabled": True, "auth_info": {"username": "u", "password": "pre-s3cret"}}).status == 201
    team = srv.api("GET", "/projects/team-a", headers={"X-Is-Resource-Name": "true"}).json
    assert srv.api("POST", "/labels", {"name": "squad", "color": "#112233", "scope": "p",
                                      "project_id": team["project_id"]}).status == 201


SECRETS = {"REGISTRY_PRIVATE_SECRET": "reg-s3cret", "SCANNER_CLAIR_CREDENTIAL": "scan-s3cret",
           "PREHEAT_KRAKEN_1_PASSWORD": "pre-s3cret"}


def test_every_section_round_trips_with_its_secrets_as_variables(skelda, srv, empty, env, home, tmp_path):
    seed_every_section(srv)
    r = skelda("export")
    assert r.code == 0, r
    doc = r.out
    assert "s3cret" not in doc
    for name in SECRETS:
        assert "${" + name + "}" in doc, doc
    assert "set these variables before applying the document: " + ", ".join(SECRETS) in r.err, r
    parsed = yaml.safe_load(doc)
    team = next(p for p in parsed["projects"] if p["name"] == "team-a")
    assert {"name": "squad", "color": "#112233", "description": ""} in team["labels"]
    cache = next(p for p in parsed["projects"] if p["name"] == "dockerhub-cache")
    assert cache["proxy_cache"] == "dockerhub"
    assert [s["name"] for s in parsed["scanners"] if s["default"]] == ["trivy"]

    write_login(empty, env, home)
    r = apply(skelda, tmp_path, doc, "--yes", extra_env=SECRETS)
    assert r.code == 0, r
    assert "s3cret" not in r.out + r.err
    # The proxy cache came after its registry, and the secrets reached the server.
    plan = r.out.splitlines()
    assert plan.index("+ registry dockerhub") < plan.index("+ project dockerhub-cache: proxy cache of registry dockerhub")
    bodies = " ".join(q["body"] for q in empty.requests() if q["method"] in ("POST", "PUT"))
    for secret in SECRETS.values():
        assert secret in bodies
    assert empty.api("GET", "/projects/dockerhub-cache", headers={"X-Is-Resource-Name": "true"}).json["registry_id"]
    again = export(skelda)
    assert [l for l in again.splitlines() if not l.startswith("server:")] == \
        [l for l in doc.splitlines() if not l.startswith("server:")]
    r = apply(skelda, tmp_path, doc, extra_env=SECRETS)
    assert (r.code, r.out) == (0, "No changes.\n"), r


def test_prune_of_registries_keeps_one_a_project_caches(skelda, srv, tmp_path):
    text = BASE + "prune: [registries]\nregistries: []\nscanners: []\n"
    r = apply(skelda, tmp_path, text, "--prune", "--yes")
    assert r.code == 0, r
    assert r.out.splitlines() == ["- registry quay", "- registry ghcr", "deleted registry quay", "deleted registry ghcr"]
    assert "registry dockerhub: kept, the proxy cache of project dockerhub-cache" in r.err
    assert [x["name"] for x in srv.api("GET", "/registries").json] == ["dockerhub"]
    assert [x["name"] for x in srv.api("GET", "/scanners").json] == ["trivy"]  # not in the prune list


def write_logins(env, home, servers):
    """A configuration holding one stored login per (name, server), all under one key."""
    import base64
    import os
    from conftest import encrypt_password
    key = os.urandom(32)
    env["SKELDA_ENCRYPTION_KEY"] = base64.b64encode(key).decode()
    cfg = home / ".config" / "skelda-cli"
    cfg.mkdir(parents=True, exist_ok=True)
    text = "credentials:\n"
    for name, s in servers:
        text += (f"  - name: {name}\n    username: admin\n    password: {encrypt_password(key, s.admin[1])}\n"
                 f"    serveraddress: {s.url}\n")
    (cfg / "config.yaml").write_text(text + f"current-credential-name: {servers[0][0]}\n")
    data = home / ".local" / "share" / "skelda-cli"
    data.mkdir(parents=True, exist_ok=True)
    (data / "data.yaml").write_text(f"configpath: {cfg / 'config.yaml'}\n")


def test_one_document_applied_to_a_fleet_side_by_side(skelda, srv, devserver_factory, env, home, tmp_path):
    doc = export(skelda)
    staging, prod = devserver_factory(), devserver_factory()
    write_logins(env, home, [("staging", staging), ("prod", prod), ("demo", srv)])
    # Drift across the fleet, for a job: one server has it all, the others nothing.
    r = apply(skelda, tmp_path, doc, "--all-contexts", "--dry-run", "--exit-code")
    assert r.code == 2, r
    titles = [l for l in r.out.splitlines() if l.startswith("== ")]
    assert titles == [f"== staging ({staging.url})", f"== prod ({prod.url})", f"== demo ({srv.url})"]
    assert r.out.endswith(f"== demo ({srv.url})\nNo changes.\n"), r
    planned = r.out.split(f"== prod ({prod.url})\n")[1].split("== ")[0].count("\n")

    # Mid-apply on prod: its labels go in, its first project does not.
    prod.fault(prefix="/projects", method="POST", status=500, times=1)
    r = apply(skelda, tmp_path, doc, "--all-contexts", "--yes")
    assert r.code == 1, r
    assert "Apply" not in r.out
    assert "failed to create project dev-sandbox" in r.err
    assert f"Error: prod ({prod.url}): " in r.err and "Error: 1 of 3 servers not brought to the document" in r.err
    assert f"== staging ({staging.url})\ncreated label stable\n" in r.out
    assert f"== prod ({prod.url})\ncreated label stable\n" in r.out
    assert r.err.count("Error: ") == 2, r
    # Staging is the demo server's copy; prod converges on a re-run.
    for name, server in (("staging", staging), ("demo", srv)):
        r = apply(skelda, tmp_path, doc, "--context", name, "--dry-run", "--exit-code")
        assert (r.code, r.out) == (0, "No changes.\n"), r
    r = apply(skelda, tmp_path, doc, "--context", "prod", "--dry-run", "--exit-code")
    assert r.code == 2 and 0 < r.out.count("\n") < planned, r
    r = apply(skelda, tmp_path, doc, "--all-contexts", "--yes")
    assert r.code == 0, r
    r = apply(skelda, tmp_path, doc, "--all-contexts", "--dry-run", "--exit-code")
    assert r.code == 0, r
    r = apply(skelda, tmp_path, doc, "--context", "nope", "--dry-run")
    assert r.code == 1 and 'context "nope" not found' in r.err, r
    r = apply(skelda, tmp_path, doc, "--all-contexts", "--dry-run",
              extra_env={"SKELDA_SERVER": srv.url, "SKELDA_USERNAME": "admin", "SKELDA_PASSWORD": srv.admin[1]})
    assert r.code == 1 and "--all-contexts cannot be used together with SKELDA_SERVER" in r.err, r


def as_json_value(v):
    """A YAML value as an editor's YAML 1.2 reader gives it to the schema: dates stay texts."""
    import datetime
    if isinstance(v, dict):
        return {k: as_json_value(x) for k, x in v.items()}
    if isinstance(v, list):
        return [as_json_value(x) for x in v]
    if isinstance(v, (datetime.date, datetime.datetime)):
        return v.isoformat()
    return v


def readme_documents():
    import os
    import re
    root = os.path.join(os.path.dirname(__file__), "..", "..")
    readme = open(os.path.join(root, "README.md")).read()
    return [d for d in re.findall(r"```yaml\n(.*?)```", readme, re.S) if d.startswith("kind: SkeldaConfig")]


def test_the_schema_and_the_reader_agree(skelda, srv, tmp_path):
    import jsonschema
    r = skelda("export", "--schema")
    assert r.code == 0, r
    schema = json.loads(r.out)
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    seed_every_section(srv)
    good = [export(skelda), export(skelda, "-o", "json"), *readme_documents(),
            BASE + "prune: [labels, registries]\nprojects:\n  - name: p\n    storage_limit: ${SIZE}\n"
            "    immutable_rules:\n      - {repositories: [{matches: a}, {excludes: b}], tags: {matches: v*}}\n"]
    bad = [BASE + "colour: x\n", BASE + "labels: [{color: red}]\n", BASE + "projects: [{name: p, public: maybe}]\n",
           BASE + "prune: [label]\n", BASE + "projects: [{name: p, storage_limit: 10GB}]\n",
           BASE + "projects: [{name: p, immutable_rules: [{repositories: {matches: x, excludes: y}, tags: {matches: z}}]}]\n",
           BASE + "scanners: [{name: s}]\n", BASE + "projects: [{name: p, webhooks: [{name: h, endpoint: e, event_types: []}]}]\n"]
    assert len(readme_documents()) >= 1
    for text in good + bad:
        ok = not list(validator.iter_errors(as_json_value(yaml.safe_load(text))))
        r = apply(skelda, tmp_path, text, "--dry-run", extra_env={"SIZE": "1GiB", "REGISTRY_DOCKERHUB_SECRET": "x", **SECRETS})
        assert ok == (text in good), text
        assert (r.code == 0) == ok, (text, r)


def test_a_fleet_is_asked_once_on_a_terminal(skelda, srv, devserver_factory, env, home, tmp_path):
    from conftest import BIN
    from pty_driver import Pty
    doc = export(skelda, "--project", "library")
    a, b = devserver_factory(), devserver_factory()
    write_logins(env, home, [("a", a), ("b", b)])
    path = tmp_path / "doc.yaml"
    path.write_text(doc)
    with Pty([BIN, "apply", "-f", str(path), "--all-contexts"], env={**env, "TERM": "xterm-256color"}) as t:
        t.wait_for("Apply 6 changes to 2 servers? [y/N]")
        t.type("y")
        t.press("enter")
        assert t.wait_exit() == 0, t.text()
    assert t.output().count("[y/N]") == 1
    for s in (a, b):
        assert [p["name"] for p in s.api("GET", "/projects").json] == ["library"]
