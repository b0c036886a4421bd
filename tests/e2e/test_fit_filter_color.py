"""Picker filtering, tables fitted to the terminal and the colour rule, end to end: on a
pseudo-terminal where a terminal matters, through pipes and files where it must not."""
import os
import re
import subprocess

import pytest

from conftest import BIN, BUILD_DIR
from pty_driver import Pty

SGR = re.compile(r"\x1b\[[0-9;]*m")
ANY_ESCAPE = re.compile(r"\x1b\[[0-9;?]*[A-Za-z]")
DEMO = os.path.join(BUILD_DIR, "skelda-viewdemo")


@pytest.fixture
def pty(env):
    """pty(*args, cols=80, extra_env=None) -> Pty running skelda."""
    opened = []

    def start(*args, cols=80, rows=30, extra_env=None):
        t = Pty([BIN, *args], env={**env, "TERM": "xterm-256color", **(extra_env or {})}, cols=cols, rows=rows)
        opened.append(t)
        return t

    yield start
    for t in opened:
        t.close()


def lines_of(t):
    """The lines the program wrote, escapes taken out (the terminal's line ends made plain)."""
    return ANY_ESCAPE.sub("", t.output()).replace("\r\n", "\n").split("\n")


# Filtering in pickers

def test_picker_filter_on_a_long_list_and_its_page_indicator(env):
    with Pty([DEMO, "count", "3000", "Project"], env=env) as t:
        t.wait_for("Select an Project")
        assert "1/300" in t.text()
        t.press("right", "right")
        t.wait_for("3/300")
        t.press("/")
        t.type("ITEM-29")  # case does not matter: item-29, item-290 .. item-299, item-2900 .. item-2999
        screen = t.wait_for("Filter: ITEM-29")
        assert "> 29. item-29" in screen and "1/12" in screen and "item-1\n" not in screen
        t.type("99")
        screen = t.wait_for(lambda s: "> 2999. item-2999" in s)
        assert "1/" not in screen and "item-29\n" not in screen  # one match, one page
        t.press("enter")
        assert t.wait_exit() == 0
        assert t.restored()
        assert "choice=item-2999" in t.output() and "aborted=false" in t.output()


def test_picker_filter_chooses_for_a_command(pty, srv):
    t = pty("project", "view")
    t.wait_for("Select an Project")
    t.press("/")
    t.type("HUB")
    screen = t.wait_for("Filter: HUB")
    assert "> 2. dockerhub-cache" in screen and "library" not in screen and "team-a" not in screen
    t.press("enter")
    assert t.wait_exit() == 0
    assert t.restored()
    gets = [r["path"] for r in srv.requests() if r["method"] == "GET"]
    assert "/api/v2.0/projects/dockerhub-cache" in gets, gets


def test_picker_esc_clears_the_filter_then_leaves(pty, srv):
    t = pty("project", "logs")
    t.wait_for("Select an Project")
    t.press("/")
    t.type("zz-none")
    t.wait_for("No items match the filter.")
    t.press("enter")  # nothing to choose: the picker stays
    t.press("esc")
    screen = t.wait_for(lambda s: "Filter:" not in s and "team-a" in s)
    assert "> 1. dev-sandbox" in screen
    t.press("esc")
    assert t.wait_exit() == 1
    assert t.restored()
    assert "user aborted project selection" in t.output()
    assert not [r for r in srv.requests() if "/logs" in r["path"]]


# Tables that fit the terminal

def test_table_fits_a_narrow_terminal_and_pipes_keep_the_fixed_widths(skelda, pty, srv):
    piped = skelda("project", "list")
    assert piped.code == 0, piped
    widths = {len(l) for l in piped.out.splitlines()}
    assert widths == {100}, widths  # ID 4, name 24, access 16, type 16, count 8, time 16, and the frame

    # A wide terminal draws the same bytes (only its line ends differ).
    wide = pty("project", "list", cols=140)
    assert wide.wait_exit() == 0
    assert wide.output().replace("\r\n", "\n") == piped.out

    for cols in (80, 61):
        t = pty("project", "list", cols=cols)
        assert t.wait_exit() == 0
        lines = [l for l in lines_of(t) if l]
        assert {len(l) for l in lines} == {cols}, (cols, lines)
        body = "\n".join(lines)
        # The widest columns are cut, with "…" as any cell; the narrow ID column keeps its width.
        assert re.search(r"│  3     dockerhu[a-z-]*…", body) and "dockerhub-cache" not in body, body
        assert "│  ID    Project" in body


