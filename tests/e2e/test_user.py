"""End-to-end tests of `skelda user` against the development server: requests, output, failures
(every one returned as the command's error) and the create form on a terminal."""
import json

import pytest

from conftest import BIN, sent, srv  # noqa: F401  (srv is a fixture)
from devserver import DEFAULT_ADMIN_PASSWORD  # noqa: F401
from pty_driver import Pty

LOOKUP = {"page": "1", "page_size": "100"}
PERMISSION = "Error: Permission denied: Admin privileges are required to execute this command."


def users(srv):
    return {u["username"]: u for u in srv.api("GET", "/users?page_size=100").json}


def pty_env(env):
    return {**env, "TERM": "xterm-256color"}


# list

def test_list_fetches_every_page_by_default_and_one_page_when_sized(skelda, srv):
    r = skelda("user", "list")
    assert r.code == 0, r
    assert sent(srv) == [("GET", "/api/v2.0/users", LOOKUP)]
    rows = [l.split()[1:4] for l in r.out.splitlines() if l.startswith("│  ") and l.split()[1].isdigit()]
    assert rows == [["1", "admin", "Yes"], ["2", "dev", "No"], ["3", "alice", "No"], ["4", "bob", "No"]]

    srv.clear_requests()
    r = skelda("user", "ls", "-p", "1", "-n", "3", "-q", "username=~b", "-s", "-username", "-o", "json")
    assert r.code == 0, r
    assert sent(srv) == [("GET", "/api/v2.0/users",
                          {"page": "1", "page_size": "3", "q": "username=~b", "sort": "-username"})]
    assert [u["username"] for u in json.loads(r.out)] == ["bob"]


def test_list_walks_to_a_short_page(skelda, srv):
    for i in range(97):  # 101 users: pages of 100 and 1
        srv.api("POST", "/users", {"username": f"u{i:03}", "password": "Passw0rdX", "email": f"u{i}@x.io"})
    srv.clear_requests()
    r = skelda("user", "list", "-o", "json")
    assert r.code == 0, r
    assert [q["page"] for _, _, q in sent(srv)] == ["1", "2"]
    assert len(json.loads(r.out)) == 101


@pytest.mark.parametrize("args,message", [
    (("-n", "101"), "Error: page size should be less than or equal to 100"),
])
def test_list_refusals(skelda, srv, args, message):
    r = skelda("user", "list", *args)
    assert r.code == 1 and message in r.err, r


def test_list_failures_and_empty(skelda, srv):
    srv.fault("/api/v2.0/users", status=403, method="GET")
    r = skelda("user", "list")
    assert r.code == 1 and r.err.strip() == PERMISSION, r
    srv.clear_faults()
    srv.fault("/api/v2.0/users", body="[]", content_type="application/json", method="GET")
    r = skelda("user", "list", "-o", "json")
    assert r.code == 0 and r.out == "[]\n", r


# create

def test_create_from_flags_sends_the_body_and_reports_a_conflict(skelda, srv):
    args = ("user", "create", "--username", "carol", "--email", "carol@x.io", "--realname", "Carol King",
            "--password", "Carol12345", "--comment", "ops")
    r = skelda(*args)
    assert r.code == 0 and r.out == "", r
    assert json.loads(srv.requests()[0]["body"]) == {
        "comment": "ops", "email": "carol@x.io", "password": "Carol12345", "realname": "Carol King",
        "username": "carol"}
    r = skelda(*args)
    assert r.code == 1 and r.err.startswith("Error: failed to create user: [POST /users][409]"), r
    assert "username carol already exists" in r.err


def test_create_without_terminal(skelda, srv):
    # Every required value given: the comment may be left out.
    r = skelda("user", "create", "--username", "dan", "--email", "dan@x.io", "--realname", "Dan Ro",
               "--password", "Dan123456")
    assert r.code == 0, r
    assert "dan" in users(srv)
    srv.clear_requests()
    r = skelda("user", "create", "--username", "eve")
    assert r.code == 1 and "without a terminal; pass --username, --email, --realname and --password" in r.err, r
    assert srv.requests() == []


