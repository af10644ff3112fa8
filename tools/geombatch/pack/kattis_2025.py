"""The Kattis problem package in its 2025-09 version (the files both
versions write: kattis.py).

    problem.yaml                  the format's version, its type, the name by
                                  language, the credits (authors as a list),
                                  identifier, the time limit (`limits`)
    statement/problem.en.tex      the statement (its typeset forms stay in
                                  problem_statement/, where DOMjudge reads them)
    data/test_group.yaml          the output validator's arguments, and the
    data/sample/, secret/testdata.yaml   same for DOMjudge (none where it takes none)
    data/invalid_input/NAME.in, NAME.yaml   inputs the validator must reject,
                                  each with its description
    output_validator/geombatch_check.cpp   (--checker) the checker's source,
                                  the problem's one output validator
"""

from . import kattis
from .package_files import yaml_string

NAME = "2025-09"
STATEMENT_FOLDER = "statement"
CHECKER_FOLDER = "output_validator"
# Where DOMjudge reads the output validator's arguments too.
DOMJUDGE_GROUP_FILE = "testdata.yaml"


def problem_yaml(contents, title):
    """problem.yaml: the authors as a list, the time limit in `limits`."""
    authors = [
        "credits:",
        "  authors: [%s]" % ", ".join(yaml_string(a) for a in contents.credits.authors),
    ]
    lines = [
        kattis.problem_mark(contents, NAME),
        "problem_format_version: %s" % NAME,
        "type: pass-fail",
        "name:",
        "  en: %s" % yaml_string(title),
    ]
    lines += kattis.credit_lines(contents, authors)
    lines += ["limits:", "  time_limit: %d" % contents.time_limit]
    return "\n".join(lines) + "\n"


def own_files(contents):
    """{path: text} of the files that give the output validator's arguments
    (none where it takes none): the format's list, `output_validator_args`,
    in data/test_group.yaml, which holds for every group below it; and for
    DOMjudge, which reads the text `output_validator_flags` only from a
    case's own folder and without inheritance, the same in data/sample/ and
    data/secret/, in testdata.yaml (the file's name in earlier versions of
    the format, which DOMjudge reads as well): the format's own tools pass
    that file over, where in a test_group.yaml they would warn of a
    deprecated key."""
    flags = kattis.validator_flags(contents)
    if not flags:
        return {}
    files = {
        "data/test_group.yaml": "output_validator_args: [%s]\n"
        % ", ".join(yaml_string(f) for f in flags)
    }
    for group in ("sample", "secret"):
        files[
            "data/%s/%s" % (group, DOMJUDGE_GROUP_FILE)
        ] = "output_validator_flags: %s\n" % yaml_string(" ".join(flags))
    return files


VERSION = kattis.Version(
    problem_yaml, own_files, STATEMENT_FOLDER, CHECKER_FOLDER, keeps_invalid=True
)


FORMAT = kattis.judge_format(
    NAME,
    "Kattis problem package, 2025-09 format",
    "2025-09: its newer version, with the invalid inputs",
    VERSION,
)
