#!/usr/bin/env python3
"""The strict input layout of each program, as the packages' input validator
checks it: a table of inputs, each valid or rejected for a stated reason.

Valid are the records on lines of their own with one blank between numbers,
in the programs' own number syntax (hexadecimal counts, "5.", ".5", "e7",
"-0", the full 64 characters of a real) and within the promised range.
Rejected is what the programs' lenient reader takes but a careful problem
setter would not write, and every input on which a program stops.
"""

import os
import sys
import unittest

sys.dont_write_bytecode = True
SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
sys.path.insert(0, os.path.join(SOURCE, "tools"))
from geombatch import programs  # noqa: E402
from geombatch.pack import validator  # noqa: E402
from geombatch.programs import knowledge_of  # noqa: E402

SQUARE = b"4\n0 0\n1 0\n1 1\n0 1\n"
SEGMENTS = b"0 0\n1 2\n0 1\n1 0\n"
POINTS = b"1 1 4 1 1 5\n"

# (program, input, None when valid or a part of the reason)
CASES = [
    ("polyarea", SQUARE, None),
    ("polyarea", b"0\n", None),
    ("polyarea", b"$3\n.5 5.\n-0 e7\n1e3 -2.5E-3\n", None),
    ("polyarea", b"0x2\n1 .\n1." + b"0" * 62 + b" 1e-400\n", None),
    ("polyarea", b"1\n0.5 -0.25\n", None),
    ("polyarea", b"1\n1e9 -1000000000\n", None),
    ("polyarea", b"99\n" + b"1 2\n" * 99, None),
    ("segcross", SEGMENTS, None),
    ("segcross", b"1e-9 -1e-9\n1e9 0\n-0 .\n0.000000001 1E+9\n", None),
    ("crossarea", POINTS, None),
    ("crossarea", b"$FFFFFFFF -2147483648 2147483647 0x1f x10 -$10\n", None),
    # a missing number
    ("polyarea", b"4\n0 0\n1 0\n1 1\n0\n", "line 5 (vertex 4): a missing number: y"),
    ("polyarea", b"", "empty"),
    ("segcross", b"0 0\n1 2\n0 1\n", "a missing number: line 4 (point P4) is missing"),
    ("crossarea", b"1 1 4 1 1\n", "a missing number: y3"),
    # text after the last number
    (
        "polyarea",
        b"4 a square\n0 0\n1 0\n1 1\n0 1\n",
        "line 1 (the vertex count): text after the last number: a square",
    ),
    (
        "polyarea",
        b"4\n0 0\n1 0\n1 1\n0 1 // last\n",
        "line 5 (vertex 4): text after the last number: // last",
    ),
    ("segcross", SEGMENTS + b"end\n", "line 5: text after the last number"),
    ("crossarea", b"1 1 4 1 1 5 7\n", "text after the last number: 7"),
    ("crossarea", POINTS + b"9\n", "line 2: text after the last number"),
    # a count that does not match the vertices
    ("polyarea", b"5\n0 0\n1 0\n1 1\n0 1\n", "the count n = 5 does not match the 4 vertex lines"),
    ("polyarea", b"3\n0 0\n1 0\n1 1\n0 1\n", "the count n = 3 does not match the 4 vertex lines"),
    ("polyarea", b"0\n0 0\n", "the count n = 0 does not match the 1 vertex line that follows"),
    # the bytes and blanks of the lines
    ("polyarea", SQUARE.replace(b"\n", b"\r\n"), "line 1: a CR byte"),
    ("polyarea", SQUARE[:-1], "the last line has no line end"),
    ("polyarea", b"4\n0\t0\n1 0\n1 1\n0 1\n", "byte 0x09 (tab)"),
    ("polyarea", b"4\n0  0\n1 0\n1 1\n0 1\n", "line 2: two blanks in a row"),
    ("polyarea", b"4\n 0 0\n1 0\n1 1\n0 1\n", "line 2 begins with a blank"),
    ("polyarea", b"4\n0 0 \n1 0\n1 1\n0 1\n", "line 2 ends with a blank"),
    ("polyarea", b"4\n\n0 0\n1 0\n1 1\n0 1\n", "line 2 is empty"),
    ("segcross", b"\xef\xbb\xbf" + SEGMENTS, "byte 0xEF"),
    ("crossarea", b"1 1 4 1 1 5\x1a\n", "byte 0x1A (Ctrl-Z)"),
    # numbers the programs stop on, split in two, or that leave the range
    ("polyarea", b"100\n", "n = 100 is outside 0 to 99"),
    ("polyarea", b"-1\n", "n = -1 is outside 0 to 99"),
    ("polyarea", b"3.0\n0 0\n1 0\n0 1\n", "n = 3.0 is not an integer"),
    ("polyarea", b"1\n4,5 0\n", "x = 4,5 is not a real number"),
    ("polyarea", b"1\n1e400 0\n", "x = 1e400 is beyond 1e9"),
    ("polyarea", b"1\n0 1e5120\n", "y = 1e5120 reads as infinity"),
    ("polyarea", b"1\n0e9999 0\n", "x = 0e9999 reads as infinity"),
    ("polyarea", b"1\n1000000000.5 0\n", "beyond 1e9"),
    ("polyarea", b"1\n" + b"1" * 65 + b" 0\n", "a number of 65 characters"),
    ("polyarea", b"1\n- +\n", "x = - is not a real number"),
    ("segcross", b"1e-10 0\n1 2\n0 1\n1 0\n", "x = 1e-10 is not 0, yet smaller than 1e-9"),
    ("crossarea", b"2147483648 1 4 1 1 5\n", "x1 = 2147483648 is not an integer"),
    ("crossarea", b"$100000000 1 4 1 1 5\n", "is not an integer"),
    ("crossarea", b"1 1.5 4 1 1 5\n", "y1 = 1.5 is not an integer"),
    ("crossarea", b"0" * 33 + b"7 1 4 1 1 5\n", "a number of 34 characters"),
    # numbers in the programs' syntax, yet not as a setter writes them
    ("polyarea", b"+1\n0 0\n", "n = +1 begins with +"),
    ("polyarea", b"1\n+0 0\n", "x = +0 begins with +"),
    ("segcross", b"+.5 0\n1 2\n0 1\n1 0\n", "x = +.5 begins with +"),
    ("crossarea", b"1 1 4 1 1 +5\n", "y3 = +5 begins with +"),
    ("polyarea", b"04\n0 0\n1 0\n1 1\n0 1\n", "n = 04 has a leading zero"),
    ("polyarea", b"00\n", "n = 00 has a leading zero"),
    ("polyarea", b"$03\n0 0\n1 0\n0 1\n", "n = $03 has a leading zero"),
    ("polyarea", b"1\n00 0\n", "x = 00 has a leading zero"),
    ("polyarea", b"1\n-01.5 0\n", "x = -01.5 has a leading zero"),
    ("polyarea", b"1\n0 1e07\n", "y = 1e07 has a leading zero"),
    ("segcross", b"0 0\n1 2\n0 1\n1 0E+00\n", "has a leading zero"),
    ("crossarea", b"1 1 4 1 0x01 5\n", "x3 = 0x01 has a leading zero"),
    ("crossarea", b"1 -007 4 1 1 5\n", "y1 = -007 has a leading zero"),
    # the same for every number of a file, as a judge's tools try it
    (
        "polyarea",
        b"00000000004\n00000000000 00000000000\n00000000001 00000000000\n"
        b"00000000001 00000000001\n00000000000 00000000001\n",
        "has a leading zero",
    ),
    (
        "segcross",
        b"00000000000 00000000000\n00000000001 00000000002\n"
        b"00000000000 00000000001\n00000000001 00000000000\n",
        "has a leading zero",
    ),
    ("crossarea", b"+" + POINTS, "begins with +"),
    ("crossarea", b"0" + POINTS, "has a leading zero"),
]
# Every byte below a blank but LF, and DEL: no judged input holds one.
CONTROL_BYTES = [byte for byte in range(0x20) if byte != 0x0A] + [0x7F]


