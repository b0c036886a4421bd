#!/usr/bin/env python3
"""Fails when a file includes a header of a module it may not depend on.

The modules and what each may include (besides its own headers and the standard and third-party
libraries):
  core                       nothing of ours
  cli                        core
  sdk/v2.0/models            core
  sdk/v2.0/client            models, core
  utils                      sdk (client and models), core
  api                        utils, sdk, core
  views/styles.hpp           views/base, core (the shared styles)
  views/base/*               other views/base folders, the shared styles, core
  views                      views/base, utils, sdk/v2.0/models, core
  prompt                     api, views, utils, sdk/v2.0/models, core
  cmd                        prompt, views, api, cli, utils, sdk/v2.0/models, core (never the REST client)
  cmd/skelda/configascode    cmd, cli, utils, sdk (client and models), core: it calls the sdk
                             operations directly, with no api layer between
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
    if rel.startswith("cmd/skelda/configascode/"):
        return "configascode"
    if parts[0] == "cmd":
        return "cmd"
    if parts[0] == "devserver":
        return "devserver"
    if rel.startswith("sdk/v2.0/models/"):
        return "models"
    if rel.startswith("sdk/v2.0/client/"):
        return "client"
    if rel.startswith("views/base/"):
        return "views/base"
    if rel == "views/styles.hpp":
        return "styles"
    return parts[0]

ALLOWED = {
    "core": set(),
    "cli": {"core"},
    "models": {"core"},
    "client": {"models", "core"},
    "utils": {"client", "models", "core"},
    "api": {"utils", "client", "models", "core"},
    "styles": {"views/base", "core"},
    "views/base": {"styles", "core"},
    "views": {"views/base", "styles", "utils", "models", "core"},
    "prompt": {"api", "views", "views/base", "styles", "utils", "models", "core"},
    "cmd": {"prompt", "views", "views/base", "styles", "api", "cli", "utils", "models", "core", "configascode"},
    "configascode": {"cmd", "cli", "utils", "client", "models", "core"},
    "devserver": {"core"},
}
# Test helpers may reach what they test from the outside (in-process servers, fixtures).
TEST_EXTRA = {"client", "devserver"}

def sources():
    for top in ("pkg", "cmd", "devserver"):
        for dirpath, _, files in os.walk(os.path.join(ROOT, top)):
            for f in files:
                if f.endswith((".cpp", ".hpp")):
                    yield os.path.join(dirpath, f)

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
