"""End-to-end tests of the client against hostile input: path values that would leave their
endpoint, server texts holding terminal controls, failing thread starts, unwritable, special and
oversize local files, signals during a configuration rewrite."""
import pytest

from conftest import sent, srv  # noqa: F401  (srv is a fixture)


# Path values "." and ".." would be taken as dot segments and reach another endpoint.

@pytest.mark.parametrize("args,name", [
    (["repo", "delete", "victim/.."], "repository_name"),
    (["repo", "view", "library/.."], "repository_name"),
    (["repo", "view", "library/."], "repository_name"),
    (["project", "config", "list", ".."], "project_name_or_id"),
    (["repo", "list", ".."], "project_name"),
    (["project", "delete", "."], "project_name_or_id"),
])
def test_dot_segment_values_are_refused_before_any_request(skelda, srv, args, name):
    srv.api("POST", "/projects", {"project_name": "victim"})
    srv.clear_requests()
    r = skelda(*args)
    value = args[-1].rsplit("/", 1)[-1]
    assert f'invalid {name} "{value}": a path segment of "." or ".." would name another endpoint' in r.out + r.err, r
    assert sent(srv) == []
    assert srv.api("GET", "/projects/victim").status == 200
