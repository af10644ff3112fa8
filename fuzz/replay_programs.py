"""Replays the programs' fuzz corpus and examples through the real programs of two builds.

Each input of fuzz/corpus/PROGRAM (and of any further corpus directories
given, laid out the same way) is run, without its first byte (the fuzz
targets' choice of an injected failure), through both forms of the built
program of each build: as the input file of the file form, in a fresh
directory that holds an old result file, and on standard input of the
standard-streams form, in such a directory too; so is each input of the
program's examples (examples/PROGRAM and PROGRAM-*). The two builds' runs
must agree byte for byte: exit code, report line (but for the address, a
spot in each build's own image), the result file and standard output.
Meant for the hardware build against the software model of the extended
format, and for a build against the programs built from its one-file
sources (the directory of their manifest):

    python3 fuzz/replay_programs.py build/default build/soft [build/fuzz/fuzz-corpus]
    python3 fuzz/replay_programs.py build/default build/default/single/clang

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
from program_runs import FORMS, build_manifest, examples_of, form_path, run_directory  # noqa: E402


def native_manifest(directory):
    manifest = build_manifest(directory)
    if manifest.emulator:
        raise SystemExit("%s: a cross build; replay native builds only" % directory)
    return manifest


def run(manifest, path, form, input_name, data):
    work = run_directory(
        "geombatch-replay-", manifest, input_name if form == "file" else None, data
    )
    try:
        given = {"stdin": subprocess.DEVNULL} if form == "file" else {"input": data}
        done = subprocess.run([path], cwd=work, capture_output=True, timeout=30, **given)
        result = None
        if os.path.isfile(os.path.join(work, manifest.result)):
            with open(os.path.join(work, manifest.result), "rb") as f:
                result = f.read()
        # The address in the report is the spot in each build's own image.
        report = re.sub(rb"at [0-9A-F]{8}\n$", b"at ADDRESS\n", done.stderr)
        return done.returncode, done.stdout, report, result
    finally:
        shutil.rmtree(work, ignore_errors=True)


def inputs_of(manifest, program, roots):
    """The inputs replayed for `program`: its corpus' entries without their
    first byte, and its examples' inputs."""
    found = []
    for root in roots:
        directory = os.path.join(root, program.name)
        if not os.path.isdir(directory):
            continue
        for name in sorted(os.listdir(directory)):
            with open(os.path.join(directory, name), "rb") as f:
                found.append(f.read()[1:])
    return found + [data for _, data in examples_of(manifest, program) if data is not None]


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    first, second = native_manifest(sys.argv[1]), native_manifest(sys.argv[2])
    roots = [os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")] + sys.argv[3:]
    cases = []
    for name, program in sorted(first.programs.items()):
        other = second.programs.get(name)
        for form in FORMS:
            path_a = form_path(program, form)
            if path_a is None:
                continue
            if other is None or form_path(other, form) is None:
                raise SystemExit("%s: no %s form of %s" % (sys.argv[2], form, name))
            for data in inputs_of(first, program, roots):
                cases.append(
                    (name, form, program.input_name, path_a, form_path(other, form), data)
                )

    def compare(case):
        program, form, input_name, path_a, path_b, data = case
        return (
            case,
            run(first, path_a, form, input_name, data),
            run(second, path_b, form, input_name, data),
        )

    inputs = mismatches = 0
    workers = len(os.sched_getaffinity(0))
    with concurrent.futures.ThreadPoolExecutor(max_workers=workers) as pool:
        for (program, form, _, _, _, data), a, b in pool.map(compare, cases):
            inputs += 1
            if a != b:
                mismatches += 1
                print("MISMATCH %s (%s form) %r:\n  %r\n  %r" % (program, form, data, a, b))
    print("%d runs replayed through both builds, %d mismatches" % (inputs, mismatches))
    return 1 if mismatches else 0


if __name__ == "__main__":
    sys.exit(main())
