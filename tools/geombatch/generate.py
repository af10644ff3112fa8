"""Inputs drawn by category, reproducibly: case i of a program under a seed
is always the same bytes, whatever the number of cases asked for.

- typical: the figures of an exercise, small integer or decimal coordinates;
- ties: results on or next to a point where the last printed digit changes
  (an exact half such as 0.125, or a decimal half such as 0.015 that binary
  fractions only come near); not for crossarea, whose results are whole or
  half units;
- degenerate: figures without area or without a single crossing, repeated
  points, the largest counts and coordinates, and crossarea's 32-bit
  wrap-around;
- syntax: the edges of the number syntax, in the strict layout: the other
  spellings of a value (hexadecimal counts, "5.", ".5", "-0", exponents,
  long mantissas, a token of the full 64 characters) and, in one case of
  four, a token on which the program stops or that it splits in two;
- layout: the edges of the lenient reading, outside the strict layout:
  other separators, CR LF, text after the numbers, numbers spread over
  lines or missing at the end, an empty input, a count that does not match;
- invalid: inputs on which the program stops (a malformed number, a count
  out of range, a value beyond the range of a double).

Typical, ties and degenerate cases are in the strict layout and use plain
decimals only: an optional minus, digits, an optional point and digits.
Every case but those of layout and invalid is a text file of printable
ASCII whose lines end with LF.

Each tool draws its own mix of the categories: a package's cases come in
turn (PACKAGE), a comparison's are drawn by weight (COMPARISON).
"""

import random

CATEGORIES = ("typical", "ties", "degenerate", "syntax", "layout", "invalid")
PLAIN_CATEGORIES = ("typical", "ties", "degenerate")
# The categories whose cases are in the strict layout, but for syntax's one
# case in four with a token on which the program stops or that it splits.
STRICT_CATEGORIES = ("typical", "ties", "degenerate", "syntax")


class CategoryMix:
    """How each case's category is chosen: in turn from `turns`, or drawn
    by `weights`, among the categories that the program has."""

    def __init__(self, turns=None, weights=None):
        self.turns = turns
        self.weights = weights

    def only(self, categories):
        """The same mix among `categories` alone."""
        if self.turns is not None:
            return CategoryMix(turns=tuple(c for c in self.turns if c in categories))
        return CategoryMix(weights={c: w for c, w in self.weights.items() if c in categories})

    def category(self, rng, index, knowledge):
        if self.turns is not None:
            turns = [c for c in self.turns if c in knowledge.makers]
            return turns[index % len(turns)] if turns else None
        names = [c for c in self.weights if c in knowledge.makers]
        return rng.choices(names, [self.weights[c] for c in names])[0] if names else None


PACKAGE = CategoryMix(turns=("typical", "syntax", "typical", "degenerate"))
COMPARISON = CategoryMix(
    weights={"typical": 4, "ties": 2, "degenerate": 2, "syntax": 2, "layout": 2, "invalid": 1}
)


def case_random(program, seed, index):
    return random.Random("%s %d %d" % (program, seed, index))


def fixed_decimals(value, places):
    """`value` with `places` decimals."""
    return "%d" % round(value) if places == 0 else "%.*f" % (places, value)


def shortest(value, places):
    """`value` rounded to `places` decimals, without the zeros at the end."""
    text = "%.*f" % (places, value)
    return text.rstrip("0").rstrip(".") if "." in text else text


def lines(rows):
    return "".join(" ".join(row) + "\n" for row in rows).encode("utf-8")


def rows_of(data):
    return [line.split() for line in data.decode("utf-8").splitlines() if line.split()]


def coordinate(rng, scale=10):
    """A small integer, or a decimal with one or two places."""
    if rng.random() < 0.5:
        return "%d" % rng.randint(-scale, scale)
    return fixed_decimals(rng.uniform(-scale, scale), rng.choice((1, 1, 2)))


# --------------------------------------------------------------- spellings


def same_value(rng, token):
    """Another spelling of the real `token` with the same value."""
    sign = "-" if token.startswith("-") else ""
    digits = token.lstrip("-")
    forms = [token + "e0", token + "E+00", sign + "0" * rng.randint(1, 20) + digits]
    if not sign:
        forms.append("+" + token)
    if "." in digits:
        whole, fraction = digits.split(".")
        forms += [
            token + "0" * rng.randint(1, 5),
            sign + whole + fraction + "e-%d" % len(fraction),
        ]
        if whole == "0":
            forms.append(sign + "." + fraction)
    else:
        forms += [token + ".", token + ".000", token + "00E-2"]
    if float(token) == 0:
        forms += [".", "e7", "-0", "+.", "0e-9999", "-.0E+3"]
    return rng.choice(forms)


