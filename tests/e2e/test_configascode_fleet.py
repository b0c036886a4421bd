"""End-to-end tests of configuration as code for a fleet: drift exit codes for a job, the `prune:`
list and what prune never deletes."""
import pytest
import yaml

from conftest import sent  # noqa: F401
from test_configascode import apply, export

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
