#!/usr/bin/env python3
"""Randomized differential run of the three built programs against program_model.py.

For every generated input the real program runs in a fresh temporary
directory that already holds an old "output.sol", so that a run which must
leave it untouched can be told from one that empties it. The exit code, the
bytes of "output.sol" (or its being untouched) and the one-line report on
standard error are compared with the model. The standard-streams form of
each program (NAME-stdio) is given the same kinds of input on standard
input, every other one through a pipe, the others from a file; the bytes on
its standard output must be what the model writes to "output.sol" (none
where that stays untouched), and its directory must stay as it was. Before
the random inputs, the worked examples below are checked against the model
and run as well.

    cmake -S . -B build/model-dev -G Ninja -DGEOMBATCH_TESTS=OFF
    cmake --build build/model-dev
    python3 tests/model/check_programs.py build/model-dev --count 100000 --seed 1

The same run works on a build with -DGEOMBATCH_SOFT_EXTENDED=ON, which uses
the software model of the extended format, and on a cross build: the
programs, their paths, the result file's name and the emulator that runs a
cross build's programs are read from the build's manifest, programs.txt
(--emulator "WORDS" overrides the emulator). --count is per program and
form (--stdio-count sets another for the standard-streams form);
--programs picks some of them, --forms one of the forms (file or stdio);
--jobs sets the number of worker processes
(default: all cores); --minimize shrinks the first mismatches to small
inputs. Every mismatch is printed with its input as a Python bytes literal.
The exit code is 0 when there is no mismatch.
"""

import argparse
import math
import multiprocessing
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # leave no cache beside the sources
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import program_model  # noqa: E402

OLD_OUTPUT = b"old result, longer than any result the programs write: " + b"#" * 120

# ------------------------------------------------------ worked examples
# (program, input bytes, exit code, output.sol bytes or None for untouched)

M_NONE = b"Vidrizki ne peretynayutsia"


def point(x, y):
    return b"Tochka peretynu x=" + x + b" y=" + y


def triangle(v):
    """polyarea input whose area is |v| / 2 for the real token v."""
    return b"3\n0 0\n" + v + b" 0\n0 1\n"


def pair(v):
    """crossarea input whose result is |v| / 2 for the integer token v."""
    return v + b" 0 0 1 0 0"


