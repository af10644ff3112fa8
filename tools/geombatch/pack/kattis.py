"""What the two versions of the Kattis problem package share (which DOMjudge
imports as well); each version's own module (kattis_legacy, kattis_2025)
says what it writes otherwise: problem.yaml, its files of its own, where
its statement and the checker go, and whether it keeps invalid inputs.

    problem.yaml                  the problem's name, credits and identifier, how
                                  answers are judged (the version's own)
    STATEMENT_FOLDER/problem.en.tex   the statement in LaTeX
    problem_statement/problem.pdf, problem.html   the same typeset by groff, for DOMjudge
    data/sample/NAME.in, .ans     the examples
    data/secret/NAME.in, .ans     the judged inputs
    data/invalid_input/NAME.in, NAME.yaml   (where the version keeps them) inputs
                                  the validator must reject, each with its description
    input_validators/strict_layout.py   exit 42 valid, 43 invalid
    CHECKER_FOLDER/               (with --checker) the checker's source
    submissions/accepted/NAME-stdio.cpp the reference, one source file
    samples.zip                   the samples as 1.in, 1.ans, 2.in, ...

Each .in holds the input's bytes, each .ans the reference's result and one
LF: every text file of the format ends with a line end. The default output
validator compares tokens, so the line end does not matter, and with
case_sensitive it does not ignore the case of letters either. With
--checker, geombatch-check judges the answers instead (checker.py), and a
final line end does not matter to it either.
"""

import os
from typing import Callable, NamedTuple

from . import (
    checker as package_checker,
    latex,
    metadata,
    report,
    statement,
    statement_roff,
    validator,
)
from .contents import answer, description, numbered
from .judge_format import JudgeFormat
from .package_files import MARK, write_file, write_link, yaml_string, zip_bytes

VALIDATOR_NAME = "strict_layout.py"
# Where DOMjudge takes a statement, in either version: problem.pdf, or
# problem.html, typeset by groff.
TYPESET_FOLDER = "problem_statement"
# The file whose first line marks a package of ours.
MARK_FILE = "problem.yaml"
# The options that a Kattis package has no use for, and why.
REFUSALS = {"limits": "--time-limit and --memory-limit are for --format cms"}


class Version(NamedTuple):
    """What a version writes of its own."""

    problem_yaml: Callable  # (contents, title): the text of problem.yaml
    own_files: Callable  # contents: {path: text} of its files alone
    statement_folder: str  # where its LaTeX statement goes
    checker_folder: str  # where the checker's source goes (--checker)
    keeps_invalid: bool  # data/invalid_input/ holds the inputs the validator must reject


def validator_source(layout):
    """The input validator of a package: validator.py's own source with the
    program's layout and a main part."""
    with open(validator.__file__, encoding="utf-8") as source:
        text = source.read()
    return (
        "#!/usr/bin/env python3\n"
        + text
        + "\n\nLAYOUT = %r\n\nif __name__ == \"__main__\":\n    sys.exit(validate(LAYOUT))\n"
        % layout
    )


# The checker judges letter case and blanks as the default comparison does
# with these two (and takes them as words that change nothing): said, so
# that a judge's tool expects no output with other case or blanks accepted.
STRICT_WORDS = ["case_sensitive", "space_change_sensitive"]


def validator_flags(contents):
    """The output validator's arguments: the default one's case_sensitive,
    or the checker's flags after the words of its strictness."""
    return (
        ["case_sensitive"] if contents.checker is None else STRICT_WORDS + contents.checker.flags()
    )


def problem_mark(contents, version_name):
    """The first line of problem.yaml, by which a package of ours is known."""
    return "%s %s from %s: a Kattis problem package, %s format" % (
        MARK,
        contents.version,
        contents.program.name,
        version_name,
    )


def credit_lines(contents, author_lines):
    """The problem's identifier and credits, the authors as `author_lines`
    (the version's own form of them)."""
    credits = contents.credits
    lines = ["uuid: %s" % metadata.problem_uuid(contents.program.name, contents.package_name)]
    lines += author_lines
    lines += [
        "source: %s" % yaml_string(credits.source),
        "license: %s" % yaml_string(credits.license),
    ]
    if credits.rights_owner is not None:
        lines.append("rights_owner: %s" % yaml_string(credits.rights_owner))
    return lines


