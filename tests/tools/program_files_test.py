#!/usr/bin/env python3
"""Tests of the check that a program has every file of its own
(cmake/ProgramFiles.cmake), run alone on small trees: every missing file is
named at once, each with what it is for, and nothing else; a program with
all of them passes; a name that its files cannot be named after is
refused."""

import os
import re
import subprocess
import tempfile
import unittest

SOURCE_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
CHECK = os.path.join(SOURCE_DIR, "cmake", "ProgramFiles.cmake")


def program_files(name, input_file):
    """The list's (path, what) pairs for the program, as the check reads them."""
    with open(CHECK, encoding="utf-8") as f:
        text = f.read()
    block = re.search(r"set\(GEOMBATCH_PROGRAM_FILES\n(.*?)\n\)", text, re.S).group(1)
    pairs = []
    for path, what in re.findall(r'"([^"|]+)\|([^"]+)"', block):
        pairs.append((path.replace("NAME", name).replace("INPUT", input_file), what))
    return pairs


def run_check(tree, name, input_file):
    result = subprocess.run(
        [
            "cmake",
            "-DPROJECT_SOURCE_DIR=" + tree,
            "-DNAME=" + name,
            "-DINPUT=" + input_file,
            "-P",
            CHECK,
        ],
        capture_output=True,
        text=True,
        check=False,
    )
    return result.returncode, result.stderr


def make_tree(tree, paths):
    for path in paths:
        full = os.path.join(tree, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8"):
            pass


class ProgramFilesTest(unittest.TestCase):
    def test_missing_files_named_at_once(self):
        files = program_files("triarea", "input.dat")
        self.assertGreater(len(files), 2)
        # (files present, by their index in the list)
        cases = [
            ("only its source", {0}),
            ("all but the last", set(range(len(files) - 1))),
            ("all but the first and the page's", set(range(1, len(files) - 2))),
            ("none", set()),
        ]
        for label, present in cases:
            with self.subTest(label), tempfile.TemporaryDirectory() as tree:
                make_tree(tree, [files[i][0] for i in sorted(present)])
                code, message = run_check(tree, "triarea", "input.dat")
                self.assertNotEqual(code, 0)
                named = [line.strip() for line in message.splitlines() if line.startswith("    ")]
                missing = ["%s: %s" % files[i] for i in range(len(files)) if i not in present]
                self.assertEqual(" ".join(named), " ".join(missing))
                self.assertIn("the program triarea lacks these files of its own:", message)

    def test_all_files_pass(self):
        with tempfile.TemporaryDirectory() as tree:
            make_tree(tree, [path for path, _ in program_files("triarea", "Input.dat")])
            self.assertEqual(run_check(tree, "triarea", "Input.dat"), (0, ""))

    def test_name_refused(self):
        for name in ["TriArea", "3area", "tri-area"]:
            with self.subTest(name), tempfile.TemporaryDirectory() as tree:
                code, message = run_check(tree, name, "input.dat")
                self.assertNotEqual(code, 0)
                self.assertIn("is not lower-case letters", message)


if __name__ == "__main__":
    unittest.main()
