"""Deletions of several names start together: no task waits for the first one to finish (the
client and the TLS library are set up before the fan-out), at most 32 at once."""
import subprocess
import time

import pytest

from conftest import BIN, write_login

DELAY_MS = 1500


def in_flight(srv):
    """The DELETEs the server has received but not yet answered, and all DELETEs received."""
    deletes = [r for r in srv.requests() if r["method"] == "DELETE"]
    return sum(1 for r in deletes if r["status"] == 0), len(deletes)


def run_sampling(srv, env, argv):
    """Runs argv with every DELETE held for DELAY_MS; returns (exit status, output, the number of
    DELETEs in flight shortly after the first one arrived, seconds taken)."""
    began = time.monotonic()
    proc = subprocess.Popen([BIN, *argv], env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, text=True)
    try:
        while in_flight(srv)[1] == 0:
            assert proc.poll() is None, proc.communicate()[0]
            time.sleep(0.02)
        time.sleep(DELAY_MS / 1000 / 3)  # well inside the first answer's delay
        waiting, _ = in_flight(srv)
        out, _ = proc.communicate(timeout=60)
    finally:
        if proc.poll() is None:
            proc.kill()
    return proc.returncode, out, waiting, time.monotonic() - began


def test_every_project_deletion_starts_at_once(srv, env):
    for name in ("gone-1", "gone-2", "gone-3"):
        srv.api("POST", "/projects", {"project_name": name})
    srv.fault(prefix="/projects/gone-", method="DELETE", delay_ms=DELAY_MS)
    srv.clear_requests()
    code, out, waiting, took = run_sampling(srv, env, ["project", "delete", "gone-1", "gone-2", "gone-3"])
    assert code == 0, out
    assert waiting == 3, out  # with the first deletion alone: 1
    assert took < 2 * DELAY_MS / 1000, took
    assert "Successfully deleted projects:" in out


def test_registry_deletions_start_at_once(srv, env):
    srv.fault(prefix="/registries/", method="DELETE", delay_ms=DELAY_MS)
    srv.clear_requests()
    code, out, waiting, _ = run_sampling(srv, env, ["registry", "delete", "quay", "ghcr"])
    assert code == 0, out
    assert waiting == 2


def test_fifty_user_deletions_take_the_listing_and_two_waves(devserver_factory, env, home):
    server = write_login(devserver_factory("--seed-users", "50"), env, home)
    names = [f"bench-user-{i:05d}" for i in range(1, 51)]
    server.fault(prefix="/users/", method="DELETE", delay_ms=DELAY_MS)
    server.clear_requests()
    code, out, waiting, took = run_sampling(server, env, ["user", "delete", *names])
    assert code == 0, out
    assert waiting == 32  # the first wave is full, and bounded
    assert took < 2.9 * DELAY_MS / 1000, took  # two waves; with the first alone, three
    gets = [r for r in server.requests() if r["method"] == "GET"]
    assert len(gets) == 1 and gets[0]["path"] == "/api/v2.0/users"  # the listing, once
    assert in_flight(server) == (0, 50)


def test_https_deletions_set_tls_up_once_before_the_fan_out(devserver_factory, env, home, tmp_path):
    from devserver import self_signed_cert
    cert, key = self_signed_cert(tmp_path)
    server = write_login(devserver_factory("--seed", "demo", "--tls-cert", cert, "--tls-key", key, cafile=cert),
                         env, home)
    for name in ("tls-1", "tls-2", "tls-3", "tls-4"):
        server.api("POST", "/projects", {"project_name": name})
    server.fault(prefix="/projects/tls-", method="DELETE", delay_ms=DELAY_MS)
    server.clear_requests()
    code, out, waiting, _ = run_sampling(server, {**env, "SSL_CERT_FILE": str(cert)},
                                         ["project", "delete", "tls-1", "tls-2", "tls-3", "tls-4"])
    assert code == 0, out
    assert waiting == 4
