"""A task of CMS in its italy_yaml layout. CMS runs the programs as they
are, file names and all: the inputs are the exact bytes, the outputs the
exact result bytes (CMS's comparison ignores white space at the ends).

    task.yaml                 name, title, limits, the count of inputs, the file names
    input/input0.txt ...      the examples first (public), then the other inputs
    output/output0.txt ...
    sol/NAME.cpp              the reference, the file form in one source file
    statement/statement.pdf   the manual page, typeset by groff
    check/checker             (--checker) geombatch-check, compiled (checker.py)
"""

import os

from . import checker as package_checker, manpage, report, statement
from .contents import answer
from .judge_format import JudgeFormat
from .package_files import MARK, write_file, yaml_string

NAME = "cms"
# Where the italy_yaml loader takes the task's checker, in place of its own
# comparison (task.yaml names none).
CHECKER_PATH = "check/checker"
# The file whose first line marks a task of ours.
MARK_FILE = "task.yaml"
# The options that a CMS task has no use for, and why.
REFUSALS = {
    "team message": (
        "--team-message is for the Kattis formats: CMS shows the checker's message itself"
    ),
    "credits": "--license, --author and --source are for the Kattis formats: a CMS task has none",
}

# The language of statement/statement.pdf (the loader takes Italian where
# task.yaml names none).
STATEMENT_LANGUAGE = "en"


# Tokens (a contestant's look at a submission's full verdict) are a contest's
# choice; a task of ours has none, said in the loader's current form.
TOKEN_MODE = "disabled"


def task_yaml(contents, count, public_count, limits):
    """task.yaml, every value of the type the italy_yaml loader takes it as:
    the texts quoted (public_testcases is a text of indices, which YAML
    would read as a number where there is one), the counts and limits
    numbers."""
    program = contents.program
    lines = [
        "%s %s from %s: a CMS task, italy_yaml layout" % (MARK, contents.version, program.name),
        "name: %s" % yaml_string(program.name),
        "title: %s" % yaml_string(statement.title_of(contents.page)),
        "primary_language: %s" % yaml_string(STATEMENT_LANGUAGE),
        "time_limit: %r" % float(limits.time_limit),
        "memory_limit: %d" % limits.memory_limit,
        "n_input: %d" % count,
        "infile: %s" % yaml_string(program.input_name),
        "outfile: %s" % yaml_string(contents.manifest.result),
        "token_mode: %s" % yaml_string(TOKEN_MODE),
    ]
    if public_count:
        lines.append(
            "public_testcases: %s"
            % yaml_string(",".join(str(index) for index in range(public_count)))
        )
    if contents.checker is not None:
        lines.append("# The outputs are judged by %s, which needs no line here:" % CHECKER_PATH)
        lines.append("# CMS takes it in place of its own comparison.")
    return "\n".join(lines) + "\n"


def judged_cases(contents):
    """(the input's path in the task, verdict) of every case, one at a time:
    the examples first, then the others."""
    return (
        ("input/input%d.txt" % index, verdict)
        for index, verdict in enumerate(contents.samples + contents.secret)
    )


def write_cms(folder, contents, limits):
    """Writes the task into `folder`; returns [(where, count)] of what it holds."""
    source = contents.manifest.file_source(contents.program.name)
    if source is None:
        report.note(
            "the build has no one-file source of %s: sol/ is left out" % contents.program.name
        )
    cases = contents.samples + contents.secret
    write_file(folder, "task.yaml", task_yaml(contents, len(cases), len(contents.samples), limits))
    for path, verdict in judged_cases(contents):
        write_file(folder, path, verdict.data)
        write_file(folder, path.replace("input", "output"), answer(verdict))
    if contents.checker is not None:
        package_checker.write_compiled_checker(folder, contents.checker, CHECKER_PATH)
    if source is not None:
        with open(source, "rb") as code:
            write_file(folder, "sol/" + os.path.basename(source), code.read())
    write_file(folder, "statement/statement.pdf", manpage.render_pdf(contents.page.source))
    return [("public", len(contents.samples)), ("other", len(contents.secret))]


def no_notes(contents):
    """A task says nothing of the problem beyond what the summary tells."""
    return []


FORMAT = JudgeFormat(
    name=NAME,
    title="CMS task, italy_yaml layout",
    help="cms: a CMS task (italy_yaml)",
    text_rules=False,
    strict_layout=False,
    keeps_invalid=False,
    samples_apart=False,
    compiles_checker=True,
    refusals=REFUSALS,
    judged_cases=judged_cases,
    write=write_cms,
    summary_notes=no_notes,
    mark_file=MARK_FILE,
)
