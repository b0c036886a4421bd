"""skelda among other tools: `api` for any endpoint, `--jq` on JSON output, the docker credential
helper with `login --docker`, and the HTTP trace with its secrets redacted."""
import base64
import json
import os
import stat
import subprocess

import pytest

from conftest import BIN, sent, srv  # noqa: F401  (srv is a fixture)

HELPER = os.path.join(os.path.dirname(BIN), "docker-credential-skelda")


# --- skelda api -------------------------------------------------------------------------------

@pytest.mark.parametrize("args,code,check", [
    # GET as it came (not a terminal: the bytes of the answer).
    (["/users/current"], 0, lambda r, s: json.loads(r.out)["username"] == "admin"),
    (["/api/v2.0/projects", "-f", "name=library"], 1, None),  # POST (fields given) of a bad body: 400
    (["/projects", "-X", "GET", "-f", "name=library", "--jq", ".[].name"], 0, lambda r, s: r.out == "library\n"),
    # A value keeps its commas; the fields follow the path's own query.
    (["/projects?page=1", "-X", "GET", "-f", "name=a,b c"], 0,
     lambda r, s: sent(s, "GET")[-1][2] == {"page": "1", "name": "a,b c"}),
    (["/projects", "-F", "project_name=made-by-api", "-F", "public=true", "-i"], 0,
     lambda r, s: r.out.startswith("HTTP/1.1 201 Created\n") and "\nLocation: /api/v2.0/projects/" in r.out
     and s.api("GET", "/projects/made-by-api").status == 200),
    (["-X", "DELETE", "/users/4"], 0, lambda r, s: s.api("GET", "/users/4").status == 404),
    # An error status: the body on standard error, exit 1.
    (["/projects/no-such"], 1, lambda r, s: r.out == "" and '"message": "project no-such not found"' in r.err
     and r.err.endswith("Error: the server answered 404 Not Found\n")),
])
def test_api(srv, skelda, args, code, check):
    r = skelda("api", *args)
    assert r.code == code, r
    if check:
        assert check(r, srv), r


def test_api_indents_json_on_a_terminal(srv, env):
    from pty_driver import Pty
    srv.fault("/api/v2.0/systeminfo", status=200, times=1, content_type="text/plain", body="a\x1b]0;pwned\x07b")
    with Pty([BIN, "api", "/users/current"], env=env, stderr_to_pty=False) as t:
        assert t.wait_exit() == 0
        assert '{\r\n  "user_id": 1,\r\n  "username": "admin",' in t.output(), t.output()
    # Other text is shown with its control characters escaped.
    with Pty([BIN, "api", "/systeminfo"], env=env, stderr_to_pty=False) as t:
        assert t.wait_exit() == 0
        assert "a\\x1b]0;pwned\\x07b" in t.output() and "\x1b]0" not in t.output(), t.output()


@pytest.mark.parametrize("args,message", [
    (["../users"], 'refused "../users": a "." or ".." segment'),
    (["/projects/%2e%2e/users"], "segment"),
    (["/api/v1.0/projects"], "the path is outside /api/v2.0"),
    (["http://evil.example/api/v2.0/projects"], "the server of this login, is reached"),
    (["/projects", "-H", "Authorization: Basic eDp5"], "-H Authorization is refused"),
    (["/projects", "-H", "authorization:x"], "is refused"),
    (["/projects", "-H", "Host: evil.example"], "skelda writes this header itself"),
    (["-X", "POST", "/projects", "--paginate"], "--paginate works with GET requests only"),
])
def test_api_refuses_before_any_request(srv, skelda, args, message):
    r = skelda("api", *args)
    assert r.code == 1 and message in r.err, r
    assert srv.requests() == []


