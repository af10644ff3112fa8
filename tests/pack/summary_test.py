#!/usr/bin/env python3
"""What geombatch-pack tells of each input, one row a folder of inputs and a
format: the summary's lines as the user reads them, and that the notes on
standard error, the summary and the package agree on every input's fate
(a sample or secret case, an invalid input, left out, passed over), each
input once in the package.

    python3 tests/pack/summary_test.py BUILD_DIR
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from geombatch.pack import metadata  # noqa: E402

GOOD = b"3\n0 0\n4 0\n0 3\n"
OTHER = b"4\n0 0\n2 0\n2 2\n0 2\n"
EXAMPLE = b"4\n0 0\n4 0\n4 3\n0 3\n"  # the example polyarea, on which it writes 12.00
CRLF = b"3\r\n0 0\r\n4 0\r\n0 3\r\n"
STOPS = b"3\n0 0\n1e200 0\n0 1e200\n"  # run-time error 205, as the example polyarea-area-too-large
OVERFLOW = b"3\n0 0\n1e300 0\n0 1e300\n"  # the same error, another input
MALFORMED = b"3\n0 0\n4,5 0\n0 3\n"  # run-time error 106
TWO_BLANKS = b"3\n0  0\n4 0\n0 3\n"  # not in the strict layout; polyarea reads it
PLUS = b"+3\n0 0\n4 0\n0 3\n"  # nor this
# polyarea's examples: one it reads, one with run-time error 205, one with 106.
MIXED = {
    "a.txt": GOOD,
    "b.txt": CRLF,
    "c.txt": OVERFLOW,
    "d.txt": TWO_BLANKS,
    "e.txt": GOOD,
    "f.txt": EXAMPLE,
    "g.txt": PLUS,
}

# (what, format, the input folder's files, the summary's lines after its
# first). In the 2025-09 format an input that the validator must reject is
# kept as an invalid input; CMS holds any input the program ends normally
# on, CR LF and all.
CASES = [
    (
        "every fate, legacy",
        "legacy",
        MIXED,
        [
            "  written: 1 sample, 1 secret",
            "  left out: 8",
            "    3 on which polyarea stops (run-time error 106: 1, 205: 2)",
            "    2 not in the strict input layout",
            "    1 that a text file of the package cannot hold",
            "    2 the same as an input before it",
            "  exit codes of the reference: 0: 6, 106: 1, 205: 2",
        ],
    ),
    (
        "every fate, 2025-09",
        "2025-09",
        MIXED,
        [
            "  written: 1 sample, 1 secret, 5 invalid_input",
            "  invalid inputs: 5",
            "    3 on which polyarea stops (run-time error 106: 1, 205: 2)",
            "    2 not in the strict input layout",
            "  left out: 3",
            "    1 that a text file of the package cannot hold",
            "    2 the same as an input before it",
            "  exit codes of the reference: 0: 6, 106: 1, 205: 2",
        ],
    ),
    (
        "every fate, CMS",
        "cms",
        MIXED,
        [
            "  written: 1 public, 4 other",
            "  left out: 5",
            "    3 on which polyarea stops (run-time error 106: 1, 205: 2)",
            "    2 the same as an input before it",
            "  exit codes of the reference: 0: 7, 106: 1, 205: 2",
        ],
    ),
    (
        "a heading with one kind and one with none",
        "2025-09",
        {"a.txt": GOOD},
        [
            "  written: 1 sample, 1 secret, 2 invalid_input",
            "  invalid inputs: 2 on which polyarea stops (run-time error 106: 1, 205: 1)",
            "  left out: none",
            "  exit codes of the reference: 0: 2, 106: 1, 205: 1",
        ],
    ),
    (
        "the examples given again: the samples are the judged inputs",
        "legacy",
        {
            "polyarea/input.dat": EXAMPLE,
            "polyarea-area-too-large/input.dat": STOPS,
            "polyarea-malformed-number/input.dat": MALFORMED,
        },
        [
            "  written: 1 sample, 1 secret",
            "  left out: 5",
            "    2 on which polyarea stops (run-time error 106: 1, 205: 1)",
            "    3 the same as an input before it",
            "  exit codes of the reference: 0: 2, 106: 2, 205: 2",
        ],
    ),
    (
        "the examples given again, 2025-09",
        "2025-09",
        {
            "polyarea/input.dat": EXAMPLE,
            "polyarea-area-too-large/input.dat": STOPS,
            "polyarea-malformed-number/input.dat": MALFORMED,
        },
        [
            "  written: 1 sample, 1 secret, 2 invalid_input",
            "  invalid inputs: 2 on which polyarea stops (run-time error 106: 1, 205: 1)",
            "  left out: 3 the same as an input before it",
            "  exit codes of the reference: 0: 2, 106: 2, 205: 2",
        ],
    ),
    (
        "a hidden file and a folder",
        "legacy",
        {"a.txt": GOOD, ".notes": b"x\n", "sub/x.txt": OTHER},
        [
            "  written: 1 sample, 1 secret",
            "  left out: 2 on which polyarea stops (run-time error 106: 1, 205: 1)",
            "  passed over: 2 that are no input file",
            "  exit codes of the reference: 0: 2, 106: 1, 205: 1",
        ],
    ),
]
NOTE = re.compile(r"geombatch-pack: (left out|invalid input|passed over) (.*?): (.*)")


def write_tree(folder, files):
    for name, data in files.items():
        path = os.path.join(folder, *name.split("/"))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(data)


def tree_of(folder):
    """{relative path: bytes, or the target of a link} of the files below `folder`."""
    tree = {}
    for root, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(root, name)
            if os.path.islink(path):
                tree[os.path.relpath(path, folder)] = "-> " + os.readlink(path)
            else:
                with open(path, "rb") as data:
                    tree[os.path.relpath(path, folder)] = data.read()
    return tree


def package_inputs(folder):
    """{place: [the bytes of each input]} of a package: sample, secret and
    invalid_input of the Kattis formats, the inputs of a CMS task; and the
    inputs given once (no link) as (place, name) by their bytes."""
    places, once = {}, {}
    for place in ("sample", "secret", "invalid_input"):
        where = os.path.join(folder, "data", place)
        for name in sorted(os.listdir(where)) if os.path.isdir(where) else []:
            if name.endswith(".in"):
                path = os.path.join(where, name)
                with open(path, "rb") as data:
                    places.setdefault(place, []).append(data.read())
                if not os.path.islink(path):
                    once.setdefault(places[place][-1], []).append((place, name))
    where = os.path.join(folder, "input")
    if os.path.isdir(where):
        for name in sorted(os.listdir(where)):
            with open(os.path.join(where, name), "rb") as data:
                places.setdefault("input", []).append(data.read())
                once.setdefault(places["input"][-1], []).append(("input", name))
    return places, once


class Summary(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="geombatch-pack-summary-")

    def tearDown(self):
        shutil.rmtree(self.work, ignore_errors=True)

    def pack(self, form, files, options=()):
        folder = os.path.join(self.work, "inputs-" + form)
        shutil.rmtree(folder, ignore_errors=True)
        os.mkdir(folder)
        write_tree(folder, files)
        destination = os.path.join(self.work, "package-" + form)
        shutil.rmtree(destination, ignore_errors=True)
        run = subprocess.run(
            [
                os.path.join(BUILD_DIR, "geombatch-pack"),
                "polyarea",
                folder,
                "-o",
                destination,
                "--format",
                form,
                "--jobs",
                "2",
            ]
            + list(options),
            capture_output=True,
            text=True,
        )
        self.assertEqual(run.returncode, 0, run.stderr)
        return folder, destination, run

    def test_table(self):
        for what, form, files, expected in CASES:
            with self.subTest(what):
                folder, destination, run = self.pack(form, files)
                lines = run.stdout.splitlines()
                self.assertEqual(
                    lines[0],
                    "polyarea: %s, in %s"
                    % (
                        {
                            "legacy": "Kattis problem package, legacy format",
                            "2025-09": "Kattis problem package, 2025-09 format",
                            "cms": "CMS task, italy_yaml layout",
                        }[form],
                        destination,
                    ),
                )
                self.assertEqual(lines[1 : len(expected) + 1], expected)
                self.assertEqual(lines[len(expected) + 1 :] != [], form != "cms")
                if form != "cms":
                    self.assertRegex(
                        lines[-2],
                        r"^  time limit: 1 s \(5 times the reference's slowest run here,"
                        r" \d+\.\d{3} s, in whole seconds\)$",
                    )
                    self.assertRegex(
                        lines[-1],
                        r"^  credits: licence permission \(--license\), author the geombatch"
                        r" authors \(--author\), source geombatch \S+ \(--source\)$",
                    )
                self.check_fates(form, folder, files, destination, run)

    def test_least_counts(self):
        """--generate 1 and --jobs 1, the least counts, are taken: one
        generated case beside the three examples, run one at a time."""
        destination = os.path.join(self.work, "least")
        run = subprocess.run(
            [
                os.path.join(BUILD_DIR, "geombatch-pack"),
                "polyarea",
                "--generate",
                "1",
                "--jobs",
                "1",
                "--format",
                "cms",
                "-o",
                destination,
            ],
            capture_output=True,
            text=True,
        )
        self.assertEqual(run.returncode, 0, run.stderr)
        codes = re.search(r"exit codes of the reference: (.*)", run.stdout)[1]
        self.assertEqual(sum(int(count) for count in re.findall(r": (\d+)", codes)), 4, run.stdout)

    def test_credits(self):
        """--license, --author (again for more) and --source: in the summary
        and in problem.yaml; the rights owner the authors, but for a problem
        in the public domain, which has none."""
        options = [
            "--license",
            "public domain",
            "--author",
            "Ann Example <ann@example.org>",
            "--author",
            "Bob",
            "--source",
            "Course \"7\"\tA\x01",
        ]
        source = (
            'source: "Course \\"7\\"\\x09A\\x01"'  # quotes and control characters escaped for YAML
        )
        for form, lines in (
            (
                "legacy",
                [
                    'author: "Ann Example <ann@example.org>, Bob"',
                    source,
                    'license: "public domain"',
                ],
            ),
            (
                "2025-09",
                [
                    '  authors: ["Ann Example <ann@example.org>", "Bob"]',
                    source,
                    'license: "public domain"',
                ],
            ),
        ):
            with self.subTest(form):
                _, destination, run = self.pack(form, {"a.txt": GOOD}, options)
                self.assertIn(
                    '  credits: licence public domain (--license), author Ann Example '
                    '<ann@example.org>'
                    ' and Bob (--author), source Course "7"\tA\x01 (--source)\n',
                    run.stdout,
                )
                with open(os.path.join(destination, "problem.yaml"), encoding="utf-8") as problem:
                    text = problem.read().splitlines()
                for line in lines:
                    self.assertIn(line, text)
                self.assertFalse([line for line in text if line.startswith("rights_owner")])
        _, destination, _ = self.pack("legacy", {"a.txt": GOOD}, ["--author", "Ann"])
        with open(os.path.join(destination, "problem.yaml"), encoding="utf-8") as problem:
            self.assertIn('rights_owner: "Ann"', problem.read().splitlines())

    def test_time_limit(self):
        """Five times the slowest run, in whole seconds, at least one."""
        for seconds, limit in (
            ([], 1),
            ([0.0], 1),
            ([0.004, 0.2], 1),
            ([0.2000001], 2),
            ([0.01, 1.0], 5),
            ([1.0000001], 6),
        ):
            with self.subTest(seconds=seconds):
                self.assertEqual(metadata.time_limit(seconds), limit)

    def test_identifier(self):
        """A package built again, with other inputs, in another folder of the
        same name, or in the other Kattis format, is the same problem to a
        judge (the same uuid); another name or program is another."""

        def uuid_of(program, parent, name, inputs, form="legacy"):
            folder = os.path.join(self.work, "in-" + parent)
            shutil.rmtree(folder, ignore_errors=True)
            write_tree(folder, inputs)
            destination = os.path.join(self.work, parent, name)
            os.makedirs(os.path.dirname(destination), exist_ok=True)
            shutil.rmtree(destination, ignore_errors=True)
            run = subprocess.run(
                [
                    os.path.join(BUILD_DIR, "geombatch-pack"),
                    program,
                    folder,
                    "-o",
                    destination,
                    "--format",
                    form,
                ],
                capture_output=True,
                text=True,
            )
            self.assertEqual(run.returncode, 0, run.stderr)
            with open(os.path.join(destination, "problem.yaml"), encoding="utf-8") as problem:
                return re.search(r"^uuid: (\S+)$", problem.read(), re.M)[1]

        first = uuid_of("polyarea", "a", "area", {"a.txt": GOOD})
        again = uuid_of("polyarea", "a2", "area", {"a.txt": GOOD})
        self.assertEqual(
            tree_of(os.path.join(self.work, "a", "area")),
            tree_of(os.path.join(self.work, "a2", "area")),
            "a package built again from the same inputs has other bytes",
        )
        self.assertEqual(again, first)
        self.assertEqual(uuid_of("polyarea", "b", "area", {"b.txt": OTHER}), first)
        self.assertEqual(uuid_of("polyarea", "c", "area", {"a.txt": GOOD}, "2025-09"), first)
        self.assertNotEqual(uuid_of("polyarea", "a", "area2", {"a.txt": GOOD}), first)
        self.assertNotEqual(uuid_of("crossarea", "a", "area", {"a.txt": b"1 1 4 1 1 5\n"}), first)

    def check_fates(self, form, folder, files, destination, run):
        """Each note names a fate that the summary counts and the package
        shows: an invalid input is in data/invalid_input/, an input left
        out is not in the package unless as the input it repeats, and every
        input is in the package at most once but as a link."""
        notes = [NOTE.fullmatch(line) for line in run.stderr.splitlines()]
        self.assertNotIn(None, notes, run.stderr)
        places, once = package_inputs(destination)
        for data, where in once.items():
            self.assertEqual(len(where), 1, "the same input twice in the package: %s" % where)
        fates = {}
        for note in notes:
            fate, origin = note[1], note[2]
            fates[fate] = fates.get(fate, 0) + 1
            if fate == "passed over":
                continue
            with open(origin, "rb") as given:
                data = given.read()
            if fate == "invalid input":
                self.assertIn(data, places.get("invalid_input", []), origin)
            elif "the same input as" not in note[3]:
                self.assertNotIn(data, once, origin)
        for heading, fate in (
            ("invalid inputs", "invalid input"),
            ("left out", LEFT_OUT_NOTE),
            ("passed over", "passed over"),
        ):
            match = re.search(r"^  %s: (none|\d+)" % heading, run.stdout, re.M)
            counted = 0 if match is None or match[1] == "none" else int(match[1])
            self.assertEqual(fates.get(fate, 0), counted, heading)


LEFT_OUT_NOTE = "left out"

if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit("usage: summary_test.py BUILD_DIR")
    BUILD_DIR = os.path.abspath(sys.argv.pop(1))
    unittest.main()
