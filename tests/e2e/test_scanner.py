"""End-to-end tests of `skelda scanner` against the development server: requests, output and
failures, and the create form on a terminal."""
import json

import pytest

from conftest import BIN, sent, srv  # noqa: F401  (srv is a fixture)
from pty_driver import Pty

TRIVY = "9e3779bd-8ef1-41de-a779-000000000001"
LOOKUP = {"page": "1", "page_size": "100"}


def scanners(srv):
    return {s["name"]: s for s in srv.api("GET", "/scanners?page_size=100").json}


def pty_env(env):
    return {**env, "TERM": "xterm-256color"}


def last_body(srv, method):
    return json.loads([q for q in srv.requests() if q["method"] == method][-1]["body"])


def test_create_from_flags_and_ping(skelda, srv):
    r = skelda("scanner", "create", "--name", "clair", "--auth", "None", "--url", "http://clair:6060",
               "--credential", "k", "--skip-cert-verification")
    assert r.code == 0 and r.out == "Scanner created successfully.\n", r
    assert last_body(srv, "POST") == {"access_credential": "k", "disabled": False, "name": "clair",
                                      "skip_certVerify": True, "url": "http://clair:6060",
                                      "use_internal_addr": False}
    assert scanners(srv)["clair"]["is_default"] is False
    srv.clear_requests()
    r = skelda("scanner", "create", "--name", "p", "--auth", "None", "--url", "http://p:1", "--ping")
    assert r.code == 0 and r.out == "Scanner pinged successfully.\n", r
    assert sent(srv) == [("POST", "/api/v2.0/scanners/ping", {})]
    assert last_body(srv, "POST") == {"auth": "None", "name": "p", "url": "http://p:1"}
    # The same name again: the server's conflict is the command's error.
    r = skelda("scanner", "create", "--name", "clair", "--auth", "None", "--url", "http://clair:6060")
    assert r.code == 1 and r.err.startswith("Error: failed to create scanner: [POST /scanners][409]"), r


def test_create_refusals_before_any_request(skelda, srv):
    r = skelda("scanner", "create", "x")
    assert r.code == 1 and 'unknown command "x" for "skelda scanner create"' in r.err, r
    r = skelda("scanner", "create", "--name", "x")
    assert r.code == 1 and "without a terminal; pass --name, --auth and --url" in r.err, r
    assert srv.requests() == []


def test_list_view_and_json(skelda, srv):
    r = skelda("scanner", "list", "-o", "json")
    assert r.code == 0, r
    assert sent(srv) == [("GET", "/api/v2.0/scanners", {})]
    (trivy,) = json.loads(r.out)
    assert trivy["uuid"] == TRIVY and trivy["skip_certVerify"] is False
    r = skelda("scanner", "view", "trivy")
    assert r.code == 0 and TRIVY in r.out and "Skip Cert Verify" in r.out, r
    r = skelda("scanner", "view", "trivy", "-o", "yaml")
    assert r.code == 0 and f'uuid: "{TRIVY}"' in r.out, r


@pytest.mark.parametrize("cmd,prefix", [
    ("view", "failed to get scanner by name"),
    ("metadata", "failed to retrieve scanner by name"),
    ("set-default", "failed to retrieve scanner by name"),
    ("delete", "failed to retrieve scanner by name"),
    ("update", "failed to retrieve scanner by name"),
])
def test_unknown_name_fails_before_any_change(skelda, srv, cmd, prefix):
    r = skelda("scanner", cmd, "nope")
    assert r.code == 1, r
    assert r.err.strip() == f'Error: {prefix} "nope": scanner with name nope not found', r
    assert sent(srv) == [("GET", "/api/v2.0/scanners", LOOKUP)]


def test_metadata_set_default_and_delete(skelda, srv):
    r = skelda("scanner", "metadata", "trivy")
    assert r.code == 0, r
    assert r.out.startswith("[Scanner Info]") and "[Capabilities]" in r.out and "[Properties]" in r.out
    assert "Capability #1 - Consumes" in r.out and "scan-timeout" in r.out
    r = skelda("scanner", "metadata", "trivy", "-o", "json")
    assert json.loads(r.out)["Payload"]["scanner"]["name"] == "Trivy"

    srv.api("POST", "/scanners", {"name": "clair", "url": "http://clair:6060"})
    srv.clear_requests()
    r = skelda("scanner", "sd", "clair")
    uuid = scanners(srv)["clair"]["uuid"]
    assert r.code == 0 and r.out == f'Scanner "{uuid}" successfully set as the default.\n', r
    assert last_body(srv, "PATCH") == {"is_default": True}
    assert scanners(srv)["clair"]["is_default"] is True

    r = skelda("scanner", "delete", "trivy")
    assert r.code == 0, r
    assert sent(srv, "DELETE") == [("DELETE", f"/api/v2.0/scanners/{TRIVY}", {})]
    srv.fault(f"/api/v2.0/scanners/{uuid}", status=500, method="DELETE")
    r = skelda("scanner", "delete", "clair")
    assert r.code == 1 and r.err.startswith("Error: failed to delete scanner: [DELETE"), r


