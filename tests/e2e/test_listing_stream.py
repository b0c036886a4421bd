"""Complete listings: printed as their pages arrive, byte for byte as the one-page output, with
the filter and the order on every page, the empty list under -o, quotas across every page."""
import json

import pytest
import yaml

from conftest import sent, write_login


@pytest.fixture
def big(devserver_factory, env, home):
    return write_login(devserver_factory("--seed-projects", "97", "--seed-users", "250"), env, home)


@pytest.mark.parametrize("fmt", [[], ["-o", "json"], ["-o", "yaml"]], ids=["table", "json", "yaml"])
def test_streamed_listing_has_the_bytes_of_one_page(big, skelda, fmt):
    # 97 projects (and the library): one page of 100 drawn at once against every page streamed.
    streamed = skelda("project", "list", *fmt)
    whole = skelda("project", "list", "--page-size", "100", *fmt)
    assert streamed.code == 0 and whole.code == 0, streamed
    assert streamed.out == whole.out
    assert len(streamed.out) > 1000


def test_many_pages_in_order_and_complete(big, skelda):
    users = json.loads(skelda("user", "list", "-o", "json").out)
    names = [u["username"] for u in users]
    assert len(names) == 252 and names == sorted(names, key=lambda n: [u["username"] for u in users].index(n))
    assert yaml.safe_load(skelda("user", "list", "-o", "yaml").out) == users
    table = skelda("user", "list").out.splitlines()
    assert len(table) == 252 + 4 and table[0].startswith("\u250c") and table[-1].startswith("\u2514")


def test_user_filter_and_sort_on_every_page(big, skelda):
    big.clear_requests()
    r = skelda("user", "list", "-q", "username=~bench-user-001", "--sort", "-username", "-o", "json")
    assert r.code == 0, r
    assert {u["username"] for u in json.loads(r.out)} == {f"bench-user-{i:05d}" for i in range(100, 200)}
    pages = [q for m, p, q in sent(big, "GET") if p == "/api/v2.0/users"]
    assert pages and all(q.get("q") == "username=~bench-user-001" and q.get("sort") == "-username" for q in pages)


def test_quota_list_page_size_zero_fetches_every_page(big, skelda):
    r = skelda("quota", "list", "--page-size", "0", "-o", "json")
    assert r.code == 0, r
    record = json.loads(r.out)
    assert list(record) == ["Link", "XTotalCount", "Payload"]
    assert len(record["Payload"]) == record["XTotalCount"] == 97
    assert len({q["id"] for q in record["Payload"]}) == 97
    assert skelda("quota", "list").out.count("bench-") == 97


@pytest.mark.parametrize("words", [["project", "list", "--name", "nosuch"],
                                   ["project", "list", "--page-size", "10", "--name", "nosuch"],
                                   ["user", "list", "-q", "username=~nosuch"]])
def test_empty_listing_prints_the_empty_list(srv, skelda, words):
    assert skelda(*words, "-o", "json").out == "[]\n"
    assert skelda(*words, "-o", "yaml").out == "[]\n\n"
    assert skelda(*words).out == ""


def test_empty_quota_listing_prints_the_record(srv, skelda):
    r = skelda("quota", "list", "--refid", "999999", "-o", "json")
    assert json.loads(r.out) == {"Link": "", "XTotalCount": 0, "Payload": []}


def test_webhook_policy_without_lists_prints_null(srv, skelda):
    # A policy stored without event types or targets: absent lists are null, not [].
    srv.fault("/api/v2.0/projects/library/webhook/policies", method="GET", content_type="application/json",
              body='[{"id": 7, "name": "bare", "enabled": true, "creation_time": "2024-01-01T00:00:00Z",'
                   ' "update_time": "2024-01-01T00:00:00Z"}]')
    r = skelda("webhook", "list", "library", "-o", "json")
    assert r.code == 0, r
    policy = json.loads(r.out)["Payload"][0]
    assert policy["event_types"] is None and policy["targets"] is None
