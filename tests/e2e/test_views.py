"""The selection view, the form toolkit and the password prompt on a pseudo-terminal, through
skelda-viewdemo; and the same views failing fast without a terminal."""
import os
import re
import signal
import subprocess
import time

import pytest

from conftest import BUILD_DIR
from pty_driver import Pty

DEMO = os.path.join(BUILD_DIR, "skelda-viewdemo")


@pytest.fixture
def demo(env):
    """demo(*args, cols=80) -> Pty running skelda-viewdemo with those arguments."""
    opened = []

    def start(*args, cols=80, rows=24):
        t = Pty([DEMO, *args], env=env, cols=cols, rows=rows)
        opened.append(t)
        return t

    yield start
    for t in opened:
        t.close()


def result(t):
    """The key=value lines the demo prints after its view."""
    out = {}
    plain = re.sub(r"\x1b\[[0-9;?]*[A-Za-z]", "", t.output())
    for line in plain.splitlines():
        line = line.strip()
        for key in ("choice", "aborted", "error", "value", "name", "password_length", "kind", "more",
                    "extra"):
            if line.startswith(key + "="):
                out[key] = line[len(key) + 1:]
    return out


# Selection view

def test_arrows_and_enter_choose(demo):
    t = demo("select", "Repository", "alpha", "beta", "gamma")
    screen = t.wait_for("Select an Repository")
    assert "> 1. alpha" in screen and "    2. beta" in screen
    assert t.alt_screen() and not t.echo_on()
    t.press("down", "down", "up", "down")
    assert "> 3. gamma" in t.wait_for("> 3. gamma")
    t.press("enter")
    assert t.wait_exit() == 0
    assert result(t) == {"choice": "gamma", "aborted": "false"}
    assert t.restored()


def test_enter_on_third_item_of_second_page_chooses_item_13(demo):
    t = demo("count", "25", "Project")
    t.wait_for("10. item-10")
    t.press("right")
    t.wait_for("> 11. item-11")
    t.press("down", "down", "enter")
    assert t.wait_exit() == 0
    assert result(t)["choice"] == "item-13"
    assert t.restored()


@pytest.mark.parametrize("key", ["q", "esc", "ctrl+c"])
def test_quit_keys_abort(demo, key):
    t = demo("count", "3", "Project")
    t.wait_for("Select an Project")
    t.press("down", key)
    assert t.wait_exit() == 0
    assert result(t) == {"choice": "", "aborted": "true"}
    assert t.restored()


def test_enter_on_empty_list_leaves_without_choice_or_abort(demo):
    t = demo("select", "Project")
    t.wait_for("No items.")
    t.press("enter")
    assert t.wait_exit() == 0
    assert result(t) == {"choice": "", "aborted": "false"}
    assert t.restored()


def test_help_toggles_and_window_resize_widens_the_list(demo):
    long_name = "project-with-a-rather-long-name-" + "x" * 30
    t = demo("select", "Project", long_name, "short", cols=40)
    t.wait_for("Select an Project")
    assert long_name not in t.text()  # cut to the window
    t.resize(100, 24)
    t.wait_for(long_name)
    t.press("?")
    t.wait_for("close help")
    t.press("?")
    t.wait_for("? more")
    t.press("q")
    assert t.wait_exit() == 0
    assert t.restored()


def test_returned_result_errors(demo):
    t = demo("returned", "Project", "no project selected", "a")
    t.wait_for("Select an Project")
    t.press("q")
    assert t.wait_exit() == 1
    assert result(t)["error"] == "user aborted selection"

    t = demo("returned", "Project", "no project selected")
    t.wait_for("No items.")
    t.press("enter")
    assert t.wait_exit() == 1
    assert result(t)["error"] == "no project selected"


