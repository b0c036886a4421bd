"""Completion of stored login names, tags after ':', flag values after '=' in bash, labels,
scanners and a project's webhooks."""
import pytest

from conftest import srv  # noqa: F401  (fixture)
from test_completion import bash_complete, bash_script  # noqa: F401  (fixture)


@pytest.mark.parametrize("words,want", [
    (["--context", ""], ["admin@local"]),
    (["project", "list", "--context", "adm"], ["admin@local"]),
    (["project", "list", "--context=a"], ["--context=admin@local"]),           # zsh and fish: one word
    (["version", "--output-format", "="], ["json", "yaml"]),                    # bash, cursor after '='
    (["artifact", "list", "library/nginx", ":"], ["1.2", "latest", "1.1"]),     # bash splits at ':'
    (["artifact", "list", "library/nginx", ":", "l"], ["latest"]),
    (["artifact", "list", "library/nginx:1"], ["library/nginx:1.2", "library/nginx:1.1"]),  # zsh and fish
    (["label", "delete", ""], ["stable", "qa", "deprecated"]),
    (["label", "delete", "stable", ""], []),
    (["scanner", "view", ""], ["trivy"]),
    (["webhook", "delete", "--project", "library", ""], ["ci-notify"]),
    (["webhook", "delete", "--project=library", "c"], ["ci-notify"]),
    (["webhook", "delete", "--project", "team-a", ""], []),
    (["webhook", "delete", ""], []),  # no project: no webhooks
    (["webhook", "delete", "--project", "lib"], ["library"]),
])
def test_completion_fills_the_gaps(srv, env, bash_script, words, want):
    assert bash_complete(env, bash_script, words) == want


def test_a_new_webhook_shows_on_the_next_tab(skelda, srv, env, bash_script):
    words = ["webhook", "delete", "--project", "library", ""]
    assert bash_complete(env, bash_script, words) == ["ci-notify"]
    r = skelda("webhook", "delete", "ci-notify", "--project", "library", "-y")
    assert r.code == 0, r
    assert bash_complete(env, bash_script, words) == []
