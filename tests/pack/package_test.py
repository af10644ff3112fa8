#!/usr/bin/env python3
"""The packages of geombatch-pack against the rules of their formats.

    python3 tests/pack/package_test.py BUILD_DIR

For each program and format a package is built from the examples, one
from 200 generated cases (seed 1) and two from 40 more with --checker
(exact, with the rounding hazards in the summary; and hundredths within 1
with the team message), with the build's geombatch-pack, and checked by
the rules below. Every answer is checked against a run of the
program made here, and the package's input validator is run as a judge
runs it, on each input.

The judges' own tools cannot be installed here; this is how we understand
the formats, and what the checks hold the packages to.

Kattis problem package, legacy format (DOMjudge imports it as well):
- problem.yaml at the top. `validation: default` picks the default output
  validator, which compares the answer with the .ans token by token: the
  amount of white space, and a line end after the last token, do not
  matter (without the flag space_change_sensitive). It ignores letter case
  unless `validator_flags` holds case_sensitive.
- problem_statement/problem.en.tex: the statement in LaTeX, beginning with
  \\problemname{...}; the judge's tools add the samples to it. DOMjudge's
  importer reads no LaTeX: it takes problem_statement/problem.pdf, .html or
  .txt (the first there), in either version of the format.
- data/sample/ and data/secret/: test cases, NAME.in with NAME.ans beside
  it; the samples are judged as well and shown to contestants. Names are
  letters, digits, "-" and "_"; cases run in the order of their names.
- input_validators/: programs that read an input on standard input and
  exit with 42 when it is valid, 43 when not; every test input must be
  valid. A single-file validator runs by its language: Python 3 for a .py
  file whose first line names python3.
- submissions/accepted/: solutions that must be accepted on every case.
- Every text file ends with a line end; a line end is LF alone.
- An input is in data/ once (sample, secret and invalid_input together):
  the judges' tools warn of identical inputs (problemtools: "Identical
  input files", BAPCtools: "Duplicate test case") unless one is a link,
  which must be relative and stay inside the package.
- Files that the format does not name (samples.zip, to hand out) are
  passed over by the judges.
- A custom output validator (`validation: custom`) is a program in
  output_validators/, one folder of sources each, which the judge compiles
  (a C++ file alone, with no include path). It is called as
  `VALIDATOR INPUT ANSWER FEEDBACK_DIR [validator_flags...] < OUTPUT`
  and exits with 42 for an accepted output, 43 for a wrong one; what it
  writes to FEEDBACK_DIR/judgemessage.txt goes to the jury, and
  teammessage.txt to the team.

The 2025-09 version of the format:
- problem.yaml names `problem_format_version: 2025-09`, `type: pass-fail`,
  `name` as a map from language to name and `uuid`, the problem's lasting
  identifier; `validation` and `validator_flags` are gone from it.
- The statement is statement/problem.en.tex.
- The default output validator's arguments are `output_validator_args`, a
  list, in data/test_group.yaml, which holds for every test group below.
  DOMjudge reads instead `output_validator_flags`, a text (a list is a
  type error there), and only in the test_group.yaml or testdata.yaml (an
  earlier name) of a case's own folder (data/sample/, data/secret/),
  without inheritance; BAPCtools warns of that key as deprecated in a
  test_group.yaml and passes testdata.yaml over.
- data/invalid_input/: inputs that every input validator must reject, each
  NAME.in without an answer; a test case's NAME.yaml may give its
  `description`.
- The problem's one custom output validator is in output_validator/ (its
  sources, compiled by the judge); where it is there, it judges instead of
  the default one, called as in the legacy format, its arguments the
  `output_validator_args` of the test group.

A CMS task in the italy_yaml layout:
- task.yaml: `name` (the short name), `title`, `time_limit` (seconds),
  `memory_limit` (MiB), `n_input`, `infile` and `outfile` (the file names
  that a solution reads and writes), `public_testcases` (indices, separated
  by commas), `primary_language` (that of statement/statement.pdf; Italian
  where none is named) and `token_mode` (the current form of the token
  settings; without it the loader warns of a deprecated form). The loader
  reads it with a YAML parser and takes each value as it comes: the texts
  must be strings (`public_testcases: 0` is an integer, and the loader
  dies on its len()), the counts integers, CMS_TASK_KEYS below.
- input/inputN.txt and output/outputN.txt for N from 0 to n_input - 1; CMS's
  comparison ignores white space at the ends, so an output holds the
  result's exact bytes.
- statement/statement.pdf; sol/ holds the solutions, for the task's author.
- check/checker, where it is there, is an executable that judges the
  outputs instead of CMS's comparison (task.yaml names nothing for it):
  `checker INPUT CORRECT CONTESTANT`, where CORRECT is output/outputN.txt,
  with no other argument; the score (1.0 or 0.0) on standard output, the
  message to the contestant on standard error.
"""

import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import uuid
import zipfile

try:
    import yaml
except ImportError:  # Debian's python3-yaml, which .ci/install-deps installs
    yaml = None

