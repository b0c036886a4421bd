"""End-to-end tests of `skelda cve-allowlist`: the allowlist bodies with their expiry as a Unix
time, the table in different zones, and the edit form on a terminal."""
import json
import re

import pytest

from conftest import BIN, srv  # noqa: F401  (srv is a fixture)
from pty_driver import Pty

PATH = "/api/v2.0/system/CVEAllowlist"
DEC31 = 1767139200  # 2025-12-31T00:00:00Z


def put_bodies(srv):
    return [json.loads(q["body"]) for q in srv.requests() if q["method"] == "PUT"]


def allowlist(srv):
    return srv.api("GET", "/system/CVEAllowlist").json


def test_list_table_and_json(skelda, srv):
    r = skelda("cve-allowlist", "list", extra_env={"TZ": "UTC"})
    assert r.code == 0, r
    assert [(q["method"], q["path"]) for q in srv.requests()] == [("GET", PATH)]
    assert re.search(r"ID\s+CVE Name\s+Expires At\s+Creation Time", r.out)
    rows = [l.split() for l in r.out.splitlines() if re.match(r"│\s+\d", l)]
    assert [row[1:4] for row in rows] == [["1", "CVE-2021-44228", "12/31/2030"], ["1", "CVE-2022-22965", "12/31/2030"]]

    r = skelda("cve-allowlist", "list", "-o", "json")
    out = json.loads(r.out)
    assert list(out) == ["Payload"] and out["Payload"]["expires_at"] == 1924905600


def test_list_refusals_and_failures(skelda, srv):
    r = skelda("cve-allowlist", "list", "extra")
    assert r.code == 1 and r.err.endswith('Error: unknown command "extra" for "skelda cve-allowlist list"\n'), r
    r = skelda("cve-allowlist", "list", "-o", "csv")
    assert r.code == 1 and r.err.endswith(
        "Error: failed to print cve list: unable to output in the specified 'csv' format\n"), r
    srv.fault(PATH, status=500, method="GET")
    r = skelda("cve-allowlist", "list")
    assert r.code == 1 and r.err.startswith("Error: failed to get system cve list: [GET /system/CVEAllowlist][500]"), r


def test_add_replaces_the_list_with_trimmed_items(skelda, srv):
    r = skelda("cve-allowlist", "add", "-n", "CVE-2024-1, CVE-2024-2,")
    assert r.code == 0 and r.out == "", r
    assert put_bodies(srv) == [{"creation_time": "0001-01-01T00:00:00.000Z", "expires_at": 0,
                                "items": [{"cve_id": "CVE-2024-1"}, {"cve_id": "CVE-2024-2"}, {}],
                                "update_time": "0001-01-01T00:00:00.000Z"}]
    assert [i.get("cve_id", "") for i in allowlist(srv)["items"]] == ["CVE-2024-1", "CVE-2024-2", ""]
    r = skelda("cve-allowlist", "list")
    assert r.out.count("Never expires") == 3, r


@pytest.mark.parametrize("date", ["2025/12/31", "2025-12-31"])
def test_add_with_expiry_sends_midnight_utc(skelda, srv, date):
    r = skelda("cve-allowlist", "add", "--cveid", "CVE-1", "--isexpire", "--expiredate", date)
    assert r.code == 0, r
    assert put_bodies(srv)[0]["expires_at"] == DEC31
    # East of UTC and at UTC the same day shows; west of it the day before.
    for tz, shown in (("UTC0", "12/31/2025"), ("JST-9", "12/31/2025"), ("EST5", "12/30/2025")):
        r = skelda("cve-allowlist", "list", extra_env={"TZ": tz})
        assert shown in r.out, (tz, r)


def test_add_date_without_isexpire_is_not_sent(skelda, srv):
    r = skelda("cve-allowlist", "add", "-n", "CVE-1", "-d", "not a date")
    assert r.code == 0 and put_bodies(srv)[0]["expires_at"] == 0, r


@pytest.mark.parametrize("args,message", [
    (["-n", "CVE-1", "-i", "-d", "2025/02/30"], 'Error: failed to add cveallowlist: invalid expire date "2025/02/30": '
                                                "day out of range\n"),
    (["-n", "CVE-1", "-i", "-d", "31.12.2025"], "Error: failed to add cveallowlist: invalid expire date"),
    (["-i", "-n", "CVE-1"], "Error: cannot ask for the allowlist's values without a terminal; "
                            "pass --cveid, and --expiredate with --isexpire\n"),
    ([], "without a terminal"),
])
def test_add_refusals_send_nothing(skelda, srv, args, message):
    r = skelda("cve-allowlist", "add", *args)
    assert r.code == 1 and message in r.err, r
    assert srv.requests() == []


def test_add_server_refusal_is_the_commands_error(skelda, srv):
    srv.fault(PATH, status=403, method="PUT")
    r = skelda("cve-allowlist", "add", "-n", "CVE-1")
    assert r.code == 1 and r.err.startswith("Error: failed to add cveallowlist: [PUT /system/CVEAllowlist][403]"), r


# pseudo-terminal: the edit form

def _pty(env, *args):
    return Pty([BIN, *args], env=env, cols=100, rows=30)


def test_form_with_an_expiry_date(env, srv):
    with _pty(env, "cve-allowlist", "add") as t:
        t.wait_for("CVE IDs are separator by commas")
        t.press("enter")
        t.wait_for("cve id cannot be empty")
        t.type("CVE-9,CVE-8")
        t.press("enter")
        t.wait_for("never")
        t.press("y", "enter")             # "Date": the date page follows
        t.wait_for("Expire Date in the format YYYY/MM/DD")
        t.type("2025/12/31")
        t.press("enter")
        code = t.wait_exit()
    assert code == 0, t.text()
    assert put_bodies(srv) == [{"creation_time": "0001-01-01T00:00:00.000Z", "expires_at": DEC31,
                                "items": [{"cve_id": "CVE-9"}, {"cve_id": "CVE-8"}],
                                "update_time": "0001-01-01T00:00:00.000Z"}]


def test_form_preset_from_flags_never_expiring(env, srv):
    with _pty(env, "cve-allowlist", "add", "-n", "CVE-7", "-d", "2030/01/01") as t:
        t.wait_for("Expires")
        t.press("enter", "enter")         # the CVE IDs as given, "never"
        code = t.wait_exit()
        screen = t.text()
    assert code == 0, screen
    assert "Expire Date" not in screen
    assert put_bodies(srv)[0]["expires_at"] == 0 and put_bodies(srv)[0]["items"] == [{"cve_id": "CVE-7"}]