class StrictLayout(unittest.TestCase):
    def test_table(self):
        for program, data, expected in CASES:
            with self.subTest(program=program, data=data):
                problem = validator.problem_with(knowledge_of(program).layout, data)
                if expected is None:
                    self.assertIsNone(problem)
                else:
                    self.assertIsNotNone(problem, "accepted")
                    self.assertIn(expected, problem)

    def test_control_bytes(self):
        """Each control byte is refused wherever it stands in a line, with
        its line and its value named."""
        for byte in CONTROL_BYTES:
            for data in (
                bytes([byte]) + SQUARE,
                SQUARE[:4] + bytes([byte]) + SQUARE[4:],
                SQUARE[:-1] + bytes([byte, 0x0A]),
            ):
                with self.subTest(byte=byte, data=data):
                    problem = validator.problem_with(knowledge_of("polyarea").layout, data)
                    self.assertIsNotNone(problem, "accepted")
                    self.assertRegex(
                        problem,
                        "line [125]: " + ("a CR byte" if byte == 0x0D else "byte 0x%02X" % byte),
                    )

    def test_values(self):
        """The reader's rules for the value of a token, where a judge would
        differ: hexadecimal in two's complement, the scale's limits."""
        self.assertEqual(validator.integer_value(b"$FFFFFFFF"), -1)
        self.assertEqual(validator.integer_value(b"-$FFFFFFFF"), 1)
        self.assertEqual(validator.integer_value(b"-$80000000"), -2147483648)
        self.assertEqual(validator.integer_value(b"-2147483648"), -2147483648)
        self.assertIsNone(validator.integer_value(b"0x"))
        self.assertEqual(validator.real_value(b"0e9999"), "infinite")
        self.assertEqual(validator.real_value(b"5e-5120"), 0)
        self.assertEqual(validator.real_value(b"."), 0)
        self.assertIsNone(validator.real_value(b"1e"))


class Documented(unittest.TestCase):
    def test_manual_page(self):
        """geombatch-pack's manual page states each layout's counts and bounds."""
        with open(os.path.join(SOURCE, "tools", "geombatch-pack.1.in"), encoding="utf-8") as f:
            page = f.read()
        section = page.split(".SH INPUTS LEFT OUT")[1].split(".SH ")[0]
        for program in programs.known_programs():
            layout = knowledge_of(program).layout
            if ".B %s\n" % program not in section:
                self.fail(
                    "tools/geombatch-pack.1.in states no layout of %s: its section INPUTS LEFT OUT"
                    " has no paragraph '.B %s'" % (program, program)
                )
            stated = section.split(".B %s\n" % program)[1].split(".TP")[0].split(".PP")[0]
            for record in layout:
                for field in record["fields"]:
                    for key in ("bound", "smallest"):
                        if key in field:
                            self.assertIn(
                                "10^" + field[key][2:].replace("-", "\\-"), stated, program
                            )
                    if field["kind"] == "integer" and field["max"] < 2**31 - 1:
                        self.assertIn("%d to %d" % (field["min"], field["max"]), stated, program)


if __name__ == "__main__":
    unittest.main()