sys.dont_write_bytecode = True

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools"))
from geombatch import hazards  # noqa: E402
from geombatch.manifest import read_manifest  # noqa: E402
from geombatch.pack.formats import FORMATS as FORMAT_TABLE  # noqa: E402
from geombatch.pack.package_files import MARK  # noqa: E402
from geombatch.programs import knowledge_of  # noqa: E402

EXAMPLES = os.path.join(HERE, "..", "..", "examples")
# Every format that geombatch-pack writes is built and checked here.
FORMATS = tuple(FORMAT_TABLE)
# The rules of each format, as this test writes them down above: the checks
# that each of its packages is held to.
RULES = {
    "legacy": ("check_kattis", "check_kattis_yaml"),
    "2025-09": ("check_kattis", "check_kattis_yaml"),
    "cms": ("check_cms", "check_cms_yaml"),
}
# The packages' sources of inputs besides the examples: the options, and the
# number of generated cases.
SOURCES = {
    "examples": ([], 0),
    "generated": (["--generate", "200", "--seed", "1"], 200),
    "checker": (["--generate", "40", "--seed", "2", "--checker", "--hazards"], 40),
    "checker-hundredths": (
        ["--generate", "40", "--seed", "3", "--checker", "--hundredths", "1"],
        40,
    ),
}
FIXED_NUMBER = re.compile(rb"(-?)(\d+)\.(\d\d)")
VALID, INVALID = 42, 43
TEXT_SUFFIXES = (".in", ".ans", ".yaml", ".tex", ".py", ".cpp")
CASE_NAME = re.compile(r"[A-Za-z0-9_-]+")
JOBS = 8
# The keys of task.yaml: (the type that CMS's italy_yaml loader takes the
# value as, whether a task of ours must have it).
CMS_TASK_KEYS = {
    "name": (str, True),
    "title": (str, True),
    "primary_language": (str, True),
    "time_limit": (float, True),
    "memory_limit": (int, True),
    "n_input": (int, True),
    "infile": (str, True),
    "outfile": (str, True),
    "token_mode": (str, True),
    "public_testcases": (str, False),
}
CMS_TOKEN_MODES = ("disabled", "finite", "infinite")
# The keys of problem.yaml (type, required), as the judges' tools read them:
# problemtools' model of the legacy format forbids any other key (a time
# limit among them, which that format leaves to the judge), and takes
# `author`, `source` and `validator_flags` as texts; the 2025-09 format's
# credits are a map of lists, its limits a map of numbers.
LEGACY_KEYS = {
    "name": (str, True),
    "uuid": (str, True),
    "author": (str, True),
    "source": (str, True),
    "license": (str, True),
    "rights_owner": (str, False),
    "validation": (str, True),
    "validator_flags": (str, False),
}
KEYS_2025 = {
    "problem_format_version": (str, True),
    "type": (str, True),
    "name": (dict, True),
    "uuid": (str, True),
    "credits": (dict, True),
    "source": (str, True),
    "license": (str, True),
    "rights_owner": (str, False),
    "limits": (dict, True),
}
LICENSES = ("unknown", "public domain", "cc0", "cc by", "cc by-sa", "educational", "permission")


def before_last_line_end(data, text):
    return data[:-1] + text + b"\n" if data.endswith(b"\n") else data + text


# What the judges' tools make of a valid input and expect every input
# validator to reject (problemtools' junk modifications, BAPCtools' invalid
# generators), as far as we keep to them. Trailing zeros after a decimal
# point (problemtools adds ten) are not among them: 3.10 is how a setter
# writes a coordinate with two decimals, and the layout takes it.
JUDGES_INVALIDATIONS = [
    (
        "spaces added where there already is whitespace",
        lambda d: re.sub(rb"\s", lambda m: m[0] + b" ", d),
    ),
    ("spaces added to the end of a line", lambda d: d.replace(b"\n", b"\n ")),
    ("newlines added where there already are newlines", lambda d: d.replace(b"\n", b"\n\n")),
    (
        "leading zeros added to integers",
        lambda d: re.sub(rb"(^|[^.]\b)([0-9]+)\b", rb"\g<1>0000000000\g<2>", d),
    ),
    ("junk added to the end of the file", lambda d: d + b"#~ junk 7 *"),
    ("latin-1", lambda d: "Na\u00efve".encode("latin-1")),
    ("empty", lambda d: b""),
    ("newline", lambda d: b"\n"),
    ("not printable ASCII", lambda d: b"\x7f"),
    ("unicode", lambda d: "\u00af\\_(\u30c4)_/\u00af".encode()),
    ("leading zero", lambda d: b"0" + d),
    ("leading space", lambda d: b" " + d),
    ("leading plus", lambda d: b"+" + d),
    ("trailing token int", lambda d: d + b"42\n"),
    ("trailing token str", lambda d: d + b"hello\n"),
    ("trailing newline", lambda d: d + b"\n"),
    ("append token str", lambda d: before_last_line_end(d, b" hello")),
    ("append token int", lambda d: before_last_line_end(d, b" 42")),
    ("append space", lambda d: before_last_line_end(d, b" ")),
    ("drop newline", lambda d: d[:-1]),
    ("windows newline", lambda d: d.replace(b"\n", b"\r\n")),
]


