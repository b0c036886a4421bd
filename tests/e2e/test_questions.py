"""Questions while a person watches: whenever standard error is a terminal they are asked through
the controlling terminal, whatever standard input and output are, and name the server and login
they act on; a script (standard error not a terminal) is asked nothing."""
import subprocess

import pytest

from conftest import BIN, sent, srv  # noqa: F401  (srv is a fixture)
from pty_driver import Pty

# With --prune, a document that names no label deletes the server's three.
PRUNE_LABELS = "kind: SkeldaConfig\nversion: 1\nlabels: []\n"


def deletes(srv):
    return [path for method, path, _ in sent(srv, "DELETE")]


def term(env):
    return {**env, "TERM": "xterm-256color"}


def where(srv, user="admin"):
    return f"on {srv.url.split('://')[1]} ({user})?"


def answered(t, answer):
    """Waits for the question, checks nothing changed while it waits, answers it; the exit status."""
    t.wait_for("[y/N]")
    t.pump(0.3)
    assert t.proc.poll() is None, t.text()
    t.type(answer)
    t.press("enter")
    return t.wait_exit()


@pytest.mark.parametrize("answer, deleted", [("n", 0), ("y", 3)])
def test_apply_prune_piped_into_tee_asks_on_the_terminal(srv, env, tmp_path, answer, deleted):
    # skelda apply -f doc.yaml --prune | tee log
    doc = tmp_path / "doc.yaml"
    doc.write_text(PRUNE_LABELS)
    with Pty([BIN, "apply", "-f", str(doc), "--prune"], env=term(env), cols=120, stdout=subprocess.PIPE) as t:
        assert deletes(srv) == [] or pytest.fail("deleted before asking")
        code = answered(t, answer)
        log = t.proc.stdout.read().decode()
        screen = t.text()
    assert f"Apply 3 changes {where(srv)} [y/N]" in screen
    assert code == (0 if deleted else 1), screen
    assert len(deletes(srv)) == deleted
    # The plan goes to the pipe; the question and its answer stay on the terminal.
    assert "- label qa\n" in log and "[y/N]" not in log, log
    if not deleted:
        assert "nothing changed" in screen


def test_a_document_piped_in_is_no_answer_and_the_terminal_is_asked(srv, env):
    # cat doc.yaml | skelda apply -f - --prune
    with Pty([BIN, "apply", "-f", "-", "--prune"], env=term(env), cols=120, stdin=subprocess.PIPE) as t:
        t.proc.stdin.write(PRUNE_LABELS.encode())
        t.proc.stdin.close()
        code = answered(t, "y")
        assert f"Apply 3 changes {where(srv)} [y/N]" in t.text()
    assert code == 0, t.text()
    assert len(deletes(srv)) == 3


def test_a_document_typed_on_the_terminal_then_ctrl_d_waits_for_the_answer(srv, env):
    with Pty([BIN, "apply", "-f", "-", "--prune"], env=term(env), cols=120) as t:
        for line in PRUNE_LABELS.splitlines():
            t.type(line + "\r")
        t.press("ctrl+d")
        code = answered(t, "y")
        assert "deleted label qa" in t.output(), t.text()
    assert code == 0, t.text()
    assert len(deletes(srv)) == 3


def test_a_script_is_asked_nothing_even_with_a_controlling_terminal(srv, env):
    # Standard error to a log: nobody watches, as in cron or CI (the terminal is still there).
    with Pty([BIN, "label", "delete", "qa"], env=term(env), stderr_to_pty=False,
             stdin=subprocess.DEVNULL, stdout=subprocess.PIPE) as t:
        assert t.wait_exit() == 0
        assert "[y/N]" not in t.output() + t.proc.stderr.read().decode()
    assert len(deletes(srv)) == 1


def test_the_question_names_the_login_in_use(srv, env):
    # The environment's login, not the stored one: the question says which user acts.
    login = {"SKELDA_SERVER": srv.url, "SKELDA_USERNAME": srv.dev[0], "SKELDA_PASSWORD": srv.dev[1]}
    with Pty([BIN, "project", "delete", "dev-sandbox"], env={**term(env), **login}, cols=120) as t:
        assert answered(t, "n") == 1
        assert f"Delete project 'dev-sandbox' {where(srv, srv.dev[0])} [y/N]" in t.text()
    assert deletes(srv) == []


def test_elevate_asks_on_the_terminal_when_input_is_not_one(srv, env):
    with Pty([BIN, "user", "elevate", "bob"], env=term(env), cols=120, stdin=subprocess.DEVNULL) as t:
        t.wait_for(f"Are you sure to elevate the user to admin role {where(srv)}")
        t.press("left", "enter")  # from "No" to "Yes"
        assert t.wait_exit() == 0, t.text()
    assert [p for m, p, _ in sent(srv, "PUT")] == ["/api/v2.0/users/4/sysadmin"]


def test_a_picker_reads_the_terminal_and_leaves_the_pipes_clean(srv, env):
    # echo | skelda label delete | tee log: the list is drawn on and read from the terminal.
    with Pty([BIN, "label", "delete"], env=term(env), stdin=subprocess.DEVNULL, stdout=subprocess.PIPE) as t:
        t.wait_for("Select an Label")
        t.press("down", "enter")
        code = t.wait_exit()
        out = t.proc.stdout.read().decode()
    assert code == 0, t.text()
    assert len(deletes(srv)) == 1
    assert "Select" not in out and "\x1b" not in out, out
