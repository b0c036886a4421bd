"""End-to-end tests of the hosts a server address may name: `localhost`, single labels (compose and
in-cluster service names), underscores, punycode and IP literals reach the server, through `login`
and through SKELDA_SERVER; what cannot be a host is refused before any request.

Names other than localhost do not resolve here, so those requests go through a small forwarding
proxy (HTTP_PROXY) that records the host each request was meant for and hands it to the dev server."""
import base64
import http.server
import threading
import urllib.parse
import urllib.request

import pytest

from devserver import DEFAULT_ADMIN_PASSWORD

KEY_ENV = {"SKELDA_ENCRYPTION_KEY": base64.b64encode(bytes(range(32))).decode()}


class Proxy:
    """A plain-http forward proxy sending every request to `target` ("http://127.0.0.1:PORT")."""

    def __init__(self, target):
        proxy = self
        self.hosts = []

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                url = urllib.parse.urlsplit(self.path)
                proxy.hosts.append(url.netloc)
                req = urllib.request.Request(target + url.path + ("?" + url.query if url.query else ""),
                                             headers={k: v for k, v in self.headers.items()
                                                      if k.lower() not in ("host", "proxy-connection")})
                try:
                    with urllib.request.urlopen(req, timeout=10) as answer:
                        status, headers, body = answer.status, answer.headers, answer.read()
                except urllib.error.HTTPError as e:
                    status, headers, body = e.code, e.headers, e.read()
                self.send_response(status)
                for k, v in headers.items():
                    if k.lower() not in ("transfer-encoding", "connection", "content-length"):
                        self.send_header(k, v)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}"
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()


@pytest.fixture
def proxy(devserver):
    p = Proxy(devserver.url)
    yield p
    p.close()


NAMES = ["registry:5000", "my_host.example.com", "registry.xn--p1ai", "registry.local.:8080", "10.1.2.3",
         "[fd00::1]:5000"]


@pytest.mark.parametrize("host", NAMES)
def test_any_host_a_url_may_name_is_reached(skelda, proxy, host):
    env = {**KEY_ENV, "HTTP_PROXY": proxy.url}
    r = skelda("login", f"http://{host}", "-u", "admin", "-p", DEFAULT_ADMIN_PASSWORD, extra_env=env)
    assert r.code == 0 and "Login successful" in r.out, r
    assert proxy.hosts == [host]

    # The same host from the environment, with no stored login at all.
    env.update({"SKELDA_SERVER": f"http://{host}", "SKELDA_USERNAME": "admin",
                "SKELDA_PASSWORD": DEFAULT_ADMIN_PASSWORD})
    r = skelda("project", "list", "-o", "json", extra_env=env)
    assert r.code == 0 and '"name": "library"' in r.out, r
    assert proxy.hosts[1:] and set(proxy.hosts[1:]) == {host}


def test_localhost_is_reached_directly(skelda, devserver):
    url = f"http://localhost:{devserver.port}"
    r = skelda("login", url, "-u", "admin", "-p", DEFAULT_ADMIN_PASSWORD, extra_env=KEY_ENV)
    assert r.code == 0 and "Login successful" in r.out, r
    env = {**KEY_ENV, "SKELDA_SERVER": url, "SKELDA_USERNAME": "admin", "SKELDA_PASSWORD": DEFAULT_ADMIN_PASSWORD}
    r = skelda("project", "list", "-o", "json", extra_env=env)
    assert r.code == 0 and '"name": "library"' in r.out, r


BAD = "invalid host: must be a valid IP address or domain name"


@pytest.mark.parametrize("address, message", [
    ("http://a..b:{port}", BAD),
    ("http://.example.com:{port}", BAD),
    ("http://-registry:{port}", BAD),
    ("http://999.1.2.3:{port}", BAD),
    ("http://reg%25istry:{port}", BAD),
    ("http://admin@127.0.0.1:{port}", "the address must not hold a user name or password"),
    ("http://exa mple.com:{port}", 'invalid character " " in host name'),
    ("http://exa\tmple.com:{port}", "invalid control character in URL"),
    ("http://:{port}", "URL must contain a valid host"),
])
def test_what_cannot_be_a_host_is_refused_before_any_request(skelda, devserver, address, message):
    address = address.format(port=devserver.port)
    devserver.clear_requests()
    r = skelda("login", address, "-u", "admin", "-p", DEFAULT_ADMIN_PASSWORD, extra_env=KEY_ENV)
    last = r.err.splitlines()[-1]
    assert r.code == 1 and last.startswith("Error: login failed: invalid server URL: ") and message in last, r
    env = {**KEY_ENV, "SKELDA_SERVER": address, "SKELDA_USERNAME": "admin", "SKELDA_PASSWORD": "x"}
    r = skelda("project", "list", extra_env=env)
    assert r.code == 1 and "SKELDA_SERVER" in r.err and message in r.err, r
    assert [q for q in devserver.requests() if q["path"].startswith("/api")] == []
