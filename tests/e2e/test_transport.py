"""The transport against a misbehaving server: answers beyond the size cap, answers that never
end, connections cut short. Each fails at once with the request named and a clear cause."""
import subprocess
import time

import pytest

from conftest import BIN, SANITIZED, srv, write_login  # noqa: F401  (srv is a fixture)

CAP = 64 << 20


def run_measured(env, tmp_path, *args, extra_env=None):
    """(exit code, stderr, peak resident KiB) of one run under GNU time."""
    out = tmp_path / "rss"
    e = dict(env, **(extra_env or {}))
    p = subprocess.run(["/usr/bin/time", "-o", str(out), "-f", "%M", BIN, *args], env=e,
                       capture_output=True, text=True, timeout=60, stdin=subprocess.DEVNULL)
    return p.returncode, p.stderr, int(out.read_text().split()[-1])


def test_answer_beyond_the_cap_is_refused_before_it_is_read(srv, env, tmp_path):
    srv.fault("/api/v2.0/projects", method="GET", pad_bytes=CAP + 1)
    code, err, kib = run_measured(env, tmp_path, "project", "list")
    assert code == 1, err
    assert err.startswith(f'Error: failed to get projects list: Get "{srv.url}/api/v2.0/projects?'), err
    assert f"response body larger than {CAP} bytes: refused, no answer of the API is that large" in err, err
    if not SANITIZED:  # AddressSanitizer's shadow memory counts in the peak
        assert kib < 30 * 1024, kib  # the padded body was never held
    # Just under the cap, the same answer is read and decoded.
    srv.clear_faults()
    srv.fault("/api/v2.0/projects", method="GET", pad_bytes=CAP - 200_000)
    code, err, _ = run_measured(env, tmp_path, "project", "list")
    assert code == 0, err


def test_deadline_of_a_request_from_the_environment(srv, skelda):
    srv.fault("/api/v2.0/projects", method="GET", delay_ms=4000)
    start = time.monotonic()
    r = skelda("project", "list", extra_env={"SKELDA_REQUEST_TIMEOUT": "1s"})
    took = time.monotonic() - start
    assert r.code == 1, r
    assert r.err.endswith("no complete answer within 1 s (the limit of a request; "
                          "SKELDA_REQUEST_TIMEOUT sets another)\n"), r
    assert 0.9 < took < 3.5, took


@pytest.mark.parametrize("rule,cause", [
    ({"truncate": True}, "unexpected EOF in the response body"),
    ({"drop": True}, "server closed the connection without an answer"),
])
def test_cut_connections(srv, skelda, rule, cause):
    srv.fault("/api/v2.0/projects", method="GET", **rule)
    r = skelda("project", "list")
    assert r.code == 1, r
    assert r.err.startswith(f'Error: failed to get projects list: Get "{srv.url}/api/v2.0/projects?'), r
    assert r.err.endswith(f": {cause}\n"), r
