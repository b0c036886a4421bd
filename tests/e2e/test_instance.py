"""End-to-end tests of `skelda instance` against the development server: the instance bodies,
listing, deletion by name or id, every failure as the command's error, and the create form."""
import json

from conftest import BIN, sent, srv  # noqa: F401  (srv is a fixture)
from pty_driver import Pty

INSTANCES = "/api/v2.0/p2p/preheat/instances"


def pty_env(env):
    return {**env, "TERM": "xterm-256color"}


def instances(srv):
    return {i["name"]: i for i in srv.api("GET", "/p2p/preheat/instances?page_size=100").json}


def test_create_from_flags_trims_the_endpoint(skelda, srv):
    r = skelda("instance", "create", "-n", "df2", "-p", "dragonfly", "-u", "  http://df2.local:8080  ")
    assert r.code == 0 and r.out == "", r
    body = json.loads(srv.requests()[0]["body"])
    assert body == {"auth_mode": "NONE", "default": False, "enabled": True, "endpoint": "http://df2.local:8080",
                    "insecure": False, "name": "df2", "vendor": "dragonfly"}
    r = skelda("instance", "create", "-n", "df2", "-p", "dragonfly", "-u", "http://df2.local:8080")
    assert r.code == 1 and r.err.startswith("Error: failed to create instance: [POST"), r
    r = skelda("instance", "create", "x")
    assert r.code == 1 and 'unknown command "x"' in r.err
    r = skelda("instance", "create", "-n", "p1")
    assert r.code == 1 and "without a terminal; pass --name, --provider and --url" in r.err


def test_list_table_json_and_failure(skelda, srv):
    r = skelda("instance", "list")
    assert r.code == 0 and "dragonfly-l" in r.out and "2024-03-01" in r.out, r
    assert sent(srv) == [("GET", INSTANCES, {"page": "1", "page_size": "10"})]
    r = skelda("instance", "list", "-o", "json", "-q", "name=x", "--sort", "name", "ignored")
    assert list(json.loads(r.out)) == ["Link", "XTotalCount", "Payload"]
    srv.fault(INSTANCES, status=500, method="GET")
    r = skelda("instance", "list")
    assert r.code == 1 and r.err.startswith("Error: failed to get instance list: [GET"), r


def test_delete_by_name_by_id_and_unknown_id(skelda, srv):
    srv.api("POST", "/p2p/preheat/instances", {"name": "k1", "vendor": "kraken", "endpoint": "http://k1:1"})
    srv.clear_requests()
    r = skelda("instance", "delete", "--id", "7")
    assert r.code == 1 and r.err.strip() == "Error: no instance found with ID: 7", r
    assert sent(srv, "DELETE") == []
    r = skelda("instance", "delete", "--id", "2", "ignored-name")
    assert r.code == 0, r
    assert sent(srv, "DELETE") == [("DELETE", INSTANCES + "/k1", {})]
    r = skelda("instance", "delete", "k1")
    assert r.code == 1 and r.err.startswith("Error: failed to delete instance: [DELETE"), r
    r = skelda("instance", "delete", "a", "b")
    assert r.code == 1 and "accepts at most 1 arg(s), received 2" in r.err


def test_picker_listing_failure_ends_the_command(env, srv):
    srv.fault(INSTANCES, status=500, method="GET")
    with Pty([BIN, "instance", "delete"], env=pty_env(env)) as t:
        assert t.wait_exit() == 1
        assert "failed to list instances: [GET" in t.output()
    assert sent(srv, "DELETE") == []


def test_create_form_basic_credentials_and_insecure(env, srv):
    with Pty([BIN, "instance", "create", "-n", "p1"], env=pty_env(env), rows=40) as t:
        t.wait_for("Provider")
        t.press("down", "enter")             # Kraken
        t.wait_for("p1")
        t.press("enter", "enter")            # Name → Description
        t.type("http://kraken.local")
        t.press("enter")                     # → Enable (yes)
        t.press("enter")                     # → Verify Cert
        t.press("right", "enter")            # no
        t.wait_for("Auth Mode")
        t.press("down", "enter")             # Basic
        t.wait_for("Username")
        t.type("ops")
        t.press("enter")
        t.type("Kraken123")
        t.press("enter")
        assert t.wait_exit() == 0, t.text()
    body = json.loads([q for q in srv.requests() if q["method"] == "POST"][0]["body"])
    assert body["vendor"] == "kraken" and body["name"] == "p1" and body["insecure"] is True
    assert body["auth_mode"] == "BASIC"
    assert body["auth_info"] == {"username": "ops", "password": "Kraken123", "token": ""}


def test_create_form_takes_the_providers_own_password_as_it_is(env, srv):
    # The provider's password is not a new user password: no strength rule, only not blank.
    with Pty([BIN, "instance", "create", "-n", "p2"], env=pty_env(env), rows=40) as t:
        t.wait_for("Provider")
        t.press("enter")                     # Dragonfly
        t.wait_for("p2")
        t.press("enter", "enter")            # Name → Description
        t.type("http://df.local")
        t.press("enter", "enter", "enter")   # → Enable → Verify Cert
        t.wait_for("Auth Mode")
        t.press("down", "enter")             # Basic
        t.wait_for("Username")
        t.type("ops")
        t.press("enter")
        t.type("   ")
        t.press("enter")
        t.wait_for("password cannot be empty or only spaces")
        t.press(*["backspace"] * 3)
        t.type("simplepass")
        t.press("enter")
        assert t.wait_exit() == 0, t.text()
        assert "worong!" not in t.output()
    body = json.loads([q for q in srv.requests() if q["method"] == "POST"][0]["body"])
    assert body["auth_info"] == {"username": "ops", "password": "simplepass", "token": ""}
