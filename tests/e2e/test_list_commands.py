"""What every list command shares, checked once over all of them: the page-size limit and the
argument count are refused before any request, and the paging flags reach the server as given."""
import pytest

from conftest import sent

# command words, the arguments it needs, its argument rule's message for one argument too many,
# and the path it lists.
LIST_COMMANDS = [
    (["project", "list"], [], "accepts 0 arg(s), received 1", "/api/v2.0/projects"),
    (["project", "logs"], ["library"], "accepts at most 1 arg(s), received 2", "/api/v2.0/projects/library/logs"),
    (["repo", "list"], ["library"], "accepts at most 1 arg(s), received 2",
     "/api/v2.0/projects/library/repositories"),
    (["registry", "list"], [], "accepts 0 arg(s), received 1", "/api/v2.0/registries"),
    (["artifact", "list"], ["library/nginx"], "accepts at most 1 arg(s), received 2",
     "/api/v2.0/projects/library/repositories/nginx/artifacts"),
    (["label", "list"], [], "accepts 0 arg(s), received 1", "/api/v2.0/labels"),
    (["user", "list"], [], "accepts 0 arg(s), received 1", "/api/v2.0/users"),
]
IDS = [" ".join(c[0]) for c in LIST_COMMANDS]


# `project logs` sends any page size: the server has the last word there.
LIMITED = [c for c in LIST_COMMANDS if c[0] != ["project", "logs"]]


@pytest.mark.parametrize("words,args,too_many,path", LIMITED, ids=[" ".join(c[0]) for c in LIMITED])
def test_page_size_above_100_is_refused_before_any_request(skelda, srv, words, args, too_many, path):
    r = skelda(*words, *args, "--page-size", "101")
    assert r.code == 1 and r.err.endswith("Error: page size should be less than or equal to 100\n"), r
    assert srv.requests() == []


@pytest.mark.parametrize("words,args,too_many,path", LIST_COMMANDS, ids=IDS)
def test_one_argument_too_many_is_refused_before_any_request(skelda, srv, words, args, too_many, path):
    r = skelda(*words, *args, "extra")
    assert r.code == 1 and r.err.endswith(f"Error: {too_many}\n"), r
    assert srv.requests() == []


@pytest.mark.parametrize("words,args,too_many,path", LIST_COMMANDS, ids=IDS)
def test_paging_flags_are_sent_as_given(skelda, srv, words, args, too_many, path):
    r = skelda(*words, *args, "--page", "2", "--page-size", "3", "-q", "name=~x", "--sort", "-name", "-o", "json")
    assert r.code == 0, r
    listing = [q for _, p, q in sent(srv, "GET") if p == path]
    assert len(listing) == 1, sent(srv)
    # Filters of the command's own may come along.
    assert {k: listing[0].get(k) for k in ("page", "page_size", "q", "sort")} == {
        "page": "2", "page_size": "3", "q": "name=~x", "sort": "-name"}, sent(srv)
