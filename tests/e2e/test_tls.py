"""TLS: sessions kept across processes: a second `info` resumes on all its connections, and a kept
session is never offered to another server, under other trust settings, after `logout`, after it
expired, or from a file that is not this user's private, intact file. The dev server counts the
handshakes; the client's debug log tells whether a kept session was offered and refused."""
import os
import shutil
import subprocess
import time

import pytest

from conftest import write_login
from devserver import DevServer


def cert_for(directory):
    """A self-signed certificate for 127.0.0.1 and localhost."""
    cert, key = os.path.join(directory, "srv.crt"), os.path.join(directory, "srv.key")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=srv",
                    "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost", "-keyout", key, "-out", cert],
                   check=True, capture_output=True)
    return cert, key


class Setup:
    def __init__(self, srv, env, home, skelda, tmp_path, cert, key, devserver_factory):
        self.srv, self.env, self.home, self.skelda, self.tmp = srv, env, home, skelda, tmp_path
        self.cert, self.key, self.factory = cert, key, devserver_factory
        self.tls_env = {"SSL_CERT_FILE": cert, "SSL_CERT_DIR": ""}
        self.dir = home / ".cache" / "skelda-cli" / "tls"

    def files(self):
        return sorted(p for p in self.dir.iterdir()) if self.dir.is_dir() else []

    def set_address(self, url):
        cfg = self.home / ".config" / "skelda-cli" / "config.yaml"
        text = cfg.read_text()
        old = [ln for ln in text.splitlines() if "serveraddress:" in ln][0]
        cfg.write_text(text.replace(old, f"    serveraddress: {url}"))

    def info(self, server=None, extra_env=None):
        """Runs `info`; (full, resumed, groups) of the server's handshakes, and the debug log."""
        server = server or self.srv
        server.raw("DELETE", "/devserver/tls")
        r = self.skelda("info", "-o", "json", "--verbose", extra_env=dict(self.tls_env, **(extra_env or {})))
        assert r.code == 0, r
        assert "level=error" not in r.err and "level=warn" not in r.err, r.err
        stats = server.raw("GET", "/devserver/tls").json
        return stats["full"], stats["resumed"], stats["groups"], r.err


def other_port(s):
    other = s.factory("--tls-cert", s.cert, "--tls-key", s.key, cafile=s.cert)
    s.set_address(other.url)
    return other


def other_ca_dir(s):
    ca = s.tmp / "ca"
    ca.mkdir()
    shutil.copy(s.cert, ca / "srv.pem")
    subprocess.run(["openssl", "rehash", str(ca)], check=True, capture_output=True)
    s.tls_env = {"SSL_CERT_FILE": "", "SSL_CERT_DIR": str(ca)}


def logout(s):
    other_server = s.dir / "0123456789abcdef-0123456789abcdef.tls"
    other_server.write_bytes(b"another server's")
    r = s.skelda("logout")
    assert r.code == 0, r
    assert s.files() == [other_server], s.files()
    write_login(s.srv, s.env, s.home)


def expired(s):
    # The kept session says 1 s; it is not offered after that.
    s.srv.raw("POST", "/devserver/tls/ticket-lifetime", body={"seconds": 1})
    for f in s.files():
        f.unlink()
    s.info()
    time.sleep(2.1)
    s.srv.raw("POST", "/devserver/tls/ticket-lifetime", body={"seconds": 7200})


def other_users(s):
    if os.geteuid() != 0:
        pytest.skip("only root can give a file to another user")
    for f in s.files():
        os.chown(f, 65534, 65534)


def a_link(s):
    for f in s.files():
        shutil.copy(f, s.tmp / "elsewhere")
        f.unlink()
        f.symlink_to(s.tmp / "elsewhere")


def group_readable(s):
    for f in s.files():
        f.chmod(0o640)


