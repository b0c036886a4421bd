"""Man pages and the README's command list, checked against the command tree that --help shows."""
import datetime
import gzip
import os
import re
import subprocess

import pytest

from conftest import BIN, BUILD_DIR

MAN_DIR = os.path.join(BUILD_DIR, "share", "man", "man1")
README = os.path.join(os.path.dirname(__file__), "..", "..", "README.md")


def walk(env, path=()):
    """(command words, flag names) for every command help lists, found by reading --help alone."""
    p = subprocess.run([BIN, *path, "--help"], env=env, capture_output=True, text=True, timeout=30)
    assert p.returncode == 0, p
    # The command groups follow the usage (the texts above it may look like a group too).
    sections = re.split(r"\n\n(?=\S)", p.stdout.split("\nUsage:\n", 1)[1])
    subs, flags = [], []
    for s in sections:
        title, _, body = s.partition("\n")
        if title in ("Flags:", "Global Flags:"):
            flags += re.findall(r"^\s+(?:-\w, )?--([\w-]+)", body, re.M)
        elif re.fullmatch(r"[A-Z][\w ]*:", title) and title not in ("Usage:", "Aliases:", "Examples:", "Exit Status:") and all(
                re.match(r"  \S+ +\S", line) for line in body.splitlines()):
            subs += [line.split()[0] for line in body.splitlines()]
    yield path, flags
    for s in subs:
        if s != "help":
            yield from walk(env, (*path, s))


def read_page(words):
    name = "-".join(["skelda", *words]) + ".1.gz"
    with gzip.open(os.path.join(MAN_DIR, name), "rt") as f:
        return f.read()


def test_every_command_has_a_page_naming_its_flags(env):
    commands = list(walk(env))
    assert len(commands) > 50 and ((), ["config", "context", "help", "jq", "output-format", "verbose", "version"]) in [
        (w, sorted(f)) for w, f in commands]
    names = set()
    for words, flags in commands:
        page = read_page(words)
        names.add("-".join(["skelda", *words]) + ".1.gz")
        assert page.startswith('.TH "' + "\\-".join(["SKELDA", *[w.upper().replace("-", "\\-") for w in words]]))
        for f in flags:
            assert "\\fB\\-\\-" + f.replace("-", "\\-") + "\\fR" in page, (words, f)
        assert ".SH EXIT STATUS" in page
    # No page for a command that help does not list (hidden ones, `help`).
    assert set(os.listdir(MAN_DIR)) == names


def test_pages_render_without_warnings():
    for name in sorted(os.listdir(MAN_DIR)):
        src = os.path.join(MAN_DIR, name)
        p = subprocess.run(f"zcat {src} | groff -man -Tutf8 -ww -z", shell=True, capture_output=True, text=True,
                           timeout=30)
        assert p.returncode == 0 and p.stderr == "", (name, p.stderr)
    text = subprocess.run(f"zcat {os.path.join(MAN_DIR, 'skelda-project-delete.1.gz')} | groff -man -Tutf8 -P-cbou",
                          shell=True, capture_output=True, text=True, timeout=30).stdout
    assert "SYNOPSIS" in text and "EXIT STATUS" in text and "\u2014" in text


def roff_text(words):
    src = os.path.join(MAN_DIR, "-".join(["skelda", *words]) + ".1.gz")
    return subprocess.run(f"zcat {src} | groff -man -Tutf8 -P-cbou", shell=True, capture_output=True, text=True,
                          timeout=30).stdout


def sections(text):
    """Section title -> body of a rendered page."""
    parts = re.split(r"^([A-Z][A-Z ]+)$", text, flags=re.M)
    return {parts[i]: parts[i + 1] for i in range(1, len(parts) - 1, 2)}


