"""End-to-end tests of `info` and `health` against the development server: tables, JSON and
YAML output, the failures of each, and the colours of the health status."""
import base64
import json
import re

import pytest
import yaml

from devserver import DEFAULT_ADMIN_PASSWORD

KEY_ENV = {"SKELDA_ENCRYPTION_KEY": base64.b64encode(bytes(range(64, 96))).decode()}
GREEN, RED, RESET = "\x1b[32m", "\x1b[31m", "\x1b[0m"


def name_for(user, address):
    return user + "@" + re.sub(r"[^A-Za-z0-9]+", "-", address).strip("-")


@pytest.fixture
def run(skelda):
    def go(*args, input=None):
        return skelda(*args, input=input, extra_env=KEY_ENV)
    return go


@pytest.fixture
def admin(run, devserver):
    """The development server with admin logged in."""
    r = run("login", devserver.url, "-u", "admin", "--password-stdin", input=DEFAULT_ADMIN_PASSWORD)
    assert r.code == 0, r
    return devserver


def cells(out, attribute):
    """The value cells of the table rows whose attribute cell is `attribute`."""
    values = []
    for line in out.splitlines():
        parts = [p.strip() for p in line.strip("│ ").split("  ") if p.strip()]
        if len(parts) >= 1 and parts[0] == attribute:
            values.append(parts[1] if len(parts) > 1 else "")
    return values


def test_info_table_has_four_sections(run, admin):
    r = run("info")
    assert r.code == 0, r
    titles = re.findall(r"^  (.+):$", r.out, re.M)
    assert titles == ["System Info", "Statistics", "Storage", "Skelda CLI Info"]
    assert r.out.startswith("\n  System Info:\n")
    assert cells(r.out, "SkeldaVersion") == ["v2.0.0-dev"]
    assert cells(r.out, "AuthproxySettings") == ["<nil>"]
    assert cells(r.out, "Username") == ["admin"]
    assert cells(r.out, "IsSysAdmin") == ["true"]
    assert cells(r.out, "PreviouslyLoggedIn") == [name_for("admin", admin.url)]
    assert re.fullmatch(r"\d+(\.\d\d[KMGT]i)?B", cells(r.out, "TotalStorageConsumption")[0])
    current = cells(r.out, "CurrentTime")[0]
    assert re.fullmatch(r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}(Z|[+-]\d\d:\d\d)", current), current


def test_info_json_and_yaml(run, admin):
    r = run("info", "-o", "json")
    assert r.code == 0, r
    data = json.loads(r.out)
    assert list(data) == ["statistics", "system_info", "storage", "cli_info"]
    assert set(data["storage"]) == {"free", "total"}
    cli = data["cli_info"]
    assert list(cli) == ["username", "registry_address", "is_sys_admin", "previously_logged_in",
                         "cli_version", "os"]
    assert (cli["username"], cli["registry_address"], cli["is_sys_admin"]) == ("admin", admin.url, True)
    assert cli["previously_logged_in"] == [name_for("admin", admin.url)]
    assert cli["cli_version"] and "/" in cli["os"]

    r = run("info", "-o", "yaml")
    assert r.code == 0, r
    assert r.out.endswith("\n\n")
    loaded = yaml.safe_load(r.out)
    for d in (loaded, data):
        d["system_info"].pop("current_time")
    assert loaded == data


def test_info_unknown_format_is_an_error(run, admin):
    r = run("info", "-o", "xml")
    assert r.code == 1
    assert r.out == ""
    assert r.err.splitlines()[-1] == "Error: unable to output in the specified 'xml' format"


def test_info_banner_and_authproxy_settings(run, admin):
    admin.fault("/systeminfo", exact=True, method="GET", times=1, body=json.dumps({
        "auth_mode": "http_auth",
        "authproxy_settings": {"endpoint": "https://auth.example.com", "skip_search": True},
        "banner_message": json.dumps({"message": "Maintenance at noon", "type": "warning"}),
    }))
    r = run("info")
    assert r.code == 0, r
    lines = [l for l in r.out.splitlines() if l.startswith("│")]
    attrs = [l.strip("│ ").split()[0] for l in lines if l.strip("│ ")]
    i = attrs.index("AuthMode")
    assert attrs[i + 1:i + 7] == ["Endpoint", "ServerCertificate", "SkipSearch",
                                  "TokenreivewEndpoint", "VerifyCert", "BannerMessage"]
    assert cells(r.out, "BannerMessage") == ["Maintenance at noon"]
    assert cells(r.out, "SkipSearch") == ["true"]

    admin.fault("/systeminfo", exact=True, method="GET", times=1, body=json.dumps({"banner_message": "plain text"}))
    assert cells(run("info").out, "BannerMessage") == ["plain text"]


