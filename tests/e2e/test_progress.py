"""The progress line of long work: drawn on standard error when it is a terminal and the work
takes longer than about half a second, erased at the end; never on a pipe."""
import json
import re

import pytest

from conftest import BIN, write_login
from pty_driver import Pty

LINE = re.compile(rb"\r\x1b\[K([^\r\n\x1b]+)(?=\r\x1b\[K)")  # a drawing, erased or redrawn after


@pytest.fixture
def slow(devserver_factory, env, home):
    """450 projects on top of the demo data (five pages), every answer 150 ms late."""
    return write_login(devserver_factory("--seed", "demo", "--seed-projects", "450", "--latency-ms", "150"), env, home)


CASES = [
    (["project", "list"], "Listing projects: ", "pages"),
    (["user", "list"], None, None),  # one page: too quick for a line
    # Deletions on a terminal ask first: --yes, so the progress is all there is to see.
    (["user", "delete", "alice", "bob", "--yes"], "Deleting users: ", "of 2 users"),  # each deletion 700 ms
    (["project", "delete", "team-a", "dev-sandbox", "--force", "-y"], "Deleting projects: ", "of 2 projects"),
    (["project", "delete", "library", "--force", "-y"], "Deleting the repositories of library: ", "repositories"),
]


@pytest.mark.parametrize("argv,start,unit", CASES)
def test_progress_line_on_a_terminal_and_erased(slow, env, argv, start, unit):
    if argv[0] == "user":
        slow.fault("/users/", method="DELETE", delay_ms=700)
    if argv[:2] == ["project", "list"]:
        # Pages 2-5 go out side by side once the first page's total is known: slow each one down
        # so that the listing outlasts the line's half-second delay.
        slow.fault("/projects", method="GET", delay_ms=400)
    with Pty([BIN, *argv], env=env, cols=120, rows=40) as t:
        assert t.wait_exit(timeout=60) == 0, t.output()
        lines = [m.decode() for m in LINE.findall(t.raw)]
        if start is None:
            assert b"\x1b[K" not in t.raw
            return
        assert lines and all(l.startswith(start) and l.endswith(unit) for l in lines), t.output()
        assert t.raw.count(b"\r\x1b[K") == len(lines) + 1  # one erase after the last drawing
        assert start not in t.text()  # gone from the screen
    if argv[:2] == ["project", "list"]:
        # Rows are written as their pages arrive and take the terminal: the line is erased before
        # the first of them.
        assert t.raw.rindex(b"\r\x1b[K") < t.raw.index("\u250c".encode())


@pytest.mark.parametrize("fmt", [[], ["-o", "json"]])
def test_no_progress_on_a_pipe(slow, skelda, fmt):
    r = skelda("project", "list", *fmt, timeout=60)
    assert r.code == 0, r
    assert "Listing" not in r.err and "\x1b" not in r.err
    if fmt:
        assert len(json.loads(r.out)) > 450


def test_json_output_on_a_terminal_is_untouched_on_stdout(slow, env):
    with Pty([BIN, "project", "list", "-o", "json"], env=env, cols=200, rows=50, stderr_to_pty=False) as t:
        assert t.wait_exit(timeout=60) == 0
        assert b"Listing" not in t.raw
        assert t.proc.stderr.read() == b""
