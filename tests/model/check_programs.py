#!/usr/bin/env python3
"""Randomized differential run of the built programs against their exact model.

For every generated input the real program runs in a fresh temporary
directory that already holds an old result file, so that a run which must
leave it untouched can be told from one that empties it. The exit code, the
bytes of the result file (or its being untouched) and the one-line report on
standard error are compared with the model (tools/geombatch/model/:
program_model.py, and each program's NAME_model.py). The standard-streams form of each program
(NAME-stdio) is given the same kinds of input on standard input, every other
one through a pipe, the others from a file; the bytes on its standard output
must be what the model writes to the result file (none where that stays
untouched), and its directory must stay as it was. Before the random inputs,
each program's worked examples are checked against the model and run as
well. The worked examples and the kinds of random input of the program NAME
are in NAME_inputs.py beside this file, made of the pieces in
random_inputs.py.

    cmake -S . -B build/model-dev -G Ninja -DGEOMBATCH_TESTS=OFF
    cmake --build build/model-dev
    python3 tests/model/check_programs.py build/model-dev --count 100000 --seed 1

The same run works on a build with -DGEOMBATCH_SOFT_EXTENDED=ON, which uses
the software model of the extended format, and on a cross build: the
programs, their paths, the result file's name and the emulator that runs a
cross build's programs are read from the build's manifest, programs.txt
(--emulator "WORDS" overrides the emulator). --count is per program and
form (--stdio-count sets another for the standard-streams form);
--programs picks some of them, --forms one of the forms (file or stdio);
--jobs sets the number of worker processes
(default: all cores); --minimize shrinks the first mismatches to small
inputs. Every mismatch is printed with its input as a Python bytes literal.
The exit code is 0 when there is no mismatch.
"""

import argparse
import importlib
import multiprocessing
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # leave no cache beside the sources
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [HERE, os.path.join(HERE, "..", "..", "tools")]
from geombatch.manifest import ManifestError, read_manifest  # noqa: E402
from geombatch.model import program_model  # noqa: E402
from random_inputs import OtherName, about_the_name  # noqa: E402

OLD_OUTPUT = b"old result, longer than any result the programs write: " + b"#" * 120

REPORT = re.compile(rb"Error: Runtime error(.{4}) at [0-9A-F]{8}\r?\n?")

# The two forms of each program: the file form reads its input file and
# writes the result file; the standard-streams form ("stdio") reads standard
# input and writes the result to standard output.
PROGRAM_FORMS = ("file", "stdio")


def program_inputs(program):
    """The module of `program`'s inputs: its worked examples and its kinds of
    random input."""
    try:
        return importlib.import_module(program + "_inputs")
    except ModuleNotFoundError as error:
        if error.name != program + "_inputs":
            raise
        raise SystemExit(
            "no inputs for the check of the program %s: tests/model/%s_inputs.py is missing"
            % (program, program)
        ) from None


def check_worked_examples(programs):
    """The worked examples of `programs` that the model gets wrong, as printable lines."""
    wrong = []
    for program in programs:
        for data, code, output in program_inputs(program).WORKED_EXAMPLES:
            got = program_model.run(program, data)
            if got != (code, output):
                wrong.append("%s %r: expected %r, model %r" % (program, data, (code, output), got))
    return wrong


def generate_case(build, program, form, seed, index):
    """(kind, input file name, input bytes or None for no file). The standard-streams
    form has no input name: the kinds about the name are not drawn for it."""
    rng = random.Random("%d:%s:%d" % (seed, program, index))
    kinds = program_inputs(program).KINDS
    names = list(kinds)
    if form == "stdio":
        names = [name for name in names if not about_the_name(kinds[name])]
    weights = [0.2 if about_the_name(kinds[name]) else 1.0 for name in names]
    kind = rng.choices(names, weights)[0]
    maker = kinds[kind]
    name = build.input_names[program]
    if maker is None:
        return kind, name, None
    if isinstance(maker, OtherName):
        return kind, maker.name, maker.data
    return kind, name, maker(rng)


def same_file_name(a, b, case_insensitive):
    return a.lower() == b.lower() if case_insensitive else a == b


def expected_outcome(build, program, form, name, data):
    """(exit code, bytes of the result file or None for untouched); for the
    standard-streams form the bytes on standard output, none for an untouched
    result file."""
    if data is None or not same_file_name(
        name, build.input_names[program], build.case_insensitive
    ):
        return 2, None
    code, output = program_model.run(program, data)
    if form == "stdio":
        return code, output or b""
    return code, output


class Build:
    """What the manifest programs.txt of a build directory says: the
    programs in each form, their input files, the result file, the emulator
    and whether the system finds a file under any case of its name."""

    def __init__(self, directory, emulator=None):
        try:
            manifest = read_manifest(os.path.join(directory, "programs.txt"))
        except ManifestError as error:
            raise SystemExit(str(error)) from None
        programs = manifest.programs.values()
        self.input_names = {p.name: p.input_name for p in programs}
        self.paths = {
            "file": {p.name: p.path for p in programs},
            "stdio": {p.name: p.stdio for p in programs if p.stdio is not None},
        }
        self.result = manifest.result
        self.case_insensitive = manifest.case_insensitive
        self.emulator = manifest.emulator if emulator is None else emulator.split()
        self.launcher_may_fail = any(
            os.path.basename(word).startswith("wine") for word in self.emulator
        )

    def command(self, program, form):
        return self.emulator + [self.paths[form][program]]