def test_create_refused_for_a_non_administrator(skelda, srv):
    srv.fault("/api/v2.0/users", status=403, method="POST")
    r = skelda("user", "create", "--username", "f", "--email", "f@x.io", "--realname", "F G",
               "--password", "Fff123456", "--comment", "c")
    assert r.code == 1 and r.err.strip() == PERMISSION, r


def test_create_form_validates_each_field(env, srv):
    with Pty([BIN, "user", "create", "--email", "bad"], env=pty_env(env), rows=40) as t:
        t.wait_for("User Name")
        t.press("enter")
        t.wait_for("user name cannot be empty")
        t.type("gr#ce")
        t.press("enter")
        t.wait_for("username cannot contain special characters")
        for _ in range(5):
            t.press("backspace")
        t.type("grace")
        t.press("enter")                     # → Email, "bad" from the flag
        t.press("enter")
        t.wait_for("please enter correct email format")
        t.press("backspace", "backspace", "backspace")
        t.type("grace@x.io")
        t.press("enter")                     # → First and Last Name
        t.type("grace")
        t.press("enter")
        t.wait_for("please enter correct first and last name format, like `Orla Venn`")
        t.type(" Hopper")
        t.press("enter")                     # → Password
        t.press("enter")
        t.wait_for("password cannot be empty or only spaces")
        t.type("simplepass")                 # a new user's password is held to the strength rule
        t.press("enter")
        t.wait_for("worong! the password doesn't have an upppercase letter")
        t.press(*["backspace"] * len("simplepass"))
        t.type("Grace12345")
        t.press("enter")                     # → Comment
        t.press("enter")
        assert t.wait_exit() == 0, t.text()
        assert "Grace12345" not in t.output()
    body = json.loads(sent_body(srv, "POST"))
    assert body == {"email": "grace@x.io", "password": "Grace12345", "realname": "grace Hopper",
                    "username": "grace"}


def sent_body(srv, method):
    return [q for q in srv.requests() if q["method"] == method][-1]["body"]


# delete

def test_delete_names_concurrently_and_one_failure_reported(skelda, srv):
    r = skelda("user", "delete", "alice", "bob", "-v")
    assert r.code == 0, r
    assert r.err.count("User deleted successfully with id") == 2
    reqs = sent(srv)
    assert reqs[0] == ("GET", "/api/v2.0/users", LOOKUP) and len(reqs) == 3
    assert sorted(p for _, p, _ in reqs[1:]) == ["/api/v2.0/users/3", "/api/v2.0/users/4"]
    assert set(users(srv)) == {"admin", "dev"}

    # Deleting yourself is refused (403): the permission message; the other deletion goes through.
    srv.api("POST", "/users", {"username": "zed", "password": "Zed123456"})
    srv.fault("/api/v2.0/users/2", status=500, method="DELETE")
    r = skelda("user", "delete", "admin", "dev", "zed")
    assert r.code == 1, r
    lines = r.err.strip().splitlines()
    # In argument order: admin (refused), then dev.
    assert lines[-2] == PERMISSION, r
    assert lines[-1].startswith("Error: failed to delete user: [DELETE /users/{user_id}][500]"), r
    assert set(users(srv)) == {"admin", "dev"}


def test_delete_goes_on_past_unknown_names_and_reports_each(skelda, srv):
    srv.api("POST", "/users", {"username": "carol", "password": "Carol12345"})
    carol = users(srv)["carol"]["user_id"]
    srv.clear_requests()
    r = skelda("user", "delete", "nobody", "carol", "dev", "ghost")
    assert r.code == 1, r
    assert r.err.splitlines() == ["Error: User with name 'nobody' not found",
                                  "Error: User with name 'ghost' not found"], r
    assert sorted(p for _, p, _ in sent(srv, "DELETE")) == sorted([f"/api/v2.0/users/{carol}", "/api/v2.0/users/2"])
    assert set(users(srv)) == {"admin", "alice", "bob"}


