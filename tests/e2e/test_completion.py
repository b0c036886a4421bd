"""Shell completion: the scripts, exercised in a real bash, and the candidates behind them."""
import base64
import os
import shlex
import shutil
import subprocess
import time

import pytest

from conftest import BIN, sent


@pytest.fixture
def bash_script(tmp_path, env):
    """`skelda completion bash`, written by a run in another HOME (that run creates configuration)."""
    gen_home = tmp_path / "gen-home"
    gen_home.mkdir()
    p = subprocess.run([BIN, "completion", "bash"], env={**env, "HOME": str(gen_home)}, capture_output=True,
                       text=True, timeout=30)
    assert p.returncode == 0, p
    f = tmp_path / "skelda.bash"
    f.write_text(p.stdout)
    return f


def bash_complete(env, script_file, words, cword=None):
    """Loads the bash script, completes `words` as bash would and returns COMPREPLY."""
    cword = len(words) - 1 if cword is None else cword
    script = (f"source {shlex.quote(str(script_file))} || exit 9\n"
              f"COMP_WORDS=({' '.join(shlex.quote(w) for w in [BIN, *words])})\n"
              f"COMP_CWORD={cword + 1}\n"
              "complete -p skelda >/dev/null || exit 8\n"
              "_skelda\n"
              "printf '%s\\n' \"${COMPREPLY[@]}\"\n")
    p = subprocess.run(["bash", "--norc", "--noprofile", "-c", script], env=env, capture_output=True,
                       text=True, timeout=30)
    assert p.returncode == 0, p
    return [l for l in p.stdout.splitlines() if l]


@pytest.mark.parametrize("words,want", [
    ([""], ["completion", "help", "version"]),
    (["ver"], ["version"]),
    (["completion", ""], ["bash", "fish", "zsh"]),
    (["-o", "json", "completion", "z"], ["zsh"]),
    (["version", "--v"], ["--verbose"]),
    (["version", "-o", ""], ["json", "yaml"]),
    (["--output-format", "=", "y"], ["yaml"]),  # bash splits --output-format=y at '='
    (["nothing-here", ""], []),
])
def test_bash_completes_words_flags_and_values(env, home, bash_script, words, want):
    got = bash_complete(env, bash_script, words)
    if want == ["completion", "help", "version"]:
        assert set(want) <= set(got) and got == sorted(got)
    else:
        assert got == want
    assert not any(home.iterdir()), "completion must not create files"


@pytest.mark.parametrize("shell,check", [("zsh", ["zsh", "-n"]), ("fish", ["fish", "--no-execute"])])
def test_other_scripts_are_valid(skelda, tmp_path, shell, check):
    r = skelda("completion", shell)
    assert r.code == 0, r
    assert "__complete" in r.out
    if not shutil.which(check[0]):
        pytest.skip(f"{check[0]} is not installed")
    f = tmp_path / f"script.{shell}"
    f.write_text(r.out)
    p = subprocess.run([*check, str(f)], capture_output=True, text=True)
    assert p.returncode == 0, p


@pytest.mark.skipif(not shutil.which("fish"), reason="fish is not installed")
def test_fish_completes_through_the_binary(skelda, env, tmp_path):
    script = tmp_path / "skelda.fish"
    script.write_text(skelda("completion", "fish").out)
    bindir = tmp_path / "bin"
    bindir.mkdir()
    (bindir / "skelda").symlink_to(BIN)
    fenv = {**env, "PATH": f"{bindir}:{env['PATH']}", "XDG_CONFIG_HOME": str(tmp_path / "fish-config")}
    p = subprocess.run(["fish", "--no-config", "-c", f"source {shlex.quote(str(script))}; complete -C 'skelda ver'"
                        "; complete -C 'skelda version -o '"],
                       env=fenv, capture_output=True, text=True, timeout=30)
    assert p.returncode == 0, p
    assert p.stdout.splitlines() == ["version\tVersion of Skelda CLI", "json", "yaml"]


def project_names(srv):
    return sorted(p["name"] for p in srv.api("GET", "/projects?page_size=100").json)


def cache_files(home):
    root = home / ".cache" / "skelda-cli" / "completion"
    return sorted(p for p in root.rglob("*") if p.is_file()) if root.exists() else []


