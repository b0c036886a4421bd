"""End-to-end tests of `skelda webhook` against the development server: the policies sent (event
types, notify targets), output, failures and the forms on a terminal."""
import json

import pytest

from conftest import BIN, sent, srv  # noqa: F401  (srv is a fixture)
from pty_driver import Pty

POLICIES = "/api/v2.0/projects/library/webhook/policies"
LOOKUP = {"page": "1", "page_size": "100"}
ZERO = "0001-01-01T00:00:00.000Z"


def pty_env(env):
    return {**env, "TERM": "xterm-256color"}


def policies(srv, project="library"):
    return {p["name"]: p for p in srv.api("GET", f"/projects/{project}/webhook/policies").json}


def last_body(srv, method):
    return json.loads([q for q in srv.requests() if q["method"] == method][-1]["body"])


def test_list_table_json_and_empty(skelda, srv):
    r = skelda("webhook", "list", "library")
    assert r.code == 0, r
    assert sent(srv) == [("GET", POLICIES, {})]
    assert "ci-notify" in r.out and "True" in r.out and "Default" in r.out
    r = skelda("webhook", "list", "library", "-o", "json")
    out = json.loads(r.out)
    assert list(out) == ["Link", "XTotalCount", "Payload"] and out["Payload"][0]["name"] == "ci-notify"
    r = skelda("webhook", "list", "team-a")
    assert r.code == 0 and r.out == "No webhooks found for project team-a\n", r
    r = skelda("webhook", "list", "nope")
    assert r.code == 1 and r.err.startswith("Error: failed to list webhooks: [GET"), r


def test_create_from_flags_sends_one_target(skelda, srv):
    r = skelda("webhook", "create", "hook", "--project", "library", "--notify-type", "http",
               "--event-type", "PUSH_ARTIFACT,DELETE_ARTIFACT", "--endpoint-url", "https://h.example.com/x",
               "--payload-format", "CloudEvents", "--auth-header", "Bearer t", "--description", "d",
               "--verify-remote-certificate=false")
    assert r.code == 0 and r.out == "Webhook `hook` created successfully\n", r
    assert sent(srv) == [("POST", POLICIES, {})]
    assert last_body(srv, "POST") == {
        "creation_time": ZERO, "update_time": ZERO, "description": "d", "enabled": True, "name": "hook",
        "event_types": ["PUSH_ARTIFACT", "DELETE_ARTIFACT"],
        "targets": [{"address": "https://h.example.com/x", "auth_header": "Bearer t",
                     "payload_format": "CloudEvents", "skip_cert_verify": True, "type": "http"}]}
    r = skelda("webhook", "create", "hook", "--project", "library", "--notify-type", "http",
               "--event-type", "PUSH_ARTIFACT", "--endpoint-url", "https://h.example.com/x")
    assert r.code == 1 and r.err.startswith("Error: failed to create webhook: [POST"), r
    assert "already exists" in r.err


def test_create_refusals(skelda, srv):
    r = skelda("webhook", "create", "hook", "--project", "library", "--notify-type", "http",
               "--event-type", "PUSH_ARTIFACT", "--endpoint-url", "https://")
    assert r.code == 1 and not r.err.startswith("Error: failed"), r
    r = skelda("webhook", "create", "hook", "--project", "library")
    assert r.code == 1 and "failed to create webhook: cannot ask for the new webhook's values without a terminal" in r.err, r
    assert sent(srv, "POST") == []


@pytest.mark.parametrize("args,message", [
    (("delete", "ci-notify", "--webhook-id", "3", "--project", "library"),
     "webhook ID and name cannot be provided together"),
    (("delete", "ci-notify"), "project name must be provided when specifying webhook ID or webhook name"),
    (("delete", "--webhook-id", "1"), "project name must be provided when specifying webhook ID or webhook name"),
    (("edit", "ci-notify", "--webhook-id", "3"), "webhook ID and name cannot be provided together"),
    (("edit", "ci-notify"), "project name is required when webhook name is provided"),
])
def test_argument_rules_before_any_request(skelda, srv, args, message):
    r = skelda("webhook", *args)
    assert r.code == 1 and r.err.strip() == "Error: " + message, r
    assert srv.requests() == []


def test_delete_by_name_and_by_id(skelda, srv):
    r = skelda("webhook", "delete", "ci-notify", "--project", "library")
    assert r.code == 0, r
    assert r.out == "Webhook Id:`1` deleted successfully\nWebhook deleted successfully from project 'library'\n"
    assert sent(srv) == [("GET", POLICIES, LOOKUP), ("DELETE", POLICIES + "/1", {})]
    r = skelda("webhook", "delete", "ci-notify", "--project", "library")
    assert r.code == 1
    assert r.err.strip() == "Error: failed to get webhook ID for 'ci-notify': webhook with name `ci-notify` not found"
    r = skelda("webhook", "delete", "--webhook-id", "1", "--project", "library")
    assert r.code == 1 and r.err.startswith("Error: failed to delete webhook: [DELETE"), r


def test_edit_direct_keeps_the_stored_name_and_replaces_the_rest(skelda, srv):
    r = skelda("webhook", "edit", "--project", "library", "--webhook-id", "1", "--notify-type", "slack",
               "--event-type", "QUOTA_EXCEED", "--endpoint-url", "https://hooks.slack.com/x", "--enabled=false")
    assert r.code == 0 and r.out == "Webhook Id:`1` Updated successfully\n", r
    assert [m for m, _, _ in sent(srv)] == ["GET", "PUT"]
    assert srv.requests()[0]["headers"]["x-is-resource-name"] == "true"
    body = last_body(srv, "PUT")
    assert body["name"] == "ci-notify" and body["enabled"] is False and body["event_types"] == ["QUOTA_EXCEED"]
    assert body["targets"] == [{"address": "https://hooks.slack.com/x", "type": "slack"}]
    stored = policies(srv)["ci-notify"]
    assert stored["enabled"] is False and stored["targets"][0]["type"] == "slack"


def test_edit_form_clears_payload_format_for_slack(env, srv):
    # Too few flags for the direct path: the form opens with the stored values, not the flag's.
    with Pty([BIN, "webhook", "edit", "ci-notify", "--project", "library", "--description", "x"],
             env=pty_env(env), rows=60) as t:
        screen = t.wait_for("Webhook Enabled")
        assert "ci-notify" in screen
        t.press("enter", "enter")            # Name → Description
        t.press("down", "enter")             # Notify Type: slack
        t.press("enter")                     # Webhook Enabled
        t.wait_for("Endpoint URL")
        for _ in range(4):
            t.press("enter")
        assert t.wait_exit() == 0, t.text()
    body = last_body(srv, "PUT")
    assert body["description"] != "x" and body["targets"][0]["type"] == "slack"
    assert "payload_format" not in body["targets"][0]


def test_delete_picker_for_a_project_without_webhooks(env, srv):
    with Pty([BIN, "webhook", "delete", "--project", "team-a"], env=pty_env(env)) as t:
        assert t.wait_exit() == 1
        assert "failed to select webhook: no webhooks found" in t.output()
    with Pty([BIN, "webhook", "delete", "--project", "library"], env=pty_env(env)) as t:
        t.wait_for("Select an Webhook")
        t.press("q")
        assert t.wait_exit() == 1
        assert "failed to select webhook: user aborted webhook selection" in t.output()
    assert sent(srv, "DELETE") == []
