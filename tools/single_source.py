#!/usr/bin/env python3
"""Writes a program and the shared library as one C++ source file, which a
compiler builds alone, with no include path, no definitions and no -std:

    g++ -O2 -o polyarea-stdio polyarea-stdio.cpp

    tools/single_source.py --root SOURCE_DIR --output FILE [--depfile FILE] [--compact]
        [--define NAME=VALUE]... [--note LINE]... [--unsupported CONDITION=REASON]...
        PROGRAM_SOURCE LIBRARY_SOURCE...

The sources are named from the root. The library's come in dependency order
(the order of their own headers in the include graph), the program's last,
each after a banner that names it. Each header of the tree
("common/textfile.h") is put in at its first include instead of its
#pragma once, and later includes of it are left out; where that first
include lies in a part that the preprocessor may skip (under #if), an
include outside that part puts the header in again, both times in one
include guard, so that every configuration sees each header once, before
its first use. System headers stay as they are. The definitions come first,
as the build would give them on the command line, after the refusals of the
systems that the one file cannot serve. With --compact the file is written
in the compact form of tools/compact_source.py (no comments, no banners, the
code's lines joined, the sources' own names shortened); the notes stay at
its top as comments.

It fails, naming the file and the line, on an include that it cannot place
(a name that is no file of the tree, a computed include, a file of the tree
named as a system header, a source file), on an include cycle, and on a
macro that a source defines and does not undefine by its end, which would
reach the sources after it. With --depfile it writes the files it read,
for the build's dependencies.
"""

import argparse
import hashlib
import os
import re
import sys

import compact_source

INCLUDE = re.compile(r'^\s*#\s*include\s*(.*?)\s*$')
QUOTED = re.compile(r'^"([^"]+)"')
ANGLED = re.compile(r'^<([^>]+)>')
OPENS = re.compile(r'^\s*#\s*(if|ifdef|ifndef)\b')
CLOSES = re.compile(r'^\s*#\s*endif\b')
PRAGMA_ONCE = re.compile(r'^\s*#\s*pragma\s+once\s*$')
DEFINES = re.compile(r'^\s*#\s*define\s+([A-Za-z_][A-Za-z0-9_]*)')
UNDEFINES = re.compile(r'^\s*#\s*undef\s+([A-Za-z_][A-Za-z0-9_]*)')


class Failure(Exception):
    pass


class Tree:
    """The files of the source tree, read once each."""

    def __init__(self, root):
        self.root = root
        self.lines = {}

    def read(self, name):
        if name not in self.lines:
            path = os.path.join(self.root, name)
            if not os.path.isfile(path):
                raise Failure("%s: no such file in %s" % (name, self.root))
            with open(path, encoding="utf-8") as f:
                self.lines[name] = f.read().splitlines()
        return self.lines[name]

    def is_file(self, name):
        return os.path.isfile(os.path.join(self.root, name))

    def included(self, name):
        """The headers of the tree that `name` includes, in order."""
        found = []
        for number, line in enumerate(self.read(name), 1):
            header = self.place_include(name, number, line)
            if header:
                found.append(header)
        return found

    def place_include(self, name, number, line):
        """The header of the tree that the line includes; None for a system header or another "
        "line."""
        match = INCLUDE.match(line)
        if not match:
            return None
        spot = "%s:%d" % (name, number)
        target = match.group(1)
        quoted = QUOTED.match(target)
        if quoted:
            header = quoted.group(1)
            if not self.is_file(header):
                raise Failure(
                    "%s: cannot place #include %s: no such file of the tree" % (spot, target)
                )
            if not header.endswith(".h"):
                raise Failure("%s: cannot place #include %s: not a header" % (spot, target))
            return header
        angled = ANGLED.match(target)
        if angled:
            if self.is_file(angled.group(1)):
                raise Failure(
                    "%s: cannot place #include %s: a file of the tree as a system header"
                    % (spot, target)
                )
            return None
        raise Failure("%s: cannot place #include %s: a computed include" % (spot, target))


def own_header(tree, source):
    """The header a source implements: the one of its own name, or else the first it includes."""
    same = source[: -len(".cpp")] + ".h"
    if tree.is_file(same):
        return same
    headers = tree.included(source)
    return headers[0] if headers else None


def header_levels(tree, sources):
    """The level of every header reached from the sources: 0 for one that includes no
    other header of the tree, otherwise one more than the highest of those it includes."""
    levels = {}
    visiting = []

    def level(header):
        if header in visiting:
            raise Failure(
                "include cycle: " + " -> ".join(visiting[visiting.index(header) :] + [header])
            )
        if header not in levels:
            visiting.append(header)
            levels[header] = 1 + max((level(h) for h in tree.included(header)), default=-1)
            visiting.pop()
        return levels[header]

    for source in sources:
        for header in tree.included(source):
            level(header)
    return levels


def library_order(tree, library):
    """The library's sources in dependency order: each after those whose headers its own
    header stands on (by the level of its own header, then by name)."""
    levels = header_levels(tree, library)

    def place(source):
        header = own_header(tree, source)
        return (levels.get(header, 0), source)

    return sorted(library, key=place)


