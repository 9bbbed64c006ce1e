#!/usr/bin/env python3
"""Checks that the folders of src/ include each other one way only.

Every `#include "folder/..."` of a source under src/ is an arrow from the file's folder (the first
folder under src/: platform/ui is part of platform) to the folder it names. Two folders that reach
each other, directly or through a longer circle of folders, fail the check, and the files whose
includes close the circle are named. Circles between files of one folder (a facade and its own
panels) are allowed; they are listed for information.

Usage: include_graph.py [SRC_DIR]   (exit 0: no circle across folders, 1: one or more)
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".cc")


def read_includes(src):
    """file -> the files of src/ it includes (paths relative to src/)."""
    includes = {}
    for root, _, names in os.walk(src):
        for name in sorted(names):
            if not name.endswith(SOURCE_ENDINGS):
                continue
            path = os.path.join(root, name)
            rel = os.path.relpath(path, src).replace(os.sep, "/")
            found = []
            with open(path, encoding="utf-8", errors="replace") as f:
                for line in f:
                    m = INCLUDE.match(line)
                    if m and os.path.isfile(os.path.join(src, m.group(1))):
                        found.append(m.group(1))
            includes[rel] = found
    return includes


def folder_of(path):
    return path.split("/", 1)[0] if "/" in path else "."


def strongly_connected(nodes, edges):
    """Tarjan's components of the graph, each a sorted list; iterative, so deep graphs do not recurse."""
    index, low, on_stack, stack, result = {}, {}, set(), [], []
    counter = 0
    for start in sorted(nodes):
        if start in index:
            continue
        work = [(start, iter(sorted(edges.get(start, ()))))]
        index[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, children = work[-1]
            advanced = False
            for child in children:
                if child not in index:
                    index[child] = low[child] = counter
                    counter += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(edges.get(child, ())))))
                    advanced = True
                    break
                if child in on_stack:
                    low[node] = min(low[node], index[child])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == node:
                        break
                if len(component) > 1 or node in edges.get(node, ()):
                    result.append(sorted(component))
    return result


def main(argv):
    src = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "src")
    if not os.path.isdir(src):
        print(f"include_graph: no folder {src}", file=sys.stderr)
        return 2
    includes = read_includes(src)

    # Folder arrows, each with the includes that make it.
    folder_edges, why = {}, {}
    for path, targets in includes.items():
        for target in targets:
            a, b = folder_of(path), folder_of(target)
            if a == b:
                continue
            folder_edges.setdefault(a, set()).add(b)
            why.setdefault((a, b), []).append(f"{path} -> {target}")
    folders = set(folder_edges) | {b for bs in folder_edges.values() for b in bs}

    failed = False
    for circle in strongly_connected(folders, folder_edges):
        failed = True
        print("folders that include each other: " + ", ".join(circle))
        members = set(circle)
        for a in circle:
            for b in sorted(folder_edges.get(a, ())):
                if b in members:
                    for line in why[(a, b)]:
                        print(f"  {a} -> {b}: {line}")

    # Circles of classes (a header with its source) inside one folder, for information.
    def unit(path):
        return os.path.splitext(path)[0]

    class_edges = {}
    for path, targets in includes.items():
        for target in targets:
            if folder_of(path) == folder_of(target) and unit(target) != unit(path):
                class_edges.setdefault(unit(path), set()).add(unit(target))
    inside = strongly_connected({unit(p) for p in includes}, class_edges)
    if inside:
        print("circles inside a folder (allowed):")
        for circle in inside:
            print(f"  {folder_of(circle[0])}: " + ", ".join(circle))

    if not failed:
        order = sorted(folders)
        print("no circle across the folders of src/ (" + ", ".join(order) + ")")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