def same_count(rng, count):
    """Another spelling of the integer `count`."""
    return rng.choice(["%d" % count, "+%d" % count, "00%d" % count, "$%X" % count, "0x%x" % count])


def edge_real(rng):
    """A real token from the edges of the syntax, valid and within the bounds."""
    return rng.choice(
        [
            ".5",
            "-.25",
            "5.",
            "1e3",
            "2.5E-3",
            "+7",
            "-0",
            "e7",
            ".",
            "1.5e+2",
            "123456789",
            "0.1",
            "0.30000000000000004",
            "12345678901234567890e-12",
            "9999999999999999999e-10",
            "1." + "0" * 62,
            "0." + "0" * 60 + "12",
            "1e-0000000000000000000000000000000000000000000000000000009",
            "-999999999.999999",
            "1000000000",
            "-1E9",
        ]
    )


def edge_integer(rng):
    return rng.choice(
        [
            "$A",
            "0x1f",
            "x10",
            "-$10",
            "+5",
            "007",
            "$7FFFFFFF",
            "$FFFFFFFF",
            "-2147483648",
            "2147483647",
            "0X0",
            "-0",
            "$80000000",
        ]
    )


# Tokens on which the programs stop, or that they read as two numbers.
BAD_REALS = [
    "4,5",
    "1.2.3",
    "1e",
    "--1",
    "$10",
    "0x10",
    "1e400",
    "-1e400",
    "1e5120",
    "inf",
    "x1",
    "O",
    "1" * 65,
]
BAD_INTEGERS = [
    "3.5",
    "1e3",
    "2147483648",
    "-2147483649",
    "$100000000",
    "1,2",
    "0x",
    "--5",
    "seven",
    "0" * 33 + "7",
]
# A minus that is no ASCII minus.
UNICODE_MINUS = "\u2212"


def with_bad_token(rng, rows, bad, choices):
    """`rows` with one token (in one of the rows `choices`) replaced by one of `bad`."""
    row = rng.choice(choices)
    column = rng.randrange(len(rows[row]))
    rows[row][column] = rng.choice(bad)
    return rows


def with_other_spellings(rng, rows, edge, count):
    """`rows` with about a third of their tokens spelled otherwise and a few
    edge tokens put in."""
    for row in rows:
        for column, token in enumerate(row):
            if rng.random() < 0.35:
                row[column] = same_value(rng, token)
    for _ in range(count):
        row = rng.choice(rows)
        row[rng.randrange(len(row))] = edge(rng)
    return rows


def in_lenient_layout(rng, rows, count_row=False):
    """`rows` (the first a count where `count_row` says so) in a lenient
    layout: other spellings, other separators, remarks after the numbers,
    x and y on lines of their own, CR LF, no final line end, a blank line
    first."""
    out = []
    for i, row in enumerate(rows):
        if count_row and i == 0:
            row = [same_count(rng, int(row[0]))]
        else:
            row = [same_value(rng, t) if rng.random() < 0.5 else t for t in row]
        text = rng.choice((" ", "\t", "  ", " \t ")).join(row)
        if rng.random() < 0.2:
            text += rng.choice((" a comment", " 7 8", "\t// x y"))
        if rng.random() < 0.1 and len(row) == 2:
            text = row[0] + "\n" + row[1]
        out.append(text)
    end = rng.choice(("\n", "\r\n"))
    text = end.join(out)
    if rng.random() < 0.7:
        text += end
    if rng.random() < 0.1:
        text = end + text
    return text.encode("ascii")


def categories_of(knowledge):
    """The categories that the program of `knowledge` has, in the order of
    CATEGORIES."""
    return [c for c in CATEGORIES if c in knowledge.makers]


def generated_case(knowledge, seed, index, mix=PACKAGE):
    """(category, input bytes) of case `index` (from 0) of the program of
    `knowledge` (programs.Knowledge)."""
    rng = case_random(knowledge.name, seed, index)
    category = mix.category(rng, index, knowledge)
    if category is None:
        raise ValueError("no category of %s in the mix" % knowledge.name)
    return category, knowledge.makers[category](rng)


def generated_cases(knowledge, count, seed, mix=PACKAGE):
    return [generated_case(knowledge, seed, index, mix) for index in range(count)]
