"""A name looked up and not found says so: "<kind> <name> not found" (in the command's own words
where it has them), never the client's text for an answer it did not expect."""
import pytest

from conftest import srv  # noqa: F401  (fixture)

# The command line and the words its last line ends with.
LOOKUPS = [
    (["quota", "update", "--project-name", "nope", "--storage", "1GiB"], "project nope not found"),
    (["quota", "view", "--project-name", "nope"], "project nope not found"),
    (["project", "config", "update", "nope", "--public", "true"], "project nope not found"),
    (["project", "config", "list", "nope"], "project nope not found"),
    (["project", "delete", "nope", "--force", "-y"], "failed to delete 1 project(s)"),
    (["tag", "immutable", "list", "nope"], "project nope not found"),
    (["project", "view", "--id", "999"], "project 999 not found"),
    (["label", "list", "--scope", "p", "-i", "999"], "project 999 not found"),
    (["tag", "immutable", "delete", "nope", "1", "-y"], "project nope not found"),
    (["tag", "immutable", "delete", "library", "999", "-y"], "immutable rule 999 not found"),
    (["repo", "list", "nope"], "project nope not found}]}"),
    (["artifact", "list", "library/nope"], "repository library/nope not found}]}"),
    (["label", "delete", "nope", "-y"], "label nope not found"),
    (["artifact", "label", "add", "library/nginx:latest", "nope"], "label nope not found"),
    (["scanner", "view", "nope"], "scanner with name nope not found"),
    (["webhook", "delete", "nope", "--project", "library", "-y"], "webhook with name `nope` not found"),
    (["registry", "view", "nope"], "registry 'nope' not found"),
    (["user", "elevate", "nope", "-y"], "User with name 'nope' not found"),
    (["user", "delete", "nope"], "User with name 'nope' not found"),
    (["instance", "delete", "nope", "-y"], "instance nope not found}]}"),
]


@pytest.mark.parametrize("argv,words", LOOKUPS, ids=[" ".join(a[:2]) + " " + a[2] for a, _ in LOOKUPS])
def test_a_name_not_found_says_so(skelda, srv, argv, words):
    r = skelda(*argv)
    assert r.code == 1, r
    assert "response status code does not match" not in r.err, r
    assert r.err.splitlines()[-1].endswith(words), r
    if argv[:2] == ["project", "delete"]:
        assert "  - nope: project nope not found" in r.out, r
