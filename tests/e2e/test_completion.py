"""Shell completion: the scripts, exercised in a real bash, and the candidates behind them."""
import shlex
import shutil
import subprocess

import pytest

from conftest import BIN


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
