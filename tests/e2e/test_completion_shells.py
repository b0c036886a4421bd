"""The zsh and fish scripts in the shells themselves, on a pseudo-terminal: a project completed
with its slash leaves the cursor right after it, so the repository can follow at once."""
import shutil
import subprocess
import time

import pytest

from conftest import BIN, srv  # noqa: F401  (fixture)
from pty_driver import Pty

SHELLS = {
    "zsh": (["zsh", "-f", "-i"], "autoload -Uz compinit && compinit -u && source {script} && PROMPT='> '\n"),
    "fish": (["fish", "--no-config", "-i"], "source {script}; function fish_prompt; echo '> '; end\n"),
}


@pytest.mark.parametrize("shell", sorted(SHELLS))
def test_a_project_with_its_slash_takes_no_space(srv, env, tmp_path, shell):
    if not shutil.which(shell):
        pytest.skip(f"{shell} is not installed")
    argv, setup = SHELLS[shell]
    script = tmp_path / f"skelda.{shell}"
    gen = subprocess.run([BIN, "completion", shell], env=env, capture_output=True, text=True, timeout=30)
    script.write_text(gen.stdout)
    bindir = tmp_path / "bin"
    bindir.mkdir()
    (bindir / "skelda").symlink_to(BIN)
    senv = {**env, "PATH": f"{bindir}:{env['PATH']}", "TERM": "xterm",
            "ZDOTDIR": str(tmp_path)}
    with Pty(argv, env=senv, cols=120, rows=10) as t:
        t.type(setup.format(script=script))
        time.sleep(1.0)
        t.type("skelda artifact list libr")
        t.press("tab")
        t.wait_for("library/")
        time.sleep(0.5)
        t.type("ngi")
        t.press("tab")
        screen = t.wait_for("library/nginx")
        lines = [line for line in screen.splitlines() if "skelda artifact list" in line]
        assert lines and "skelda artifact list library/nginx" in lines[-1], screen
        t.press("ctrl+c")
