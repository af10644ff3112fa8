#!/usr/bin/env python3
"""geombatch-compare's shrinking and its diagnosis from the input's side,
on the exact model alone (no build needed):

- the input as the reference reads it, record by record, joined again to
  its bytes on every generated input; the layout's records and the plain
  form (a missing number written as 0);
- the shrinker's cases: a failure (a student modelled here, in binary64 or
  with another reading) and the input it starts from, with what the shrunk
  input must be; the budget of comparisons as spent and as reported;
- the input's side of a difference: a table of inputs and the sentences
  each must give (or must not);
- the checker's note on an exact half, kept only where the exact result is
  one.

    python3 tests/judging/shrink_test.py
"""

from fractions import Fraction
import os
import re
import sys
import unittest

sys.dont_write_bytecode = True  # no cache beside the sources
from judging_paths import SOURCE  # noqa: E402
from geombatch import generate, hazards, inputs  # noqa: E402
from geombatch.compare import diagnosis, shrink  # noqa: E402
from geombatch.compare.input_reading import Reading, joined, plain_form  # noqa: E402
from geombatch.model import program_model as model  # noqa: E402
from geombatch.programs import knowledge_of  # noqa: E402

SEPARATORS = re.compile(rb"[\x00-\x20]+")


# ------------------------------------------------------ modelled students


def words(data):
    return [w for w in SEPARATORS.split(data) if w]


def c_double(token):
    value, length = diagnosis.c_real(token)
    return value if length == len(token) else None


def every_number(data, count):
    """`count` numbers read in turn across lines, as scanf reads them: the
    missing ones 0, a reading that stops at the first word that is no
    number."""
    values = []
    for word in words(data)[:count]:
        value = c_double(word)
        if value is None:
            break
        values.append(value)
    return values + [0.0] * (count - len(values))


def binary64_area(data):
    """polyarea in binary64, every number read in turn, printf's rounding."""
    first = words(data)[:1]
    count = int(first[0]) if first and first[0].isdigit() else 0
    values = every_number(data[len(first[0]) if first else 0 :], 2 * count)
    points = list(zip(values[0::2], values[1::2]))
    total = 0.0
    for (x1, y1), (x2, y2) in zip(points, points[1:] + points[:1]):
        total += x1 * y2 - x2 * y1
    return ("%.2f" % (abs(total) / 2)).encode()


def hundredth_below(data):
    """The binary64 area one hundredth below the reference's."""
    code, output = model.run("polyarea", data)
    if code != 0:
        return False
    student = binary64_area(data)
    return abs(float(output) - float(student) - 0.01) < 1e-9


def segcross_every_number(data):
    """segcross where the student reads the eight numbers in turn: other
    points than the reference reads."""
    values, code = model.read_values("segcross", data)
    if code:
        return False
    exact = [hazards.exact_value(v) for v in values]
    return exact != [Fraction(v) for v in every_number(data, 8)]


def decimal_count_only(data):
    """A student whose %d cannot read a hexadecimal count: fails where the
    reference reads a count of 3 or more that is not decimal."""
    values, code = model.read_values("polyarea", data)
    first = words(data)[:1]
    return not code and values and values[0] >= 3 and first and not first[0].isdigit()


def reads_after_end_mark(data):
    """A student that reads on past a byte 26: a number after it."""
    at = data.find(b"\x1a")
    return at >= 0 and any(c_double(w) is not None for w in words(data[at + 1 :]))


def needs_cr(data):
    """A student that fails on a CR LF line end (and needs three points)."""
    values, code = model.read_values("segcross", data)
    return not code and b"\r\n" in data


def ends_early(data):
    """A student that fails where the input ends before the last number."""
    return not model.read_values("crossarea", data)[1] and len(words(data)) < 6


# ------------------------------------------------------------- tables

# The example: ten vertices, five of them (0, 0) lines, the area an
# exact half hundredth (0.125) that binary64's printf rounds to even.
TEN_VERTICES = b"10\n0 0\n0.25 0\n0.5 0\n0.25 0.25\n0 0.5\n0 0\n0 0\n0 0\n0 0\n0 0\n"