def read_bytes(path):
    with open(path, "rb") as data:
        return data.read()


def yaml_fields(path):
    """The `key: value` lines at the top level of a simple YAML file."""
    fields = {}
    for line in read_bytes(path).decode("utf-8").splitlines():
        match = re.fullmatch(r"([A-Za-z_]+): *(.*)", line)
        if match:
            fields[match[1]] = match[2].strip('"')
    return fields


def parsed_yaml(test, path):
    """The YAML file as a YAML parser reads it (skipped where there is none)."""
    if yaml is None:
        test.skipTest("no YAML parser: install Debian's python3-yaml (.ci/install-deps does)")
    with open(path, encoding="utf-8") as text:
        return yaml.safe_load(text)


def check_types(test, data, keys, where):
    """Every key of `data` known, every required one there, each value of its type."""
    test.assertEqual(set(data) - set(keys), set(), "unknown keys in %s" % where)
    for key, (kind, required) in keys.items():
        if key not in data:
            test.assertFalse(required, "%s has no %s" % (where, key))
            continue
        test.assertIs(type(data[key]), kind, "%s: %s: %r" % (where, key, data[key]))


class Build:
    """The programs of the build, run here as the packages' judge would not:
    in a fresh folder, the input under the program's name for it."""

    def __init__(self, directory):
        manifest = read_manifest(os.path.join(directory, "programs.txt"))
        self.result = manifest.result
        self.emulator = manifest.emulator
        self.programs = {name: (p.input_name, p.path) for name, p in manifest.programs.items()}
        self.stdio = {
            name: p.stdio for name, p in manifest.programs.items()
        }  # the standard-streams forms
        self.sources = manifest.sources  # the one-file sources, by form
        self.checker_source = manifest.checker_source

    def run_stdio(self, program, data):
        """(exit code, standard output) of the standard-streams form, the
        input given on standard input, as a judge runs a submission."""
        with tempfile.TemporaryDirectory() as folder:
            run = subprocess.run(
                self.emulator + [self.stdio[program]], cwd=folder, input=data, capture_output=True
            )
            return run.returncode, run.stdout

    def run(self, program, data):
        """(exit code, result bytes or None)."""
        input_name, path = self.programs[program]
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, input_name), "wb") as out:
                out.write(data)
            code = subprocess.run(
                self.emulator + [path],
                cwd=folder,
                stdin=subprocess.DEVNULL,
                stdout=subprocess.DEVNULL,
                stderr=subprocess.DEVNULL,
            ).returncode
            result = os.path.join(folder, self.result)
            return code, read_bytes(result) if code == 0 else None


def checker_flags(form, source):
    """The checker's flags that a package of `source` holds, or None for the
    judge's own comparison."""
    if not source.startswith("checker"):
        return None
    flags = ["hundredths", "1"] if source == "checker-hundredths" else []
    if form == "cms":
        return flags
    # A Kattis package says that the checker minds letter case and blanks.
    return (
        ["case_sensitive", "space_change_sensitive"]
        + flags
        + (["teammessage"] if source == "checker-hundredths" else [])
    )