def test_api_paginate_fetches_every_page_as_one_list(devserver_factory, env, home, skelda):
    from conftest import write_login
    s = write_login(devserver_factory("--seed-projects", "250"), env, home)
    r = skelda("api", "/projects?sort=name", "--paginate")
    assert r.code == 0, r
    names = [p["name"] for p in json.loads(r.out)]
    assert len(names) == 250 and len(set(names)) == 250, len(names)
    pages = sorted(int(q["page"]) for m, p, q in sent(s, "GET") if p == "/api/v2.0/projects")
    assert pages == [1, 2, 3], pages
    assert all(q["sort"] == "name" and q["page_size"] == "100" for m, p, q in sent(s, "GET"))


# --- --jq -------------------------------------------------------------------------------------

@pytest.mark.parametrize("args,code,out,err", [
    (["project", "list", "--jq", ".[].name"], 0, "dev-sandbox\ndockerhub-cache\nlibrary\nteam-a\n", ""),
    (["project", "view", "library", "--jq", ".Payload | {name, id: .project_id}"], 0,
     '{\n  "name": "library",\n  "id": 1\n}\n', ""),
    (["api", "/users/current", "--jq", ".username"], 0, "admin\n", ""),
    (["project", "list", "-o", "json", "--jq", "length"], 0, "4\n", ""),
    (["project", "list", "--jq", ".x"], 1, "", 'Error: --jq: Cannot index array with string "x"\n'),
    (["project", "list", "-o", "yaml", "--jq", "."], 1, "", "leave out -o yaml"),
])
def test_jq(srv, skelda, args, code, out, err):
    r = skelda(*args)
    assert r.code == code and r.out == out and err in r.err, r


def test_jq_bad_expression_fails_before_any_request(srv, skelda):
    r = skelda("project", "list", "--jq", ".[] | {")
    assert r.code == 1 and r.err.startswith('Error: invalid --jq expression ".[] | {": syntax error'), r
    assert srv.requests() == []


def test_libjq_is_loaded_only_with_the_flag(srv, env):
    def loaded(*args):  # LD_DEBUG=libs names every library the loader opens, dlopen included
        p = subprocess.run([BIN, *args], env={**env, "LD_DEBUG": "libs"}, capture_output=True, text=True,
                           timeout=30)
        assert p.returncode == 0, p.stderr[-2000:]
        return "libjq.so.1" in p.stderr
    assert not loaded("project", "list")
    assert loaded("project", "list", "--jq", ".[0].name")


# --- docker credential helper -----------------------------------------------------------------

def helper(env, verb, stdin=""):
    return subprocess.run([HELPER, verb], input=stdin, env=env, capture_output=True, text=True, timeout=30)


@pytest.mark.parametrize("verb,stdin,code,check", [
    ("get", "{host}\n", 0, lambda out, s: json.loads(out) == {"ServerURL": s.url.split("//")[1], "Username": "admin",
                                                              "Secret": s.admin[1]}),
    ("get", "https://{host}/v2/", 0, lambda out, s: json.loads(out)["Secret"] == s.admin[1]),
    ("get", "127.0.0.2:1\n", 1, lambda out, s: out == "credentials not found in native keychain\n"),
    ("list", "", 0, lambda out, s: json.loads(out) == {s.url: "admin"}),
    ("store", '{"ServerURL":"{host}","Username":"u","Secret":"s"}', 1, lambda out, s: "skelda login" in out),
    ("erase", "{host}", 1, lambda out, s: "skelda logout" in out),
])
def test_docker_credential_helper(srv, env, verb, stdin, code, check):
    p = helper(env, verb, stdin.replace("{host}", srv.url.split("//")[1]))
    assert p.returncode == code, p
    assert check(p.stdout, srv), p
    if verb != "get" or code:
        assert srv.admin[1] not in p.stdout + p.stderr