WORKED_EXAMPLES = [
    ("polyarea", b"4\n0 0\n4 0\n4 3\n0 3\n", 0, b"12.00"),
    ("polyarea", b"4\n0 0\n4 0\n4 3\n0 3", 0, b"12.00"),
    ("polyarea", b"4\r\n0 0\r\n1 0\r\n1 1\r\n0 1\r\n", 0, b"1.00"),
    ("polyarea", b"4\n0 0\n0 1\n1 1\n1 0\n", 0, b"1.00"),
    ("polyarea", b"0\n5 5\n", 0, b"0.00"),
    ("polyarea", b"", 0, b"0.00"),
    ("polyarea", b" \n\t\r\n", 0, b"0.00"),
    ("polyarea", b"1\n3 7\n", 0, b"0.00"),
    ("polyarea", b"3 vertices follow\n0 0\n4 0 first\n0 3\n", 0, b"6.00"),
    ("polyarea", b"3\n0 0\n2.5 7 a comment\n0 7\n", 0, b"8.75"),
    ("polyarea", b"5\n0 0\n4 0\n0 3\n", 0, b"6.00"),
    ("polyarea", b"3\n0 0\n4\n0 9 9\n0 3\n", 0, b"6.00"),
    ("polyarea", b"3\n0 0\n4\n0 rest\n0 3\n", 0, b"6.00"),
    ("polyarea", b"$A\n" + b"0 0\n" * 10, 0, b"0.00"),
    ("polyarea", b"$4\n0 0\n4 0\n4 3\n0 3\n", 0, b"12.00"),
    ("polyarea", b"3\r9\n0 0\n4 0\n0 3\n", 0, b"6.00"),
    ("polyarea", b"3\n0 0\n4 0\x1a\n0 3\n", 0, b"0.00"),
    ("polyarea", b"\xef\xbb\xbf3\n0 0\n4 0\n0 3\n", 106, None),
    ("polyarea", b"3.0\n0 0\n4 0\n0 3\n", 106, None),
    ("polyarea", b"3\n0 0\n4,5 0\n0 3\n", 106, None),
    ("polyarea", b"100\n", 201, None),
    ("polyarea", b"-1\n", 201, None),
    ("polyarea", triangle(b"1.5"), 0, b"0.75"),
    ("polyarea", triangle(b"-.5"), 0, b"0.25"),
    ("polyarea", triangle(b"5."), 0, b"2.50"),
    ("polyarea", triangle(b"."), 0, b"0.00"),
    ("polyarea", triangle(b"e7"), 0, b"0.00"),
    ("polyarea", triangle(b"1E3"), 0, b"500.00"),
    ("polyarea", triangle(b"2.5e-3"), 0, b"0.00"),
    ("polyarea", triangle(b"2.5e-1"), 0, b"0.13"),
    ("polyarea", triangle(b"-0"), 0, b"0.00"),
    ("polyarea", triangle(b"1e400"), 205, None),
    ("polyarea", triangle(b"1e-400"), 0, b"0.00"),
    ("polyarea", triangle(b"1e5120"), 207, b""),
    ("polyarea", triangle(b"1e-5120"), 0, b"0.00"),
    ("polyarea", b"3\n1 -1\n0e9999 1\n1 2\n", 0, b"+Inf"),
    ("polyarea", b"3\n1 -1\n-1e5120 1\n1 2\n", 0, b"+Inf"),
    ("polyarea", b"3\n0 0\n0e9999 1\n1 0\n", 207, b""),
    ("polyarea", b"3\n0 0\n1e300 0\n0 1e300\n", 205, b""),
    ("polyarea", b"3\n0 0\n1e-300 0\n0 1e-300\n", 0, b"0.00"),
    ("polyarea", b"3\n0 0\n0.1 0\n0 0.1\n", 0, b"0.01"),
    ("polyarea", triangle(b"1,5"), 106, None),
    ("polyarea", triangle(b"1e"), 106, None),
    ("polyarea", triangle(b"1e+"), 106, None),
    ("polyarea", triangle(b"+"), 106, None),
    ("polyarea", triangle(b"--1"), 106, None),
    ("polyarea", triangle(b"1.2.3"), 106, None),
    ("polyarea", triangle(b"$10"), 106, None),
    # 70 digits read as two numbers: x = the first 64 digits, y = the last 6
    ("polyarea", b"2\n" + b"0" * 63 + b"1" + b"000005\n7 7\n", 0, b"0.00"),
    ("polyarea", b"3\n0 0\n" + b"0" * 63 + b"4" + b"000003\n0 2\n", 0, b"4.00"),
    ("polyarea", b"99\n" + b"".join(b"%d %d\n" % (i, i * i) for i in range(99)), 0, b"156849.00"),
    ("segcross", b"0 0\n2 2\n0 2\n2 0\n", 0, point(b"1.00", b"1.00")),
    ("segcross", b"0 0\n1 1\n3 0\n2 1\n", 0, M_NONE),
    ("segcross", b"0 0\n1 1\n1 1\n2 0\n", 0, point(b"1.00", b"1.00")),
    ("segcross", b"0 2\n0 -2\n-1 0\n1 0\n", 0, point(b"0.00", b"0.00")),
    ("segcross", b"0 -2\n0 2\n-1 0\n1 0\n", 0, point(b"0.00", b"0.00")),
    ("segcross", b"0 2\n0 -2\n1 0\n3 0\n", 0, M_NONE),
    ("segcross", b"-3 -1\n-1 -3\n-3 -3\n-1 -1\n", 0, point(b"-2.00", b"-2.00")),
    ("segcross", b"0 0\n1 2\n0 1\n1 0\n", 0, point(b"0.33", b"0.67")),
    ("segcross", b"0 0\n2 2\n2 0\n", 0, point(b"0.00", b"0.00")),
    ("segcross", b"0 0 comment\n2 2 x\n0 2\n2 0\nmore lines\n", 0, point(b"1.00", b"1.00")),
    (
        "segcross",
        b"87142016 50660645\n-71932951 68559267\n-71932951 68559267\n1 2\n",
        0,
        M_NONE,
    ),
    ("segcross", b"0 0\n2 0\n0 1\n2 1\n", 0, M_NONE),
    ("segcross", b"0 0\n2 0\n2 0\n4 0\n", 0, point(b"2.00", b"0.00")),
    ("segcross", b"0 0\n2 0\n1 0\n4 0\n", 0, point(b"1.00", b"0.00")),
    ("segcross", b"1 1\n1 1\n0 0\n2 2\n", 0, point(b"1.00", b"1.00")),
    ("segcross", b"1 1\n1 1\n0 0\n2 3\n", 0, M_NONE),
    ("segcross", b"0 0\n0 0\n0 0\n0 0\n", 0, point(b"0.00", b"0.00")),
    ("segcross", b"-0 -0\n-0 -0\n-0 -0\n-0 -0\n", 0, point(b"0.00", b"0.00")),
    # collinear segments sharing an end point that the rounded line misses
    ("segcross", b"2.3 -1.8\n-0.5 -2.2\n2.3 -1.8\n5.1 -1.4\n", 0, point(b"2.30", b"-1.80")),
    (
        "segcross",
        b"87142016 50660645\n-71932951 68559267\n-71932951 68559267\n-231007918 86457889\n",
        0,
        point(b"-71932951.00", b"68559267.00"),
    ),
    ("segcross", b"0 0\n2 2\n0 2\n2,0 0\n", 106, None),
    ("segcross", b"1e400 0\n", 205, None),
    ("segcross", b"0 0\n2 2\n0 2\n2 0\n", 0, point(b"1.00", b"1.00")),
    ("crossarea", b"", 0, b"0.00"),
    ("crossarea", b"7", 0, b"0.00"),
    ("crossarea", b"1 0 0 1 0 0", 0, b"0.50"),
    ("crossarea", b"0 0 4 0 0 3", 0, b"6.00"),
    ("crossarea", b"1 1 4 1 1 5", 0, b"8.00"),
    ("crossarea", b"1\n1\n4\n1\n1\n5\n", 0, b"8.00"),
    ("crossarea", b"65536 0 0 65536 0 0", 0, b"0.00"),
    ("crossarea", b"32768 0 0 -65536 0 0", 0, b"-1073741824.00"),
    ("crossarea", b"2147483647 0 0 1 0 0", 0, b"1073741823.50"),
    ("crossarea", b"1 1 4 1 1 5 9 9 9\n9", 0, b"8.00"),
    ("crossarea", b"3.5 0 0 1 0 0", 106, None),
    ("crossarea", b"1e3 0 0 1 0 0", 106, None),
    ("crossarea", b"1,0,0,1,0,0", 106, None),
    ("crossarea", pair(b"2147483648"), 106, None),
    ("crossarea", pair(b"-2147483648"), 0, b"-1073741824.00"),
    ("crossarea", pair(b"-2147483649"), 106, None),
    ("crossarea", pair(b"$7FFFFFFF"), 0, b"1073741823.50"),
    ("crossarea", pair(b"$FFFFFFFF"), 0, b"0.50"),
    ("crossarea", pair(b"-$10"), 0, b"8.00"),
    ("crossarea", pair(b"0x1f"), 0, b"15.50"),
    ("crossarea", pair(b"x10"), 0, b"8.00"),
    ("crossarea", pair(b"007"), 0, b"3.50"),
    ("crossarea", pair(b"+5"), 0, b"2.50"),
    ("crossarea", pair(b"3.0"), 106, None),
    ("crossarea", pair(b"$"), 106, None),
    ("crossarea", pair(b"0x"), 106, None),
    ("crossarea", pair(b"--5"), 106, None),
    ("crossarea", pair(b"$100000000"), 106, None),
    ("crossarea", b"0" * 32 + b"7 1 0 0 0", 0, b"3.50"),
    ("crossarea", b"3\r4\n5 0 0 1 0 0", 0, b"7.50"),
    ("crossarea", b"3 0 0 1\x1a 5 5", 0, b"1.50"),
]


def checkWorkedExamples():
    """The worked examples the model gets wrong, as printable lines."""
    wrong = []
    for program, data, code, output in WORKED_EXAMPLES:
        got = program_model.PROGRAMS[program](data)
        if got != (code, output):
            wrong.append("%s %r: expected %r, model %r" % (program, data, (code, output), got))
    return wrong


# ---------------------------------------------------------- tokens


DIGITS = b"0123456789"


def pick(rng, items):
    return items[rng.randrange(len(items))]


def realSmallInt(rng):
    return b"%d" % rng.randint(-20, 20)


