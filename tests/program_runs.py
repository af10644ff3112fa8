"""What the scripts that run a build's programs share: the build's manifest
(programs.txt, read by the tools' own reader), the program file of each
form, each program's examples, and a fresh directory for one run."""

import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
sys.dont_write_bytecode = True
from geombatch import inputs  # noqa: E402
from geombatch.manifest import ManifestError, read_manifest  # noqa: E402

# What stands in the result file before a run.
OLD_OUTPUT = b"an older result, longer than any new one"

# The two forms of a program: the file form reads its input file and writes
# the result file; the standard-streams form ("stdio") reads the same input
# from standard input and writes the result to standard output.
FORMS = ("file", "stdio")


def build_manifest(directory):
    """The manifest of the build in `directory`; a script stops with its error."""
    try:
        return read_manifest(os.path.join(directory, "programs.txt"))
    except ManifestError as error:
        raise SystemExit(str(error)) from None


def form_path(program, form):
    """The program file of `program`'s form `form` (None: not built)."""
    return program.path if form == "file" else program.stdio


def examples_of(manifest, program):
    """[(example, its input's bytes or None where it has none)] of `program`
    (the manifest's Program), from its folders NAME and NAME-* among the
    examples, in the order of their names; a program without an example
    stops the script."""
    given, without = inputs.example_cases(manifest, program)
    examples = [(case.name, case.data) for case in given]
    examples += [(os.path.basename(skipped.origin), None) for skipped in without]
    if not examples:
        raise SystemExit(
            "the program %s has no example: %s is missing"
            % (program.name, os.path.join(manifest.examples or "examples", program.name))
        )
    return sorted(examples)


def main_example(manifest, program):
    """The input of `program`'s own example, examples/NAME, which ends
    normally (the other examples may show a stop)."""
    for name, data in examples_of(manifest, program):
        if name == program.name and data is not None:
            return data
    raise SystemExit(
        "the program %s has no example of its own: %s is missing"
        % (program.name, os.path.join(manifest.examples, program.name, program.input_name))
    )


def run_directory(prefix, manifest, input_name, data):
    """A fresh directory that holds the input file with `data` (none when
    `inputName` or `data` is None) and an older result file; the caller
    removes it."""
    work = tempfile.mkdtemp(prefix=prefix)
    if input_name is not None and data is not None:
        with open(os.path.join(work, input_name), "wb") as f:
            f.write(data)
    with open(os.path.join(work, manifest.result), "wb") as f:
        f.write(OLD_OUTPUT)
    return work
