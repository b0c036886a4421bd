"""The command libraries below cmd/skelda and the arrows between them, read from the sources.

A folder of cmd/skelda with a CMakeLists.txt is a library cmd_<folder>; the files directly in
cmd/skelda are cmd_root. The shared floors (run, lookup, session) sit below the groups; every other
such folder is a command group. An arrow is an include of another library's header (from any
source, tests too) or a CMake dependency on it (DEPS, PRIVATE_DEPS, or TEST_DEPS for the test
executables). The libraries themselves are built from the non-test sources and DEPS/PRIVATE_DEPS.
"""
import os
import re

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
CMD = os.path.join(ROOT, "cmd", "skelda")
FLOORS = ("run", "lookup", "session")
INCLUDE = re.compile(r'^\s*#\s*include\s+"cmd/skelda/([^"]+)"')
MODULE = re.compile(r"skelda_module\((.*?)\)", re.S)


def libraries():
    """Folder names of the command libraries, the shared floors among them."""
    return sorted(d for d in os.listdir(CMD) if os.path.isfile(os.path.join(CMD, d, "CMakeLists.txt")))


def groups():
    return [d for d in libraries() if d not in FLOORS]


def library_of_header(rel):
    """The library a header below cmd/skelda/ belongs to ("root" for the top files, None otherwise)."""
    parts = rel.split("/")
    if len(parts) == 1:
        return "root"
    return parts[0] if os.path.isfile(os.path.join(CMD, parts[0], "CMakeLists.txt")) else None


def include_edges():
    """{(from, to): [file:line, ...]} for every include from one command library into another."""
    edges = {}
    libs = set(libraries())
    for dirpath, _, files in os.walk(CMD):
        rel_dir = os.path.relpath(dirpath, CMD)
        own = "root" if rel_dir == "." else rel_dir.split(os.sep)[0]
        if own != "root" and own not in libs:
            continue
        for f in sorted(files):
            if not f.endswith((".cpp", ".hpp")):
                continue
            path = os.path.join(dirpath, f)
            for n, line in enumerate(open(path, encoding="utf-8"), 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                other = library_of_header(m.group(1))
                if other and other != own:
                    where = f"{os.path.relpath(path, ROOT)}:{n}"
                    edges.setdefault((own, other), []).append(where)
    return edges


def cmake_edges():
    """{(from, to): (CMakeLists path, keyword)} for every command library naming another as a
    dependency; the keyword is DEPS, PRIVATE_DEPS or TEST_DEPS."""
    edges = {}
    for lib in libraries():
        lists = os.path.join(CMD, lib, "CMakeLists.txt")
        m = MODULE.search(open(lists, encoding="utf-8").read())
        kind = None
        for w in (m.group(1).split() if m else []):
            if w in ("NAME", "DEPS", "PRIVATE_DEPS", "TEST_DEPS"):
                kind = w
            elif kind != "NAME" and w.startswith("cmd_") and w[len("cmd_"):] != lib:
                edges[(lib, w[len("cmd_"):])] = (os.path.relpath(lists, ROOT), kind)
    return edges


def is_test(place):
    return place.split(":")[0].endswith("_test.cpp") or "/testing/" in place


def library_arrows():
    """The arrows between the libraries themselves: includes from non-test sources and
    DEPS/PRIVATE_DEPS (what a test executable includes or links is not part of its library)."""
    arrows = {e for e, places in include_edges().items() if any(not is_test(p) for p in places)}
    arrows |= {e for e, (_, kind) in cmake_edges().items() if kind != "TEST_DEPS"}
    return arrows


def in_cycles(nodes, arrows):
    """The nodes that lie on a cycle of `arrows` (pairs), by strongly connected components."""
    succ = {n: sorted({b for a, b in arrows if a == n}) for n in nodes}
    index, low, stack, on, out = {}, {}, [], set(), set()
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in succ.get(v, []):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            component = []
            while True:
                w = stack.pop()
                on.discard(w)
                component.append(w)
                if w == v:
                    break
            if len(component) > 1 or v in succ.get(v, []):
                out.update(component)

    for n in nodes:
        if n not in index:
            visit(n)
    return sorted(out)
