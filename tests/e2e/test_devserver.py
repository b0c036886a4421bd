"""Checks of the development server itself: start-up, auth, stateful resources, paging, faults."""
import concurrent.futures
import http.client
import os
import re
import subprocess
import time

import pytest

from devserver import DEVSERVER_BIN, DevServer, self_signed_cert


def test_port_zero_gives_distinct_free_ports_and_anonymous_ping(devserver_factory):
    a, b = devserver_factory(), devserver_factory()
    assert re.fullmatch(r"http://127\.0\.0\.1:\d+", a.url)
    assert a.port != b.port
    pong = a.api("GET", "/ping", auth=None)
    assert (pong.status, pong.body) == (200, "Pong")
    assert pong.headers["Content-Type"].startswith("text/plain")


def test_bad_flags_are_refused():
    for args in (["--seed", "nope"], ["--fail", "/x=abc"], ["--tls-cert", "a.pem"], ["--bogus"]):
        proc = subprocess.run([DEVSERVER_BIN, *args], capture_output=True, text=True, timeout=10)
        assert proc.returncode == 2 and proc.stderr, args


@pytest.mark.parametrize("method,path,auth,status", [
    ("GET", "/users/current", None, 401),
    ("GET", "/users/current", ("admin", "wrong"), 401),
    ("GET", "/users/current", ("nobody", "x"), 401),
    ("GET", "/projects", None, 401),
    ("GET", "/systeminfo/volumes", "dev", 403),
    ("POST", "/registries", "dev", 403),
    ("DELETE", "/projects/library", "dev", 403),  # not the owner
    ("GET", "/projects/team-a", "dev", 403),      # private, not the owner
    ("GET", "/projects/dev-sandbox", "dev", 200),  # own private project
    ("GET", "/systeminfo/volumes", "admin", 200),
])
def test_auth(devserver, method, path, auth, status):
    body = {"name": "x", "url": "https://x.io", "type": "quay"} if method == "POST" else None
    answer = devserver.api(method, path, body=body, auth=auth)
    assert answer.status == status, answer
    if status >= 400:
        err = answer.json["errors"][0]
        assert err["code"] in ("UNAUTHORIZED", "FORBIDDEN") and err["message"]


def test_admin_password_from_environment():
    env = dict(os.environ, SKELDA_DEVSERVER_ADMIN_PASSWORD="FromEnv123")
    proc = subprocess.Popen([DEVSERVER_BIN, "--port", "0"], stdout=subprocess.PIPE, text=True, env=env)
    try:
        srv = DevServer()
        srv.url = proc.stdout.readline().strip()
        assert srv.api("GET", "/users/current", auth=("admin", "FromEnv123")).json["sysadmin_flag"] is True
        assert srv.api("GET", "/users/current", auth=("admin", "Skelda12345")).status == 401
        assert srv.api("GET", "/users/current", auth="dev").json["sysadmin_flag"] is False
    finally:
        proc.terminate()
        proc.wait(timeout=10)


def test_project_round_trip_with_paging(devserver_factory):
    srv = devserver_factory()
    for i in range(12):
        created = srv.api("POST", "/projects", {"project_name": f"p{i:02d}", "public": i % 2 == 0,
                                                "metadata": {"auto_scan": "true"}})
        assert created.status == 201, created
        assert re.fullmatch(r"/api/v2\.0/projects/\d+", created.headers["Location"])
    assert srv.api("POST", "/projects", {"project_name": "p00"}).status == 409
    assert srv.api("POST", "/projects", {"project_name": "Bad Name"}).status == 400

    page2 = srv.api("GET", "/projects?page=2&page_size=5&sort=name")
    assert page2.headers["X-Total-Count"] == "12"
    assert [p["name"] for p in page2.json] == ["p05", "p06", "p07", "p08", "p09"]
    assert page2.headers["Link"] == (
        '</api/v2.0/projects?page=1&page_size=5&sort=name>; rel="prev", '
        '</api/v2.0/projects?page=3&page_size=5&sort=name>; rel="next"')
    page3 = srv.api("GET", "/projects?page=3&page_size=5")
    assert len(page3.json) == 2 and 'rel="next"' not in page3.headers["Link"]
    assert srv.api("GET", "/projects?page=1&page_size=20").headers["Link"] is None

    public = srv.api("GET", "/projects?public=true&page_size=100").json
    assert len(public) == 6 and all(p["metadata"]["public"] == "true" for p in public)
    assert srv.api("GET", "/projects?q=name%3D~p1&page_size=100").headers["X-Total-Count"] == "2"
    assert srv.api("GET", "/projects?name=p03").json[0]["metadata"] == {"auto_scan": "true", "public": "false"}
    assert srv.api("HEAD", "/projects?project_name=p03").status == 200

    assert srv.api("DELETE", "/projects/p03").status == 200
    assert srv.api("GET", "/projects/p03").status == 404
    assert srv.api("HEAD", "/projects?project_name=p03").status == 404
    assert srv.api("DELETE", "/projects/p03").status == 404
    assert srv.api("GET", "/projects?page_size=100").headers["X-Total-Count"] == "11"


