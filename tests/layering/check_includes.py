#!/usr/bin/env python3
"""Fails when a file includes a header of a module it may not depend on.

The modules and what each may include (besides its own headers and the standard and third-party
libraries):
  core                       nothing of ours
  cli                        core
  tui                        core (the terminal toolkit knows no resource)
  store                      core
  sdk/v2.0/models            core
  sdk/v2.0/client            models, core
  sdk/v2.0/<resource>.*      client, models, core (and other resources' models)
  encode                     models (its date-times), core
  cmd                        tui, cli, encode, store, sdk, core
  devserver                  core
"""
import os
import re
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')

# Module of a file or of an included header, from its path relative to pkg/ (or the root).
def module_of(rel):
    parts = rel.split("/")
    if parts[0] == "cmd":
        return "cmd"
    if parts[0] == "devserver":
        return "devserver"
    if rel.startswith("sdk/v2.0/models/"):
        return "models"
    if rel.startswith("sdk/v2.0/client/"):
        return "client"
    if rel.startswith("sdk/v2.0/"):
        return "sdk"
    return parts[0]

ALLOWED = {
    "core": set(),
    "cli": {"core"},
    "tui": {"core"},
    "store": {"core"},
    "models": {"core"},
    "client": {"models", "core"},
    "sdk": {"client", "models", "core"},
    "encode": {"models", "core"},
    "cmd": {"tui", "cli", "encode", "store", "sdk", "client", "models", "core"},
    "devserver": {"core"},
}
# Test helpers may reach what they test from the outside (in-process servers, fixtures).
TEST_EXTRA = {"client", "sdk", "devserver"}

def sources():
    for top in ("pkg", "cmd", "devserver"):
        for dirpath, _, files in os.walk(os.path.join(ROOT, top)):
            for f in files:
                if f.endswith((".cpp", ".hpp")):
                    yield os.path.join(dirpath, f)

GROUPS = os.path.join(ROOT, "cmd", "skelda")
MODULE = re.compile(r"skelda_module\((.*?)\)", re.S)


def group_dependencies():
    """Each command group's library declares exactly the other groups its sources include."""
    bad = []
    for g in sorted(os.listdir(GROUPS)):
        lists = os.path.join(GROUPS, g, "CMakeLists.txt")
        if g in ("run", "session") or not os.path.isfile(lists):
            continue
        m = MODULE.search(open(lists, encoding="utf-8").read())
        words = m.group(1).split() if m else []
        declared = set()
        kind = None
        for w in words:
            if w in ("NAME", "DEPS", "PRIVATE_DEPS", "TEST_DEPS"):
                kind = w
            elif kind in ("DEPS", "PRIVATE_DEPS") and w.startswith("cmd_") and w != "cmd_run":
                declared.add(w[len("cmd_"):])
        used = set()
        folder = os.path.join(GROUPS, g)
        for f in os.listdir(folder):
            if not f.endswith((".cpp", ".hpp")) or f.endswith("_test.cpp"):
                continue
            for line in open(os.path.join(folder, f), encoding="utf-8"):
                inc = INCLUDE.match(line)
                if inc and inc.group(1).startswith("cmd/skelda/"):
                    other = inc.group(1).split("/")[2]
                    if other not in (g, "run", "internal") and os.path.isdir(os.path.join(GROUPS, other)):
                        used.add(other)
        for other in sorted(used - declared):
            bad.append(f"cmd/skelda/{g}/CMakeLists.txt: includes cmd/skelda/{other}/ but does not declare cmd_{other}")
        for other in sorted(declared - used):
            bad.append(f"cmd/skelda/{g}/CMakeLists.txt: declares cmd_{other} but includes nothing of it")
    return bad


def main():
    bad = []
    for path in sources():
        rel = os.path.relpath(path, ROOT)
        own = module_of(rel[len("pkg/"):] if rel.startswith("pkg/") else rel)
        is_test = rel.endswith("_test.cpp") or "/testing/" in rel
        with open(path, encoding="utf-8") as fh:
            for n, line in enumerate(fh, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                target = m.group(1)
                if target.startswith("cmd/skelda/") or target.startswith("devserver/"):
                    dep = module_of(target)
                elif os.path.exists(os.path.join(ROOT, "pkg", target)):
                    dep = module_of(target)
                else:
                    continue  # a third-party header
                if dep == own:
                    continue
                allowed = ALLOWED[own] | (TEST_EXTRA if is_test else set())
                if dep not in allowed:
                    bad.append(f"{rel}:{n}: {own} may not include {target} ({dep})")
    bad += group_dependencies()
    for b in bad:
        print(b)
    sys.stdout.flush()
    if bad:
        print(f"{len(bad)} include(s) break the dependency rules", file=sys.stderr)
        return 1
    print("dependency rules hold")
    return 0

if __name__ == "__main__":
    sys.exit(main())