# (what, program, input, failure, check of the shrunk input)
SHRINK_CASES = [
    (
        "ten vertices down to those that carry the hundredth",
        "polyarea",
        TEN_VERTICES,
        hundredth_below,
        lambda r: r.values[0] <= 4
        and sum(1 for p in model.pairs(r.values[1:]) if p == ((0, 0, 0), (0, 0, 0))) <= 1,
    ),
    (
        "ten announced, five given",
        "polyarea",
        b"10\n0 0\n0.25 0\n0.5 0\n0.25 0.25\n0 0.5\n",
        hundredth_below,
        lambda r: r.values[0] <= 4 and not r.missing(),
    ),
    (
        "a dropped vertex lowers the count",
        "polyarea",
        TEN_VERTICES,
        hundredth_below,
        lambda r: r.values[0] == len([rec for rec in r.records if rec.repeated_by]),
    ),
    (
        "a hexadecimal count stays hexadecimal",
        "polyarea",
        b"$5\n0 0\n4 0\n4 3\n2 5\n0 3\n",
        decimal_count_only,
        lambda r: r.records[0].tokens[0].startswith(b"$") and r.values[0] == 3,
    ),
    (
        "numbers on one line, the rest skipped",
        "segcross",
        b"0 1 0 0\n2 2\n5 0\n0 5\n",
        segcross_every_number,
        lambda r: any(diagnosis.numbers_in(rec.tail) for rec in r.records),
    ),
    (
        "a byte 26 and a number after it",
        "crossarea",
        b"1 2 3 4 5 6\n\x1a 7 8 9\n",
        reads_after_end_mark,
        lambda r: r.data.count(b"\x1a") == 1 and len(words(r.data.split(b"\x1a")[1])) == 1,
    ),
    (
        "a CR LF line end kept",
        "segcross",
        b"10 10\r\n20 20\r\n30 30\r\n40 40\r\n",
        needs_cr,
        lambda r: r.data.count(b"\r") == 1,
    ),
    (
        "numbers missing at the end kept missing",
        "crossarea",
        b"7 8 9\n",
        ends_early,
        lambda r: len(words(r.data)) < 6 and len(r.data) <= 4,
    ),
]

# (token, simpler tokens that the shrinker must try for it: one digit less
# wherever it stands, the point kept in place; shorter fractions, rounded)
SIMPLER_CASES = [
    (b"12.34", [b"2.34", b"1.34", b"12.4", b"12.3", b"12"]),
    (b"-0.25", [b"-0", b"-0.2", b"-0.3", b"-0.5"]),
    (b"+250", [b"50", b"20", b"25", b"125"]),
    (b"1.5e3", [b"1.5", b"1"]),
]

# (program, input, the tokens of each record as the reference reads them)
RECORD_CASES = [
    ("polyarea", b"3\n0 1\n1", [[b"3"], [b"0", b"1"], [b"1"], []]),
    ("polyarea", b"0\n1 1\n", [[b"0"]]),
    ("polyarea", b"2 7 8\n1\n2 3\n4 5\n", [[b"2"], [b"1", b"2"], [b"4", b"5"]]),
    ("polyarea", b"100\n1 1\n", [[b"100"]]),  # the reference stops at the count
    ("polyarea", b"3\n1 x\n2 2\n", [[b"3"], [b"1", b"x"]]),  # and at a malformed number
    ("segcross", b"1 2 3 4 5", [[b"1", b"2"], [], [], []]),  # the rest of the line skipped
    ("segcross", b"1 2\n3\n4 5\n6 7\n", [[b"1", b"2"], [b"3", b"4"], [b"6", b"7"], []]),
    ("crossarea", b"1 2 3\n4 5 6 7", [[b"1", b"2", b"3", b"4", b"5", b"6"]]),
    ("crossarea", b"1 2\x1a 3", [[b"1", b"2"]]),
]

# (program, input, its plain form)
PLAIN_CASES = [
    ("polyarea", b"3\n0 1\n1", b"3\n0 1\n1 0\n0 0\n"),
    ("polyarea", b"3 vertices\r\n0\n1 remark\n\n1 0\n0 1\n5 5\n", b"3\n0 1\n1 0\n0 1\n"),
    ("segcross", b"0 1 0 0\n", b"0 1\n0 0\n0 0\n0 0\n"),
    ("crossarea", b"1\n2\n3 4 5 6 7", b"1 2 3 4 5 6\n"),
    ("crossarea", b"", b"0 0 0 0 0 0\n"),
    ("crossarea", b"1 2\x1a 3 4 5 6\n", b"1 2 0 0 0 0\n"),
]

DOUBLE_ROUNDED = b"62.66726779408049097241928394"

