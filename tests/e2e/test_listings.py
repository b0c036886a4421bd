"""Pickers that offer every item, listings that say when a page is not all, and listings that
fail on a later page: all or nothing off a terminal, the rows shown and the error on one."""
import json

import pytest

from conftest import BIN, write_login
from pty_driver import Pty


@pytest.fixture
def many(devserver_factory, env, home):
    """500 projects besides the demo data, logged in as the administrator."""
    return write_login(devserver_factory("--seed", "demo", "--seed-projects", "500"), env, home)


def _pty(env, *args, **kw):
    return Pty([BIN, *args], env=env, cols=100, rows=30, **kw)


# Pickers

def test_project_picker_offers_every_page(env, many):
    with _pty(env, "repo", "list") as t:
        t.wait_for("Select an Project")
        # 504 projects at 10 a page: the indicator shows how many pages there are.
        t.wait_for("1/51")
        t.type("/0049")
        t.wait_for("bench-00498")
        assert "bench-00049" in t.text()
        t.press("enter")
        code = t.wait_exit()
    assert code == 0, t.text()
    gets = [r for r in many.requests() if r["method"] == "GET" and r["path"].endswith("/projects")]
    # Pages of 100, the later ones side by side; the chosen project is the one listed.
    assert len(gets) == 6 and all("page_size=100" in r["query"] for r in gets), gets
    assert any(r["path"].endswith("/projects/bench-00049/repositories") for r in many.requests())


# One page of several: the note on a terminal, nothing in a pipe

NEXT_PAGE = [
    (("label", "list", "--page-size", "1"), "Showing 1 of 3 labels; --page 2 for more"),
    (("registry", "list", "--page-size", "1"), "Showing 1 of 3 registries; --page 2 for more"),
    (("repo", "list", "library", "--page-size", "1"), "Showing 1 of 3 repositories; --page 2 for more"),
    (("schedule", "list", "--page", "2", "--page-size", "1"), "Showing 1 of 3 schedules; --page 3 for more"),
    (("instance", "list", "--page-size", "1"), "Showing 1 of 2 instances; --page 2 for more"),
]


@pytest.fixture
def two_instances(srv):
    answer = srv.api("POST", "/p2p/preheat/instances",
                     {"name": "kraken", "vendor": "kraken", "endpoint": "http://kraken.example.com"})
    assert answer.status == 201, answer
    srv.clear_requests()
    return srv


@pytest.mark.parametrize("args,note", NEXT_PAGE, ids=[a[0] for a, _ in NEXT_PAGE])
def test_cut_listing_says_so_on_a_terminal_only(env, skelda, two_instances, args, note):
    with _pty(env, *args) as t:
        code = t.wait_exit()
        out = t.raw.decode()
    assert code == 0 and note in out, out
    piped = skelda(*args)
    assert piped.code == 0 and "Showing" not in piped.err + piped.out, piped


def test_artifacts_note_and_the_last_page(env, devserver_factory, home):
    write_login(devserver_factory("--seed-artifacts", "15"), env, home)
    with _pty(env, "artifact", "list", "bench/app") as t:
        assert t.wait_exit() == 0
        assert "Showing 10 of 15 artifacts; --page 2 for more" in t.raw.decode()
    # The last page has nothing after it.
    with _pty(env, "artifact", "list", "bench/app", "--page", "2") as t:
        assert t.wait_exit() == 0
        assert "Showing" not in t.raw.decode()


# A later page that fails: nothing in a pipe, the rows shown and the error on a terminal

@pytest.fixture
def third_page_fails(many):
    many.fault("/api/v2.0/projects", method="GET", query="page=3&", status=500)
    return many


@pytest.mark.parametrize("fmt", [[], ["-o", "json"], ["-o", "yaml"]], ids=["table", "json", "yaml"])
def test_a_failing_later_page_prints_nothing_off_a_terminal(skelda, third_page_fails, fmt, tmp_path):
    spool = tmp_path / "spool"
    spool.mkdir()
    r = skelda("project", "list", *fmt, extra_env={"TMPDIR": str(spool)})
    assert r.code == 1 and r.out == "", r
    assert r.err.startswith("Error: ") and "500" in r.err, r
    assert list(spool.iterdir()) == []  # the spool had no name and is gone


def test_the_whole_listing_arrives_through_the_spool(skelda, many):
    r = skelda("project", "list", "-o", "json")
    assert r.code == 0, r
    assert len(json.loads(r.out)) == 504


def test_a_failing_later_page_keeps_the_rows_shown_on_a_terminal(env, third_page_fails):
    with _pty(env, "project", "list") as t:
        code = t.wait_exit(timeout=15)
        out = t.raw.decode(errors="replace")
    assert code == 1
    assert "bench-00001" in out and "bench-00150" in out and "bench-00250" not in out
    assert out.rstrip().splitlines()[-1].startswith("Error: ")


def test_tag_picker_offers_every_tag(env, devserver_factory, home):
    srv = write_login(devserver_factory("--seed-artifacts", "1"), env, home)
    with _pty(env, "artifact", "tags", "delete") as t:
        for title in ("Select an Project", "Select an Repository", "Select an Artifact"):
            t.wait_for(title)
            t.press("enter")
        t.wait_for("Select an Tag")
        t.wait_for("1/2")  # 20 tags at 10 a page
        t.press("end")
        t.wait_for("20. ")
        t.press("q")
        assert t.wait_exit() == 1
    tags = [r for r in srv.requests() if r["path"].endswith("/tags")]
    assert [r["query"] for r in tags] == ["page=1&page_size=100"]
