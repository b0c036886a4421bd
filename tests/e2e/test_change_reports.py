"""A change says in one line what it did, on standard error when that is a terminal; standard
output stays what the command prints (nothing, for these), and off a terminal nothing is added."""
import subprocess

import pytest

from conftest import BIN, srv  # noqa: F401  (srv is a fixture)
from pty_driver import run_with_stderr_on_pty

RULE_FLAGS = ["--repo-decoration", "repoMatches", "--repo-list", "**,team/*", "--tag-decoration", "excludes",
              "--tag-list", "latest"]

# Every change command that prints nothing on standard output, and the lines it reports.
CHANGES = [
    (["quota", "update", "--project-name", "team-a", "--storage", "2GiB"], ["quota updated successfully!"]),
    (["user", "create", "--username", "carol", "--email", "carol@x.io", "--realname", "Carol King",
      "--password", "Carol12345", "--comment", "ops"], ["User `carol` created successfully"]),
    (["user", "delete", "alice", "bob", "--yes"], ["User deleted successfully with id"] * 2),
    (["repo", "delete", "library/nginx", "-y"], ["Repository library/nginx deleted successfully"]),
    (["artifact", "delete", "library/nginx:latest", "-y"], ["Artifact deleted successfully: library/nginx@latest"]),
    (["artifact", "tags", "create", "library/nginx:latest", "v9"],
     ["Tag created successfully: library/nginx@latest:v9"]),
    (["artifact", "scan", "start", "library/team/app:latest"],
     ["Scan started successfully: library/team/app@latest"]),
    (["scanner", "delete", "trivy", "-y"], ["Scanner deleted successfully"]),
    (["tag", "immutable", "create", "library", *RULE_FLAGS], ["Added Tag Immutability Rule"]),
    (["cve-allowlist", "add", "-n", "CVE-2024-1"], ["cveallowlist added successfully"]),
    (["registry", "create", "--name", "mirror", "--type", "docker-registry", "--url", "https://mirror.example.com"],
     ["Registry mirror created"]),
    (["registry", "update", "quay", "-u", "https://new.quay.io"], ["registry updated successfully"]),
    (["registry", "delete", "quay", "ghcr", "-y"], ["registry deleted successfully"] * 2),
    (["instance", "create", "-n", "df2", "-p", "dragonfly", "-u", "http://df2.local:8080"], ["Instance df2 created"]),
    (["instance", "delete", "dragonfly-local", "-y"], ["instance deleted successfully"]),
    (["context", "update", "credentials.username", "root"], ["Successfully updated Credentials.Username to 'root'"]),
    (["context", "delete", "--current"], ["Removed credential 'admin@local' and cleared CurrentCredentialName"]),
    (["logout"], ["Logged out of admin@local"]),
]


def run(env, argv, err_on_terminal):
    """Runs argv with standard output on a pipe and standard error on a terminal or a pipe."""
    if err_on_terminal:
        # A session of its own: no controlling terminal, so nothing can be asked (not even on the
        # terminal the tests were started from).
        return run_with_stderr_on_pty([BIN, *argv], env, new_session=True)
    proc = subprocess.Popen([BIN, *argv], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, env=env)
    out, err = proc.communicate(timeout=30)
    return proc.returncode, out.decode(), err.decode()


@pytest.mark.parametrize("argv,lines", CHANGES, ids=[" ".join(c[0][:3]) for c in CHANGES])
@pytest.mark.parametrize("terminal", [True, False], ids=["terminal", "pipe"])
def test_a_change_reports_one_line_on_a_terminal_only(srv, env, argv, lines, terminal):
    code, out, err = run(env, argv, terminal)
    assert code == 0 and out == "", (code, out, err)
    if not terminal:
        assert err == "", err
        return
    reported = err.splitlines()
    assert len(reported) == len(lines), err
    for got, want in zip(reported, lines):
        assert got.startswith(want), err