def test_scanner_metadata_tables_fit_a_narrow_terminal(skelda, pty, srv):
    piped = skelda("scanner", "metadata", "trivy")
    assert piped.code == 0, piped
    tables = [l for l in piped.out.splitlines() if not l.startswith("[")]
    assert max(len(l) for l in tables) > 61  # the capability and property tables are wider

    wide = pty("scanner", "metadata", "trivy", cols=140)
    assert wide.wait_exit() == 0
    assert wide.output().replace("\r\n", "\n") == piped.out

    t = pty("scanner", "metadata", "trivy", cols=61)
    assert t.wait_exit() == 0
    lines = [l for l in lines_of(t) if l]
    assert [l for l in lines if l.startswith("[")] == ["[Scanner Info]", "[Capabilities]", "[Properties]"]
    framed = [l for l in lines if not l.startswith("[")]
    assert max(len(l) for l in framed) == 61, lines
    assert any("…" in l for l in framed)


def test_table_to_a_file_keeps_the_fixed_widths(env, srv, tmp_path):
    path = tmp_path / "out.txt"
    with open(path, "w") as f:
        code = subprocess.run([BIN, "project", "list"], stdout=f, stderr=subprocess.PIPE,
                              stdin=subprocess.DEVNULL, env={**env, "COLUMNS": "40"}).returncode
    assert code == 0
    assert {len(l) for l in path.read_text().splitlines()} == {100}


# Colour only for terminals

UNHEALTHY = '{"status": "unhealthy", "components": [{"name": "core", "status": "healthy"}, ' \
            '{"name": "database", "status": "unhealthy"}]}'


@pytest.mark.parametrize("terminal,extra,coloured", [
    (True, {}, True),
    (True, {"NO_COLOR": ""}, False),            # set, even empty
    (True, {"NO_COLOR": "1"}, False),
    (True, {"TERM": "dumb"}, False),
    (False, {}, False),                         # a pipe
    (False, {"CLICOLOR_FORCE": "1"}, True),
    (False, {"CLICOLOR_FORCE": "1", "NO_COLOR": "1"}, False),
    (False, {"CLICOLOR_FORCE": "0"}, False),
])
def test_health_colour_rule(skelda, pty, srv, terminal, extra, coloured):
    srv.fault("/health", times=1, body=UNHEALTHY)
    if terminal:
        t = pty("health", extra_env=extra)
        assert t.wait_exit() == 0
        out = t.output().replace("\r\n", "\n")
    else:
        r = skelda("health", extra_env=extra)
        assert r.code == 0, r
        out = r.out
    assert bool(SGR.search(out)) == coloured, out
    plain = SGR.sub("", out)
    assert plain.startswith("Skelda Health Status: unhealthy\n"), plain
    assert any("database" in l and "unhealthy" in l for l in plain.splitlines())
    if coloured:
        assert "\x1b[31munhealthy\x1b[0m" in out and "\x1b[32mhealthy\x1b[0m" in out


def test_health_to_a_file_has_no_escapes(env, srv, tmp_path):
    srv.fault("/health", times=1, body=UNHEALTHY)
    path = tmp_path / "health.txt"
    with open(path, "w") as f:
        code = subprocess.run([BIN, "health"], stdout=f, stdin=subprocess.DEVNULL,
                              env={**env, "TERM": "xterm-256color"}).returncode
    assert code == 0
    assert "\x1b" not in path.read_text() and "unhealthy" in path.read_text()


def test_picker_under_no_color_draws_no_colour_but_still_moves_the_cursor(pty, srv):
    t = pty("project", "view", extra_env={"NO_COLOR": "1"})
    t.wait_for("Select an Project")
    t.press("down")
    t.wait_for("> 2.")
    t.press("q")
    t.wait_exit()
    params = {p for m in re.findall(rb"\x1b\[([0-9;]*)m", t.raw) for p in m.split(b";")}
    assert params <= {b"", b"0", b"7", b"27"}, params  # resets and reverse video only
    assert b"\x1b[H" in t.raw and b"\x1b[?1049h" in t.raw
