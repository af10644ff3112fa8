#!/usr/bin/env python3
"""Checks the shape of the tools' Python package (tools/geombatch): that its
imports run one way (no module reaches itself again through the modules it
imports), that each module imports only from its own floor or the floors
below it, in the order that the package declares (FLOORS in its
__init__.py), and that it imports nothing from outside the package but the
standard library. Prints what it finds and exits 1 on any finding.

    tools/check_imports.py [SOURCE_DIR]
"""

import argparse
import ast
import os
import sys

PACKAGE = "geombatch"


def module_files(tools):
    """{module name: (path, is a package)} of every module of the package."""
    modules = {}
    top = os.path.join(tools, PACKAGE)
    for folder, folders, files in os.walk(top):
        folders[:] = sorted(f for f in folders if f != "__pycache__")
        parts = [PACKAGE] + os.path.relpath(folder, top).split(os.sep)
        parts = [p for p in parts if p != "."]
        for name in sorted(files):
            if not name.endswith(".py"):
                continue
            if name == "__init__.py":
                modules[".".join(parts)] = (os.path.join(folder, name), True)
            else:
                modules[".".join(parts + [name[:-3]])] = (os.path.join(folder, name), False)
    return modules


def parse(path):
    with open(path) as f:
        return ast.parse(f.read(), path)


def imports_of(name, is_package, tree, modules):
    """[(line, imported module name)] of a module's import statements, at any
    depth (a function's import counts as much as one at the top)."""
    found = []
    for node in ast.walk(tree):
        if isinstance(node, ast.Import):
            found += [(node.lineno, alias.name) for alias in node.names]
        elif isinstance(node, ast.ImportFrom):
            base = node.module or ""
            if node.level:
                parts = name.split(".") if is_package else name.split(".")[:-1]
                parts = parts[: len(parts) - (node.level - 1)]
                base = ".".join(parts + ([node.module] if node.module else []))
            for alias in node.names:
                child = base + "." + alias.name
                found.append((node.lineno, child if child in modules else base))
    return found


def declared_floors(modules):
    """The package's floors, from the bottom up: FLOORS of its __init__.py,
    a literal tuple of tuples of module or package names (below the package)."""
    for node in parse(modules[PACKAGE][0]).body:
        if isinstance(node, ast.Assign) and any(
            getattr(t, "id", None) == "FLOORS" for t in node.targets
        ):
            return ast.literal_eval(node.value)
    raise SystemExit("%s declares no FLOORS" % modules[PACKAGE][0])


def floor_of(module, floors):
    """The index of the floor of `module`: that of its most specific entry
    (pack.cli before pack), or None."""
    inner = module[len(PACKAGE) + 1 :]
    best = None
    for index, floor in enumerate(floors):
        for entry in floor:
            if inner == entry or inner.startswith(entry + "."):
                if best is None or len(entry) > len(best[1]):
                    best = (index, entry)
    return None if best is None else best[0]


def circles(graph):
    """Each circle of the graph once, as the list of its modules from the
    first one met, back to it."""
    found = []
    state = {}

    def visit(node, path):
        state[node] = "open"
        for child in sorted(graph.get(node, ())):
            if state.get(child) == "open":
                found.append(path[path.index(child) :] + [child])
            elif child not in state:
                visit(child, path + [child])
        state[node] = "done"

    for node in sorted(graph):
        if node not in state:
            visit(node, [node])
    return found


def findings_of(tools):
    modules = module_files(tools)
    floors = declared_floors(modules)
    standard = set(sys.stdlib_module_names)
    graph = {}
    findings = []
    for name, (path, is_package) in sorted(modules.items()):
        graph[name] = set()
        own = floor_of(name, floors)
        if own is None and name != PACKAGE:
            findings.append("%s is on no floor of FLOORS" % name)
        for line, target in imports_of(name, is_package, parse(path), modules):
            where = "%s:%d" % (os.path.relpath(path, tools), line)
            if target.split(".")[0] != PACKAGE:
                if target.split(".")[0] not in standard:
                    findings.append(
                        "%s imports %s, from outside the package and the standard library"
                        % (where, target)
                    )
                continue
            if target not in modules:
                findings.append("%s imports %s, which the package does not hold" % (where, target))
                continue
            graph[name].add(target)
            theirs = floor_of(target, floors)
            if own is not None and theirs is not None and theirs > own:
                findings.append("%s imports %s, a floor above its own" % (where, target))
    findings += ["import circle: " + " -> ".join(circle) for circle in circles(graph)]
    return modules, findings


def main():
    parser = argparse.ArgumentParser(
        description="Checks that the imports of the tools' Python package run"
        " one way: no circle, no import a floor up, nothing from"
        " outside but the standard library."
    )
    parser.add_argument(
        "source",
        nargs="?",
        default=os.path.join(os.path.dirname(__file__), ".."),
        help="the source tree (the one this script is in)",
    )
    source = parser.parse_args().source
    package = os.path.join(source, "tools", PACKAGE)
    if not os.path.isfile(os.path.join(package, "__init__.py")):
        parser.error("%s holds no package %s" % (source, os.path.relpath(package, source)))
    modules, findings = findings_of(os.path.join(source, "tools"))
    for finding in findings:
        print(finding)
    print("%d modules, %d findings" % (len(modules), len(findings)))
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
