"""The Debian package: built by CPack from the build tree, unpacked into a temporary root, and
the binary, its man pages and its completion scripts used from there."""
import glob
import gzip
import os
import shlex
import shutil
import subprocess

import pytest

from conftest import BUILD_DIR


@pytest.fixture(scope="module")
def deb(tmp_path_factory):
    out = tmp_path_factory.mktemp("cpack")
    p = subprocess.run(["cpack", "--config", os.path.join(BUILD_DIR, "CPackConfig.cmake"), "-B", str(out)],
                       capture_output=True, text=True, timeout=300)
    assert p.returncode == 0, p.stdout + p.stderr
    debs = glob.glob(str(out / "*.deb"))
    assert len(debs) == 1, debs
    return debs[0]


@pytest.fixture(scope="module")
def root(deb, tmp_path_factory):
    r = tmp_path_factory.mktemp("root")
    subprocess.run(["dpkg", "-x", deb, str(r)], check=True, timeout=60)
    return r


def field(deb, name):
    return subprocess.run(["dpkg-deb", "-f", deb, name], capture_output=True, text=True, check=True).stdout.strip()


def test_control_declares_linked_and_loaded_libraries(deb):
    assert field(deb, "Package") == "skelda"
    depends = [d.split()[0] for d in field(deb, "Depends").split(", ")]
    # Linked (the C library alone: the C++ runtime is linked in), found by dpkg-shlibdeps;
    # libssl, loaded with dlopen, is named by the package (libsecret, loaded the same way, is
    # only recommended).
    for lib in ("libc6", "libssl3"):
        assert lib in depends, depends
    for lib in ("libstdc++6", "libgcc-s1", "libfmt9"):
        assert lib not in depends, depends
    assert "libsecret-1-0" in field(deb, "Recommends")
    assert "libsecret-1-0" not in depends


def test_contents(deb, root):
    listed = subprocess.run(["dpkg-deb", "-c", deb], capture_output=True, text=True, check=True).stdout
    assert "./usr/bin/skelda-devserver" not in listed and "/tests/" not in listed
    for f in ("usr/bin/skelda", "usr/share/bash-completion/completions/skelda", "usr/share/zsh/vendor-completions/_skelda",
              "usr/share/fish/vendor_completions.d/skelda.fish", "usr/share/man/man1/skelda.1.gz",
              "usr/share/man/man1/skelda-project-list.1.gz", "usr/share/lintian/overrides/skelda"):
        assert (root / f).is_file(), f
    assert os.access(root / "usr/bin/skelda", os.X_OK)
    # The credential helper is the same binary under another name.
    assert os.readlink(root / "usr/bin/docker-credential-skelda") == "skelda"


def test_installed_binary_runs(root, env):
    binary = str(root / "usr/bin/skelda")
    ldd = subprocess.run(["ldd", binary], capture_output=True, text=True, check=True).stdout
    assert "not found" not in ldd and "libcurl" not in ldd, ldd
    p = subprocess.run([binary, "version"], env=env, capture_output=True, text=True, timeout=30)
    assert p.returncode == 0 and "Version:" in p.stdout, p
    p = subprocess.run([binary, "project", "nope"], env=env, capture_output=True, text=True, timeout=30)
    assert p.returncode == 1 and 'Error: unknown command "nope"' in p.stderr, p


@pytest.mark.parametrize("words,want", [(["proj"], ["project"]), (["project", "li"], ["list"])])
def test_installed_bash_completion(root, env, words, want):
    binary = str(root / "usr/bin/skelda")
    script = (f"source {shlex.quote(str(root / 'usr/share/bash-completion/completions/skelda'))} || exit 9\n"
              f"COMP_WORDS=({' '.join(shlex.quote(w) for w in [binary, *words])})\n"
              f"COMP_CWORD={len(words)}\n"
              "complete -p skelda >/dev/null || exit 8\n"
              "_skelda\n"
              "printf '%s\\n' \"${COMPREPLY[@]}\"\n")
    p = subprocess.run(["bash", "--norc", "--noprofile", "-c", script], env=env, capture_output=True, text=True,
                       timeout=30)
    assert p.returncode == 0, p
    assert p.stdout.split() == want


