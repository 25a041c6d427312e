#!/usr/bin/env python3
"""Fails when the files of a folder include each other in a circle.

    include_cycles.py FOLDER

A subject is a file name without its extensions (basescene.h and
basescene.cpp are one subject); subject A depends on B when a file of A
includes a header of B by its quoted name. Every circle of subjects is
printed, one per line, and makes the exit status 1.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)"', re.MULTILINE)


def subject(name):
    return name.split(".", 1)[0]


def dependencies(folder):
    deps = {}
    for name in sorted(os.listdir(folder)):
        if not re.search(r"\.(h|cpp)(\.in)?$", name):
            continue
        with open(os.path.join(folder, name), encoding="utf-8") as f:
            included = INCLUDE.findall(f.read())
        deps.setdefault(subject(name), set()).update(subject(i) for i in included)
    for own in deps:
        deps[own] = {d for d in deps[own] if d in deps and d != own}
    return deps


def circles(deps):
    """The strongly connected groups of more than one subject (Tarjan)."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on_stack.add(v)
        for w in sorted(deps[v]):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                found.append(sorted(group))

    sys.setrecursionlimit(10000)
    for v in sorted(deps):
        if v not in index:
            visit(v)
    return found


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    found = circles(dependencies(sys.argv[1]))
    for group in found:
        print("include circle: " + " ".join(group))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