def test_channel_result_sends_value_of_last_record_with_the_label(demo):
    t = demo("channel", "Label", "dup=1", "other=2", "dup=3")
    t.wait_for("3. dup")
    t.press("enter")
    assert t.wait_exit() == 0
    assert result(t)["value"] == "3"

    t = demo("channel", "Label", "dup=1")
    t.wait_for("1. dup")
    t.press("esc")
    assert t.wait_exit() == 0
    assert result(t)["value"] == ""


def test_fatal_signal_restores_the_terminal(demo):
    t = demo("count", "3", "Project")
    t.wait_for("Select an Project")
    assert t.alt_screen() and not t.echo_on()
    t.proc.send_signal(signal.SIGTERM)
    assert t.wait_exit() == -signal.SIGTERM  # still dies of the signal
    assert t.restored()


# Forms

def test_form_validation_blocks_until_fixed_and_mask_hides_password(demo):
    t = demo("form")
    t.wait_for("Name")
    t.press("enter")
    t.wait_for("* name cannot be empty")
    t.type("bob")
    t.wait_for(lambda s: "cannot be empty" not in s)
    t.press("enter")
    t.wait_for("Password")
    t.type("hunter2")
    t.press("enter")
    t.wait_for("* password is too short")
    assert "*******" in t.text()
    t.type("X")
    t.press("enter")  # now 8 characters
    t.wait_for("Kind")
    t.press("down", "enter")
    t.wait_for("More")
    t.press("y")  # yes: the hidden second page appears
    t.wait_for("Extra")
    t.type("more text")
    t.press("enter")
    assert t.wait_exit() == 0
    assert result(t) == {"name": "bob", "password_length": "8", "kind": "slack", "more": "true",
                         "extra": "more text"}
    assert b"hunter2" not in t.raw  # never echoed, not even in passing
    assert t.restored()


def test_form_hidden_page_skipped(demo):
    t = demo("form")
    t.wait_for("Name")
    t.type("bob")
    t.press("enter")
    t.type("longenough")
    t.press("enter", "enter", "enter")  # kind http, More: No
    assert t.wait_exit() == 0
    r = result(t)
    assert r["more"] == "false" and r["extra"] == "" and r["kind"] == "http"


@pytest.mark.parametrize("key", ["esc", "ctrl+c"])
def test_form_abort(demo, key):
    t = demo("form")
    t.wait_for("Name")
    t.type("bob")
    t.press(key)
    assert t.wait_exit() == 1
    assert result(t)["error"] == "user aborted"
    assert t.restored()


def test_password_read_with_echo_off(demo):
    t = demo("password")
    t.wait_for("Password:")
    t.type("s3cret-pw")
    assert not t.echo_on()
    t.press("enter")
    assert t.wait_exit() == 0
    assert result(t)["password_length"] == "9"
    assert b"s3cret-pw" not in t.raw
    assert t.restored()


def test_password_interrupted_restores_echo(demo):
    t = demo("password")
    t.wait_for("Password:")
    t.type("half")
    assert not t.echo_on()
    t.press("ctrl+c")
    assert t.wait_exit() == -signal.SIGINT
    assert t.echo_on()


# Without a terminal

@pytest.mark.parametrize("args,code,message", [
    (["select", "Project", "a"], 1,
     "error=cannot ask for a choice of Project without a terminal; pass it on the command line"),
    (["returned", "Project", "none", "a"], 1,
     "error=error running selection program: cannot ask for a choice of Project without a terminal"),
    (["channel", "Project", "a=1"], 1,
     "Error running program: cannot ask for a choice of Project without a terminal"),
    (["form"], 1, "error=cannot ask for the demo values without a terminal"),
    (["password"], 1, "error=Inappropriate ioctl for device"),
])
def test_without_terminal_fails_fast(env, args, code, message):
    # Standard input stays open and empty: a view that read it would block until the timeout.
    proc = subprocess.Popen([DEMO, *args], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, env=env, text=True)
    start = time.time()
    try:
        out, err = proc.communicate(timeout=5)
    finally:
        proc.kill()
    assert time.time() - start < 2
    assert proc.returncode == code
    assert message in out
    assert "\x1b[" not in out  # nothing drawn