def test_fish_and_zsh_find_the_installed_scripts(root, env, home):
    # Both look below the data directories: fish's vendor completions, zsh's vendor fpath entry.
    e = {**env, "PATH": str(root / "usr/bin") + ":" + env["PATH"], "XDG_DATA_DIRS": str(root / "usr/share")}
    p = subprocess.run(["fish", "-c", "complete -C 'skelda proj'"], env=e, capture_output=True, text=True, timeout=30)
    assert p.returncode == 0 and p.stdout.startswith("project\t"), p
    zsh = (f"fpath=({shlex.quote(str(root / 'usr/share/zsh/vendor-completions'))} $fpath)\n"
           f"autoload -Uz compinit && compinit -u -d {shlex.quote(str(home / 'zcompdump'))}\n"
           "print -r -- ${_comps[skelda]}\n")
    p = subprocess.run(["zsh", "-f", "-c", zsh], env=e, capture_output=True, text=True, timeout=30)
    assert p.returncode == 0 and p.stdout.strip() == "_skelda", p


def test_installed_man_page_renders(root):
    p = subprocess.run(["man", "-l", str(root / "usr/share/man/man1/skelda-project-list.1.gz")],
                       env={"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "MANPAGER": "cat", "LANG": "C.UTF-8",
                            "MANWIDTH": "100"}, capture_output=True, text=True, timeout=30)
    assert p.returncode == 0, p
    assert "skelda-project-list - List projects" in p.stdout and "--page-size" in p.stdout


def test_copyright_and_changelog(deb, root):
    doc = root / "usr/share/doc/skelda"
    # The machine-readable format: a header paragraph, then Files paragraphs with their licence.
    paragraphs = [p for p in (doc / "copyright").read_text().split("\n\n") if p.strip()]
    assert paragraphs[0].startswith("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n")
    assert "\nUpstream-Name: skelda\n" in paragraphs[0]
    files = [p for p in paragraphs if p.startswith("Files: ")]
    assert files and files[0].startswith("Files: *\n")
    assert all("\nCopyright: " in p and "\nLicense: " in p for p in files), files
    # A native package: its changelog is changelog.gz, its first entry the package's version.
    changelog = gzip.decompress((doc / "changelog.gz").read_bytes()).decode()
    assert changelog.startswith(f"skelda ({field(deb, 'Version')}) "), changelog
    assert (doc / "copyright").stat().st_mode & 0o777 == 0o644
    # Apache-2.0 by its SPDX identifier, with a stand-alone paragraph pointing to Debian's full text.
    assert "\nLicense: Apache-2.0" in paragraphs[0] and all("\nLicense: Apache-2.0" in p for p in files)
    (text,) = [p for p in paragraphs if p.startswith("License: Apache-2.0\n")]
    assert '"/usr/share/common-licenses/Apache-2.0"' in text
    assert os.path.isfile("/usr/share/common-licenses/Apache-2.0")


def test_license_file_names_the_licence():
    with open(os.path.join(os.path.dirname(__file__), "..", "..", "LICENSE")) as f:
        text = f.read()
    assert text.startswith("SPDX-License-Identifier: Apache-2.0\n"), text
    assert "http://www.apache.org/licenses/LICENSE-2.0" in text and "/usr/share/common-licenses/Apache-2.0" in text


def test_binary_has_full_relro(root):
    elf = root / "usr/bin/skelda"
    dynamic = subprocess.run(["readelf", "-d", str(elf)], capture_output=True, text=True, check=True).stdout
    segments = subprocess.run(["readelf", "-lW", str(elf)], capture_output=True, text=True, check=True).stdout
    assert "GNU_RELRO" in segments and "BIND_NOW" in dynamic and "NOW" in dynamic, dynamic


@pytest.mark.skipif(not shutil.which("lintian"), reason="lintian is not installed")
def test_lintian_reports_no_spelling_errors_nor_missing_hardening(deb):
    p = subprocess.run(["lintian", "-I", "--no-cfg", deb], capture_output=True, text=True, timeout=300)
    # The tag is the third word ("W: skelda: spelling-error-in-binary ..."); an override whose piece
    # this build does not make (mismatched-override, unused-override) is stale, not an error.
    def tag(line):
        words = line.split()
        return words[2] if len(words) > 2 else ""
    tags = [line for line in p.stdout.splitlines()
            if tag(line).startswith("spelling-error") or "hardening" in tag(line)]
    # A spelling error in the binary may be a piece of a longer text the compiler split (see
    # packaging/deb/lintian-overrides): fix a real typo; add a piece there once the text is checked.
    assert not tags, "\n".join(tags)


@pytest.mark.skipif(not shutil.which("lintian"), reason="lintian is not installed")
def test_lintian_reports_no_errors(deb):
    p = subprocess.run(["lintian", "--no-cfg", "--fail-on", "error", deb], capture_output=True, text=True,
                       timeout=300)
    errors = [line for line in p.stdout.splitlines() if line.startswith("E:")]
    assert p.returncode == 0 and not errors, p.stdout + p.stderr
