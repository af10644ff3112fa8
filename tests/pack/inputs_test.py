#!/usr/bin/env python3
"""The inputs before the reference runs: the rules for a text file of a
package and their rewriting (--normalize), the generated cases of both
tools' mixes and the reading of an input folder."""

import os
import re
import shutil
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True
SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
sys.path.insert(0, os.path.join(SOURCE, "tools"))
from geombatch import generate, inputs, programs  # noqa: E402
from geombatch.manifest import Program  # noqa: E402
from geombatch.model import program_model  # noqa: E402
from geombatch.pack import text_rules, validator  # noqa: E402
from geombatch.programs import knowledge_of  # noqa: E402

# (input, None when a package can hold it or a part of the reason)
TEXT_CASES = [
    (b"4\n0 0\n", None),
    (b"4\n0\t0\n", None),
    (b"", "empty"),
    (b"4\r\n0 0\r\n", "line 1 ends with CR LF"),
    (b"4\n0 0\r1 1\n", "line 2 holds a CR"),
    (b"4\n0 0", "the last line has no line end"),
    (b"4\n0 0\x1a\n", "line 2 holds byte 0x1A"),
    (b"4\n\x000\n", "byte 0x00"),
    (b"\xef\xbb\xbf4\n", "line 1 holds byte 0xEF"),
]

# (input, rewritten, the changes named)
NORMALIZE_CASES = [
    (b"4\n0 0\n", b"4\n0 0\n", []),
    (b"4\r\n0 0\r\n", b"4\n0 0\n", ["CR line ends made LF"]),
    (b"4\r0 0\r", b"4\n0 0\n", ["CR line ends made LF"]),
    (b"4\n0 0", b"4\n0 0\n", ["a line end added at the end"]),
    (b"\xef\xbb\xbf4\n", b"4\n", ["dropped the byte-order mark"]),
    (b"4\n0 0\n\x1a\xff garbage", b"4\n0 0\n", ["cut at the byte 26"]),
    (
        b"4\x00\x0b0  \t0 \n",
        b"4 0 0\n",
        ["control bytes made blanks", "blanks and empty lines tidied"],
    ),
    (b"\n  4\n\n0 0\n\n", b"4\n0 0\n", ["blanks and empty lines tidied"]),
]


class TextFiles(unittest.TestCase):
    def test_rules(self):
        for data, expected in TEXT_CASES:
            with self.subTest(data=data):
                problem = text_rules.text_problem(data)
                if expected is None:
                    self.assertIsNone(problem)
                else:
                    self.assertIn(expected, problem or "(none)")

    def test_normalize(self):
        for data, rewritten, changes in NORMALIZE_CASES:
            with self.subTest(data=data):
                got, named = text_rules.normalize(data)
                self.assertEqual(got, rewritten)
                self.assertIsNone(text_rules.text_problem(got))
                self.assertEqual(len(named), len(changes), named)
                for change, name in zip(changes, named):
                    self.assertIn(change, name)

    def test_no_ascii_is_not_guessed(self):
        for data in (b"4\n0 \xe9\n", b"4\n\x7f\n"):
            with self.subTest(data=data), self.assertRaises(text_rules.CannotRewrite):
                text_rules.normalize(data)


