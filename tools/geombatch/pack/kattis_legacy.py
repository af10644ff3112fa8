"""The Kattis problem package in its legacy format, which DOMjudge imports
as well (the files both versions write: kattis.py).

    problem.yaml                  name, credits, identifier; `validation`
                                  (default, or custom with --checker) and
                                  `validator_flags`
    .timelimit                    the time limit, for DOMjudge: the format
                                  has no key for it (Kattis sets its own)
    problem_statement/problem.en.tex   the statement, beside its typeset forms
    output_validators/geombatch_check/geombatch_check.cpp   (--checker) the
                                  checker's source, which the judge compiles
"""

from . import kattis
from .package_files import yaml_string

NAME = "legacy"
STATEMENT_FOLDER = "problem_statement"
CHECKER_FOLDER = "output_validators/geombatch_check"
# The time limit, in seconds, where DOMjudge reads it.
TIME_LIMIT_FILE = ".timelimit"


def problem_yaml(contents, title):
    """problem.yaml: the authors as one text, how the answers are judged."""
    authors = ["author: %s" % yaml_string(", ".join(contents.credits.authors))]
    lines = [kattis.problem_mark(contents, NAME), "name: %s" % yaml_string(title)]
    lines += kattis.credit_lines(contents, authors)
    flags = kattis.validator_flags(contents)
    lines.append("validation: %s" % ("default" if contents.checker is None else "custom"))
    if flags:
        lines.append("validator_flags: %s" % yaml_string(" ".join(flags)))
    return "\n".join(lines) + "\n"


def own_files(contents):
    """{path: text} of the files of this version alone."""
    return {TIME_LIMIT_FILE: "%d\n" % contents.time_limit}


VERSION = kattis.Version(
    problem_yaml, own_files, STATEMENT_FOLDER, CHECKER_FOLDER, keeps_invalid=False
)


FORMAT = kattis.judge_format(
    NAME,
    "Kattis problem package, legacy format",
    "legacy: the Kattis format that DOMjudge imports (the default)",
    VERSION,
)
