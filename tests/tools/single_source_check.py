#!/usr/bin/env python3
"""Checks of the one-file sources as a judge takes them.

    single_source_check.py size LIMIT FILE...
        every file at most LIMIT bytes; each one over it is named with its size
    single_source_check.py flags HEADER STANDARD COMPILER... -- FILE...
        a compile (with the option STANDARD, such as -std=c++17) with a flag
        that gives up exact IEEE arithmetic fails, and says so with one of
        the #error messages of HEADER that names the flag: -ffast-math on
        every file, the other flags on the first, with each COMPILER

Exits 1 when a check fails.
"""

import os
import re
import subprocess
import sys

# Each flag, and whether every compiler must refuse it: clang announces only
# -ffast-math and -ffinite-math-only, g++ each of them.
FLAGS = [
    ("-ffast-math", "every"),
    ("-Ofast", "every"),
    ("-ffinite-math-only", "every"),
    ("-fno-signed-zeros", "g++"),
    ("-funsafe-math-optimizations", "g++"),
    ("-freciprocal-math", "g++"),
]
ERROR = re.compile(r'^\s*#\s*error\s+"(.*)"\s*$')


def check_sizes(limit, files):
    failed = 0
    for path in files:
        size = os.path.getsize(path)
        if size > limit:
            print("%s: %d bytes, over the limit of %d by %d" % (path, size, limit, size - limit))
            failed += 1
        else:
            print("%s: %d bytes (limit %d)" % (path, size, limit))
    return 1 if failed else 0


def error_messages(header):
    with open(header, encoding="utf-8") as f:
        return [m.group(1) for m in (ERROR.match(line) for line in f) if m]


def is_gnu(compiler):
    done = subprocess.run(
        compiler + ["-dM", "-E", "-x", "c++", os.devnull], capture_output=True, text=True
    )
    return "__GNUC__" in done.stdout and "__clang__" not in done.stdout


def check_flags(header, compilers, files):
    messages = error_messages(header)
    failed = 0
    for words in compilers:
        gnu = is_gnu(words)
        for index, (flag, who) in enumerate(FLAGS):
            if who == "g++" and not gnu:
                continue
            for path in files if index == 0 else files[:1]:
                done = subprocess.run(
                    words + ["-O2", flag, "-fsyntax-only", path], capture_output=True, text=True
                )
                named = [m for m in messages if flag in m and m in done.stderr]
                spot = "%s %s %s" % (" ".join(words), flag, path)
                if done.returncode == 0:
                    print("%s: compiled, but must be refused" % spot)
                    failed += 1
                elif not named:
                    print(
                        "%s: refused, but with no message that names %s:\n%s"
                        % (spot, flag, done.stderr[:2000])
                    )
                    failed += 1
                else:
                    print("%s: refused: %s" % (spot, named[0]))
    return 1 if failed else 0


def main():
    if len(sys.argv) >= 4 and sys.argv[1] == "size":
        return check_sizes(int(sys.argv[2]), sys.argv[3:])
    if len(sys.argv) >= 7 and sys.argv[1] == "flags" and "--" in sys.argv[5:]:
        split = sys.argv.index("--")
        compilers = [[compiler, sys.argv[3]] for compiler in sys.argv[4:split]]
        return check_flags(sys.argv[2], compilers, sys.argv[split + 1 :])
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main())