def test_project_by_id_or_name_and_delete_preconditions(devserver):
    library = devserver.api("GET", "/projects/library").json
    pid = str(library["project_id"])
    assert devserver.api("GET", "/projects/" + pid, headers={"X-Is-Resource-Name": "false"}).json["name"] == "library"
    assert devserver.api("GET", "/projects/" + pid, headers={"X-Is-Resource-Name": "true"}).status == 404
    assert devserver.api("GET", "/projects/library", headers={"X-Is-Resource-Name": "false"}).status == 400
    # Repositories left: 412; a registry used by a proxy cache project: 412.
    assert devserver.api("DELETE", "/projects/library").status == 412
    cache = devserver.api("GET", "/projects/dockerhub-cache").json
    assert devserver.api("DELETE", f"/registries/{cache['registry_id']}").status == 412


def test_metadata_update_and_errors(devserver):
    assert devserver.api("PUT", "/projects/library", {"metadata": {"severity": "high", "auto_scan": "true"}}).status == 200
    meta = devserver.api("GET", "/projects/library/metadatas/").json
    assert meta == {"auto_scan": "true", "public": "true", "severity": "high"}
    assert devserver.api("PUT", "/projects/library", {"metadata": {"public": "yes"}}).status == 400
    assert devserver.api("PUT", "/projects/library", "{not json").status == 400
    assert devserver.api("DELETE", "/projects/library/metadatas/severity").status == 200
    assert devserver.api("GET", "/projects/library/metadatas/severity").status == 404


def test_nested_repository_names_travel_in_one_segment(devserver):
    listed = devserver.api("GET", "/projects/library/repositories").json
    assert "library/team/app" in [r["name"] for r in listed]
    got = devserver.api("GET", "/projects/library/repositories/team%2Fapp")
    assert got.status == 200 and got.json["name"] == "library/team/app"
    # Unencoded, the slash splits the path: no such resource.
    assert devserver.api("GET", "/projects/library/repositories/team/app").status == 404
    assert devserver.api("DELETE", "/projects/library/repositories/team%2Fapp").status == 200
    assert devserver.api("GET", "/projects/library/repositories/team%2Fapp").status == 404
    assert devserver.requests()[1]["path"] == "/api/v2.0/projects/library/repositories/team%2Fapp"
    logs = devserver.api("GET", "/projects/library/logs?page=1&page_size=1")
    assert logs.json[0]["operation"] == "delete" and logs.json[0]["resource"] == "library/team/app"