def test_the_main_page_has_environment_files_and_exit_status():
    page = sections(roff_text(()))
    assert list(page)[-4:-1] == ["ENVIRONMENT", "FILES", "EXIT STATUS"], list(page)
    for variable in ("SKELDA_SERVER", "SKELDA_CONTEXT", "SKELDA_CLI_CONFIG", "SKELDA_ENCRYPTION_KEY",
                     "SKELDA_REQUEST_TIMEOUT", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "SSL_CERT_FILE",
                     "SSL_CERT_DIR", "HTTPS_PROXY", "NO_PROXY", "NO_COLOR"):
        assert variable in page["ENVIRONMENT"], variable
    for path in ("skelda-cli/config.yaml", "skelda-cli/data.yaml", "skelda-cli/completion/", "~/.skelda/keyring/"):
        assert path in page["FILES"], path
    assert re.findall(r"^ {7}(\d)\s", page["EXIT STATUS"], re.M) == ["0", "1", "3"], page["EXIT STATUS"]
    # Other pages keep the statuses every command has; sections of the main page stay there.
    other = sections(roff_text(("project", "list")))
    assert re.findall(r"^ {7}(\d)\s", other["EXIT STATUS"], re.M) == ["0", "1"] and "ENVIRONMENT" not in other


def test_the_scan_gate_documents_its_exit_statuses(env):
    page = sections(roff_text(("artifact", "scan", "start")))
    statuses = re.findall(r"^ {7}(\d)\s", page["EXIT STATUS"], re.M)
    assert statuses == ["0", "1", "3"] and "--fail-on severity" in page["EXIT STATUS"], page["EXIT STATUS"]
    p = subprocess.run([BIN, "artifact", "scan", "start", "--help"], env=env, capture_output=True, text=True,
                       timeout=30)
    help_statuses = re.findall(r"^  (\d) +(.*)", p.stdout.split("\nExit Status:\n", 1)[1], re.M)
    assert [s for s, _ in help_statuses] == ["0", "1", "3"], p.stdout


def test_readme_command_list_matches_the_tree():
    gen = subprocess.run([os.path.join(BUILD_DIR, "skelda-docs"), "commands"], capture_output=True, text=True,
                         timeout=30)
    assert gen.returncode == 0, gen.stderr
    with open(README) as f:
        readme = f.read()
    m = re.search(r"<!-- commands: generated by skelda-docs, do not edit -->\n(.*?)<!-- end of commands -->",
                  readme, re.S)
    assert m, "README.md has no command list"
    assert m.group(1) == gen.stdout, "README.md's command list is stale: run build/skelda-docs readme README.md"


def readme_sections():
    with open(README) as f:
        text = f.read()
    parts = re.split(r"^## (.*)$", text, flags=re.M)
    return {parts[i]: parts[i + 1] for i in range(1, len(parts) - 1, 2)}


def test_readme_tls_logins_and_install_advice():
    sections = readme_sections()
    tls = sections["TLS and private certificate authorities"]
    for words in ("login", "--ca-file", "--insecure-skip-tls-verify", "context update", "SSL_CERT_FILE",
                  "SSL_CERT_DIR", "/etc/ssl/certs", "update-ca-certificates"):
        assert words in tls, words
    assert "current" in sections["Logins"] and "localhost" in sections["Logins"]
    text = "".join(sections.values())
    assert "sudo apt" not in text and "apt install ./build/skelda_*.deb" in text


def test_readme_cve_allowlist_example_uses_the_help_date_format_in_the_future(env):
    with open(README) as f:
        (date,) = re.findall(r"skelda cve-allowlist add .* -d (\S+)", f.read())
    p = subprocess.run([BIN, "cve-allowlist", "add", "--help"], env=env, capture_output=True, text=True, timeout=30)
    assert "'YYYY-MM-DD'" in p.stdout
    assert datetime.date.fromisoformat(date) > datetime.date.today(), date


def test_benchmark_figures_live_in_bench_readme():
    performance = readme_sections()["Performance"]
    # Measured figures (times, ratios) are in bench/README.md; the limits the client sets stay.
    assert "bench/README.md" in performance and not re.search(r"\d ms\b|ratio", performance), performance
    with open(os.path.join(os.path.dirname(README), "bench", "README.md")) as f:
        bench = f.read()
    assert "| `bench/startup` |" in bench and "| `bench/list_scale` |" in bench