# (program, input, sentences that must be among the notes, words that must
# be in none)
NOTE_CASES = [
    (
        "segcross",
        b"0 1 0 0\n2 2\n3 3\n4 4\n",
        [
            "line 1: the reference reads point P1 (0 1) and skips the rest of the line, "
            "\u201c0 0\u201d; a program "
            "that reads every number in turn reads these 2 there as the next numbers"
        ],
        [],
    ),
    (
        "polyarea",
        b"3 vertices\n0 0\n1 0\n0 1\n",
        [
            "line 1: the reference reads the vertex count (3) and skips the rest of the line, "
            "\u201cvertices\u201d; "
            "a program that reads every number in turn finds no number there"
        ],
        [],
    ),
    (
        "segcross",
        b"0 0\n1 1\n2",
        [
            "the input ends before y of point P3, x of point P4 and y of point P4: "
            "the reference reads them as 0"
        ],
        [],
    ),
    ("crossarea", b"", ["the input is empty: the reference reads every number as 0"], []),
    (
        "crossarea",
        b"1 2 3\x1a 4 5 6\n",
        [
            "line 1: a byte 26 (Ctrl-Z) ends the input: the reference reads nothing of the 7 "
            "bytes after it"
        ],
        [],
    ),
    (
        "polyarea",
        b"5\n0 0\n1 0\n1 1\n",
        [
            "the vertex count 5 asks for more than the 3 vertices the input holds: "
            "the reference reads the missing "
            "numbers as 0"
        ],
        [],
    ),
    (
        "polyarea",
        b"3\n0 0\n1 0\n1 1\n0 1\n",
        [
            "the vertex count 3 is less than the 4 lines that follow it: "
            "the reference reads 3 vertices and never "
            "the rest"
        ],
        [],
    ),
    (
        "segcross",
        b"0 0\n1 1\n0 1\n1 0\n9 9\n",
        ["from line 5 on, the input is never read: the reference's reading ends with point P4"],
        [],
    ),
    (
        "segcross",
        b"0x3 0\n1 1\n0 1\n1 0\n",
        [
            "line 1: x of point P1 = \u201c0x3\u201d is no number to the reference: "
            "it stops with run-time error 106; "
            "binary64 reads 3"
        ],
        [],
    ),
    (
        "segcross",
        b"1e5120 0\n1 1\n0 1\n1 0\n",
        [
            "line 1: x of point P1 = \u201c1e5120\u201d: the reference reads infinity (a power of "
            "ten from 10^5120 up "
            "is infinite, whatever the digits), as binary64 does"
        ],
        [],
    ),
    (
        "segcross",
        b"0e9999 0\n1 1\n0 1\n1 0\n",
        ["the reference reads infinity", "binary64 reads 0"],
        [],
    ),
    (
        "segcross",
        b"1e400 0\n1 1\n0 1\n1 0\n",
        [
            "lies beyond the largest double: the reference stops with run-time error 205 on "
            "storing it; binary64 "
            "reads infinity"
        ],
        ["skips the rest"],
    ),
    (
        "segcross",
        b". e7\n1 1\n0 1\n1 0\n",
        [
            "x of point P1 = \u201c.\u201d: the reference reads 0; binary64 reads no number there",
            "y of point P1 = \u201ce7\u201d: the reference reads 0; "
            "binary64 reads no number there",
        ],
        [],
    ),
    ("segcross", b"4,5 0\n1 1\n0 1\n1 0\n", ["binary64 reads its front, \u201c4\u201d, as 4"], []),
    ("polyarea", b"3\n0 0\n" + DOUBLE_ROUNDED + b" 0\n0 1\n", ["not the nearest double"], []),
    (
        "segcross",
        b"1" * 70 + b" 0\n1 1\n0 1\n1 0\n",
        [
            "line 1: y of point P1 begins where the number before it was cut: "
            "a number ends after 64 characters"
        ],
        [],
    ),
    (
        "polyarea",
        b"$3\n0 0\n1 0\n0 1\n",
        [
            "line 1: the vertex count = \u201c$3\u201d: the reference reads 3; "
            "%d reads no number there"
        ],
        [],
    ),
    (
        "crossarea",
        b"0x1f 3.5 2147483648 1 1 1\n",
        [
            "x1 = \u201c0x1f\u201d: the reference reads 31; %d reads its front, \u201c0\u201d, "
            "as 0",
            "y1 = \u201c3.5\u201d is no Integer to the reference: "
            "it stops with run-time error 106; %d reads its "
            "front, \u201c3\u201d, as 3",
        ],
        [],
    ),
    (
        "polyarea",
        b"100\n0 0\n",
        [
            "the vertex count = 100 lies outside 0 to 99: the reference stops with run-time "
            "error 201"
        ],
        ["never read"],
    ),
    (
        "polyarea",
        b"3\n0 0\n0.5 0\n0 0.5\n",
        ["exact result: the area = 0.125 exactly, a half hundredth"],
        [],
    ),
    ("crossarea", b"65536 0 0 65536 0 0\n", ["exact result: the sum of the cross products"], []),
    # nothing to say: the strict layout, values that binary64 reads alike
    ("polyarea", b"4\n0 0\n4 0\n4 3\n0 3\n", [], ["line", "input", "exact"]),
    ("segcross", b"0 0\n2 2\n0 2\n2 0\n", [], ["line", "input", "exact"]),
]

CHECKER_NOTE = (
    'x "-0.62" where the reference writes "-0.63"; at an exact half (as 0.125) the reference '
    'rounds '
    'away from zero (0.13), binary64 printf("%.2f") to even (0.12)'
)