def test_registries_and_immutable_rules_round_trip(devserver_factory):
    srv = devserver_factory()
    reg = {"name": "hub", "url": "https://hub.docker.com", "type": "docker-hub", "insecure": False,
           "credential": {"type": "basic", "access_key": "u", "access_secret": "s3cret"}}
    assert srv.api("POST", "/registries", reg).status == 201
    assert srv.api("POST", "/registries", reg).status == 409
    assert srv.api("POST", "/registries", dict(reg, name="x", type="nope")).status == 400
    listed = srv.api("GET", "/registries?page=1&page_size=10")
    assert listed.headers["X-Total-Count"] == "1"
    assert "s3cret" not in listed.body
    rid = listed.json[0]["id"]
    assert "docker-hub" in srv.api("GET", "/replication/adapters").json
    assert srv.api("PUT", f"/registries/{rid}", {"description": "d", "name": "hub2", "url": "https://h.io"}).status == 200
    assert srv.api("GET", f"/registries/{rid}").json["name"] == "hub2"

    assert srv.api("POST", "/projects", {"project_name": "p", "registry_id": 999}).status == 400
    assert srv.api("POST", "/projects", {"project_name": "p"}).status == 201
    rule = {"scope_selectors": {"repository": [{"decoration": "repoMatches", "pattern": "**"}]},
            "tag_selectors": [{"decoration": "matches", "pattern": "v*"}]}
    assert srv.api("POST", "/projects/p/immutabletagrules", rule).status == 201
    assert srv.api("POST", "/projects/p/immutabletagrules", rule).status == 409
    assert srv.api("POST", "/projects/p/immutabletagrules", {"tag_selectors": []}).status == 400
    rules = srv.api("GET", "/projects/p/immutabletagrules")
    assert rules.headers["X-Total-Count"] == "1"
    assert rules.json[0]["tag_selectors"][0]["pattern"] == "v*"
    assert srv.api("DELETE", f"/projects/p/immutabletagrules/{rules.json[0]['id']}").status == 200
    assert srv.api("GET", "/projects/p/immutabletagrules").json == []
    assert srv.api("DELETE", f"/registries/{rid}").status == 200
    assert srv.api("GET", f"/registries/{rid}").status == 404


def test_search_and_statistics(devserver):
    found = devserver.api("GET", "/search?q=team").json
    assert [p["name"] for p in found["project"]] == ["team-a"]
    assert {r["repository_name"] for r in found["repository"]} >= {"library/team/app", "team-a/team/app"}
    # The non-administrator sees public projects and its own only.
    stats = devserver.api("GET", "/statistics", auth="dev").json
    assert stats["total_project_count"] == 3 and stats["private_project_count"] == 1


def test_faults_from_flags(devserver_factory):
    srv = devserver_factory("--fail", "/statistics=503", "--malformed", "/health",
                            "--drop", "/systeminfo", "--latency-ms", "150")
    failed = srv.api("GET", "/statistics")
    assert failed.status == 503 and failed.json["errors"][0]["message"]
    start = time.monotonic()
    malformed = srv.api("GET", "/health")
    assert time.monotonic() - start >= 0.15
    assert malformed.status == 200 and not _is_json(malformed.body)
    conn = http.client.HTTPConnection("127.0.0.1", srv.port, timeout=5)
    conn.request("GET", "/api/v2.0/systeminfo")
    with pytest.raises((http.client.RemoteDisconnected, ConnectionResetError)):
        conn.getresponse()


def test_faults_from_control_endpoint(devserver_factory):
    srv = devserver_factory()
    srv.fault("/users/current", status=500, times=1, method="GET")
    srv.fault("/projects", body='{"errors":[]}', status=401)
    srv.fault("/ping", headers={"X-Total-Count": "abc"}, pad_bytes=1000)
    srv.fault("/health", truncate=True)
    assert srv.api("GET", "/users/current").status == 500
    assert srv.api("GET", "/users/current").status == 200  # used up
    unauthorized = srv.api("GET", "/projects")
    assert unauthorized.status == 401 and unauthorized.json == {"errors": []}
    ping = srv.api("GET", "/ping")
    assert ping.headers["X-Total-Count"] == "abc" and len(ping.body) == 1004
    conn = http.client.HTTPConnection("127.0.0.1", srv.port, timeout=5)
    conn.request("GET", "/api/v2.0/health")
    answer = conn.getresponse()
    with pytest.raises(http.client.IncompleteRead):
        answer.read()
    srv.clear_faults()
    assert srv.api("GET", "/projects").status == 200
    assert srv.raw("POST", "/devserver/faults", {"rules": [{"status": 500}]}).status == 400


def test_request_log_records_what_was_sent(devserver_factory):
    srv = devserver_factory()
    srv.api("GET", "/projects/1?x=a%20b", headers={"X-Is-Resource-Name": "false"})
    srv.api("GET", "/ping", auth=None)
    first, second = srv.requests()
    assert first["path"] == "/api/v2.0/projects/1" and first["query"] == "x=a%20b"
    assert first["headers"]["x-is-resource-name"] == "false"
    assert first["authorization"] is True and first["user"] == "admin"
    assert "authorization" not in first["headers"] and first["status"] == 404
    assert second["authorization"] is False
    srv.clear_requests()
    assert srv.requests() == []