def judged_cases(contents):
    """(the input's path in the package, verdict) of every judged case, in the
    order of the names, one at a time."""
    return (
        ("data/%s/%s.in" % (where, name), verdict)
        for where, verdicts in (("sample", contents.samples), ("secret", contents.secret))
        for name, verdict in numbered(verdicts)
    )


def summary_notes(contents):
    """The summary's lines on what a Kattis package says of the problem."""
    return [
        "time limit: %d s (%d times the reference's slowest run here, %.3f s, in whole seconds)"
        % (contents.time_limit, metadata.TIME_MULTIPLIER, contents.slowest),
        "credits: " + contents.credits.describe(),
    ]


def write_cases(folder, contents):
    """The cases; where the samples are the only judged inputs, each secret
    case is a link to its sample, so that the input is in the package once."""
    for path, verdict in judged_cases(contents):
        stem = path[: -len(".in")]
        if contents.secret_is_samples and path.startswith("data/secret/"):
            sample = "../sample/" + os.path.basename(stem)
            write_link(folder, path, sample + ".in")
            write_link(folder, stem + ".ans", sample + ".ans")
            continue
        write_file(folder, path, verdict.data)
        write_file(folder, stem + ".ans", answer(verdict) + b"\n")


def write_kattis(folder, contents, version):
    """Writes the package of `version` (a Version) into `folder`; returns
    [(where, count)] of what it holds."""
    program = contents.program
    source = contents.manifest.stdio_source(program.name)
    if source is None:
        report.note(
            "the build has no one-file source of the standard-streams form of %s:"
            " submissions/accepted/ is left out" % program.name
        )
    title = statement.title_of(contents.page)
    write_file(folder, "problem.yaml", version.problem_yaml(contents, title))
    for path, text in version.own_files(contents).items():
        write_file(folder, path, text)
    made = (contents.page, contents.layout, program.input_name, contents.manifest.result, title)
    write_file(folder, version.statement_folder + "/problem.en.tex", latex.statement_tex(*made))
    for name, data in statement_roff.statement_files(*made).items():
        write_file(folder, "%s/%s" % (TYPESET_FOLDER, name), data)
    write_cases(folder, contents)
    written = [("sample", len(contents.samples)), ("secret", len(contents.secret))]
    if contents.checker is not None:
        package_checker.write_checker(folder, contents.checker, version.checker_folder)
    if version.keeps_invalid:
        for name, verdict in numbered(contents.invalid):
            write_file(folder, "data/invalid_input/%s.in" % name, verdict.data)
            write_file(
                folder,
                "data/invalid_input/%s.yaml" % name,
                "description: %s\n" % yaml_string(description(contents, verdict)),
            )
        written.append(("invalid_input", len(contents.invalid)))
    write_file(
        folder,
        "input_validators/" + VALIDATOR_NAME,
        validator_source(contents.layout),
        program=True,
    )
    if source is not None:
        with open(source, "rb") as code:
            write_file(folder, "submissions/accepted/" + os.path.basename(source), code.read())
    members = []
    for index, verdict in enumerate(contents.samples, start=1):
        members += [("%d.in" % index, verdict.data), ("%d.ans" % index, answer(verdict) + b"\n")]
    write_file(folder, "samples.zip", zip_bytes(members))
    return written


def judge_format(name, title, help, version):
    """The format record of a Kattis version: its name and words, the rest
    what the two versions share."""

    def write(folder, contents, options):
        return write_kattis(folder, contents, version)

    return JudgeFormat(
        name=name,
        title=title,
        help=help,
        text_rules=True,
        strict_layout=True,
        keeps_invalid=version.keeps_invalid,
        samples_apart=True,
        compiles_checker=False,
        refusals=REFUSALS,
        judged_cases=judged_cases,
        write=write,
        summary_notes=summary_notes,
        mark_file=MARK_FILE,
    )
