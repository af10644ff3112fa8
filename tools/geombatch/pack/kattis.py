"""A problem package of the Kattis format, in its legacy version (which
DOMjudge imports as well) or its 2025-09 version.

    problem.yaml                  the problem's name, credits and identifier, how
                                  answers are judged, (2025-09) its time limit
    .timelimit                    (legacy) the time limit, for DOMjudge
    problem_statement/problem.en.tex   (2025-09: statement/problem.en.tex)
    problem_statement/problem.pdf, problem.html   the same typeset by groff, for DOMjudge
    data/sample/NAME.in, .ans     the examples
    data/secret/NAME.in, .ans     the judged inputs
    data/invalid_input/NAME.in, NAME.yaml   (2025-09 only) inputs the validator
                                  must reject, each with its description
    data/test_group.yaml          (2025-09 only) the output validator's arguments,
    data/sample/, secret/testdata.yaml   and the same for DOMjudge
    input_validators/strict_layout.py   exit 42 valid, 43 invalid
    output_validators/geombatch_check/  (legacy, with --checker) the checker's source
    output_validator/             (2025-09, with --checker) the same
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

from . import checker as package_checker, latex, metadata, statement, statement_roff, validator
from .contents import answer, description, judgedCases, numbered
from .package_files import MARK, writeFile, writeLink, yamlString, zipBytes

LEGACY = "legacy"
VERSION_2025 = "2025-09"
VALIDATOR_NAME = "strict_layout.py"
# Where DOMjudge takes a statement, in either version: problem.pdf, or
# problem.html, typeset by groff.
TYPESET_FOLDER = "problem_statement"
# Where DOMjudge reads a 2025-09 package's output validator arguments too.
DOMJUDGE_GROUP_FILE = "testdata.yaml"
# The time limit of a legacy package, in seconds, where DOMjudge reads it.
TIME_LIMIT_FILE = ".timelimit"


def validatorSource(layout):
    """The input validator of a package: validator.py's own source with the
    program's layout and a main part."""
    with open(validator.__file__, encoding="utf-8") as source:
        text = source.read()
    return ("#!/usr/bin/env python3\n" + text
            + "\n\nLAYOUT = %r\n\nif __name__ == \"__main__\":\n    sys.exit(validate(LAYOUT))\n" % layout)


def validatorFlags(contents):
    """The output validator's arguments: the default one's case_sensitive,
    or the checker's flags."""
    return ["case_sensitive"] if contents.checker is None else contents.checker.flags()


def creditLines(contents, version):
    """The problem's identifier and credits, as problem.yaml of `version`
    writes them: the legacy format's `author` is a text, the 2025-09
    format's `credits: authors:` a list."""
    credits = contents.credits
    lines = ["uuid: %s" % metadata.problemUuid(contents.program.name, contents.packageName)]
    if version == LEGACY:
        lines.append("author: %s" % yamlString(", ".join(credits.authors)))
    else:
        lines += ["credits:", "  authors: [%s]" % ", ".join(yamlString(a) for a in credits.authors)]
    lines += ["source: %s" % yamlString(credits.source), "license: %s" % yamlString(credits.license)]
    if credits.rightsOwner is not None:
        lines.append("rights_owner: %s" % yamlString(credits.rightsOwner))
    return lines


def problemYaml(contents, version, title):
    """problem.yaml. The legacy format has no time limit of its own (Kattis
    sets one from the accepted submissions; DOMjudge reads .timelimit), the
    2025-09 format states it in `limits`."""
    lines = ["%s %s from %s: a Kattis problem package, %s format" % (
        MARK, contents.version, contents.program.name, version)]
    if version == LEGACY:
        lines.append("name: %s" % yamlString(title))
    else:
        lines += ["problem_format_version: %s" % VERSION_2025, "type: pass-fail",
                  "name:", "  en: %s" % yamlString(title)]
    lines += creditLines(contents, version)
    if version == LEGACY:
        flags = validatorFlags(contents)
        lines.append("validation: %s" % ("default" if contents.checker is None else "custom"))
        if flags:
            lines.append("validator_flags: %s" % yamlString(" ".join(flags)))
    else:
        lines += ["limits:", "  time_limit: %d" % contents.timeLimit]
    return "\n".join(lines) + "\n"