def realSmallDecimal(rng):
    places = rng.randint(1, 4)
    return b"%.*f" % (places, rng.uniform(-100, 100))


def realTie(rng):
    """x.xx5, k/8, k/200 or k/2 written out exactly: ties of the two-decimal rendering."""
    k = rng.randint(-4000, 4000)
    sign = b"-" if k < 0 else b""
    k = abs(k)
    form = rng.randrange(4)
    if form == 0:
        return sign + b"%d.%02d5" % (k // 100, k % 100)
    thousandths = k * pick(rng, (125, 5, 500))
    return sign + b"%d.%03d" % (thousandths // 1000, thousandths % 1000)


def realHuge(rng):
    mantissa = b"%d" % rng.randint(1, 9) if rng.random() < 0.5 else b"%.6f" % rng.uniform(1, 10)
    sign = pick(rng, (b"", b"-"))
    return sign + mantissa + b"e%d" % rng.randint(150, 308)


def realTiny(rng):
    sign = pick(rng, (b"", b"-"))
    mantissa = pick(rng, (b"1", b"4.9", b"2.4703282292062328", b"%d" % rng.randint(1, 99)))
    return sign + mantissa + b"e-%d" % rng.randint(295, 330)


BEYOND = (
    b"1e309",
    b"1e400",
    b"-1e400",
    b"1e4931",
    b"1.18973149535723176e4932",
    b"1.2e4932",
    b"1e5000",
    b"-1e5000",
    b"1e5119",
    b"1e5120",
    b"-1e5120",
    b"0e9999",
    b"-0e9999",
    b"0e5120",
    b"0e5119",
    b"1.7976931348623157e308",
    b"1.7976931348623158e308",
    b"1.79769313486231580793e308",
    b"1.79769313486231580794e308",
    b"1.797693134862315807937e308",
    b"1e-5119",
    b"1e-5120",
    b"1e-4951",
    b"1e-4950",
    b"3.6451995318824746e-4951",
    b"1e99999999999999999999",
    b"1e-99999999999999999999",
)


def realBeyond(rng):
    if rng.random() < 0.6:
        return pick(rng, BEYOND)
    return pick(rng, (b"", b"-")) + b"%de%d" % (rng.randint(1, 9), rng.randint(309, 4935))


FORMS = (
    b".5",
    b"5.",
    b".",
    b"e3",
    b"E3",
    b"+.5e-3",
    b"-0",
    b"-.0",
    b"+0.",
    b"-.",
    b"+.",
    b"-e5",
    b"+e5",
    b".e1",
    b"00012.5000",
    b"1E+02",
    b"1e-0",
    b"1e+0",
    b"-1.e1",
    b"1e0000000000000000000000000000002",
    b"12345678901234567890",
    b"123456789012345678901234567890.5",
    b"18446744073709551615",
    b"18446744073709551616",
    b"18446744073709551617",
    b"36893488147419103233",
    b"0.1",
    b"0.2",
    b"0.3",
    b"1e22",
    b"1e23",
    b"9007199254740993",
    b"-9007199254740993",
    b"4.35",
    b"2.675",
    b"1.005",
    b"0.015",
    b"99.995",
)


def realForm(rng):
    if rng.random() < 0.6:
        return pick(rng, FORMS)
    # a random valid token of any shape, at most 56 bytes
    text = pick(rng, (b"", b"+", b"-"))
    text += bytes(pick(rng, DIGITS) for _ in range(rng.randint(0, 25)))
    if rng.random() < 0.6:
        text += b"." + bytes(pick(rng, DIGITS) for _ in range(rng.randint(0, 25)))
    if rng.random() < 0.5:
        text += pick(rng, (b"e", b"E")) + pick(rng, (b"", b"+", b"-")) + b"%d" % rng.randint(0, 40)
    if text in (b"", b"+", b"-"):
        text += b"0"
    return text


MALFORMED_REAL = (
    b"1,5",
    b"1e",
    b"1e+",
    b"1e-",
    b"E",
    b"--1",
    b"+-1",
    b"+",
    b"-",
    b"\xef\xbb\xbf1",
    b"\xe9",
    b"1\xe9",
    b"1.2.3",
    b"0x10",
    b"$10",
    b"inf",
    b"NaN",
    b"1e5x",
    b"12a",
    b"1..2",
    b"1e--2",
    b"1e5.0",
    b"5e3e1",
    b"1e5000x",
    b"\x7f",
)


def realMalformed(rng):
    return pick(rng, MALFORMED_REAL)


def realLong(rng):
    length = pick(rng, (33, 63, 64, 65, 70, 128, rng.randint(20, 140)))
    digits = bytes(pick(rng, DIGITS) for _ in range(length))
    if rng.random() < 0.4:
        at = rng.randrange(length)
        digits = digits[:at] + b"." + digits[at + 1 :]
    if rng.random() < 0.2:
        digits = b"0" * (length - 1) + b"%d" % rng.randint(0, 9)
    return digits


def realWide(rng):
    """Many digits and an exponent, anywhere in the range of Real."""
    digits = bytes(pick(rng, DIGITS) for _ in range(rng.randint(1, 30)))
    if rng.random() < 0.5:
        at = rng.randint(0, len(digits))
        digits = digits[:at] + b"." + digits[at:]
    return pick(rng, (b"", b"-")) + digits + b"e%d" % rng.randint(-345, 310)


def realDigitTie(rng):
    """An integer halfway between two neighbours of 64 bits, maybe scaled by ten."""
    m = rng.getrandbits(63) | (1 << 63)
    n = (2 * m + 1) << rng.randint(0, 6)
    text = b"%d" % n
    if rng.random() < 0.5:
        text += b"e%d" % rng.randint(-40, 40)
    return text


REAL_TOKENS = {
    "small int": realSmallInt,
    "small decimal": realSmallDecimal,
    "tie": realTie,
    "huge": realHuge,
    "tiny": realTiny,
    "beyond": realBeyond,
    "form": realForm,
    "malformed": realMalformed,
    "long": realLong,
    "wide": realWide,
    "digit tie": realDigitTie,
}


def intSmall(rng):
    return b"%d" % rng.randint(-12, 12)


INT_EDGES = (
    b"2147483647",
    b"2147483648",
    b"-2147483648",
    b"-2147483649",
    b"+2147483647",
    b"214748364",
    b"2147483640",
    b"2147483650",
    b"4294967295",
    b"21474836470",
    b"$7FFFFFFF",
    b"$80000000",
    b"-$80000000",
    b"$FFFFFFFF",
    b"-$FFFFFFFF",
    b"$0FFFFFFF",
    b"$00000000FFFFFFFF",
    b"0x80000001",
    b"X7fffffff",
    b"-x1",
    b"+0X10",
    b"65536",
    b"-65536",
    b"46341",
    b"-46341",
    b"32768",
    b"-32768",
    b"0000000000000000000000000000007",
)


def intEdge(rng):
    return pick(rng, INT_EDGES)


def intForm(rng):
    sign = pick(rng, (b"", b"", b"+", b"-"))
    if rng.random() < 0.5:
        zeros = b"0" * rng.randint(0, 6)
        return sign + zeros + b"%d" % rng.randint(0, 10 ** rng.randint(1, 10))
    prefix = pick(rng, (b"$", b"x", b"X", b"0x", b"0X"))
    digits = bytes(pick(rng, b"0123456789abcdefABCDEF") for _ in range(rng.randint(1, 8)))
    zeros = b"0" * rng.randint(0, 3) if rng.random() < 0.3 else b""
    return sign + prefix + zeros + digits


MALFORMED_INT = (
    b"3.0",
    b"1e3",
    b"3.5",
    b"$",
    b"0x",
    b"x",
    b"X",
    b"--5",
    b"+-5",
    b"$100000000",
    b"0x1g",
    b"1,5",
    b"+",
    b"-",
    b"12a",
    b"\xef\xbb\xbf1",
    b"\xe9",
    b"0$1",
    b"00x1",
    b"$-1",
    b"1-",
    b"0x+1",
)


def intMalformed(rng):
    return pick(rng, MALFORMED_INT)


def intLong(rng):
    length = pick(rng, (31, 32, 33, 40, 70))
    return b"0" * (length - 1) + b"%d" % rng.randint(0, 9)


INT_TOKENS = {
    "small": intSmall,
    "edge": intEdge,
    "form": intForm,
    "malformed": intMalformed,
    "long": intLong,
}

# ------------------------------------------------------- separators

INLINE_SEPARATORS = [bytes([c]) for c in range(33) if c not in (10, 26)]


def inlineSeparator(rng, messy):
    if not messy:
        return b" "
    return b"".join(pick(rng, INLINE_SEPARATORS) for _ in range(rng.randint(1, 3)))


def lineEnd(rng, messy):
    if not messy:
        return b"\n"
    end = pick(rng, (b"\n", b"\r\n", b"\n", b"\r\n", b"\r\r\n"))
    while rng.random() < 0.15:  # blank lines
        end += pick(rng, (b"\n", b"\r\n", b" \t\n"))
    return end


def comment(rng):
    words = (b"comment", b"x", b"1.5", b"--", b"\xe9t\xe9", b"1e400", b"!", b"2,5")
    return b" ".join(pick(rng, words) for _ in range(rng.randint(1, 3)))


def layout(rng, records, messy, comments, lastOnly=False):
    """Records (lists of tokens) as text: one record a line, or spread out when messy.

    A comment may follow a record, or only the last one when the program reads
    all records in one statement."""
    out = bytearray()
    for index, tokens in enumerate(records):
        for i, token in enumerate(tokens):
            if i:
                if messy and rng.random() < 0.1:
                    out += lineEnd(rng, messy)  # the next number on a line of its own
                else:
                    out += inlineSeparator(rng, messy)
            out += token
        commentHere = comments and (not lastOnly or index == len(records) - 1)
        if commentHere and rng.random() < 0.3:
            out += inlineSeparator(rng, messy) + comment(rng)
        out += lineEnd(rng, messy)
    if rng.random() < 0.2:
        del out[-1:]  # no line end after the last record
    return bytes(out)


def spoil(rng, data):
    """A damaged file: truncated, an end mark inside, or a lone CR instead of a line end."""
    how = rng.randrange(4)
    if how == 0:
        return data[: rng.randint(0, len(data))]
    at = rng.randint(0, len(data))
    if how == 1:
        return data[:at] + b"\x1a" + data[at:]
    if how == 2:
        return data.replace(b"\n", b"\r", 1 + rng.randrange(3))
    return data + b"\x1a" + data


def randomBytes(rng):
    alphabet = b"0123456789012345678901234567890123456789+-.eE$xX \t\n\r\n\n  ,\x00\x1a\xe9"
    return bytes(pick(rng, alphabet) for _ in range(rng.randint(0, 80)))


# ------------------------------------------------------- polyarea


def vertexRecords(rng, n, token):
    return [[token(rng), token(rng)] for _ in range(n)]


def mixed(rng, families, weights=None):
    """A token maker drawing from the named real families."""
    makers = [REAL_TOKENS[f] for f in families]

    def make(r):
        return r.choices(makers, weights)[0](r)

    return make


def vertexCount(rng):
    return pick(rng, (3, 3, 4, 4, 5, 6, 8, rng.randint(0, 12), rng.randint(0, 99)))


def polyareaFile(rng, token, messy=False, comments=False, n=None):
    n = vertexCount(rng) if n is None else n
    records = [[b"%d" % n]] + vertexRecords(rng, n, token)
    return layout(rng, records, messy, comments)


def polyOrdinary(rng):
    return polyareaFile(rng, mixed(rng, ("small int", "small decimal")), comments=True)


def polyTies(rng):
    return polyareaFile(rng, mixed(rng, ("tie", "small int"), (3, 1)))


def polyHuge(rng):
    if rng.random() < 0.5:
        # coordinates near 1e150: products near 1e300, sums that may pass the largest Real
        def token(r):
            return pick(r, (b"", b"-")) + b"%.4fe%d" % (r.uniform(1, 9.99), r.randint(149, 154))

        return polyareaFile(rng, token)
    return polyareaFile(rng, mixed(rng, ("huge", "small int", "tiny"), (3, 2, 1)))


def polyTiny(rng):
    return polyareaFile(rng, mixed(rng, ("tiny", "small int", "huge"), (4, 2, 1)))


def polyBeyond(rng):
    return polyareaFile(rng, mixed(rng, ("beyond", "small int", "huge"), (1, 4, 1)))


def polyForms(rng):
    return polyareaFile(rng, mixed(rng, ("form", "small int"), (3, 1)))


def polyMalformed(rng):
    return polyareaFile(rng, mixed(rng, ("malformed", "small int", "beyond"), (1, 8, 1)))


def polyLong(rng):
    return polyareaFile(rng, mixed(rng, ("long", "small int"), (1, 3)))


def polySeparators(rng):
    return polyareaFile(rng, mixed(rng, ("small int", "small decimal")), messy=True, comments=True)


def polyShort(rng):
    return spoil(rng, polyareaFile(rng, mixed(rng, ("small int", "small decimal"))))


def polyCounts(rng):
    if rng.random() < 0.6:
        count = b"%d" % pick(rng, (rng.randint(-3, 102), rng.randint(0, 99)))
    else:
        count = pick(rng, list(INT_TOKENS.values()))(rng)
    n = rng.randint(0, 100)
    records = [[count]] + vertexRecords(rng, n, realSmallInt)
    return layout(rng, records, rng.random() < 0.3, True)


def magnitude(token):
    """About log10 of the token's value; 0 when it has none."""
    try:
        x = abs(float(token))
    except ValueError:
        return 0
    if x == 0 or x == float("inf"):
        return 0
    return int(math.floor(math.log10(x)))


def polyParseProbe(rng):
    """A triangle of area |v| * w / 2, w a power of ten that shows v to 18 digits."""
    families = ("wide", "wide", "digit tie", "long", "form", "tie", "tiny", "small decimal")
    family = pick(rng, families)
    v = REAL_TOKENS[family](rng)
    w = b"1e%d" % min(max(rng.randint(17, 34) - magnitude(v), -300), 300)
    rows = [[b"0", b"0"], [v, b"0"], [b"0", w]]
    if rng.random() < 0.5:
        rows = [[b"0", b"0"], [b"0", w], [v, b"0"]]
    return layout(rng, [[b"3"]] + rows, False, False)


def polyLargeIntegers(rng):
    """Integer vertices whose products show every digit of the shoelace sum."""
    r = 10 ** rng.randint(5, 18)
    n = pick(rng, (3, 4, 5, rng.randint(3, 20)))
    if rng.random() < 0.5:
        pts = [(rng.randint(-r, r), rng.randint(-r, r)) for _ in range(n)]
    else:
        # nearly collinear: big products that almost cancel
        a = (rng.randint(-r, r), rng.randint(-r, r))
        d = (rng.randint(-r, r), rng.randint(-r, r))
        pts = []
        for _ in range(n):
            t = rng.randint(-3, 3)
            pts.append((a[0] + d[0] * t + rng.randint(-2, 2), a[1] + d[1] * t + rng.randint(-2, 2)))
    return layout(rng, [[b"%d" % n]] + [[b"%d" % x, b"%d" % y] for x, y in pts], False, False)


def padded(rng, data):
    """Separators in front, so that tokens fall on every place of the 128-byte buffer."""
    return pick(rng, (b" ", b"\n", b"\t", b"\r\n")) * rng.randint(0, 260) + data


def polyBuffer(rng):
    token = mixed(rng, ("long", "wide", "small int"), (1, 1, 2))
    return padded(rng, polyareaFile(rng, token, messy=rng.random() < 0.5))


def polyMany(rng):
    token = mixed(rng, ("small decimal", "tie", "small int"))
    return polyareaFile(rng, token, n=rng.randint(90, 99))


POLYAREA_KINDS = {
    "ordinary": polyOrdinary,
    "ties": polyTies,
    "huge": polyHuge,
    "tiny": polyTiny,
    "beyond double": polyBeyond,
    "token forms": polyForms,
    "malformed": polyMalformed,
    "long tokens": polyLong,
    "separators": polySeparators,
    "short or damaged": polyShort,
    "counts": polyCounts,
    "many vertices": polyMany,
    "parse probe": polyParseProbe,
    "large integers": polyLargeIntegers,
    "buffer boundaries": polyBuffer,
    "random bytes": randomBytes,
    "missing input": None,
}

# ------------------------------------------------------- segcross


def num(v):
    """A token for a Python int or float coordinate."""
    if isinstance(v, int):
        return b"%d" % v
    return repr(v).encode()


def segFile(rng, pts, messy=False, comments=False):
    return layout(rng, [[num(x), num(y)] for x, y in pts], messy, comments)


def shuffleSegments(rng, p1, p2, p3, p4):
    """The same two segments with their ends and their order chosen at random."""
    s = [[p1, p2], [p3, p4]]
    for seg in s:
        rng.shuffle(seg)
    rng.shuffle(s)
    return s[0] + s[1]


def smallPoint(rng, r=6):
    return (rng.randint(-r, r), rng.randint(-r, r))


def segCrossing(rng):
    if rng.random() < 0.7:
        return segFile(rng, [smallPoint(rng) for _ in range(4)], comments=True)
    token = mixed(rng, ("small int", "small decimal", "tie"))
    return layout(rng, [[token(rng), token(rng)] for _ in range(4)], False, True)


def segTouching(rng):
    a, b, c = smallPoint(rng), smallPoint(rng), smallPoint(rng)
    if rng.random() < 0.5:
        pts = shuffleSegments(rng, a, b, b, c)  # a shared end
    else:
        # a T: an end of the second segment inside the first, at a quarter
        t = rng.randint(1, 3) / 4
        m = (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)
        pts = shuffleSegments(rng, a, b, m, c)
    return segFile(rng, pts)


def segParallel(rng):
    d = smallPoint(rng, 4)
    a = smallPoint(rng)
    b = smallPoint(rng)
    k = rng.choice((1, 2, -1, -3, 0.5))
    pts = [a, (a[0] + d[0], a[1] + d[1]), b, (b[0] + d[0] * k, b[1] + d[1] * k)]
    return segFile(rng, shuffleSegments(rng, *pts))


def segCollinear(rng):
    d = smallPoint(rng, 3)
    base = smallPoint(rng)
    ts = [rng.randint(-4, 4) for _ in range(4)]
    if rng.random() < 0.3:
        ts = [rng.randint(-4, 4) / 2 for _ in range(4)]
    pts = [(base[0] + d[0] * t, base[1] + d[1] * t) for t in ts]
    if rng.random() < 0.3:
        # decimal steps, whose products do not cancel exactly
        step = pick(rng, (0.1, 0.3, 0.7, 0.05, 1.5))
        rows = [[b"%.2f" % (x * step), b"%.2f" % (y * step)] for x, y in pts]
        return layout(rng, rows, False, False)
    return segFile(rng, pts)


def segDegenerate(rng):
    a, b = smallPoint(rng), smallPoint(rng)
    on = rng.random() < 0.5
    if on:
        t = rng.choice((0, 1, 0.5, 0.25, 2))
        p = (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)
    else:
        p = smallPoint(rng)
    pts = shuffleSegments(rng, a, b, p, p)
    if rng.random() < 0.2:
        pts = [p, p, p if rng.random() < 0.5 else a, p if rng.random() < 0.5 else a]
    return segFile(rng, pts)


def segAxis(rng):
    def segment():
        c, lo, hi = rng.randint(-5, 5), rng.randint(-5, 5), rng.randint(-5, 5)
        if rng.random() < 0.5:
            return [(c, lo), (c, hi)]
        return [(lo, c), (hi, c)]

    pts = segment() + (segment() if rng.random() < 0.7 else [smallPoint(rng), smallPoint(rng)])
    return segFile(rng, pts)


def segNearParallel(rng):
    r = 10 ** rng.randint(2, 9)
    a = (rng.randint(-r, r), rng.randint(-r, r))
    d = (rng.randint(-r, r), rng.randint(-r, r))
    b = (rng.randint(-r, r), rng.randint(-r, r))
    e = (d[0] + rng.randint(-2, 2), d[1] + rng.randint(-2, 2))
    if rng.random() < 0.3:
        b = (a[0] + d[0] // 2, a[1] + d[1] // 2)
    pts = [a, (a[0] + d[0], a[1] + d[1]), b, (b[0] + e[0], b[1] + e[1])]
    return segFile(rng, shuffleSegments(rng, *pts))


def segLarge(rng):
    if rng.random() < 0.1:
        return b"87142016 50660645\n-71932951 68559267\n-71932951 68559267\n1 2\n"
    r = pick(rng, (10**8, 2**31, 10**12, 2**53, 10**16, 10**18))
    a, b, c, d = [(rng.randint(-r, r), rng.randint(-r, r)) for _ in range(4)]
    if rng.random() < 0.5:
        pts = shuffleSegments(rng, a, b, b, d)  # shared end
    else:
        pts = [a, b, c, d]
    return segFile(rng, pts)


def segTies(rng):
    token = mixed(rng, ("tie", "small int"), (3, 1))
    return layout(rng, [[token(rng), token(rng)] for _ in range(4)], False, False)


def segRange(rng, families, weights):
    token = mixed(rng, families, weights)
    return layout(rng, [[token(rng), token(rng)] for _ in range(4)], False, False)


def segHuge(rng):
    if rng.random() < 0.4:
        s = 10.0 ** rng.randint(100, 307)
        pts = [(rng.randint(-5, 5) * s, rng.randint(-5, 5) * s) for _ in range(4)]
        return segFile(rng, pts)
    return segRange(rng, ("huge", "small int", "tiny"), (3, 2, 1))


def segTiny(rng):
    if rng.random() < 0.4:
        s = 10.0 ** -rng.randint(150, 320)
        pts = [(rng.randint(-5, 5) * s, rng.randint(-5, 5) * s) for _ in range(4)]
        return segFile(rng, pts)
    return segRange(rng, ("tiny", "small int", "huge"), (4, 2, 1))


def segBeyond(rng):
    return segRange(rng, ("beyond", "small int", "huge"), (1, 4, 1))


def segForms(rng):
    return segRange(rng, ("form", "small int"), (3, 1))


def segMalformed(rng):
    return segRange(rng, ("malformed", "small int", "beyond"), (1, 8, 1))


def segLong(rng):
    return segRange(rng, ("long", "small int"), (1, 3))


def segSeparators(rng):
    rows = [[num(x), num(y)] for x, y in (smallPoint(rng) for _ in range(4))]
    return layout(rng, rows, True, True)


def segShort(rng):
    return spoil(rng, segFile(rng, [smallPoint(rng) for _ in range(4)]))


def segBuffer(rng):
    token = mixed(rng, ("long", "wide", "small int"), (1, 1, 2))
    rows = [[token(rng), token(rng)] for _ in range(4)]
    return padded(rng, layout(rng, rows, rng.random() < 0.5, True))


SEGCROSS_KINDS = {
    "crossing": segCrossing,
    "touching": segTouching,
    "parallel": segParallel,
    "collinear": segCollinear,
    "degenerate": segDegenerate,
    "vertical/horizontal": segAxis,
    "near parallel": segNearParallel,
    "large coordinates": segLarge,
    "ties": segTies,
    "huge": segHuge,
    "tiny": segTiny,
    "beyond double": segBeyond,
    "token forms": segForms,
    "malformed": segMalformed,
    "long tokens": segLong,
    "separators": segSeparators,
    "short or damaged": segShort,
    "buffer boundaries": segBuffer,
    "random bytes": randomBytes,
    "missing input": None,
    "lower-case input name": "input.dat",
}

# ------------------------------------------------------ crossarea


def crossFile(rng, token, messy=False):
    values = [token(rng) for _ in range(6)]
    if rng.random() < 0.5 and not messy:
        return b" ".join(values) + pick(rng, (b"", b"\n", b"\r\n", b" 7 8\n9\n"))
    return layout(rng, [values[i : i + 2] for i in range(0, 6, 2)], messy, True, lastOnly=True)


def crossSmall(rng):
    return crossFile(rng, intSmall)


def crossWrap(rng):
    def token(r):
        form = r.randrange(4)
        if form == 0:
            return pick(r, INT_EDGES)
        if form == 1:
            return b"%d" % (pick(r, (1, -1)) * (2**31 - r.randint(0, 3)))
        if form == 2:
            return b"%d" % (pick(r, (1, -1)) * r.choice((65536, 46341, 46340, 32768, 92682, 2**20)))
        return b"%d" % r.randint(-12, 12)

    return crossFile(rng, token)


def crossRandom(rng):
    return crossFile(rng, lambda r: b"%d" % r.randint(-(2**31), 2**31 - 1))


def crossForms(rng):
    return crossFile(rng, lambda r: r.choice((intForm, intEdge, intSmall))(r))


def crossMalformed(rng):
    makers = (intMalformed, intSmall, realMalformed)
    return crossFile(rng, lambda r: r.choices(makers, (2, 8, 1))[0](r))


def crossReal(rng):
    return crossFile(rng, lambda r: r.choices((realForm, intSmall), (1, 4))[0](r))


def crossLong(rng):
    return crossFile(rng, lambda r: r.choice((intLong, intSmall))(r))


def crossSeparators(rng):
    return crossFile(rng, lambda r: r.choice((intSmall, intForm))(r), messy=True)


def crossShort(rng):
    return spoil(rng, crossFile(rng, intSmall))


CROSSAREA_KINDS = {
    "small": crossSmall,
    "wrap-around": crossWrap,
    "random 32-bit": crossRandom,
    "integer forms": crossForms,
    "malformed": crossMalformed,
    "real tokens": crossReal,
    "long tokens": crossLong,
    "separators": crossSeparators,
    "short or damaged": crossShort,
    "random bytes": randomBytes,
    "missing input": None,
}

KINDS = {"polyarea": POLYAREA_KINDS, "segcross": SEGCROSS_KINDS, "crossarea": CROSSAREA_KINDS}
RARE_KINDS = ("missing input", "lower-case input name")

# ----------------------------------------------------------- running

REPORT = re.compile(rb"Error: Runtime error(.{4}) at [0-9A-F]{8}\r?\n?")

# The two forms of each program: the file form reads its input file and
# writes output.sol; the standard-streams form ("stdio") reads standard input
# and writes the result to standard output.
PROGRAM_FORMS = ("file", "stdio")


def generateCase(program, form, seed, index):
    """(kind, input file name, input bytes or None for no file). The standard-streams
    form has no input name: the kinds about the name are not drawn for it."""
    rng = random.Random("%d:%s:%d" % (seed, program, index))
    kinds = KINDS[program]
    names = list(kinds)
    if form == "stdio":
        names = [name for name in names if name not in RARE_KINDS]
    weights = [0.2 if name in RARE_KINDS else 1.0 for name in names]
    kind = rng.choices(names, weights)[0]
    maker = kinds[kind]
    name = program_model.INPUT_NAMES[program]
    if maker is None:
        return kind, name, None
    if isinstance(maker, str):  # the input exists under another name
        return kind, maker, b"0 0\n2 2\n0 2\n2 0\n"
    return kind, name, maker(rng)


def sameFileName(a, b, caseInsensitive):
    return a.lower() == b.lower() if caseInsensitive else a == b


def expectedOutcome(program, form, name, data, caseInsensitive=False):
    """(exit code, bytes of output.sol or None for untouched); for the standard-streams
    form the bytes on standard output, none for an untouched output.sol."""
    if data is None or not sameFileName(name, program_model.INPUT_NAMES[program], caseInsensitive):
        return 2, None
    code, output = program_model.PROGRAMS[program](data)
    if form == "stdio":
        return code, output or b""
    return code, output


class Build:
    """What the manifest programs.txt of a build directory says."""

    def __init__(self, directory, emulator=None):
        self.paths = {"file": {}, "stdio": {}}
        self.result = "output.sol"
        self.emulator = []
        # Whether the target system finds a file under any case of its name.
        self.caseInsensitive = False
        with open(os.path.join(directory, "programs.txt")) as manifest:
            for line in manifest:
                words = line.split()
                if words[:1] == ["result"]:
                    self.result = words[1]
                elif words[:1] == ["emulator"]:
                    self.emulator = words[1:]
                elif words == ["names", "case-insensitive"]:
                    self.caseInsensitive = True
                elif words[:1] == ["program"]:
                    program, inputName, path = words[1:4]
                    if program_model.INPUT_NAMES.get(program) != inputName:
                        raise SystemExit("the model has no program %s reading %s" % (program, inputName))
                    self.paths["file"][program] = path
                elif words[:1] == ["stdio"]:
                    self.paths["stdio"][words[1]] = words[2]
        if emulator is not None:
            self.emulator = emulator.split()
        self.launcherMayFail = any(os.path.basename(word).startswith("wine") for word in self.emulator)

    def command(self, program, form):
        return self.emulator + [self.paths[form][program]]


# Wine now and then fails to start a Windows program: the run ends with
# exit code 1, reports nothing on standard error and touches nothing (Wine's
# own message about it goes to standard output), which no program of the
# system does (every stop has its report). Such a run is tried again.
LAUNCH_ATTEMPTS = 3


def launchFailed(form, outcome):
    code, written, stderr = outcome
    return code == 1 and stderr == b"" and (form == "stdio" or written in (None, b""))


def runBinary(build, program, form, name, data, throughPipe=False):
    """(exit code, output.sol bytes or None when untouched, standard error); for the
    standard-streams form the bytes on standard output instead of output.sol's."""
    for _ in range(LAUNCH_ATTEMPTS if build.launcherMayFail else 1):
        outcome = runOnce(build, program, form, name, data, throughPipe)
        if not launchFailed(form, outcome):
            break
    return outcome


def runOnce(build, program, form, name, data, throughPipe):
    workdir = tempfile.mkdtemp(prefix="fuzz-")
    try:
        result = os.path.join(workdir, build.result)
        with open(result, "wb") as f:
            f.write(OLD_OUTPUT)
        if form == "file" and data is not None:
            with open(os.path.join(workdir, name), "wb") as f:
                f.write(data)
        # Standard output and error go to files, not pipes: a helper process
        # that the program starts and that outlives it (Wine's desktop) would
        # hold a pipe open, and the run would wait for it. Standard input of
        # the standard-streams form is a file or a pipe, beside the directory.
        with tempfile.TemporaryFile() as errors, tempfile.TemporaryFile() as output, \
                tempfile.TemporaryFile() as given:
            standardInput = {"stdin": subprocess.DEVNULL}
            if form == "stdio" and throughPipe:
                standardInput = {"input": data}
            elif form == "stdio":
                given.write(data)
                given.seek(0)
                standardInput = {"stdin": given}
            try:
                run = subprocess.run(build.command(program, form), cwd=workdir, stdout=output,
                                     stderr=errors, timeout=60, **standardInput)
            except subprocess.TimeoutExpired:
                return "timeout", None, b""
            errors.seek(0)
            output.seek(0)
            code, stderr, stdout = run.returncode, errors.read(), output.read()
        if not os.path.exists(result):
            return code, "output.sol removed", stderr
        with open(result, "rb") as f:
            written = f.read()
        if form == "file":
            return code, (None if written == OLD_OUTPUT else written), stderr
        if written != OLD_OUTPUT or os.listdir(workdir) != [build.result]:
            return code, "the directory changed", stderr
        return code, stdout, stderr
    finally:
        shutil.rmtree(workdir, ignore_errors=True)


def reportProblem(code, stderr):
    """What is wrong with the report on standard error, or None."""
    if code == 0:
        return None if stderr == b"" else "unexpected standard error %r" % stderr
    match = REPORT.fullmatch(stderr)
    if not match or match.group(1) != b"%4d" % code:
        return "standard error %r does not report code %d" % (stderr, code)
    return None


def compareCase(build, program, form, name, data, expected, throughPipe=False):
    """None when the binary agrees with the model, otherwise (got, note)."""
    code, output, stderr = runBinary(build, program, form, name, data, throughPipe)
    note = reportProblem(code, stderr) if isinstance(code, int) else None
    if (code, output) != expected or note:
        return (code, output), note
    return None


def formName(program, form):
    return program + ("-stdio" if form == "stdio" else "")


def runTask(task):
    build, program, form, seed, index = task
    kind, name, data = generateCase(program, form, seed, index)
    # Every other input of the standard-streams form comes through a pipe.
    throughPipe = form == "stdio" and index % 2 == 1
    try:
        expected = expectedOutcome(program, form, name, data, build.caseInsensitive)
    except Exception as error:  # a fault of the model itself, reported with its input
        return formName(program, form), kind, (name, data, "model failed: %r" % error, None, None)
    diff = compareCase(build, program, form, name, data, expected, throughPipe)
    if diff is None:
        return formName(program, form), kind, None
    return formName(program, form), kind, (name, data, expected, diff[0], diff[1])


def runExample(task):
    build, program, form, data, code, output = task
    name = program_model.INPUT_NAMES[program]
    if form == "stdio":
        output = output or b""
    diff = compareCase(build, program, form, name, data, (code, output))
    if diff is None:
        return formName(program, form), "worked example", None
    return formName(program, form), "worked example", (name, data, (code, output), diff[0], diff[1])


def minimize(build, program, form, name, data, budget=400):
    """A smaller input on which the binary still disagrees with the model."""

    def disagrees(candidate):
        try:
            expected = expectedOutcome(program, form, name, candidate, build.caseInsensitive)
        except Exception:
            return False
        return compareCase(build, program, form, name, candidate, expected) is not None

    chunk = max(len(data) // 2, 1)
    while chunk >= 1 and budget > 0:
        i = 0
        shrunk = False
        while i < len(data) and budget > 0:
            candidate = data[:i] + data[i + chunk :]
            budget -= 1
            if disagrees(candidate):
                data = candidate
                shrunk = True
            else:
                i += chunk
        if not shrunk:
            chunk //= 2
    return data


def describe(outcome, form):
    code, output = outcome
    if form == "stdio":
        return "exit %s, standard output %r" % (code, output)
    return "exit %s, output.sol %s" % (code, "untouched" if output is None else repr(output))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", help="build directory (its programs.txt names the programs)")
    parser.add_argument("--count", type=int, default=100_000, help="inputs per program and form")
    parser.add_argument("--stdio-count", type=int,
                        help="inputs per program for the standard-streams form (default: --count)")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--programs", help="some of the programs, separated by commas")
    parser.add_argument("--forms", help="file, stdio or both, separated by commas "
                        "(default: every form the build has)")
    parser.add_argument("--emulator", help="the words that run a program, instead of the manifest's")
    parser.add_argument("--jobs", type=int, default=os.cpu_count())
    parser.add_argument("--minimize", type=int, default=0, help="mismatches to shrink")
    args = parser.parse_args()
    build = Build(os.path.abspath(args.build), args.emulator)

    wrong = checkWorkedExamples()
    for line in wrong:
        print("model disagrees with a worked example: " + line)
    if wrong:
        return 1

    programs = list(build.paths["file"])
    if args.programs:
        programs = [p for p in args.programs.split(",") if p]
        unknown = [p for p in programs if p not in build.paths["file"]]
        if unknown:
            raise SystemExit("no program named %s in the build" % ", ".join(unknown))
    forms = [f for f in PROGRAM_FORMS if build.paths[f]]
    if args.forms:
        forms = [f for f in args.forms.split(",") if f]
        unknown = [f for f in forms if f not in PROGRAM_FORMS or not build.paths[f]]
        if unknown:
            raise SystemExit("no form %s of the programs in the build" % ", ".join(unknown))
    runs = [(p, f) for p in programs for f in forms]
    examples = [(build, p, f, d, c, o) for p, f in runs for q, d, c, o in WORKED_EXAMPLES if q == p]
    perForm = {"file": args.count, "stdio": args.count if args.stdio_count is None else args.stdio_count}
    tasks = [(build, p, f, args.seed, i) for p, f in runs for i in range(perForm[f])]
    counts = {}
    mismatches = []
    with multiprocessing.Pool(args.jobs) as pool:
        results = list(pool.imap_unordered(runExample, examples))
        for done, result in enumerate(pool.imap_unordered(runTask, tasks, chunksize=64), 1):
            results.append(result)
            if done % 20000 == 0:
                print("  %d of %d inputs run" % (done, len(tasks)), flush=True)
    for ran, kind, problem in results:
        entry = counts.setdefault(ran, {}).setdefault(kind, [0, 0])
        entry[0] += 1
        if problem:
            entry[1] += 1
            mismatches.append((ran, kind, problem))

    formOf = {formName(p, f): (p, f) for p, f in runs}
    for ran, kind, (name, data, expected, got, note) in mismatches:
        form = formOf[ran][1]
        print("MISMATCH %s [%s] %s %r" % (ran, kind, name, data))
        print("  model   %s" % (expected if isinstance(expected, str) else describe(expected, form)))
        if got is not None:
            print("  program %s" % describe(got, form))
        if note:
            print("  " + note)
    for ran, kind, (name, data, expected, got, note) in mismatches[: args.minimize]:
        program, form = formOf[ran]
        if data is not None and got is not None:
            small = minimize(build, program, form, name, data)
            print("MINIMAL %s %r: model %s, program %s" % (
                ran, small,
                describe(expectedOutcome(program, form, name, small, build.caseInsensitive), form),
                describe(runBinary(build, program, form, name, small)[:2], form)))

    total = 0
    for ran in formOf:
        kinds = counts.get(ran, {})
        count = sum(v[0] for v in kinds.values())
        bad = sum(v[1] for v in kinds.values())
        total += count
        print("%s: %d inputs, %d mismatches" % (ran, count, bad))
        for kind in sorted(kinds):
            print("  %-24s %7d  %d mismatches" % (kind, kinds[kind][0], kinds[kind][1]))
    print("%d inputs, %d mismatches" % (total, len(mismatches)))
    return 1 if mismatches else 0


if __name__ == "__main__":
    sys.exit(main())
