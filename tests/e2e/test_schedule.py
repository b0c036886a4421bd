"""End-to-end tests of `skelda schedule list` against the development server."""
import json

import pytest

from conftest import sent, srv  # noqa: F401  (srv is a fixture)


def test_list_default_page_and_table(skelda, srv):
    r = skelda("schedule", "list", "anything")
    assert r.code == 0, r
    assert sent(srv) == [("GET", "/api/v2.0/schedules", {"page": "1", "page_size": "10"})]
    assert "GARBAGE_COLLECTION" in r.out and "0 0 2 * * *" in r.out


@pytest.mark.parametrize("size,code", [("101", 1), ("100", 0), ("-1", 0)])
def test_page_size_limit(skelda, srv, size, code):
    r = skelda("schedule", "list", "--page-size", size)
    assert r.code == code, r
    if code:
        assert r.err.strip() == "Error: page size should be less than or equal to 100" and srv.requests() == []
    else:
        assert sent(srv)[0][2]["page_size"] == size


def test_yaml_record_empty_table_and_failure(skelda, srv):
    r = skelda("schedule", "list", "-o", "yaml")
    assert r.code == 0 and r.out.startswith("Link:") and "XTotalCount: 3" in r.out, r
    srv.fault("/api/v2.0/schedules", body="[]", content_type="application/json")
    r = skelda("schedule", "list")
    assert r.code == 0 and "Vendor Type" in r.out, r
    srv.clear_faults()
    srv.fault("/api/v2.0/schedules", status=403)
    r = skelda("schedule", "list")
    assert r.code == 1 and r.err.startswith("Error: failed to get schedule list: [GET /schedules][403]"), r
