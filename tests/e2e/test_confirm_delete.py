"""Deletions named on the command line ask once on a terminal, naming the server and login they act
on; -y/--yes, scripts and pickers do not."""
import os
import select
import subprocess

import pytest

from conftest import BIN, sent
from pty_driver import Pty

# Every deletion of something named in its arguments: the command, the words of its question
# and the path its DELETE goes to.
DELETIONS = [
    (["project", "delete", "empty-one"], "Delete project 'empty-one'?", "/api/v2.0/projects/empty-one"),
    (["repo", "delete", "library/nginx"], "Delete repository 'library/nginx'?",
     "/api/v2.0/projects/library/repositories/nginx"),
    (["artifact", "delete", "library/nginx:latest"], "Delete artifact 'library/nginx@latest'?",
     "/api/v2.0/projects/library/repositories/nginx/artifacts/latest"),
    (["artifact", "tags", "delete", "library/nginx:latest", "to-go"],
     "Delete tag 'to-go' of artifact 'library/nginx@latest'?",
     "/api/v2.0/projects/library/repositories/nginx/artifacts/latest/tags/to-go"),
    (["artifact", "label", "delete", "library/nginx:latest", "stable"],
     "Delete label 'stable' of artifact 'library/nginx@latest'?",
     "/api/v2.0/projects/library/repositories/nginx/artifacts/latest/labels/"),
    (["label", "delete", "qa"], "Delete label 'qa'?", "/api/v2.0/labels/"),
    (["user", "delete", "alice", "bob"], "Delete users 'alice' and 'bob'?", "/api/v2.0/users/"),
    (["registry", "delete", "quay", "ghcr"], "Delete registries 'quay' and 'ghcr'?", "/api/v2.0/registries/"),
    (["scanner", "delete", "trivy"], "Delete scanner 'trivy'?", "/api/v2.0/scanners/"),
    (["webhook", "delete", "ci-notify", "--project", "library"], "Delete webhook 'ci-notify' of project 'library'?",
     "/api/v2.0/projects/library/webhook/policies/"),
    (["instance", "delete", "dragonfly-local"], "Delete instance 'dragonfly-local'?",
     "/api/v2.0/p2p/preheat/instances/dragonfly-local"),
    (["tag", "immutable", "delete", "library", "1"], "Delete immutable rule 1 of project 'library'?",
     "/api/v2.0/projects/library/immutabletagrules/1"),
]


@pytest.fixture(autouse=True)
def empty_project(srv):
    srv.api("POST", "/projects", {"project_name": "empty-one", "metadata": {"public": "false"}})
    srv.api("POST", "/projects/library/repositories/nginx/artifacts/latest/tags", {"name": "to-go"})
    srv.clear_requests()


def deletes(srv):
    return [path for method, path, _ in sent(srv, "DELETE")]


def pty_env(env):
    return {**env, "TERM": "xterm-256color"}


def on(srv, question):
    """The question as asked: "Delete x?" -> "Delete x on 127.0.0.1:PORT (admin)?"."""
    return f"{question[:-1]} on {srv.url.split('://')[1]} (admin)?"


def ask(env, argv, answer):
    """Runs argv on a terminal, answers its one question, returns (exit status, screen text, output)."""
    with Pty([BIN, *argv], env=pty_env(env), cols=120) as t:
        t.wait_for("[y/N]")
        t.type(answer)
        t.press("enter")
        code = t.wait_exit()
        return code, t.text(), t.output()


@pytest.mark.parametrize("argv, question, path", DELETIONS, ids=[" ".join(d[0][:2]) for d in DELETIONS])
def test_a_named_deletion_asks_once_and_a_no_sends_no_delete(srv, env, argv, question, path):
    code, screen, output = ask(env, argv, "n")
    assert code == 1, screen
    assert output.count("[y/N]") == 1 and on(srv, question) + " [y/N]" in output, output
    assert "nothing deleted" in output
    assert deletes(srv) == []

    srv.clear_requests()
    code, screen, output = ask(env, argv, "YES")
    assert code == 0, screen
    assert output.count("[y/N]") == 1
    gone = deletes(srv)
    assert gone and all(p.startswith(path) for p in gone), gone


@pytest.mark.parametrize("answer, goes", [
    ("y", True), ("Y", True), ("yes", True), ("Yes", True),
    ("", False), ("no", False), ("yess", False), (" y", False), ("ja", False),
])
def test_only_y_or_yes_in_any_case_goes_on(srv, env, answer, goes):
    code, screen, _ = ask(env, ["label", "delete", "deprecated"], answer)
    assert code == (0 if goes else 1), screen
    assert (deletes(srv) != []) == goes


def test_the_answer_is_taken_only_with_enter(srv, env):
    with Pty([BIN, "label", "delete", "qa"], env=pty_env(env)) as t:
        t.wait_for("[y/N]")
        t.type("y")
        t.pump(0.5)
        assert t.proc.poll() is None and deletes(srv) == []
        t.press("enter")
        assert t.wait_exit() == 0, t.text()
    assert len(deletes(srv)) == 1


def test_forced_project_deletion_names_how_many_repositories_go(srv, env):
    repos = srv.api("GET", "/projects/library").json["repo_count"]
    assert repos > 1
    code, screen, output = ask(env, ["project", "delete", "library", "--force"], "n")
    assert code == 1 and on(srv, f"Delete project 'library' and its {repos} repositories?") + " [y/N]" in output, output
    assert deletes(srv) == []

    code, _, output = ask(env, ["project", "delete", "library", "team-a", "--force"], "n")
    team_a = srv.api("GET", "/projects/team-a").json["repo_count"]
    assert code == 1
    assert (f"Delete projects 'library' ({repos} repositories) and 'team-a' ({team_a} repositor"
            in output), output
    assert deletes(srv) == []


@pytest.mark.parametrize("flag", ["-y", "--yes"])
def test_yes_skips_the_question(srv, env, flag):
    with Pty([BIN, "user", "delete", "alice", flag], env=pty_env(env)) as t:
        assert t.wait_exit() == 0, t.text()
        assert "[y/N]" not in t.output()
    assert len(deletes(srv)) == 1


@pytest.mark.parametrize("argv, question, path", DELETIONS, ids=[" ".join(d[0][:2]) for d in DELETIONS])
def test_without_a_terminal_nothing_is_asked(skelda, srv, argv, question, path):
    r = skelda(*argv)
    assert r.code == 0, r
    assert "[y/N]" not in r.out + r.err
    assert deletes(srv)


def test_standard_input_from_a_pipe_still_asks_on_the_terminal(srv, env):
    # Input from a pipe, standard error on the terminal: the question is read from the terminal,
    # and what the pipe holds is no answer.
    with Pty([BIN, "label", "delete", "qa"], env=pty_env(env), stdin=subprocess.PIPE) as t:
        t.proc.stdin.write(b"y\n")
        t.proc.stdin.close()
        t.wait_for("[y/N]")
        t.pump(0.3)
        assert t.proc.poll() is None and deletes(srv) == []
        t.type("n")
        t.press("enter")
        assert t.wait_exit() == 1, t.text()
        assert "nothing deleted" in t.output()
    assert deletes(srv) == []


def test_a_deletion_chosen_in_a_picker_is_not_asked_again(srv, env):
    with Pty([BIN, "label", "delete"], env=pty_env(env)) as t:
        t.wait_for("Select an Label")
        t.press("down", "enter")  # stable, qa
        code = t.wait_exit()
        assert "[y/N]" not in t.output()
    assert code == 0, t.text()
    assert len(deletes(srv)) == 1
