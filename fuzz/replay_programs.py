#!/usr/bin/env python3
"""Replays the programs' fuzz corpus through the real programs of two builds.

Each input of fuzz/corpus/PROGRAM (and of any further corpus directories
given, laid out the same way) is run, without its first byte (the fuzz
targets' choice of an injected failure), as the input file of the built
program of each build, in a fresh directory that holds an old "output.sol".
The two runs must agree byte for byte: exit code, report line (but for the
address, a spot in each build's own image) and "output.sol". Meant for the hardware build against the software model of
the extended format:

    python3 fuzz/replay_programs.py build/default build/soft [build/fuzz/fuzz-corpus]

The exit code is 0 when every input agrees.
"""

import concurrent.futures
import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
sys.dont_write_bytecode = True
from program_runs import readManifest, runDirectory  # noqa: E402


def nativePrograms(directory):
    programs, emulator = readManifest(directory)
    if emulator:
        raise SystemExit("%s: a cross build; replay native builds only" % directory)
    return programs


def run(path, inputName, data):
    work = runDirectory("geombatch-replay-", inputName, data)
    try:
        done = subprocess.run([path], cwd=work, stdin=subprocess.DEVNULL, capture_output=True, timeout=30)
        result = None
        if os.path.isfile(os.path.join(work, "output.sol")):
            with open(os.path.join(work, "output.sol"), "rb") as f:
                result = f.read()
        # The address in the report is the spot in each build's own image.
        report = re.sub(rb"at [0-9A-F]{8}\n$", b"at ADDRESS\n", done.stderr)
        return done.returncode, done.stdout, report, result
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    first, second = nativePrograms(sys.argv[1]), nativePrograms(sys.argv[2])
    roots = [os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")] + sys.argv[3:]
    cases = []
    for program in sorted(first):
        inputName, pathA = first[program]
        pathB = second[program][1]
        for root in roots:
            directory = os.path.join(root, program)
            if not os.path.isdir(directory):
                continue
            for name in sorted(os.listdir(directory)):
                with open(os.path.join(directory, name), "rb") as f:
                    cases.append((program, inputName, pathA, pathB, f.read()[1:]))

    def compare(case):
        program, inputName, pathA, pathB, data = case
        return case, run(pathA, inputName, data), run(pathB, inputName, data)

    inputs = mismatches = 0
    workers = len(os.sched_getaffinity(0))
    with concurrent.futures.ThreadPoolExecutor(max_workers=workers) as pool:
        for (program, _, _, _, data), a, b in pool.map(compare, cases):
            inputs += 1
            if a != b:
                mismatches += 1
                print("MISMATCH %s %r:\n  %r\n  %r" % (program, data, a, b))
    print("%d inputs replayed through both builds, %d mismatches" % (inputs, mismatches))
    return 1 if mismatches else 0


if __name__ == "__main__":
    sys.exit(main())