def test_parallel_requests_with_latency_do_not_queue(devserver_factory):
    srv = devserver_factory("--latency-ms", "100")
    start = time.monotonic()
    with concurrent.futures.ThreadPoolExecutor(50) as pool:
        statuses = list(pool.map(lambda _: srv.api("GET", "/ping", auth=None).status, range(50)))
    assert statuses == [200] * 50
    assert time.monotonic() - start < 1.0  # one by one it would take 5 s


def test_bulk_seed_and_reset(devserver_factory):
    srv = devserver_factory("--seed-projects", "250")
    last = srv.api("GET", "/projects?page=3&page_size=100")
    assert last.headers["X-Total-Count"] == "250" and len(last.json) == 50
    srv.api("DELETE", "/projects/bench-00001")
    srv.reset()
    assert srv.api("GET", "/projects/bench-00001").status == 200


def test_tls(devserver_factory, tmp_path):
    cert, key = self_signed_cert(str(tmp_path))
    srv = devserver_factory("--tls-cert", cert, "--tls-key", key, cafile=cert)
    assert srv.url.startswith("https://127.0.0.1:")
    assert srv.api("GET", "/users/current").json["username"] == "admin"


def _is_json(text):
    import json
    try:
        json.loads(text)
        return True
    except ValueError:
        return False


REPORT_V11 = "application/vnd.security.vulnerability.report; version=1.1"
REPORT_V10 = "application/vnd.scanner.adapter.vuln.report.harbor+json; version=1.0"


def _report(srv, path, accept=REPORT_V11):
    """The one report of an artifact's scan overview, asked for as a client asks for it."""
    overview = srv.api("GET", path + "?with_scan_overview=true",
                       headers={"X-Accept-Vulnerabilities": accept}).json["scan_overview"]
    assert list(overview) == [accept], overview
    return overview[accept]


def test_scan_overview_only_when_asked_keyed_by_accepted_type(devserver):
    listing = "/projects/library/repositories/nginx/artifacts"
    assert not any("scan_overview" in a for a in devserver.api("GET", listing).json)
    both = devserver.api("GET", listing + "?with_scan_overview=true",
                         headers={"X-Accept-Vulnerabilities": f"{REPORT_V11}, {REPORT_V10}"}).json
    scanned = [a["scan_overview"] for a in both if "scan_overview" in a]
    assert len(scanned) == 1 and list(scanned[0]) == [REPORT_V11, REPORT_V10]
    summary = scanned[0][REPORT_V10]["summary"]
    assert summary == {"total": 11, "fixable": 6, "summary": {"Critical": 1, "High": 3, "Medium": 5, "Low": 2}}


def test_scan_runs_over_polls_and_ends_as_chosen(devserver_factory):
    srv = devserver_factory("--seed", "demo", "--scan-millis", "500", "--scan-findings", "critical=1,high=2")
    artifact = "/projects/library/repositories/redis/artifacts/latest"
    assert srv.api("POST", artifact + "/scan").status == 202
    percents, report = [], None
    for _ in range(50):
        report = _report(srv, artifact, REPORT_V10)
        if report["scan_status"] != "Running":
            break
        percents.append(report["complete_percent"])
        time.sleep(0.05)
    assert len(percents) >= 3 and percents == sorted(percents) and percents[0] < percents[-1] <= 99, percents
    assert report["scan_status"] == "Success" and report["severity"] == "Critical"
    assert report["summary"]["total"] == 3 and report["summary"]["summary"] == {"Critical": 1, "High": 2}

    # Per test: the next scan of redis fails, the one after is stopped; a reset forgets both.
    answer = srv.raw("POST", "/devserver/scans", {"scan_millis": 0, "rules": [
        {"repository": "library/redis", "status": "error", "times": 1},
        {"repository": "library/redis", "status": "stopped", "times": 1}]})
    assert answer.status == 200, answer
    for status in ("Error", "Stopped", "Success"):
        assert srv.api("POST", artifact + "/scan").status == 202
        assert _report(srv, artifact)["scan_status"] == status
    srv.raw("POST", "/devserver/scans", {"rules": [{"status": "Error"}]})
    srv.reset()
    assert srv.raw("GET", "/devserver/scans").json == {
        "scan_millis": 500, "default": {"status": "Success", "findings": {"Critical": 1, "High": 2}, "fixable": 0},
        "rules": []}