def shifted(answer, hundredths):
    """The answer with its first fixed-form number `hundredths` higher."""
    match = FIXED_NUMBER.search(answer)
    value = int(match[2] + match[3]) * (-1 if match[1] else 1) + hundredths
    text = b"%s%d.%02d" % (b"-" if value < 0 else b"", abs(value) // 100, abs(value) % 100)
    return answer[: match.start()] + text + answer[match.end() :].rstrip(b"\n")


def wrong_answer(answer):
    """An output that no checker may accept for `answer`."""
    if FIXED_NUMBER.search(answer):
        return shifted(answer, 2)
    if answer.startswith(b"Vidrizki"):
        return b"Tochka peretynu x=0.00 y=0.00"
    return b"Vidrizki ne peretynayutsia"


def example_inputs(program, input_name):
    """The example inputs of `program` in the order of their folders."""
    found = []
    for entry in sorted(os.listdir(EXAMPLES)):
        path = os.path.join(EXAMPLES, entry, input_name)
        if (entry == program or entry.startswith(program + "-")) and os.path.isfile(path):
            found.append(read_bytes(path))
    return found


class Packages(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.build = Build(BUILD_DIR)
        cls.work = tempfile.mkdtemp(prefix="geombatch-pack-test-")
        cls.packages = {}
        runs = []
        for program in cls.build.programs:
            for form in FORMATS:
                for source, (options, _) in SOURCES.items():
                    folder = os.path.join(cls.work, "%s-%s-%s" % (program, form, source))
                    command = [
                        os.path.join(BUILD_DIR, "geombatch-pack"),
                        program,
                        "--format",
                        form,
                        "-o",
                        folder,
                        "--jobs",
                        "2",
                    ] + options
                    if source == "checker-hundredths" and form != "cms":
                        command.append("--team-message")
                    runs.append(((program, form, source), folder, command))
        with concurrent.futures.ThreadPoolExecutor(JOBS // 2) as pool:
            done = pool.map(
                lambda run: subprocess.run(run[2], capture_output=True, text=True), runs
            )
            for (key, folder, command), result in zip(runs, done):
                cls.packages[key] = (folder, result)
        cls.validations = {}
        cls.runs = {}
        cls.compiled = {}

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    def packages_of(self, forms):
        """(program, format, source, folder) of the packages of `forms`."""
        return [
            (program, form, source, folder)
            for (program, form, source), (folder, _) in sorted(self.packages.items())
            if form in forms
        ]

    def check_made(self, program, form, source):
        result = self.packages[(program, form, source)][1]
        self.assertEqual(result.returncode, 0, result.stderr)
        return result

    def validate(self, validator_path, inputs):
        """The exit codes of the validator on each input, run as a program with
        the input on standard input (once for the same validator and input,
        which the packages of two formats share)."""
        validator = read_bytes(validator_path)

        def one(data):
            key = (validator, data)
            if key not in self.validations:
                self.validations[key] = subprocess.run(
                    [validator_path], input=data, capture_output=True
                ).returncode
            return self.validations[key]

        with concurrent.futures.ThreadPoolExecutor(JOBS) as pool:
            return list(pool.map(one, inputs))

    def answers(self, program, inputs):
        """(exit code, result) of the program on each input, run once for the
        same input."""

        def one(data):
            if (program, data) not in self.runs:
                self.runs[(program, data)] = self.build.run(program, data)
            return self.runs[(program, data)]

        with concurrent.futures.ThreadPoolExecutor(JOBS) as pool:
            return list(pool.map(one, inputs))

    def passing_examples(self, program):
        """The example inputs on which `program` ends normally: the samples."""
        inputs = example_inputs(program, self.build.programs[program][0])
        return [
            data for data, (code, _) in zip(inputs, self.answers(program, inputs)) if code == 0
        ]

    def case_files(self, folder):
        """{name: (the .in's bytes, the .ans's bytes)}; every .in has its .ans,
        and the folder holds nothing else but its group's settings."""
        names = sorted(os.listdir(folder)) if os.path.isdir(folder) else []
        names = [name for name in names if name not in ("test_group.yaml", "testdata.yaml")]
        ins = {name[:-3] for name in names if name.endswith(".in")}
        anss = {name[:-4] for name in names if name.endswith(".ans")}
        self.assertEqual(ins, anss, folder)
        self.assertEqual(len(names), 2 * len(ins), "other files in %s" % folder)
        for name in ins:
            self.assertRegex(name, CASE_NAME)
        return {
            name: (
                read_bytes(os.path.join(folder, name + ".in")),
                read_bytes(os.path.join(folder, name + ".ans")),
            )
            for name in sorted(ins)
        }

    def check_text_files(self, folder):
        for root, _, files in os.walk(folder):
            for name in files:
                if name.endswith(TEXT_SUFFIXES):
                    data = read_bytes(os.path.join(root, name))
                    self.assertTrue(data.endswith(b"\n"), "%s: no line end at the end" % name)
                    self.assertNotIn(b"\r", data, name)

    def check_latex_pairs(self, tex):
        """No LaTeX here to typeset a statement: its braces and its
        environments pair up."""
        bare = tex.replace("\\{", "").replace("\\}", "")
        self.assertEqual(bare.count("{"), bare.count("}"))
        opened = []
        for kind, name in re.findall(r"\\(begin|end)\{(\w+)\}", tex):
            if kind == "begin":
                opened.append(name)
            else:
                self.assertEqual(opened.pop() if opened else None, name)
        self.assertEqual(opened, [])

    def check_inputs_once(self, folder):
        """No two inputs of data/ alike but as a link; every link relative,
        inside the package and to a file."""
        seen = {}
        data = os.path.join(folder, "data")
        for root, _, files in os.walk(data):
            for name in files:
                path = os.path.join(root, name)
                if os.path.islink(path):
                    target = os.readlink(path)
                    self.assertFalse(os.path.isabs(target), path)
                    self.assertTrue(
                        os.path.realpath(path).startswith(os.path.realpath(folder) + os.sep), path
                    )
                    self.assertTrue(os.path.isfile(path), path)
                elif name.endswith(".in"):
                    relative = os.path.relpath(path, folder)
                    self.assertNotIn(
                        read_bytes(path),
                        seen,
                        "%s is %s again" % (relative, seen.get(read_bytes(path))),
                    )
                    seen[read_bytes(path)] = relative

    def check_nothing_beside(self, folder):
        beside = [
            name
            for name in os.listdir(os.path.dirname(folder))
            if name.startswith(".%s." % os.path.basename(folder))
        ]
        self.assertEqual(beside, [])

    def test_rules(self):
        """Every package of every format in the table, held to its format's
        rules; a format without rules here fails."""
        for program, form, source, folder in self.packages_of(FORMATS):
            with self.subTest(program=program, form=form, source=source):
                self.assertIn(
                    form, RULES, "this test writes down no rules of the format %s" % form
                )
                for check in RULES[form]:
                    getattr(self, check)(program, form, source, folder)

    def test_what_the_format_says(self):
        """Every package of every format in the table against what its
        format says of it: the summary's first line names it, its mark file
        begins with the mark, the summary has a heading for invalid inputs
        where it keeps them, and with --checker the checker's source is in
        the package once where the judge compiles it, and not at all where
        it is compiled here."""
        checker_source = read_bytes(self.build.checker_source)
        for program, form, source, folder in self.packages_of(FORMATS):
            with self.subTest(program=program, form=form, source=source):
                judge_format = FORMAT_TABLE[form]
                output = self.check_made(program, form, source).stdout
                self.assertEqual(
                    output.splitlines()[0], "%s: %s, in %s" % (program, judge_format.title, folder)
                )
                with open(os.path.join(folder, judge_format.mark_file), encoding="utf-8") as mark:
                    self.assertTrue(mark.readline().startswith(MARK + " "))
                self.assertEqual(
                    "\n  invalid inputs: " in output, judge_format.keeps_invalid, output
                )
                copies = [
                    os.path.relpath(os.path.join(root, name), folder)
                    for root, _, names in os.walk(folder)
                    for name in names
                    if read_bytes(os.path.join(root, name)) == checker_source
                ]
                held = (
                    checker_flags(form, source) is not None and not judge_format.compiles_checker
                )
                self.assertEqual(len(copies), 1 if held else 0, copies)

    def check_kattis(self, program, form, source, folder):
        self.check_made(program, form, source)
        problem = yaml_fields(os.path.join(folder, "problem.yaml"))
        flags = checker_flags(form, source)
        group_yaml = os.path.join(folder, "data/test_group.yaml")
        if form == "legacy":
            self.assertEqual(problem["validation"], "default" if flags is None else "custom")
            self.assertEqual(
                problem.get("validator_flags"),
                "case_sensitive" if flags is None else " ".join(flags) or None,
            )
            statement = "problem_statement/problem.en.tex"
        else:
            self.assertEqual(problem["problem_format_version"], "2025-09")
            self.assertEqual(problem["type"], "pass-fail")
            self.assertNotIn("validator_flags", problem)
            uuid.UUID(problem["uuid"])
            self.assertIn("en:", read_bytes(os.path.join(folder, "problem.yaml")).decode())
            self.assertEqual(os.path.exists(group_yaml), flags != [])
            statement = "statement/problem.en.tex"
        tex = read_bytes(os.path.join(folder, statement)).decode("utf-8")
        self.assertTrue(tex.startswith("\\problemname{"), tex[:40])
        title = re.match(r"\\problemname\{(.*)\}", tex)[1]
        self.assertTrue(
            read_bytes(os.path.join(folder, "problem_statement/problem.pdf")).startswith(b"%PDF-")
        )
        html = read_bytes(os.path.join(folder, "problem_statement/problem.html")).decode("utf-8")
        self.assertIn("<h1 align=\"center\">%s</h1>" % title, html)
        self.assertIn("<h2>Input", html)
        for section in ("Input", "Output"):
            self.assertIn("\\section*{%s}" % section, tex)
        self.check_latex_pairs(tex)
        self.check_text_files(folder)
        self.check_nothing_beside(folder)

        samples = self.case_files(os.path.join(folder, "data/sample"))
        secret = self.case_files(os.path.join(folder, "data/secret"))
        self.assertTrue(secret)
        self.check_inputs_once(folder)
        examples = self.passing_examples(program)
        self.assertEqual([data for data, _ in samples.values()], examples)
        if source == "examples":
            self.assertEqual(list(secret.values()), list(samples.values()))
            for name in secret:
                for suffix in (".in", ".ans"):
                    self.assertEqual(
                        os.readlink(os.path.join(folder, "data/secret", name + suffix)),
                        "../sample/" + name + suffix,
                    )
        cases = list(samples.values()) + list(secret.values())
        for (data, answer), (code, result) in zip(
            cases, self.answers(program, [d for d, _ in cases])
        ):
            self.assertEqual(code, 0)
            self.assertEqual(answer, result + b"\n")

        validator = os.path.join(folder, "input_validators/strict_layout.py")
        self.assertTrue(os.access(validator, os.X_OK))
        self.assertTrue(read_bytes(validator).startswith(b"#!/usr/bin/env python3\n"))
        self.assertEqual(set(self.validate(validator, [data for data, _ in cases])), {VALID})
        if source == "examples":
            self.check_control_bytes(validator, cases[0][0])
            self.check_judges_invalidations(validator, [data for data, _ in samples.values()])

        invalid_folder = os.path.join(folder, "data/invalid_input")
        if form == "legacy":
            self.assertFalse(os.path.exists(invalid_folder))
        else:
            self.check_invalid_inputs(program, source, invalid_folder, validator)

        outputs = self.check_accepted(program, folder, cases)
        self.check_output_validator(program, form, source, folder, cases, outputs)

        # Each member dated the first moment an archive can tell, the same on every run.
        with zipfile.ZipFile(os.path.join(folder, "samples.zip")) as archive:
            members = [
                (info.filename, info.date_time, archive.read(info)) for info in archive.infolist()
            ]
        expected = []
        first = (1980, 1, 1, 0, 0, 0)
        for index, (data, answer) in enumerate(samples.values(), start=1):
            expected += [("%d.in" % index, first, data), ("%d.ans" % index, first, answer)]
        self.assertEqual(members, expected)

    def check_control_bytes(self, validator, sample):
        """The package's copy of the validator rejects every control byte
        but LF, and DEL, in a valid input, and says it is the byte."""

        def one(byte):
            run = subprocess.run(
                [validator], input=sample[:1] + bytes([byte]) + sample[1:], capture_output=True
            )
            return run.returncode, run.stdout.decode("ascii")

        bytes_tried = [byte for byte in list(range(0x20)) + [0x7F] if byte != 0x0A]
        with concurrent.futures.ThreadPoolExecutor(JOBS) as pool:
            for byte, (code, said) in zip(bytes_tried, pool.map(one, bytes_tried)):
                self.assertEqual(code, INVALID, byte)
                self.assertIn("a CR byte" if byte == 0x0D else "byte 0x%02X" % byte, said)

    def check_judges_invalidations(self, validator, samples):
        """The package's validator rejects what the judges' tools make of
        each sample to see that it does."""
        for what, invalidate in JUDGES_INVALIDATIONS:
            spoilt = [invalidate(data) for data in samples]
            codes = self.validate(validator, spoilt)
            for data, code in zip(spoilt, codes):
                self.assertEqual(code, INVALID, "%s: %r" % (what, data))

    def check_accepted(self, program, folder, cases):
        """submissions/accepted/ holds the one-file source of the
        standard-streams form, which the judge accepts on every case: its
        output, the input given on standard input, has the answer's tokens,
        letter case included."""
        accepted = os.path.join(folder, "submissions/accepted")
        source = self.build.sources.get(program + "-stdio")
        self.assertIsNotNone(source, "the build has no one-file source of %s-stdio" % program)
        self.assertEqual(os.listdir(accepted), [os.path.basename(source)])
        self.assertEqual(
            read_bytes(os.path.join(accepted, os.path.basename(source))), read_bytes(source)
        )
        with concurrent.futures.ThreadPoolExecutor(JOBS) as pool:
            runs = list(pool.map(lambda case: self.build.run_stdio(program, case[0]), cases))
        for (data, answer), (code, output) in zip(cases, runs):
            self.assertEqual(code, 0, data)
            self.assertEqual(output.split(), answer.split(), data)
        return [output for _, output in runs]

    def compile_alone(self, source):
        """The checker's source compiled alone, with no include path and no
        definitions, as a judge compiles it (once for the same source)."""
        data = read_bytes(source)
        if data not in self.compiled:
            binary = os.path.join(self.work, "checker-%d" % len(self.compiled))
            done = subprocess.run(
                ["g++", "-std=c++17", "-O2", "-o", binary, source], capture_output=True, text=True
            )
            self.assertEqual(done.returncode, 0, done.stderr)
            self.compiled[data] = binary
        return self.compiled[data]

    def check_output_validator(self, program, form, source, folder, cases, outputs):
        """With --checker, the package's output validator is the build's
        checker source, and, compiled alone and called as the judge calls it,
        accepts every answer against itself and the accepted submission's
        output, and rejects a wrong one; within hundredths 1 it takes a
        number one hundredth off, exactly it does not."""
        flags = checker_flags(form, source)
        legacy_folder, folder2025 = (
            os.path.join(folder, name) for name in ("output_validators", "output_validator")
        )
        if flags is None:
            self.assertFalse(os.path.exists(legacy_folder) or os.path.exists(folder2025))
            return
        where = os.path.join(legacy_folder, "geombatch_check") if form == "legacy" else folder2025
        self.assertFalse(os.path.exists(folder2025 if form == "legacy" else legacy_folder))
        self.assertEqual(os.listdir(where), ["geombatch_check.cpp"])
        checker = os.path.join(where, "geombatch_check.cpp")
        self.assertEqual(read_bytes(checker), read_bytes(self.build.checker_source))
        binary = self.compile_alone(checker)

        def judge(data, answer, output):
            """(exit code, judgemessage.txt, whether teammessage.txt is there)."""
            with tempfile.TemporaryDirectory() as scratch:
                paths = [os.path.join(scratch, name) for name in ("input", "answer", "feedback")]
                for path, content in zip(paths, (data, answer)):
                    with open(path, "wb") as out:
                        out.write(content)
                os.mkdir(paths[2])
                code = subprocess.run(
                    [binary] + paths + flags, input=output, capture_output=True
                ).returncode
                message = os.path.join(paths[2], "judgemessage.txt")
                return (
                    code,
                    read_bytes(message) if os.path.exists(message) else b"",
                    os.path.exists(os.path.join(paths[2], "teammessage.txt")),
                )

        tolerant = "hundredths" in flags
        for (data, answer), output in zip(cases, outputs):
            self.assertEqual(judge(data, answer, answer)[0], VALID, answer)
            self.assertEqual(judge(data, answer, output)[0], VALID, output)
            code, message, team = judge(data, answer, wrong_answer(answer))
            self.assertEqual(code, INVALID, answer)
            self.assertTrue(message, answer)
            self.assertEqual(team, "teammessage" in flags)
            if FIXED_NUMBER.search(answer):
                self.assertEqual(
                    judge(data, answer, shifted(answer, 1))[0],
                    VALID if tolerant else INVALID,
                    answer,
                )

    def check_invalid_inputs(self, program, source, folder, validator):
        names = sorted(os.listdir(folder)) if os.path.isdir(folder) else []
        inputs = [name[:-3] for name in names if name.endswith(".in")]
        self.assertEqual(
            names, sorted([n + ".in" for n in inputs] + [n + ".yaml" for n in inputs])
        )
        if source == "generated" or program == "polyarea":
            self.assertTrue(inputs, "no invalid input")
        data = [read_bytes(os.path.join(folder, name + ".in")) for name in inputs]
        self.assertEqual(set(self.validate(validator, data)) | {INVALID}, {INVALID})
        for name, (code, result) in zip(inputs, self.answers(program, data)):
            description = yaml_fields(os.path.join(folder, name + ".yaml"))["description"]
            if code != 0:
                self.assertIn("stops with run-time error %d: " % code, description)
            else:
                self.assertIn("not in the strict input layout", description)
                ending = "; %s reads it all the same and writes %s" % (
                    program,
                    result.decode("ascii"),
                )
                self.assertTrue(description.endswith(ending), (description, ending))

    def check_cms(self, program, form, source, folder):
        self.check_made(program, form, source)
        input_name = self.build.programs[program][0]
        task = yaml_fields(os.path.join(folder, "task.yaml"))
        self.assertEqual(task["name"], program)
        self.assertEqual(task["infile"], input_name)
        self.assertEqual(task["outfile"], self.build.result)
        self.assertGreater(float(task["time_limit"]), 0)
        self.assertGreater(int(task["memory_limit"]), 0)
        self.assertTrue(task["title"])
        count = int(task["n_input"])
        self.assertGreater(count, 0)
        self.assertEqual(
            sorted(os.listdir(os.path.join(folder, "input"))),
            sorted("input%d.txt" % n for n in range(count)),
        )
        self.assertEqual(
            sorted(os.listdir(os.path.join(folder, "output"))),
            sorted("output%d.txt" % n for n in range(count)),
        )
        public = [int(index) for index in task.get("public_testcases", "").split(",") if index]
        inputs = [read_bytes(os.path.join(folder, "input/input%d.txt" % n)) for n in range(count)]
        examples = self.passing_examples(program)
        self.assertEqual([inputs[index] for index in public], examples)
        for n, (code, result) in enumerate(self.answers(program, inputs)):
            self.assertEqual(code, 0)
            self.assertEqual(read_bytes(os.path.join(folder, "output/output%d.txt" % n)), result)
        self.assertTrue(
            read_bytes(os.path.join(folder, "statement/statement.pdf")).startswith(b"%PDF-")
        )
        solution = self.build.sources.get(program)
        self.assertIsNotNone(solution, "the build has no one-file source of %s" % program)
        self.assertEqual(os.listdir(os.path.join(folder, "sol")), [os.path.basename(solution)])
        self.assertEqual(
            read_bytes(os.path.join(folder, "sol", os.path.basename(solution))),
            read_bytes(solution),
        )
        self.assertTrue(read_bytes(os.path.join(folder, "task.yaml")).endswith(b"\n"))
        self.check_nothing_beside(folder)
        self.check_cms_checker(source, folder, inputs)

    def check_kattis_yaml(self, program, form, source, folder):
        """problem.yaml and data/test_group.yaml as the judges read them: with
        a YAML parser, each value of its type; a licence the formats know
        and, but in the public domain, an owner of its rights; the time
        limit a whole number of seconds (legacy: in .timelimit, which
        DOMjudge reads); the output validator's arguments both as the
        2025-09 format's list and as the text that DOMjudge reads."""
        self.check_made(program, form, source)
        problem = parsed_yaml(self, os.path.join(folder, "problem.yaml"))
        check_types(self, problem, LEGACY_KEYS if form == "legacy" else KEYS_2025, "problem.yaml")
        uuid.UUID(problem["uuid"])
        self.assertIn(problem["license"], LICENSES)
        self.assertEqual(problem["license"] == "public domain", "rights_owner" not in problem)
        if form == "legacy":
            self.assertTrue(problem["author"])
            limit = int(read_bytes(os.path.join(folder, ".timelimit")).decode("ascii"))
        else:
            self.assertEqual(problem["problem_format_version"], "2025-09")
            self.assertEqual(set(problem["name"]), {"en"})
            self.assertEqual(set(problem["credits"]), {"authors"})
            self.assertTrue(problem["credits"]["authors"])
            self.assertTrue(all(type(a) is str for a in problem["credits"]["authors"]))
            self.assertEqual(set(problem["limits"]), {"time_limit"})
            limit = problem["limits"]["time_limit"]
            self.assertIs(type(limit), int)
            self.assertFalse(os.path.exists(os.path.join(folder, ".timelimit")))
            self.check_test_group(folder, checker_flags(form, source))
        self.assertGreaterEqual(limit, 1)

    def check_test_group(self, folder, flags):
        """The arguments as the format's list for every group, and as the
        text that DOMjudge reads in each judged case's own folder, in a file
        that the format's tools pass over (testdata.yaml); no test_group.yaml
        below data/."""
        paths = {
            "test_group.yaml": "output_validator_args",
            "sample/testdata.yaml": "output_validator_flags",
            "secret/testdata.yaml": "output_validator_flags",
        }
        for where, key in paths.items():
            path = os.path.join(folder, "data", where)
            if flags == []:
                self.assertFalse(os.path.exists(path), path)
                continue
            arguments = ["case_sensitive"] if flags is None else flags
            self.assertEqual(
                parsed_yaml(self, path),
                {key: arguments if key.endswith("args") else " ".join(arguments)},
                path,
            )
        for group in ("sample", "secret", "invalid_input"):
            self.assertFalse(
                os.path.exists(os.path.join(folder, "data", group, "test_group.yaml"))
            )

    def check_cms_yaml(self, program, form, source, folder):
        """task.yaml as CMS's loader reads it: with a YAML parser, each value
        of the type the loader takes it as."""
        self.check_made(program, form, source)
        task = parsed_yaml(self, os.path.join(folder, "task.yaml"))
        check_types(self, task, CMS_TASK_KEYS, "task.yaml")
        self.assertEqual(task["name"], program)
        self.assertEqual(task["primary_language"], "en")
        self.assertIn(task["token_mode"], CMS_TOKEN_MODES)
        public = task.get("public_testcases", "")
        indices = [int(index.strip()) for index in public.split(",")] if public else []
        self.assertTrue(all(0 <= index < task["n_input"] for index in indices), public)
        self.assertTrue(os.path.isfile(os.path.join(folder, "statement", "statement.pdf")))

    def check_cms_checker(self, source, folder, inputs):
        """With --checker, check/checker, called as CMS calls it, scores 1.0
        for every output against itself and 0.0 for a wrong one; within
        hundredths 1, built into it, it takes a number one hundredth off."""
        checker = os.path.join(folder, "check/checker")
        flags = checker_flags("cms", source)
        if flags is None:
            self.assertFalse(os.path.exists(os.path.dirname(checker)))
            return
        self.assertEqual(os.listdir(os.path.dirname(checker)), ["checker"])
        self.assertTrue(os.access(checker, os.X_OK))

        def score(n, contestant):
            with tempfile.TemporaryDirectory() as scratch:
                path = os.path.join(scratch, "contestant")
                with open(path, "wb") as out:
                    out.write(contestant)
                run = subprocess.run(
                    [
                        checker,
                        os.path.join(folder, "input/input%d.txt" % n),
                        os.path.join(folder, "output/output%d.txt" % n),
                        path,
                    ],
                    capture_output=True,
                )
                self.assertEqual(run.returncode, 0, run.stderr)
                self.assertTrue(run.stderr.strip())
                return run.stdout.strip()

        for n in range(len(inputs)):
            correct = read_bytes(os.path.join(folder, "output/output%d.txt" % n))
            self.assertEqual(score(n, correct), b"1.0")
            self.assertEqual(score(n, wrong_answer(correct)), b"0.0")
            if FIXED_NUMBER.search(correct):
                self.assertEqual(score(n, shifted(correct, 1)), b"1.0" if flags else b"0.0")

    def test_summary(self):
        """The summary counts every generated case once, and the exit codes
        of every run."""
        for program, form, source, folder in self.packages_of(FORMATS):
            with self.subTest(program=program, form=form, source=source):
                output = self.check_made(program, form, source).stdout
                codes = re.search(r"exit codes of the reference: (.*)", output)[1]
                runs = sum(int(count) for count in re.findall(r": (\d+)", codes))
                examples = len(example_inputs(program, self.build.programs[program][0]))
                self.assertEqual(runs, examples + SOURCES[source][1], output)
                self.assertEqual(
                    "checker: geombatch-check" in output, source.startswith("checker")
                )
                if "--hazards" in SOURCES[source][0]:
                    self.check_hazards(program, form, folder, output)

    def check_hazards(self, program, form, folder, output):
        """--hazards: the summary counts the judged cases, and names as
        exposed those, and only those, that the hazards find exposed."""
        summary = re.search(r"rounding hazards: (\d+) of (\d+) cases exposed", output)
        self.assertIsNotNone(summary, output)
        if form == "cms":
            judged = [
                "input/" + name for name in sorted(os.listdir(os.path.join(folder, "input")))
            ]
        else:
            judged = [
                "data/%s/%s" % (where, name)
                for where in ("sample", "secret")
                for name in sorted(os.listdir(os.path.join(folder, "data", where)))
                if name.endswith(".in")
            ]
        knowledge = knowledge_of(program)
        exposed = [
            name
            for name in judged
            if hazards.assess(knowledge, read_bytes(os.path.join(folder, name))).exposed
        ]
        self.assertEqual(int(summary[2]), len(judged))
        self.assertEqual(int(summary[1]), len(exposed))
        self.assertEqual(
            sorted(re.findall(r"^    (\S+\.(?:in|txt)): ", output, re.M)), sorted(exposed)
        )


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit("usage: package_test.py BUILD_DIR")
    BUILD_DIR = os.path.abspath(sys.argv.pop(1))
    unittest.main()