def test_update_without_terminal_keeps_stored_values(skelda, srv):
    r = skelda("scanner", "update", "trivy", "--description", "x", "--disabled")
    assert r.code == 0 and r.out == "Scanner updated successfully.\n", r
    body = last_body(srv, "PUT")
    assert body["description"] == "x" and body["disabled"] is True
    assert body["name"] == "trivy" and body["url"] == "http://trivy-adapter:8080" and body["use_internal_addr"] is True
    srv.clear_requests()
    r = skelda("scanner", "update", "trivy")
    assert r.code == 1 and "without a terminal; pass the values to change as flags" in r.err, r
    assert sent(srv, "PUT") == []
    # A name already taken by another registration.
    srv.api("POST", "/scanners", {"name": "clair", "url": "http://clair:6060"})
    r = skelda("scanner", "update", "trivy", "--name", "clair")
    assert r.code == 1 and r.err.startswith("Error: failed to update scanner: [PUT /scanners/{registration_id}][409]"), r


def test_set_default_of_a_vanished_registration_is_a_clear_error(skelda, srv):
    srv.fault(f"/api/v2.0/scanners/{TRIVY}", status=404, method="PATCH")
    r = skelda("scanner", "set-default", "trivy")
    assert r.code == 1 and r.err.startswith("Error: failed to set default scanner: [PATCH /scanners/{registration_id}][404]"), r


def test_create_form_bearer_token_gets_its_prefix(env, srv):
    with Pty([BIN, "scanner", "create", "--name", "tok"], env=pty_env(env), rows=50) as t:
        t.wait_for("Authentication Approach")
        t.press("enter", "enter")            # Name (from the flag) → Description → approach
        t.press("down", "down", "enter")     # Bearer
        t.wait_for("Token / API Key")
        t.type("s3cret")
        t.press("enter")                     # → URL
        t.press("enter")
        t.wait_for("server cannot be empty or only spaces")
        t.type("adapter.example.com:8080")
        for _ in range(4):
            t.press("enter")
        assert t.wait_exit() == 0, t.text()
    body = last_body(srv, "POST")
    assert body["auth"] == "Bearer" and body["access_credential"] == "Bearer: s3cret"
    assert body["url"] == "https://adapter.example.com:8080"


def test_update_form_opens_prefilled_with_the_flag_applied(env, srv):
    with Pty([BIN, "scanner", "update", "trivy", "--description", "changed"], env=pty_env(env), rows=50) as t:
        screen = t.wait_for("Authentication Approach")
        assert "trivy" in screen and "changed" in screen
        t.press("enter", "enter", "enter")   # Name → Description → approach (None)
        screen = t.wait_for("Scanner Adapter URL")
        assert "http://trivy-adapter:8080" in screen
        for _ in range(4):
            t.press("enter")
        assert t.wait_exit() == 0, t.text()
        assert "Scanner updated successfully." in t.output()
    body = last_body(srv, "PUT")
    assert body["description"] == "changed" and body["url"] == "http://trivy-adapter:8080"
    assert body["use_internal_addr"] is True and body["auth"] == "None"  # the form's choice, sent as is


def test_create_form_takes_the_adapters_own_password_as_it_is(env, srv):
    # The adapter's password is not a new user password: no strength rule, only not blank.
    with Pty([BIN, "scanner", "create", "--name", "basic"], env=pty_env(env), rows=50) as t:
        t.wait_for("Authentication Approach")
        t.press("enter", "enter")            # Name (from the flag) → Description → approach
        t.press("down", "enter")             # Basic
        t.wait_for("Username")
        t.type("ops")
        t.press("enter")
        t.press("enter")
        t.wait_for("password cannot be empty or only spaces")
        t.type("simplepass")
        t.press("enter")                     # → URL
        t.wait_for("URL")
        t.type("adapter.example.com:8080")
        for _ in range(4):
            t.press("enter")
        assert t.wait_exit() == 0, t.text()
        assert "worong!" not in t.output()
    body = last_body(srv, "POST")
    assert body["auth"] == "Basic" and body["access_credential"] == "ops:simplepass"
