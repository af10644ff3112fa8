#!/usr/bin/env python3
"""A FIFO as the result file, for a build whose program-level table cannot
make one among the files the program sees (WebAssembly under Node.js): with
no reader each program stops at once with 21, with a reader it writes there
the result that it writes to a regular file, on its own example, and ends
with 0.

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
from program_runs import build_manifest, main_example  # noqa: E402

REPORT = re.compile(rb"^Error: Runtime error  21 at [0-9A-F]{8}\n$")


def run(command, work):
    return subprocess.run(
        command, cwd=work, stdin=subprocess.DEVNULL, capture_output=True, timeout=30
    )


def check_program(manifest, program, failures):
    command = manifest.emulator + [program.path]
    work = tempfile.mkdtemp(prefix="geombatch-fifo-")
    try:
        with open(os.path.join(work, program.input_name), "wb") as f:
            f.write(main_example(manifest, program))
        result = os.path.join(work, manifest.result)
        plain = run(command, work)
        with open(result, "rb") as f:
            expected = f.read()
        os.remove(result)
        if plain.returncode != 0 or not expected:
            failures.append("%s: exit %d on its example" % (program.name, plain.returncode))
        os.mkfifo(result)
        try:
            alone = run(command, work)
            if alone.returncode != 21 or not REPORT.match(alone.stderr):
                failures.append(
                    "%s, no reader: exit %d, report %r"
                    % (program.name, alone.returncode, alone.stderr)
                )
        except subprocess.TimeoutExpired:
            failures.append("%s, no reader: the program waited for one" % program.name)
        reader = os.open(result, os.O_RDONLY | os.O_NONBLOCK)
        try:
            read = run(command, work)
            arrived = os.read(reader, 256)
        finally:
            os.close(reader)
        if read.returncode != 0 or read.stderr or arrived != expected:
            failures.append(
                "%s, a reader: exit %d, report %r, it received %r, not %r"
                % (program.name, read.returncode, read.stderr, arrived, expected)
            )
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    manifest = build_manifest(sys.argv[1])
    failures = []
    for program in manifest.programs.values():
        check_program(manifest, program, failures)
    for failure in failures:
        print("FAILED: " + failure)
    print("result FIFO: %d programs, %d failures" % (len(manifest.programs), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
