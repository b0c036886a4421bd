"""Starts the built skelda-devserver for end-to-end tests.

    from devserver import DevServer            # or use the fixtures below
    with DevServer("--seed", "demo") as srv:
        srv.url           # "http://127.0.0.1:PORT"
        srv.admin         # ("admin", password), srv.dev: the non-administrator
        srv.api("GET", "/projects")            # -> Answer(status, headers, body, json)
        srv.requests()    # what the server received (control endpoint /devserver/requests)
        srv.fault(prefix="/projects", status=500, method="GET", times=1)

Fixtures: `devserver` (demo data, fresh per test) and `devserver_factory(*args, **kw)` for other
flags; both stop the server at the end of the test.
"""
import base64
import json
import os
import subprocess
import urllib.error
import urllib.request

import pytest

BUILD_DIR = os.environ.get("SKELDA_BUILD_DIR") or os.path.join(
    os.path.dirname(__file__), "..", "..", "build")
DEVSERVER_BIN = os.environ.get("SKELDA_DEVSERVER_BIN") or os.path.join(BUILD_DIR, "skelda-devserver")
DEFAULT_ADMIN_PASSWORD = "Skelda12345"
DEV_USER = ("dev", "Dev12345")


class Answer:
    def __init__(self, status, headers, body):
        self.status = status
        self.headers = headers  # email.message.Message: case-insensitive get()
        self.body = body

    @property
    def json(self):
        return json.loads(self.body) if self.body else None

    def __repr__(self):
        return f"<{self.status} {self.body[:300]!r}>"


class DevServer:
    """One running skelda-devserver process. Extra arguments are passed as flags."""

    def __init__(self, *args, admin_password=DEFAULT_ADMIN_PASSWORD, cafile=None):
        self.args = list(args)
        self.admin = ("admin", admin_password)
        self.dev = DEV_USER
        self.cafile = cafile  # the certificate to trust when the server runs with TLS
        self.proc = None
        self.url = None

    def start(self):
        cmd = [DEVSERVER_BIN, "--port", "0", "--admin-password", self.admin[1], *self.args]
        # Standard error is inherited: sanitizer reports show in the test output, and no pipe fills.
        self.proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, text=True)
        line = self.proc.stdout.readline().strip()
        if not line.startswith("http"):
            self.proc.wait(timeout=5)
            self.proc = None
            raise RuntimeError(f"skelda-devserver did not start: {cmd}")
        self.url = line
        self.port = int(line.rsplit(":", 1)[1])
        return self

    def stop(self):
        """Stops the server; a server that crashed or reported errors (sanitizers) fails here."""
        if not self.proc:
            return
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        code, self.proc = self.proc.returncode, None
        if code != 0:
            raise RuntimeError(f"skelda-devserver ended with status {code}")

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()

    @property
    def base(self):
        """The API base URL, url + "/api/v2.0"."""
        return self.url + "/api/v2.0"

    def raw(self, method, path, body=None, auth=None, headers=None, timeout=10):
        """One request to url + path; `body` is sent as JSON unless it is bytes or str."""
        data = None
        hdrs = dict(headers or {})
        if body is not None:
            data = body if isinstance(body, bytes) else (
                body.encode() if isinstance(body, str) else json.dumps(body).encode())
            hdrs.setdefault("Content-Type", "application/json")
        if auth:
            token = base64.b64encode(f"{auth[0]}:{auth[1]}".encode()).decode()
            hdrs["Authorization"] = "Basic " + token
        req = urllib.request.Request(self.url + path, data=data, method=method, headers=hdrs)
        ctx = None
        if self.url.startswith("https"):
            import ssl
            ctx = ssl.create_default_context(cafile=self.cafile)
        try:
            with urllib.request.urlopen(req, timeout=timeout, context=ctx) as r:
                return Answer(r.status, r.headers, r.read().decode())
        except urllib.error.HTTPError as e:
            return Answer(e.code, e.headers, e.read().decode())

    def api(self, method, path, body=None, auth="admin", headers=None, timeout=10):
        """A request below /api/v2.0; auth is "admin", "dev", None or a (user, password) pair."""
        creds = {"admin": self.admin, "dev": self.dev}.get(auth, auth) if isinstance(auth, str) else auth
        return self.raw(method, "/api/v2.0" + path, body, creds, headers, timeout)

    # Control endpoints.
    def requests(self):
        """The requests received since the last clear: dicts with method, path (raw), query,
        headers (lower-case names, no Authorization), authorization (bool), user, body, status."""
        return self.raw("GET", "/devserver/requests").json

    def clear_requests(self):
        self.raw("DELETE", "/devserver/requests")

    def set_faults(self, rules=(), latency_ms=None, append=False):
        """Replaces (or with append=True adds to) the fault rules. A rule is a dict with prefix and
        any of: method, status, body, content_type, headers, malformed, drop, truncate, delay_ms,
        pad_bytes, times."""
        body = {"rules": list(rules), "append": append}
        if latency_ms is not None:
            body["latency_ms"] = latency_ms
        answer = self.raw("POST", "/devserver/faults", body)
        assert answer.status == 200, answer
        return answer.json

    def fault(self, prefix, **rule):
        """Adds one fault rule."""
        return self.set_faults([{"prefix": prefix, **rule}], append=True)

    def clear_faults(self):
        self.raw("DELETE", "/devserver/faults")

    def reset(self):
        """Back to the seeded data, with no faults and an empty request log."""
        self.raw("POST", "/devserver/reset")


def self_signed_cert(directory, host="127.0.0.1"):
    """Writes a self-signed certificate for `host` (an IP or a DNS name); returns (cert, key)."""
    cert = os.path.join(directory, f"{host}.crt")
    key = os.path.join(directory, f"{host}.key")
    san = ("IP:" if host.replace(".", "").isdigit() else "DNS:") + host
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                    "-subj", f"/CN={host}", "-addext", f"subjectAltName={san}",
                    "-keyout", key, "-out", cert], check=True, capture_output=True)
    return cert, key


@pytest.fixture
def devserver_factory():
    started = []

    def start(*args, **kw):
        srv = DevServer(*args, **kw).start()
        started.append(srv)
        return srv

    yield start
    errors = []
    for srv in started:
        try:
            srv.stop()
        except RuntimeError as e:
            errors.append(e)
    if errors:
        raise errors[0]


@pytest.fixture
def devserver(devserver_factory):
    """A development server with the demo data."""
    return devserver_factory("--seed", "demo")