# (program, input, whether the checker's note on an exact half stays)
HALF_CASES = [
    ("segcross", b"0 0\n-0.625 -0.5\n-0.625 -0.5\n0 0\n", True),
    ("polyarea", b"3\n0 0\n0.5 0\n0 0.5\n", True),
    ("polyarea", b"3\n0 0\n1 0\n0 0.3333\n", False),
    ("crossarea", b"1 0 0 1 0 x\n", False),  # a failed integer, not a half
]


class Stub:
    def __init__(self, **fields):
        self.__dict__.update(fields)


class Reading_(unittest.TestCase):
    def test_joined_again(self):
        """Every generated input and every example, cut into its records and
        joined again, is its bytes; each gives its notes."""
        examples = os.path.join(SOURCE, "examples")
        for program in ("polyarea", "segcross", "crossarea"):
            given = [
                data
                for _, data in generate.generated_cases(
                    knowledge_of(program), 600, 3, generate.COMPARISON
                )
            ]
            for entry in sorted(os.listdir(examples)):
                if entry == program or entry.startswith(program + "-"):
                    folder = os.path.join(examples, entry)
                    given += [
                        inputs.read_bytes(os.path.join(folder, n))
                        for n in os.listdir(folder)
                        if n.lower() == "input.dat"
                    ]
            for data in given:
                with self.subTest(program=program, data=data):
                    reading = Reading(knowledge_of(program), data)
                    self.assertEqual(joined(reading.records, reading.trailer), data)
                    self.assertIsInstance(diagnosis.input_notes(knowledge_of(program), data), list)

    def test_records(self):
        for program, data, records in RECORD_CASES:
            with self.subTest(program=program, data=data):
                self.assertEqual(
                    [r.tokens for r in Reading(knowledge_of(program), data).records], records
                )

    def test_plain_form(self):
        for program, data, plain in PLAIN_CASES:
            with self.subTest(program=program, data=data):
                self.assertEqual(plain_form(knowledge_of(program), data), plain)

    def test_simpler_tokens(self):
        for token, simpler in SIMPLER_CASES:
            with self.subTest(token=token):
                found = shrink.simpler_tokens(token)
                self.assertEqual([t for t in simpler if t not in found], [], found)

    def test_last_line_without_line_end(self):
        self.assertEqual(shrink.tokenized(b"3\n0 1\n1 0"), [[b"3"], [b"0", b"1"], [b"1", b"0"]])
        self.assertEqual(shrink.tokenized(b"3\n0 1\n1 0\n"), [[b"3"], [b"0", b"1"], [b"1", b"0"]])


class Shrinking(unittest.TestCase):
    def test_cases(self):
        for what, program, data, fails, check in SHRINK_CASES:
            with self.subTest(what):
                self.assertTrue(fails(data))
                small, tests = shrink.shrink(data, fails, 300, knowledge_of(program))
                self.assertTrue(fails(small), small)
                self.assertLess(len(small), len(data))
                self.assertTrue(check(Reading(knowledge_of(program), small)), small)
                print("    %s: %r -> %r in %d runs" % (what, data, small, tests))

    def test_budget(self):
        """The limit holds, every comparison is counted once, and the count
        reported is the count spent."""
        for limit in (0, 1, 5, 51, 300):
            for program in ("polyarea", None):
                with self.subTest(limit=limit, program=program):
                    spent = []

                    def fails(data):
                        spent.append(data)
                        return hundredth_below(data)

                    knowledge = None if program is None else knowledge_of(program)
                    small, tests = shrink.shrink(TEN_VERTICES, fails, limit, knowledge)
                    self.assertEqual(tests, len(spent))
                    self.assertLessEqual(tests, limit)
                    self.assertEqual(len(set(spent)), len(spent), "an input compared twice")
                    if limit == 0:
                        self.assertEqual(small, TEN_VERTICES)


class InputSide(unittest.TestCase):
    def test_notes(self):
        for program, data, wanted, absent in NOTE_CASES:
            with self.subTest(program=program, data=data):
                notes = diagnosis.input_notes(knowledge_of(program), data)
                for sentence in wanted:
                    self.assertTrue(any(sentence in note for note in notes), notes)
                for word in absent:
                    self.assertFalse(any(word in note for note in notes), notes)

    def test_exact_half_note(self):
        for program, data, kept in HALF_CASES:
            with self.subTest(program=program, data=data):
                outcome = Stub(
                    kind="one hundredth below",
                    message="one hundredth below: " + CHECKER_NOTE,
                    case=Stub(data=data),
                )
                message = diagnosis.checker_message(knowledge_of(program), outcome)
                self.assertEqual("exact half" in message, kept, message)
                self.assertTrue(message.startswith('one hundredth below: x "-0.62"'))


if __name__ == "__main__":
    unittest.main(verbosity=1)