class Generated(unittest.TestCase):
    def test_reproducible(self):
        """The same seed gives the same bytes; a case does not depend on how
        many are drawn; another seed gives other cases."""
        for program in programs.known_programs():
            with self.subTest(program=program):
                first = generate.generated_cases(knowledge_of(program), 40, 7)
                self.assertEqual(first, generate.generated_cases(knowledge_of(program), 40, 7))
                self.assertEqual(
                    first[:10], generate.generated_cases(knowledge_of(program), 10, 7)
                )
                self.assertNotEqual(first, generate.generated_cases(knowledge_of(program), 40, 8))

    def test_categories(self):
        """Each category comes in turn; typical and degenerate cases follow
        the strict layout; of the number syntax some spellings do (.5, 5.,
        e7, hexadecimal counts) and the others (a leading + or zero, a token
        on which the program stops) are invalid inputs."""
        for program in programs.known_programs():
            drawn = generate.generated_cases(knowledge_of(program), 200, 1)
            self.assertEqual(
                {category for category, _ in drawn}, {"typical", "syntax", "degenerate"}
            )
            strict = {category: 0 for category in ("typical", "syntax", "degenerate")}
            for category, data in drawn:
                self.assertIsNone(text_rules.text_problem(data), (program, data))
                if validator.problem_with(knowledge_of(program).layout, data) is None:
                    strict[category] += 1
            with self.subTest(program=program, strict=strict):
                self.assertEqual(strict["typical"], 100)
                self.assertEqual(strict["degenerate"], 50)
                self.assertGreater(strict["syntax"], 5)
                self.assertLess(strict["syntax"], 50)

    def test_comparison_mix(self):
        """A comparison draws every category of its program; its plain
        categories are strict layouts of plain decimals on which the
        program ends normally, and every invalid case stops it."""
        plain = re.compile(rb"-?[0-9]+(\.[0-9]+)?")
        for program in programs.known_programs():
            drawn = generate.generated_cases(knowledge_of(program), 300, 1, generate.COMPARISON)
            with self.subTest(program=program):
                self.assertEqual(
                    {category for category, _ in drawn}, set(knowledge_of(program).makers)
                )
            for category, data in drawn:
                code, _ = program_model.run(program, data)
                if category in generate.PLAIN_CATEGORIES:
                    self.assertIsNone(
                        validator.problem_with(knowledge_of(program).layout, data), (program, data)
                    )
                    self.assertTrue(all(plain.fullmatch(t) for t in data.split()), (program, data))
                    self.assertEqual(code, 0, (program, data))
                elif category == "invalid":
                    self.assertNotEqual(code, 0, (program, data))


class InputFolder(unittest.TestCase):
    def test_entries(self):
        """Files in the order of their names, labelled for the package;
        hidden files and folders passed over with the reason."""
        with tempfile.TemporaryDirectory() as folder:
            for name, data in (
                ("b case.txt", b"2"),
                ("a.dat", b"1"),
                (".hidden", b"3"),
                ("x", b"4"),
            ):
                with open(os.path.join(folder, name), "wb") as out:
                    out.write(data)
            os.mkdir(os.path.join(folder, "sub"))
            found, skipped = inputs.folder_cases(folder, Program("polyarea", "input.dat", None))
            self.assertEqual(
                [(case.label, case.data) for case in found],
                [("a", b"1"), ("b-case", b"2"), ("x", b"4")],
            )
            self.assertEqual(
                sorted(entry.reason for entry in skipped), ["a hidden file", "not a file"]
            )

    def test_test_data_and_examples(self):
        """A judge's test data gives its .in files; a folder laid out as the
        examples gives the program's example folders."""
        with tempfile.TemporaryDirectory() as folder:
            for name in (
                "a.in",
                "a.ans",
                "b.in",
                "polyarea/input.dat",
                "polyarea-x/input.dat",
                "segcross/Input.dat",
                "polyarea-none/notes.txt",
            ):
                os.makedirs(os.path.dirname(os.path.join(folder, name)), exist_ok=True)
                with open(os.path.join(folder, name), "wb") as out:
                    out.write(name.encode())
            program = Program("polyarea", "input.dat", None)
            found, skipped = inputs.folder_cases(folder, program)
            self.assertEqual(
                [(case.name, case.data) for case in found],
                [("polyarea", b"polyarea/input.dat"), ("polyarea-x", b"polyarea-x/input.dat")],
            )
            self.assertEqual([entry.reason for entry in skipped], ["holds no input.dat"])
            for name in ("polyarea", "polyarea-x", "polyarea-none", "segcross"):
                shutil.rmtree(os.path.join(folder, name))
            found, skipped = inputs.folder_cases(folder, program)
            self.assertEqual(
                [(case.label, case.data) for case in found], [("a", b"a.in"), ("b", b"b.in")]
            )
            self.assertEqual(
                [entry.reason for entry in skipped], ["not a .in file, beside the .in files"]
            )

    def test_bad_folder(self):
        with tempfile.TemporaryDirectory() as folder:
            plain = os.path.join(folder, "plain")
            open(plain, "wb").close()
            for path, reason in (
                (os.path.join(folder, "none"), "no input folder"),
                (plain, "not a folder"),
            ):
                with self.subTest(path=path), self.assertRaisesRegex(inputs.InputError, reason):
                    inputs.folder_cases(path, Program("polyarea", "input.dat", None))


if __name__ == "__main__":
    unittest.main()
