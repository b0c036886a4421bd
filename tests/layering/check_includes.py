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

and below cmd/skelda: no command group includes or links another group, and the command libraries
form no cycle (see command_graph.py).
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

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import command_graph as graph  # noqa: E402


def command_floors():
    """Groups are peers: no group includes or links another group (its tests neither), and the
    command libraries (root, groups, lookup, run, session) form no cycle."""
    bad = []
    groups = set(graph.groups())
    for (a, b), places in sorted(graph.include_edges().items()):
        if a in groups and b in groups:
            bad += [f"{p}: the group {a} may not include the group {b}" for p in places]
    for (a, b), (lists, kind) in sorted(graph.cmake_edges().items()):
        if a in groups and b in groups:
            bad.append(f"{lists}: the group {a} may not link the group {b} ({kind})")
    arrows = graph.library_arrows()
    cycle = graph.in_cycles(sorted({x for e in arrows for x in e}), arrows)
    if cycle:
        bad.append("the command libraries form a cycle: " + ", ".join(cycle) + " (" +
                   "; ".join(f"{a} -> {b}" for a, b in sorted(arrows) if a in cycle and b in cycle) + ")")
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
    bad += command_floors()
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