# Wine now and then fails to start a Windows program: the run ends with
# exit code 1, reports nothing on standard error and touches nothing (Wine's
# own message about it goes to standard output), which no program of the
# system does (every stop has its report). Such a run is tried again.
LAUNCH_ATTEMPTS = 3


def launch_failed(form, outcome):
    code, written, stderr = outcome
    return code == 1 and stderr == b"" and (form == "stdio" or written in (None, b""))


def run_binary(build, program, form, name, data, through_pipe=False):
    """(exit code, result file's bytes or None when untouched, standard error);
    for the standard-streams form the bytes on standard output instead."""
    for _ in range(LAUNCH_ATTEMPTS if build.launcher_may_fail else 1):
        outcome = run_once(build, program, form, name, data, through_pipe)
        if not launch_failed(form, outcome):
            break
    return outcome


def run_once(build, program, form, name, data, through_pipe):
    workdir = tempfile.mkdtemp(prefix="fuzz-")
    try:
        result = os.path.join(workdir, build.result)
        with open(result, "wb") as f:
            f.write(OLD_OUTPUT)
        if form == "file" and data is not None:
            with open(os.path.join(workdir, name), "wb") as f:
                f.write(data)
        # Standard output and error go to files, not pipes: a helper process
        # that the program starts and that outlives it (Wine's desktop) would
        # hold a pipe open, and the run would wait for it. Standard input of
        # the standard-streams form is a file or a pipe, beside the directory.
        with (
            tempfile.TemporaryFile() as errors,
            tempfile.TemporaryFile() as output,
            tempfile.TemporaryFile() as given,
        ):
            standard_input = {"stdin": subprocess.DEVNULL}
            if form == "stdio" and through_pipe:
                standard_input = {"input": data}
            elif form == "stdio":
                given.write(data)
                given.seek(0)
                standard_input = {"stdin": given}
            try:
                run = subprocess.run(
                    build.command(program, form),
                    cwd=workdir,
                    stdout=output,
                    stderr=errors,
                    timeout=60,
                    **standard_input,
                )
            except subprocess.TimeoutExpired:
                return "timeout", None, b""
            errors.seek(0)
            output.seek(0)
            code, stderr, stdout = run.returncode, errors.read(), output.read()
        if not os.path.exists(result):
            return code, build.result + " removed", stderr
        with open(result, "rb") as f:
            written = f.read()
        if form == "file":
            return code, (None if written == OLD_OUTPUT else written), stderr
        if written != OLD_OUTPUT or os.listdir(workdir) != [build.result]:
            return code, "the directory changed", stderr
        return code, stdout, stderr
    finally:
        shutil.rmtree(workdir, ignore_errors=True)


def report_problem(code, stderr):
    """What is wrong with the report on standard error, or None."""
    if code == 0:
        return None if stderr == b"" else "unexpected standard error %r" % stderr
    match = REPORT.fullmatch(stderr)
    if not match or match.group(1) != b"%4d" % code:
        return "standard error %r does not report code %d" % (stderr, code)
    return None


def compare_case(build, program, form, name, data, expected, through_pipe=False):
    """None when the binary agrees with the model, otherwise (got, note)."""
    code, output, stderr = run_binary(build, program, form, name, data, through_pipe)
    note = report_problem(code, stderr) if isinstance(code, int) else None
    if (code, output) != expected or note:
        return (code, output), note
    return None


def form_name(program, form):
    return program + ("-stdio" if form == "stdio" else "")


def run_task(task):
    build, program, form, seed, index = task
    kind, name, data = generate_case(build, program, form, seed, index)
    # Every other input of the standard-streams form comes through a pipe.
    through_pipe = form == "stdio" and index % 2 == 1
    try:
        expected = expected_outcome(build, program, form, name, data)
    except Exception as error:  # a fault of the model itself, reported with its input
        return form_name(program, form), kind, (name, data, "model failed: %r" % error, None, None)
    diff = compare_case(build, program, form, name, data, expected, through_pipe)
    if diff is None:
        return form_name(program, form), kind, None
    return form_name(program, form), kind, (name, data, expected, diff[0], diff[1])


def run_example(task):
    build, program, form, data, code, output = task
    name = build.input_names[program]
    if form == "stdio":
        output = output or b""
    diff = compare_case(build, program, form, name, data, (code, output))
    if diff is None:
        return form_name(program, form), "worked example", None
    return (
        form_name(program, form),
        "worked example",
        (name, data, (code, output), diff[0], diff[1]),
    )


