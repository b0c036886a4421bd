"""`artifact scan start --wait`: polls the scan to its end, prints its findings on one line (or the
summary record with -o) and gates on them: status 0 passed, 1 an error (bad input, a scan that
ended badly, --timeout), 3 findings at or above --fail-on."""
import json
import time

import pytest
import yaml

from conftest import BIN, sent
from pty_driver import Pty

ART = "/api/v2.0/projects/library/repositories/redis/artifacts/latest"
ACCEPT = ("application/vnd.security.vulnerability.report; version=1.1, "
          "application/vnd.scanner.adapter.vuln.report.harbor+json; version=1.0")


def scans(srv, millis, **rule):
    srv.raw("POST", "/devserver/scans", {"scan_millis": millis, "rules": [rule] if rule else []})


def polls(srv):
    return [r for r in srv.requests() if r["method"] == "GET" and r["path"] == ART]


def start(skelda, *flags):
    return skelda("artifact", "scan", "start", "library/redis:latest", "--wait", "--interval", "100ms", *flags)


def test_waits_over_several_polls_then_prints_one_line_of_findings(skelda, srv):
    scans(srv, 600, findings={"critical": 1, "high": 2, "low": 4}, fixable=1)
    began = time.monotonic()
    r = start(skelda)
    took = time.monotonic() - began
    assert r.code == 0, r
    assert r.out == "library/redis:latest: 7 vulnerabilities (critical 1, high 2, medium 0, low 4, unknown 0)\n", r
    assert r.err == "", r  # in a pipe nothing but the final line
    assert took >= 0.55
    got = polls(srv)
    assert len(got) >= 3, got  # Running, Running, ..., Success
    for g in got:
        assert "with_scan_overview=true" in g["query"], g
        assert g["headers"]["x-accept-vulnerabilities"] == ACCEPT
    assert [m for m, p, q in sent(srv)][0] == "POST"


@pytest.mark.parametrize("fail_on, at_or_above", [
    ("critical", False), ("CRITICAL", False), ("High", False), ("medium", True), ("Low", True),
])
def test_fail_on_a_finding_at_or_above_the_severity(skelda, srv, fail_on, at_or_above):
    scans(srv, 0, findings={"medium": 2, "low": 1})
    r = start(skelda, "--fail-on", fail_on)
    assert r.code == (3 if at_or_above else 0), r
    assert "3 vulnerabilities (critical 0, high 0, medium 2, low 1, unknown 0)" in r.out
    if at_or_above:
        assert r.err.startswith("Error: ") and fail_on.lower() in r.err.lower(), r


@pytest.mark.parametrize("fmt, load", [("json", json.loads), ("yaml", yaml.safe_load)])
def test_o_prints_the_summary_record_and_keeps_the_exit_status(skelda, srv, fmt, load):
    scans(srv, 0, findings={"critical": 1, "low": 2}, fixable=1)
    r = start(skelda, "--fail-on", "high", "-o", fmt)
    assert r.code == 3, r
    assert load(r.out) == {
        "artifact": "library/redis:latest", "scan_status": "Success", "fail_on": "high", "passed": False,
        "vulnerabilities": {"fixable": 1, "summary": {"Critical": 1, "Low": 2}, "total": 3}}, r
    assert r.err.strip() == "Error: 1 vulnerability at or above high in library/redis:latest", r

    r = start(skelda, "-o", fmt)
    assert r.code == 0 and load(r.out)["passed"] is True and "fail_on" not in load(r.out), r


def test_a_digest_prints_with_an_at_sign(skelda, srv):
    digest = srv.api("GET", "/projects/library/repositories/redis/artifacts/latest").json["digest"]
    scans(srv, 0, findings={})
    r = skelda("artifact", "scan", "start", f"library/redis@{digest}", "--wait", "--interval", "100ms")
    assert r.code == 0 and r.out.startswith(f"library/redis@{digest}: 0 vulnerabilities"), r


def test_a_clean_scan_passes_every_gate(skelda, srv):
    scans(srv, 200, findings={})
    r = start(skelda, "--fail-on", "low")
    assert r.code == 0, r
    assert r.out == "library/redis:latest: 0 vulnerabilities (critical 0, high 0, medium 0, low 0, unknown 0)\n"


@pytest.mark.parametrize("status", ["Error", "Stopped"])
def test_a_scan_that_ends_badly_fails_naming_its_status(skelda, srv, status):
    scans(srv, 200, status=status)
    r = start(skelda)
    assert r.code == 1, r
    assert r.out == "" and status in r.err, r
    r = start(skelda, "-o", "json")
    assert r.code == 1 and status in r.err, r
    assert json.loads(r.out)["scan_status"] == status and json.loads(r.out)["passed"] is False, r


def test_the_timeout_ends_the_wait(skelda, srv):
    scans(srv, 60000)
    began = time.monotonic()
    r = start(skelda, "--timeout", "700ms")
    took = time.monotonic() - began
    assert r.code == 1, r
    assert "700ms" in r.err and "timeout" in r.err, r
    assert 0.6 <= took < 5, took
    assert r.out == ""


@pytest.mark.parametrize("flags, words", [
    (["--fail-on", "severe"], "--fail-on"),
    (["--interval", "soon"], "--interval"),
    (["--timeout", "0s"], "--timeout"),
    (["-o", "xml"], "xml"),
])
def test_bad_wait_flags_are_refused_before_any_request(skelda, srv, flags, words):
    r = start(skelda, *flags)
    assert r.code == 1 and words in r.err, r
    assert sent(srv) == []


def test_without_wait_nothing_changes_and_wait_flags_need_it(skelda, srv):
    scans(srv, 60000)
    r = skelda("artifact", "scan", "start", "library/redis:latest")
    assert r.code == 0 and r.out == "", r
    assert [(m, p) for m, p, q in sent(srv)] == [("POST", ART + "/scan")]
    srv.clear_requests()
    r = skelda("artifact", "scan", "start", "library/redis:latest", "--fail-on", "high")
    assert r.code == 1 and "--wait" in r.err, r
    assert sent(srv) == []


def test_a_terminal_shows_the_percentage_then_the_line(srv, env):
    scans(srv, 2500, findings={"high": 1})
    with Pty([BIN, "artifact", "scan", "start", "library/redis:latest", "--wait", "--interval", "200ms"],
             env={**env, "TERM": "xterm-256color"}) as t:
        t.wait_for("%", timeout=5)
        assert "Scanning library/redis:latest: " in t.text(), t.text()
        code = t.wait_exit(timeout=10)
        out = t.output()
    assert code == 0, out
    assert "library/redis:latest: 1 vulnerability (critical 0, high 1, medium 0, low 0, unknown 0)" in out
    assert "Scanning" not in t.text()  # the progress line is erased