def writeCases(folder, contents):
    """The cases; where the samples are the only judged inputs, each secret
    case is a link to its sample, so that the input is in the package once."""
    for path, verdict in judgedCases(contents, LEGACY):
        stem = path[:-len(".in")]
        if contents.secretIsSamples and path.startswith("data/secret/"):
            sample = "../sample/" + os.path.basename(stem)
            writeLink(folder, path, sample + ".in")
            writeLink(folder, stem + ".ans", sample + ".ans")
            continue
        writeFile(folder, path, verdict.data)
        writeFile(folder, stem + ".ans", answer(verdict) + b"\n")


def validatorArgumentFiles(contents):
    """{path: text} of the files of the 2025-09 format that give the output
    validator's arguments (none where it takes none): the format's list,
    `output_validator_args`, in data/test_group.yaml, which holds for every
    group below it; and for DOMjudge, which reads the text
    `output_validator_flags` only from a case's own folder and without
    inheritance, the same in data/sample/ and data/secret/, in testdata.yaml
    (the file's name in earlier versions of the format, which DOMjudge
    reads as well): the format's own tools pass that file over, where in a
    test_group.yaml they would warn of a deprecated key."""
    flags = validatorFlags(contents)
    if not flags:
        return {}
    files = {"data/test_group.yaml": "output_validator_args: [%s]\n" % ", ".join(yamlString(f) for f in flags)}
    for group in ("sample", "secret"):
        files["data/%s/%s" % (group, DOMJUDGE_GROUP_FILE)] = "output_validator_flags: %s\n" % yamlString(
            " ".join(flags))
    return files


def writeKattis(folder, contents, version):
    """Writes the package into `folder`; returns [(where, count)] of what it holds."""
    program = contents.program
    title = statement.titleOf(contents.page)
    writeFile(folder, "problem.yaml", problemYaml(contents, version, title))
    if version == LEGACY:
        writeFile(folder, TIME_LIMIT_FILE, "%d\n" % contents.timeLimit)
    statementFolder = "problem_statement" if version == LEGACY else "statement"
    made = (contents.page, contents.layout, program.inputName, contents.manifest.result, title)
    writeFile(folder, statementFolder + "/problem.en.tex", latex.statementTex(*made))
    for name, data in statement_roff.statementFiles(*made).items():
        writeFile(folder, "%s/%s" % (TYPESET_FOLDER, name), data)
    writeCases(folder, contents)
    written = [("sample", len(contents.samples)), ("secret", len(contents.secret))]
    if contents.checker is not None:
        package_checker.writeKattisChecker(folder, contents.checker, version == LEGACY)
    if version == VERSION_2025:
        for path, text in validatorArgumentFiles(contents).items():
            writeFile(folder, path, text)
        for name, verdict in numbered(contents.invalid):
            writeFile(folder, "data/invalid_input/%s.in" % name, verdict.data)
            writeFile(folder, "data/invalid_input/%s.yaml" % name,
                      "description: %s\n" % yamlString(description(contents, verdict)))
        written.append(("invalid_input", len(contents.invalid)))
    writeFile(folder, "input_validators/" + VALIDATOR_NAME, validatorSource(contents.layout), program=True)
    source = contents.manifest.stdioSource(program.name)
    if source is not None:
        with open(source, "rb") as code:
            writeFile(folder, "submissions/accepted/" + os.path.basename(source), code.read())
    members = []
    for index, verdict in enumerate(contents.samples, start=1):
        members += [("%d.in" % index, verdict.data), ("%d.ans" % index, answer(verdict) + b"\n")]
    writeFile(folder, "samples.zip", zipBytes(members))
    return written