def test_server_names_cold_then_from_the_cache(srv, env, home, bash_script):
    cfg = home / ".config" / "skelda-cli" / "config.yaml"
    before = (cfg.read_bytes(), cfg.stat().st_mtime_ns)
    want = project_names(srv)
    assert len(want) > 2

    assert sorted(bash_complete(env, bash_script, ["project", "view", ""])) == want  # cold: asks the server
    gets = [p for m, p, _ in sent(srv, "GET")]
    assert gets and all(p == "/api/v2.0/projects" for p in gets), gets

    srv.clear_requests()
    assert sorted(bash_complete(env, bash_script, ["project", "view", want[0][:2]])) == \
        [n for n in want if n.startswith(want[0][:2])]
    assert sent(srv) == []  # warm: the cache answers

    [f] = cache_files(home)
    assert f.stat().st_mode & 0o777 == 0o600
    assert f.parent.stat().st_mode & 0o777 == 0o700
    assert "admin" in f.parent.name and str(srv.url.split("//")[1].split(":")[1]) in f.parent.name
    assert (cfg.read_bytes(), cfg.stat().st_mtime_ns) == before  # the configuration is never written
    # Once expired, the next Tab asks again and refreshes the file.
    old = time.time() - 600
    os.utime(f, (old, old))
    srv.api("POST", "/projects", {"project_name": "fresh-one", "metadata": {"public": "false"}})
    srv.clear_requests()
    assert "fresh-one" in bash_complete(env, bash_script, ["project", "delete", "alpha", ""])
    assert [p for _, p, _ in sent(srv, "GET")] == ["/api/v2.0/projects"]
    assert f.stat().st_mtime > old + 300


def test_project_slash_repository_and_other_names(srv, env, home, bash_script):
    assert bash_complete(env, bash_script, ["artifact", "list", "libr"]) == ["library/"]
    repos = bash_complete(env, bash_script, ["artifact", "list", "library/"])
    assert "library/nginx" in repos and all(r.startswith("library/") for r in repos)
    assert bash_complete(env, bash_script, ["artifact", "list", "library/nginx", ""]) == []  # one argument only
    assert {"alice", "bob"} <= set(bash_complete(env, bash_script, ["user", "delete", "alice", ""]))
    assert bash_complete(env, bash_script, ["scanner", "view", ""]) == ["trivy"]
    assert bash_complete(env, bash_script, ["context", "switch", ""]) == ["admin@local"]
    assert bash_complete(env, bash_script, ["repo", "list", "-o", "json", "libr"]) == ["library"]


@pytest.mark.parametrize("how", ["server error", "bad key", "no login"])
def test_failures_give_no_names_and_no_output(srv, env, home, bash_script, how):
    if how == "server error":
        srv.fault("/api/v2.0/projects", status=500)
    elif how == "bad key":
        env = {**env, "SKELDA_ENCRYPTION_KEY": base64.b64encode(os.urandom(32)).decode()}
    else:
        (home / ".config" / "skelda-cli" / "config.yaml").write_text("credentials: []\ncurrent-credential-name: \"\"\n")
    p = subprocess.run([BIN, "__complete", "project", "view", ""], env=env, capture_output=True, text=True,
                       timeout=30, stdin=subprocess.DEVNULL)
    assert (p.returncode, p.stdout, p.stderr) == (0, "", "")
    assert cache_files(home) == []


def test_a_change_made_by_this_client_shows_on_the_next_tab(skelda, srv, env, home, bash_script):
    assert "fresh-two" not in bash_complete(env, bash_script, ["project", "view", ""])  # cached now
    r = skelda("project", "create", "fresh-two", "--storage-limit", "-1")
    assert r.code == 0, r
    assert "fresh-two" in bash_complete(env, bash_script, ["project", "view", ""])
    assert "nginx" in " ".join(bash_complete(env, bash_script, ["artifact", "list", "library/"]))
    r = skelda("project", "delete", "fresh-two")
    assert r.code == 0, r
    assert "fresh-two" not in bash_complete(env, bash_script, ["project", "view", ""])
    # Another project's cached repositories stay: only what the change touched is dropped.
    assert any("library" in f.name for f in cache_files(home) if "repositories" in f.name)


def test_a_server_that_does_not_answer_offers_nothing_within_the_deadline(srv, env, home):
    srv.fault("/api/v2.0/projects", delay_ms=8000)
    start = time.monotonic()
    p = subprocess.run([BIN, "__complete", "project", "view", ""], env=env, capture_output=True, text=True,
                       timeout=30, stdin=subprocess.DEVNULL)
    took = time.monotonic() - start
    assert (p.returncode, p.stdout) == (0, "")
    assert took < 4, took
    assert cache_files(home) == []