def test_info_lists_one_credential_per_address(run, devserver):
    url = devserver.url
    for user, password, address in [("admin", DEFAULT_ADMIN_PASSWORD, url), ("dev", devserver.dev[1], url),
                                    ("admin", DEFAULT_ADMIN_PASSWORD, url + "/api/v2.0")]:
        assert run("login", address, "-u", user, "--password-stdin", input=password).code == 0
    cli = json.loads(run("info", "-o", "json").out)["cli_info"]
    assert cli["previously_logged_in"] == [name_for("admin", url), name_for("admin", url + "/api/v2.0")]
    assert cli["registry_address"] == url + "/api/v2.0"


def test_info_volumes_forbidden_for_a_non_admin(run, devserver):
    assert run("login", devserver.url, "-u", "dev", "--password-stdin", input=devserver.dev[1]).code == 0
    r = run("info")
    assert r.code == 1
    assert r.out == ""
    assert r.err.splitlines()[-1].startswith("Error: [GET /systeminfo/volumes][403] getVolumesForbidden  ")


def test_not_logged_in(run):
    r = run("info")
    assert (r.code, r.err.splitlines()[-1]) == (
        1, "Error: get system info: current-credential-name is not set in config file")
    r = run("health")
    assert (r.code, r.err.splitlines()[-1]) == (1, "Error: current-credential-name is not set in config file")


def test_health_colours_one_unhealthy_component(skelda, admin):
    # Standard output is a pipe here: CLICOLOR_FORCE asks for the colours anyway.
    def run(*args):
        return skelda(*args, extra_env={**KEY_ENV, "CLICOLOR_FORCE": "1"})

    r = run("health")
    assert r.code == 0, r
    assert r.out.startswith(f"Skelda Health Status: {GREEN}healthy{RESET}\n")
    assert RED not in r.out

    admin.fault("/health", times=1, body=json.dumps({"status": "unhealthy", "components": [
        {"name": "core", "status": "healthy"},
        {"name": "database", "status": "unhealthy", "error": "connection refused"},
        {"name": "redis", "status": "healthy"}]}))
    r = run("health")
    assert r.code == 0, r
    assert r.out.startswith(f"Skelda Health Status: {RED}unhealthy{RESET}\n")
    rows = [l for l in r.out.splitlines() if l.startswith("│") and ("core" in l or "database" in l or "redis" in l)]
    assert [("core" in l, GREEN in l, RED in l) for l in rows] == [(True, True, False), (False, False, True),
                                                                  (False, True, False)]
    assert f"{RED}unhealthy{RESET}" in rows[1]
    assert "connection refused" not in r.out
    plain = [re.sub(r"\x1b\[\d+m", "", l) for l in r.out.splitlines()[1:] if l]
    assert len({len(l) for l in plain}) == 1  # colours do not shift the frame


@pytest.mark.parametrize("no_color,coloured", [("1", False), ("", False), (None, True)])
def test_health_no_color(skelda, admin, no_color, coloured):
    admin.fault("/health", times=1, body=json.dumps({"status": "unhealthy", "components": [
        {"name": "core", "status": "healthy"}, {"name": "database", "status": "unhealthy"}]}))
    extra = {**KEY_ENV, "CLICOLOR_FORCE": "1"}  # NO_COLOR set to any value wins over it
    if no_color is not None:
        extra["NO_COLOR"] = no_color
    r = skelda("health", extra_env=extra)
    assert r.code == 0, r
    assert ("\x1b" in r.out) == coloured, r
    if not coloured:
        assert r.out.startswith("Skelda Health Status: unhealthy\n")
        assert any("database" in l and "unhealthy" in l for l in r.out.splitlines())


def test_health_json_yaml_and_unknown_format(run, admin):
    r = run("health", "-o", "json")
    assert r.code == 0, r
    data = json.loads(r.out)
    assert list(data) == ["Payload"]
    assert list(data["Payload"]) == ["components", "status"]
    assert data["Payload"]["status"] == "healthy"
    r = run("health", "-o", "yaml")
    assert r.code == 0, r
    assert yaml.safe_load(r.out) == data
    r = run("health", "-o", "xml")
    assert (r.code, r.out) == (1, "")
    assert r.err.splitlines()[-1] == "Error: unable to output in the specified 'xml' format"


def test_health_stops_when_ping_fails(run, admin):
    admin.clear_requests()
    admin.fault("/ping", status=500, times=1)
    r = run("health")
    assert r.code == 1
    assert "(status 500)" in r.err.splitlines()[-1]
    assert [q["path"] for q in admin.requests() if q["path"].startswith("/api")] == ["/api/v2.0/ping"]