def damaged(s):
    for f in s.files():
        data = bytearray(f.read_bytes())
        data[len(data) // 2] ^= 0x20
        f.write_bytes(bytes(data))


def refused(s):
    s.srv.raw("POST", "/devserver/tls/rotate-tickets", body={})


def folder_open_to_others(s):
    s.dir.chmod(0o750)


def no_cache_dir(s):
    (s.tmp / "not-a-dir").write_text("")
    s.env["XDG_CACHE_HOME"] = str(s.tmp / "not-a-dir")


# (name, change after a first run, whether the next run resumes the kept session, whether it
# offers the kept session and is refused). Every run succeeds without a warning. `info` sends its
# four requests side by side on up to four connections; a run that does not resume the kept
# session makes at least its first handshake a full one (connections that start after that one's
# ticket came may resume it).
CASES = [
    ("same server and settings", None, True, False),
    ("another host and SNI", lambda s: s.set_address(s.srv.url.replace("127.0.0.1", "localhost")), False, False),
    ("another port", other_port, False, False),
    ("another CA setting", other_ca_dir, False, False),
    ("other groups offered", lambda s: s.tls_env.update(SKELDA_TLS_GROUPS="P-256"), True, False),
    ("after logout", logout, False, False),
    ("after expiry", expired, False, False),
    ("another user's file", other_users, False, False),
    ("a link", a_link, False, False),
    ("group-readable", group_readable, False, False),
    ("damaged", damaged, False, False),
    ("the server refuses the ticket", refused, False, True),
    ("a folder open to others", folder_open_to_others, False, False),
    ("no writable cache folder", no_cache_dir, False, False),
]
# Cases after which no file is used at all.
NO_FILES = {"a folder open to others", "no writable cache folder"}


@pytest.mark.parametrize("name,change,resumes,offered_and_refused", CASES, ids=[c[0] for c in CASES])
def test_kept_tls_sessions(devserver_factory, env, home, skelda, tmp_path, name, change, resumes, offered_and_refused):
    cert, key = cert_for(str(tmp_path))
    srv = write_login(devserver_factory("--tls-cert", cert, "--tls-key", key, cafile=cert), env, home)
    s = Setup(srv, env, home, skelda, tmp_path, cert, key, devserver_factory)
    # A first command: its four connections start together and none waits for another's ticket.
    first_full, first_resumed, groups, _ = s.info()
    assert first_full >= 1 and first_full + first_resumed <= 4, (first_full, first_resumed)
    assert set(groups) == {"x25519"}, groups
    [kept] = s.files()
    assert oct(kept.stat().st_mode & 0o777) == "0o600" and oct(s.dir.stat().st_mode & 0o777) == "0o700"

    server = change(s) if change else None
    got_full, got_resumed, groups, log = s.info(server=server if isinstance(server, DevServer) else None)
    assert got_full + got_resumed <= 4, (got_full, got_resumed, log)  # one handshake a connection
    if resumes:
        assert got_full == 0 and got_resumed >= 1, (got_full, got_resumed, log)
    else:
        assert got_full >= 1, (got_full, got_resumed, log)
    assert ("the kept session was refused" in log) == offered_and_refused, log
    if name == "other groups offered":
        assert set(groups) == {"secp256r1"}, groups
    if name in NO_FILES:
        return
    # The session of the last full handshake is kept: the next command resumes.
    again_full, again_resumed, _, _ = s.info(server=server if isinstance(server, DevServer) else None)
    assert again_full == 0 and again_resumed >= 1, (again_full, again_resumed)


def test_system_minimum_version_holds_and_unknown_groups_fail(env, skelda, tmp_path):
    """Against a server that speaks at most TLS 1.2: accepted by default, refused when the
    system's OpenSSL configuration asks for TLS 1.3 at least (the client's own minimum is lower);
    and groups OpenSSL does not know."""
    import http.server
    import ssl
    import threading

    cert, key = cert_for(str(tmp_path))

    class Ok(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            ping = self.path.endswith("/ping")
            body = b"Pong" if ping else b'{"status":"healthy","components":[]}'
            self.send_response(200)
            self.send_header("Content-Type", "text/plain" if ping else "application/json")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, *args):
            pass

    httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Ok)
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.maximum_version = ssl.TLSVersion.TLSv1_2
    ctx.load_cert_chain(cert, key)
    httpd.socket = ctx.wrap_socket(httpd.socket, server_side=True)
    threading.Thread(target=httpd.serve_forever, daemon=True).start()
    try:
        policy = tmp_path / "openssl.cnf"
        policy.write_text("openssl_conf = init\n[init]\nssl_conf = ssl\n[ssl]\nsystem_default = tls\n"
                          "[tls]\nMinProtocol = TLSv1.3\n")
        login = {"SKELDA_SERVER": f"https://127.0.0.1:{httpd.server_address[1]}", "SKELDA_USERNAME": "admin",
                 "SKELDA_PASSWORD": "x", "SSL_CERT_FILE": cert}
        r = skelda("health", "-o", "json", extra_env=login)
        assert r.code == 0 and "healthy" in r.out, r
        r = skelda("health", "-o", "json", extra_env=dict(login, OPENSSL_CONF=str(policy)))
        assert r.code == 1, r
        assert "tls: handshake: " in r.err, r
        # A list of groups OpenSSL does not know is an error, not a silent fallback.
        r = skelda("health", "-o", "json", extra_env=dict(login, SKELDA_TLS_GROUPS="X25519:P-999"))
        assert r.code == 1, r
        assert 'tls: the key exchange groups "X25519:P-999" are not a list this OpenSSL knows ' \
               "(SKELDA_TLS_GROUPS gives another)" in r.err, r
    finally:
        httpd.shutdown()
