#!/usr/bin/env python3
"""Checks that no name of an unnamed namespace is declared by two source files
of a one-file source: in one translation unit their unnamed namespaces are
one, so two such functions of one name would overload each other, and a call
in one file could take the other file's function without a word. Each file
is compiled (syntax only) with clang++, as is and with
-DGEOMBATCH_SOFT_EXTENDED, and the declarations of its unnamed namespaces
are told apart by the source file they stand in (the "// ==== FILE" lines
that tools/single_source.py writes before each file).

    tests/tools/single_source_names.py CLANGXX ONE_FILE_SOURCE...

Prints every name that two files declare and exits 1 when there is one.
"""

import bisect
import re
import subprocess
import sys

DUMPING = re.compile(r"^Dumping \(anonymous namespace\)::(\w+):")
BANNER = "// ==== "


def source_files(path):
    """The first line of each source file in the one file, and the file's name."""
    starts, names = [], []
    with open(path) as f:
        for number, line in enumerate(f, 1):
            if line.startswith(BANNER) and line.rstrip().endswith(".cpp"):
                starts.append(number)
                names.append(line[len(BANNER) :].strip())
    return starts, names


def declarations(clang, path, flags):
    """{name: the source files that declare it in an unnamed namespace}."""
    dump = subprocess.run(
        [
            clang,
            "-std=c++17",
            "-fsyntax-only",
            *flags,
            "-Xclang",
            "-ast-dump",
            "-Xclang",
            "-ast-dump-filter",
            "-Xclang",
            "(anonymous namespace)::",
            path,
        ],
        capture_output=True,
        text=True,
    )
    if dump.returncode != 0:
        raise SystemExit("%s %s does not compile:\n%s" % (path, " ".join(flags), dump.stderr))
    starts, names = source_files(path)
    spot = re.compile(r"<(?:%s|line):(\d+):" % re.escape(path))
    found = {}
    name = None
    for line in dump.stdout.splitlines():
        match = DUMPING.match(line)
        if match:
            name = match.group(1)
            continue
        # The declaration follows on the next line, with its place.
        match = spot.search(line) if name else None
        if match:
            index = bisect.bisect_right(starts, int(match.group(1))) - 1
            found.setdefault(name, set()).add(names[index] if index >= 0 else "(the top)")
        name = None
    return found


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    clang, sources = sys.argv[1], sys.argv[2:]
    clashes = 0
    for path in sources:
        for flags in ([], ["-DGEOMBATCH_SOFT_EXTENDED"]):
            found = declarations(clang, path, flags)
            shared = sorted(name for name, files in found.items() if len(files) > 1)
            for name in shared:
                print(
                    "%s %s: %s in %s"
                    % (path, " ".join(flags), name, ", ".join(sorted(found[name])))
                )
            print(
                "%s %s: %d names, %d of them in more than one file"
                % (path, " ".join(flags), len(found), len(shared))
            )
            clashes += len(shared)
    return 1 if clashes else 0


if __name__ == "__main__":
    sys.exit(main())
