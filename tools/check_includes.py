#!/usr/bin/env python3
"""Checks the shape of the shared library's includes (common/): that they run
one way (no header reaches itself again through the headers it includes),
and that each source file includes the header of its own name first, where
it has one. Prints what it finds and exits 1 on any finding.

    tools/check_includes.py [SOURCE_DIR]
"""

import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def includes(path):
    with open(path) as f:
        return INCLUDE.findall(f.read())


def main():
    source = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    common = os.path.join(source, "common")
    headers = sorted(f for f in os.listdir(common) if f.endswith(".h"))
    graph = {
        "common/" + h: [i for i in includes(os.path.join(common, h)) if i.startswith("common/")]
        for h in headers
    }
    findings = []

    def visit(node, path):
        for child in graph.get(node, []):
            if child in path:
                findings.append(
                    "include cycle: " + " -> ".join(path[path.index(child) :] + [child])
                )
            else:
                visit(child, path + [child])

    for header in graph:
        visit(header, [header])
    for name in sorted(os.listdir(common)):
        if not name.endswith(".cpp"):
            continue
        own = "common/" + name[:-4] + ".h"
        found = includes(os.path.join(common, name))
        if own in graph and (not found or found[0] != own):
            findings.append("%s does not include %s first" % (name, own))
    for finding in sorted(set(findings)):
        print(finding)
    print("%d headers, %d findings" % (len(graph), len(set(findings))))
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
