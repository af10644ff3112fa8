#!/usr/bin/env python3
"""A FIFO named "output.sol", for a build whose program-level table cannot
make one among the files the program sees (WebAssembly under Node.js): with
no reader the program stops at once with 21, with a reader it writes its
result there and ends with 0.

    result_fifo_test.py BUILD_DIR
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
sys.dont_write_bytecode = True
from program_runs import readManifest  # noqa: E402

RECTANGLE = b"4\n0 0\n4 0\n4 3\n0 3\n"
REPORT = re.compile(rb"^Error: Runtime error  21 at [0-9A-F]{8}\n$")


def run(command, work):
    return subprocess.run(command, cwd=work, stdin=subprocess.DEVNULL, capture_output=True, timeout=30)


def main():
    programs, emulator = readManifest(sys.argv[1])
    inputName, path = programs["polyarea"]
    command = emulator + [path]
    failures = []
    work = tempfile.mkdtemp(prefix="geombatch-fifo-")
    try:
        with open(os.path.join(work, inputName), "wb") as f:
            f.write(RECTANGLE)
        fifo = os.path.join(work, "output.sol")
        os.mkfifo(fifo)
        try:
            alone = run(command, work)
            if alone.returncode != 21 or not REPORT.match(alone.stderr):
                failures.append("no reader: exit %d, report %r" % (alone.returncode, alone.stderr))
        except subprocess.TimeoutExpired:
            failures.append("no reader: the program waited for one")
        reader = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
        try:
            read = run(command, work)
            arrived = os.read(reader, 256)
        finally:
            os.close(reader)
        if read.returncode != 0 or read.stderr or arrived != b"12.00":
            failures.append("a reader: exit %d, report %r, it received %r" %
                            (read.returncode, read.stderr, arrived))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for failure in failures:
        print("FAILED: " + failure)
    print("result FIFO: %d failures" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
