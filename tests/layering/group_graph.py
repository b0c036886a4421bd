#!/usr/bin/env python3
"""Prints the graph of the command groups: the group-to-group include edges and the groups that
lie on a cycle of the command libraries (their includes and CMake dependencies together). Both are 0 when groups are peers;
check_includes.py fails the build otherwise, this only reports.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import command_graph as graph  # noqa: E402


def main():
    groups = set(graph.groups())
    includes = graph.include_edges()
    between = sorted((a, b) for a, b in includes if a in groups and b in groups)
    non_test = sorted((a, b) for (a, b), places in includes.items()
                      if a in groups and b in groups and any(not graph.is_test(p) for p in places))
    arrows = graph.library_arrows()
    cycle = [g for g in graph.in_cycles(sorted({x for e in arrows for x in e}), arrows) if g in groups]
    for a, b in between:
        print(f"  {a} -> {b}  ({', '.join(includes[(a, b)])})")
    print(f"group-to-group include edges: {len(between)} ({len(non_test)} outside tests)")
    print(f"groups in a cycle: {len(cycle)}" + (f" ({', '.join(cycle)})" if cycle else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main())