def guard_name(header):
    return "GEOMBATCH_SINGLE_" + re.sub(r"[^A-Za-z0-9]", "_", header).upper()


class Writer:
    """The one file, put together line by line."""

    def __init__(self, tree):
        self.tree = tree
        self.out = []
        # Headers put in where every configuration sees them.
        self.everywhere = set()
        # Headers put in at all.
        self.placed = set()

    def unit(self, source):
        self.out.append("")
        self.out.append("// ==== %s" % source)
        self.check_macros(source)
        self.copy(source, 0)

    def header(self, header, depth):
        self.out.append("// ==== %s" % header)
        again = header in self.placed
        self.placed.add(header)
        if depth == 0:
            # Seen by every configuration, and never put in again.
            self.everywhere.add(header)
            if not again:
                # Put in once: it needs no guard.
                self.copy(header, depth)
                return
        guard = guard_name(header)
        self.out.append("#ifndef " + guard)
        self.out.append("#define " + guard)
        self.copy(header, depth)
        self.out.append("#endif // " + guard)

    def copy(self, name, depth):
        """The lines of `name`, its headers put in; `depth` is the nesting of #if around it."""
        level = depth
        for number, line in enumerate(self.tree.read(name), 1):
            header = self.tree.place_include(name, number, line)
            if header:
                if header not in self.everywhere:
                    self.header(header, level)
                continue
            if PRAGMA_ONCE.match(line):
                continue
            if OPENS.match(line):
                level += 1
            elif CLOSES.match(line):
                level -= 1
            self.out.append(line)
        if level != depth:
            raise Failure("%s: its #if and #endif do not pair" % name)

    def check_macros(self, source):
        """A macro of a source must not reach the sources after it."""
        defined = {}
        for number, line in enumerate(self.tree.read(source), 1):
            match = DEFINES.match(line)
            if match:
                defined.setdefault(match.group(1), number)
            match = UNDEFINES.match(line)
            if match:
                defined.pop(match.group(1), None)
        if defined:
            macro, number = min(defined.items(), key=lambda item: item[1])
            raise Failure(
                "%s:%d: the macro %s is not undefined by the end of the file, so it would "
                "reach the sources after it" % (source, number, macro)
            )


def sources_fingerprint(tree):
    """The first 12 hexadecimal digits of a SHA-256 over the names and the
    lines of the files read: the same sources give the same fingerprint,
    with or without git."""
    digest = hashlib.sha256()
    for name in sorted(tree.lines):
        digest.update(name.encode("utf-8") + b"\0")
        digest.update("\n".join(tree.lines[name]).encode("utf-8") + b"\0")
    return digest.hexdigest()[:12]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", required=True)
    parser.add_argument("--output", required=True)
    parser.add_argument("--depfile")
    parser.add_argument("--define", action="append", default=[], metavar="NAME=VALUE")
    parser.add_argument(
        "--note",
        action="append",
        default=[],
        metavar="LINE",
        help="a line of the opening comment; @SOURCES@ in it is the "
        "fingerprint of the sources read",
    )
    parser.add_argument(
        "--unsupported",
        action="append",
        default=[],
        metavar="CONDITION=REASON",
        help="a preprocessor condition under which the file refuses to compile",
    )
    parser.add_argument(
        "--compact",
        action="store_true",
        help="no comments, blank lines or indentation, and short names "
        "(tools/compact_source.py)",
    )
    parser.add_argument("program")
    parser.add_argument("library", nargs="*")
    args = parser.parse_args()

    tree = Tree(os.path.abspath(args.root))
    note = ["// " + line if line else "//" for line in args.note]
    try:
        writer = Writer(tree)
        for refusal in args.unsupported:
            condition, reason = refusal.split("=", 1)
            writer.out.extend(["#if " + condition, '#error "%s"' % reason, "#endif"])
        for definition in args.define:
            name, value = definition.split("=", 1)
            writer.out.append("#define %s %s" % (name, value))
        for source in library_order(tree, args.library) + [args.program]:
            writer.unit(source)
        text = "\n".join(writer.out) + "\n"
        if args.compact:
            text, _ = compact_source.compact(text)
    except (Failure, compact_source.Refusal) as failure:
        print("single_source.py: " + str(failure), file=sys.stderr)
        return 1

    fingerprint = sources_fingerprint(tree)
    text = "".join(line.replace("@SOURCES@", fingerprint) + "\n" for line in note) + text
    os.makedirs(os.path.dirname(os.path.abspath(args.output)), exist_ok=True)
    # Rewritten only when it changes, so that what is built from it is not
    # built again for nothing.
    if not os.path.exists(args.output) or open(args.output, encoding="utf-8").read() != text:
        with open(args.output, "w", encoding="utf-8") as f:
            f.write(text)
    if args.depfile:
        os.makedirs(os.path.dirname(os.path.abspath(args.depfile)), exist_ok=True)
        read = " ".join(os.path.join(tree.root, name) for name in sorted(tree.lines))
        with open(args.depfile, "w", encoding="utf-8") as f:
            f.write("%s: %s\n" % (args.output, read))
    return 0


if __name__ == "__main__":
    sys.exit(main())