def minimize(build, program, form, name, data, budget=400):
    """A smaller input on which the binary still disagrees with the model."""

    def disagrees(candidate):
        try:
            expected = expected_outcome(build, program, form, name, candidate)
        except Exception:
            return False
        return compare_case(build, program, form, name, candidate, expected) is not None

    chunk = max(len(data) // 2, 1)
    while chunk >= 1 and budget > 0:
        i = 0
        shrunk = False
        while i < len(data) and budget > 0:
            candidate = data[:i] + data[i + chunk :]
            budget -= 1
            if disagrees(candidate):
                data = candidate
                shrunk = True
            else:
                i += chunk
        if not shrunk:
            chunk //= 2
    return data


def describe(build, outcome, form):
    code, output = outcome
    if form == "stdio":
        return "exit %s, standard output %r" % (code, output)
    return "exit %s, %s %s" % (code, build.result, "untouched" if output is None else repr(output))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", help="build directory (its programs.txt names the programs)")
    parser.add_argument("--count", type=int, default=100_000, help="inputs per program and form")
    parser.add_argument(
        "--stdio-count",
        type=int,
        help="inputs per program for the standard-streams form (default: --count)",
    )
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--programs", help="some of the programs, separated by commas")
    parser.add_argument(
        "--forms",
        help="file, stdio or both, separated by commas " "(default: every form the build has)",
    )
    parser.add_argument(
        "--emulator", help="the words that run a program, instead of the manifest's"
    )
    parser.add_argument("--jobs", type=int, default=os.cpu_count())
    parser.add_argument("--minimize", type=int, default=0, help="mismatches to shrink")
    args = parser.parse_args()
    build = Build(os.path.abspath(args.build), args.emulator)

    wrong = check_worked_examples(build.paths["file"])
    for line in wrong:
        print("model disagrees with a worked example: " + line)
    if wrong:
        return 1

    programs = list(build.paths["file"])
    if args.programs:
        programs = [p for p in args.programs.split(",") if p]
        unknown = [p for p in programs if p not in build.paths["file"]]
        if unknown:
            raise SystemExit("no program named %s in the build" % ", ".join(unknown))
    forms = [f for f in PROGRAM_FORMS if build.paths[f]]
    if args.forms:
        forms = [f for f in args.forms.split(",") if f]
        unknown = [f for f in forms if f not in PROGRAM_FORMS or not build.paths[f]]
        if unknown:
            raise SystemExit("no form %s of the programs in the build" % ", ".join(unknown))
    runs = [(p, f) for p in programs for f in forms]
    examples = [
        (build, p, f, d, c, o) for p, f in runs for d, c, o in program_inputs(p).WORKED_EXAMPLES
    ]
    per_form = {
        "file": args.count,
        "stdio": args.count if args.stdio_count is None else args.stdio_count,
    }
    tasks = [(build, p, f, args.seed, i) for p, f in runs for i in range(per_form[f])]
    counts = {}
    mismatches = []
    with multiprocessing.Pool(args.jobs) as pool:
        results = list(pool.imap_unordered(run_example, examples))
        for done, result in enumerate(pool.imap_unordered(run_task, tasks, chunksize=64), 1):
            results.append(result)
            if done % 20000 == 0:
                print("  %d of %d inputs run" % (done, len(tasks)), flush=True)
    for ran, kind, problem in results:
        entry = counts.setdefault(ran, {}).setdefault(kind, [0, 0])
        entry[0] += 1
        if problem:
            entry[1] += 1
            mismatches.append((ran, kind, problem))

    form_of = {form_name(p, f): (p, f) for p, f in runs}
    for ran, kind, (name, data, expected, got, note) in mismatches:
        form = form_of[ran][1]
        print("MISMATCH %s [%s] %s %r" % (ran, kind, name, data))
        print(
            "  model   %s"
            % (expected if isinstance(expected, str) else describe(build, expected, form))
        )
        if got is not None:
            print("  program %s" % describe(build, got, form))
        if note:
            print("  " + note)
    for ran, kind, (name, data, expected, got, note) in mismatches[: args.minimize]:
        program, form = form_of[ran]
        if data is not None and got is not None:
            small = minimize(build, program, form, name, data)
            print(
                "MINIMAL %s %r: model %s, program %s"
                % (
                    ran,
                    small,
                    describe(build, expected_outcome(build, program, form, name, small), form),
                    describe(build, run_binary(build, program, form, name, small)[:2], form),
                )
            )

    total = 0
    for ran in form_of:
        kinds = counts.get(ran, {})
        count = sum(v[0] for v in kinds.values())
        bad = sum(v[1] for v in kinds.values())
        total += count
        print("%s: %d inputs, %d mismatches" % (ran, count, bad))
        for kind in sorted(kinds):
            print("  %-24s %7d  %d mismatches" % (kind, kinds[kind][0], kinds[kind][1]))
    print("%d inputs, %d mismatches" % (total, len(mismatches)))
    return 1 if mismatches else 0


if __name__ == "__main__":
    sys.exit(main())
