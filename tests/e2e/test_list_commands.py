"""What every list command shares, checked once over all of them: the page-size limit and the
argument count are refused before any request, the paging flags reach the server as given, an
unknown output format (refused before any request) and a failing server end with status 1."""
import json
import os
import re

import pytest
import yaml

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
# Paged list commands that take any arguments and only some of the paging flags: the words, the
# path, the flags and what they send.
PARTLY_PAGED = [
    (["quota", "list"], "/api/v2.0/quotas", ["--page", "2", "--page-size", "3", "--sort", "-hard"],
     {"page": "2", "page_size": "3", "sort": "-hard"}),
    (["instance", "list"], "/api/v2.0/p2p/preheat/instances",
     ["--page", "2", "--page-size", "3", "-q", "name=~x", "--sort", "-name"],
     {"page": "2", "page_size": "3", "q": "name=~x", "sort": "-name"}),
    (["schedule", "list"], "/api/v2.0/schedules", ["--page", "2", "--page-size", "3"], {"page": "2", "page_size": "3"}),
]
IDS = [" ".join(c[0]) for c in LIST_COMMANDS]

# List commands without paging flags: the words, the arguments and the path they list.
UNPAGED = [
    (["scanner", "list"], [], "/api/v2.0/scanners"),
    (["webhook", "list"], ["library"], "/api/v2.0/projects/library/webhook/policies"),
    (["tag", "immutable", "list"], ["library"], "/api/v2.0/projects/library/immutabletagrules"),
    (["cve-allowlist", "list"], [], "/api/v2.0/system/CVEAllowlist"),
    (["artifact", "tags", "list"], ["library/nginx:latest"], "/api/v2.0/projects/library/repositories/nginx/artifacts/latest/tags"),
]
# Every list command: words, arguments, listed path.
EVERY = [(w, a, p) for w, a, _, p in LIST_COMMANDS] + [(w, [], p) for w, p, _, _ in PARTLY_PAGED] + UNPAGED
EVERY_IDS = [" ".join(c[0]) for c in EVERY]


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


@pytest.mark.parametrize("words,args,path", EVERY, ids=EVERY_IDS)
def test_an_unknown_output_format_is_an_error(skelda, srv, words, args, path):
    r = skelda(*words, *args, "-o", "xml")
    assert r.code == 1 and r.out == "", r
    # Refused before the listing; a command that words its print failures keeps its words.
    assert r.err.splitlines()[-1].startswith("Error: "), r
    assert r.err.splitlines()[-1].endswith("unable to output in the specified 'xml' format"), r
    assert srv.requests() == []


@pytest.mark.parametrize("words,args,path", EVERY, ids=EVERY_IDS)
def test_a_failing_server_ends_with_status_1(skelda, srv, words, args, path):
    srv.fault(path, status=500, method="GET")
    r = skelda(*words, *args)
    assert r.code == 1 and r.out == "", r
    assert "500" in r.err.splitlines()[-1], r


@pytest.mark.parametrize("words,path,flags,query", PARTLY_PAGED, ids=[" ".join(c[0]) for c in PARTLY_PAGED])
def test_partly_paged_commands_send_their_flags(skelda, srv, words, path, flags, query):
    r = skelda(*words, *flags, "-o", "json")
    assert r.code == 0, r
    listing = [q for _, p, q in sent(srv, "GET") if p == path]
    assert len(listing) == 1 and {k: listing[0].get(k) for k in query} == query, sent(srv)



# What an empty server answers for each list command (cve-allowlist list answers one record).
EMPTY_BODY = {"/api/v2.0/system/CVEAllowlist": '{"items": []}'}


@pytest.mark.parametrize("fmt,load", [("json", json.loads), ("yaml", yaml.safe_load)])
@pytest.mark.parametrize("words,args,path", EVERY, ids=EVERY_IDS)
def test_an_empty_listing_under_o_prints_the_empty_list(skelda, srv, words, args, path, fmt, load):
    full = skelda(*words, *args, "-o", fmt)
    assert full.code == 0, full
    srv.fault(path, body=EMPTY_BODY.get(path, "[]"), content_type="application/json", method="GET")
    r = skelda(*words, *args, "-o", fmt)
    assert r.code == 0 and r.err == "", r
    printed, shape = load(r.out), load(full.out)
    # The same shape as a listing with items: the bare list, or the record with an empty list.
    if isinstance(shape, list):
        assert shape and printed == [], r
    else:
        payload = printed["Payload"]
        assert set(printed) == set(shape) and (payload == [] or payload["items"] == []), r


def readme_shapes():
    """Command words -> "the bare list" or "the response record", from the README's table."""
    with open(os.path.join(os.path.dirname(__file__), "..", "..", "README.md")) as f:
        text = f.read()
    shapes = {}
    for kind, commands in re.findall(r"^\| (the bare list|the response record) \| (.*) \|$", text, re.M):
        for c in re.findall(r"`([^`]+)`", commands):
            shapes[c] = kind
    return shapes


@pytest.mark.parametrize("words,args,path", EVERY, ids=EVERY_IDS)
def test_the_readme_says_what_o_json_prints(skelda, srv, words, args, path):
    r = skelda(*words, *args, "-o", "json")
    assert r.code == 0, r
    printed = json.loads(r.out)
    name = " ".join(words)
    if name == "cve-allowlist list":
        assert list(printed) == ["Payload"], r
        return
    kind = readme_shapes().get(name)
    assert kind == ("the bare list" if isinstance(printed, list) else "the response record"), (name, kind)
    if kind == "the response record":
        assert list(printed) == ["Link", "XTotalCount", "Payload"], r