def test_delete_by_id_and_a_name_wins_over_an_id(skelda, srv):
    # A user named "3" is deleted by its name, not the user whose id is 3 (alice).
    srv.api("POST", "/users", {"username": "3", "password": "Three12345"})
    three = users(srv)["3"]["user_id"]
    srv.clear_requests()
    r = skelda("user", "delete", "4", "3", "999")
    assert r.code == 1 and r.err.strip() == "Error: User with name '999' not found", r
    assert sorted(p for _, p, _ in sent(srv, "DELETE")) == sorted(["/api/v2.0/users/4", f"/api/v2.0/users/{three}"])
    assert set(users(srv)) == {"admin", "dev", "alice"}


def test_delete_and_elevate_without_terminal_fail_before_any_request(skelda, srv):
    for args, hint in ((("user", "delete"), "pass the user name as an argument"),
                       (("user", "elevate"), "pass --yes to elevate without asking"),
                       (("user", "elevate", "alice"), "pass --yes to elevate without asking"),
                       (("user", "elevate", "--yes"), "pass the user name as an argument")):
        r = skelda(*args)
        assert r.code == 1 and "without a terminal" in r.err and hint in r.err, r
    assert srv.requests() == []
    r = skelda("user", "elevate", "a", "b")
    assert r.code == 1 and "accepts at most 1 arg(s), received 2" in r.err


# elevate and the picker

def test_elevate_confirmed_sends_the_flag_and_no_is_an_error(env, srv):
    with Pty([BIN, "user", "elevate", "bob"], env=pty_env(env)) as t:
        t.wait_for(f"Are you sure to elevate the user to admin role on {srv.url.split('://')[1]} (admin)?")
        t.press("left", "enter")             # from "No" to "Yes"
        assert t.wait_exit() == 0, t.text()
    assert sent(srv, "PUT") == [("PUT", "/api/v2.0/users/4/sysadmin", {})]
    assert json.loads(sent_body(srv, "PUT")) == {"sysadmin_flag": True}
    assert users(srv)["bob"]["sysadmin_flag"] is True

    srv.clear_requests()
    with Pty([BIN, "user", "elevate", "alice"], env=pty_env(env)) as t:
        t.wait_for("Are you sure")
        t.press("enter")
        assert t.wait_exit() == 1
        assert "User did not confirm elevation. Aborting command." in t.output()
    assert sent(srv, "PUT") == []


@pytest.mark.parametrize("flag", ["--yes", "-y"])
def test_elevate_with_yes_needs_no_terminal(skelda, srv, flag):
    r = skelda("user", "elevate", "bob", flag)
    assert r.code == 0, r
    assert sent(srv, "PUT") == [("PUT", "/api/v2.0/users/4/sysadmin", {})]
    assert users(srv)["bob"]["sysadmin_flag"] is True
    r = skelda("user", "elevate", "nobody", flag)
    assert r.code == 1 and r.err.strip() == "Error: User with name 'nobody' not found", r


def test_elevate_unknown_name_sends_nothing(env, srv):
    with Pty([BIN, "user", "elevate", "nobody"], env=pty_env(env)) as t:
        assert t.wait_exit() == 1
        assert "User with name 'nobody' not found" in t.output()
    assert sent(srv, "PUT") == []


def test_picker_deletes_the_chosen_user_and_leaving_sends_nothing(env, srv):
    with Pty([BIN, "user", "delete"], env=pty_env(env)) as t:
        t.wait_for("Select an User")
        t.press("down", "down", "enter")     # alice
        assert t.wait_exit() == 0, t.text()
    assert sent(srv, "DELETE") == [("DELETE", "/api/v2.0/users/3", {})]
    srv.clear_requests()
    with Pty([BIN, "user", "delete"], env=pty_env(env)) as t:
        t.wait_for("Select an User")
        t.press("q")
        assert t.wait_exit() == 1
        assert "no user selected" in t.output()
    assert sent(srv, "DELETE") == []