def test_login_docker_keeps_every_other_byte(srv, skelda, env, home):
    docker = home / "docker-cfg"
    docker.mkdir()
    before = ('{\n\t"auths": {\n\t\t"other.example": {\n\t\t\t"auth": "dTpw"\n\t\t}\n\t},\n'
              '\t"credHelpers": {\n\t\t"gcr.io": "gcloud"\n\t},\n\t"psFormat": "table {{.ID}}\\t{{.Names}}"\n}\n')
    cfg = docker / "config.json"
    cfg.write_text(before)
    cfg.chmod(0o640)
    host = srv.url.split("//")[1]
    r = skelda("login", srv.url, "-u", "admin", "--password-stdin", "--docker", input=srv.admin[1] + "\n",
               extra_env={"DOCKER_CONFIG": str(docker)})
    assert r.code == 0, r
    after = cfg.read_text()
    assert after == before.replace('"credHelpers": {\n', '"credHelpers": {\n\t\t"' + host + '": "skelda",\n'), after
    assert json.loads(after)["credHelpers"] == {host: "skelda", "gcr.io": "gcloud"}
    assert stat.S_IMODE(cfg.stat().st_mode) == 0o640
    # A second login changes nothing; then docker's helper answers for the host.
    assert skelda("login", srv.url, "-u", "admin", "--password-stdin", "--docker", input=srv.admin[1] + "\n",
                  extra_env={"DOCKER_CONFIG": str(docker)}).code == 0
    assert cfg.read_text() == after
    assert json.loads(helper(env, "get", host).stdout)["Username"] == "admin"


def test_login_docker_creates_a_private_config(srv, skelda, home):
    r = skelda("login", srv.url, "-u", "admin", "--password-stdin", "--docker", input=srv.admin[1] + "\n")
    assert r.code == 0, r
    cfg = home / ".docker" / "config.json"
    assert json.loads(cfg.read_text()) == {"credHelpers": {srv.url.split("//")[1]: "skelda"}}
    assert stat.S_IMODE(cfg.stat().st_mode) == 0o600 and stat.S_IMODE(cfg.parent.stat().st_mode) == 0o700


# --- the HTTP trace ---------------------------------------------------------------------------

def no_secret(text, srv):
    auth = base64.b64encode(f"admin:{srv.admin[1]}".encode()).decode()
    assert srv.admin[1] not in text and auth not in text and "Basic " not in text, text


@pytest.mark.parametrize("args,extra_env,code,wanted", [
    # A login through a redirect: both requests traced, the password in neither.
    (["login", "{url}", "-u", "admin", "--password-stdin"], {"SKELDA_DEBUG": "api"}, 0,
     ["< 307 Temporary Redirect in ", "> Authorization: [redacted]", "< 200 OK in "]),
    # -v -v does the same; a failing request shows its status and body.
    (["-v", "-v", "api", "/projects/no-such"], {}, 1, ["> GET {url}/api/v2.0/projects/no-such", "< 404 Not Found"]),
    # A body with a password field.
    (["api", "/users", "-f", "username=tracy", "-f", "email=t@example.com", "-f", "realname=T", "-f",
      "password=N3w-Secret", "-F", "sysadmin_flag=false"],
     {"SKELDA_DEBUG": "api"}, 0, ['> {"username":"tracy",', '"password":"[redacted]"', "< 201 Created"]),
    # Nothing is traced without the request for it.
    (["api", "/projects/no-such"], {}, 1, []),
])
def test_trace(srv, skelda, args, extra_env, code, wanted):
    srv.fault("/api/v2.0/users/current", status=307, times=1,
              headers={"Location": "/api/v2.0/users/current", "Set-Cookie": "sid=s3cr3t"})
    args = [a.replace("{url}", srv.url).replace("{pw}", srv.admin[1]) for a in args]
    r = skelda(*args, input=srv.admin[1] + "\n", extra_env=extra_env)
    assert r.code == code, r
    for w in wanted:
        assert w.replace("{url}", srv.url) in r.err, r
    if not wanted:
        assert "> GET" not in r.err, r
    no_secret(r.err + r.out, srv)
    assert "N3w-Secret" not in r.err and "s3cr3t" not in r.err
