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

import math
import random

CATEGORIES = ("typical", "ties", "degenerate", "syntax", "layout", "invalid")
PLAIN_CATEGORIES = ("typical", "ties", "degenerate")


class Mix:
    """How each case's category is chosen: in turn from `turns`, or drawn
    by `weights`, among the categories that the program has."""

    def __init__(self, turns=None, weights=None):
        self.turns = turns
        self.weights = weights

    def only(self, categories):
        """The same mix among `categories` alone."""
        if self.turns is not None:
            return Mix(turns=tuple(c for c in self.turns if c in categories))
        return Mix(weights={c: w for c, w in self.weights.items() if c in categories})

    def category(self, rng, index, program):
        if self.turns is not None:
            turns = [c for c in self.turns if c in MAKERS[program]]
            return turns[index % len(turns)] if turns else None
        names = [c for c in self.weights if c in MAKERS[program]]
        return rng.choices(names, [self.weights[c] for c in names])[0] if names else None


PACKAGE = Mix(turns=("typical", "syntax", "typical", "degenerate"))
COMPARISON = Mix(weights={"typical": 4, "ties": 2, "degenerate": 2, "syntax": 2, "layout": 2, "invalid": 1})


def caseRandom(program, seed, index):
    return random.Random("%s %d %d" % (program, seed, index))


def decimalText(value, places):
    """`value` with `places` decimals."""
    return "%d" % round(value) if places == 0 else "%.*f" % (places, value)


def shortest(value, places):
    """`value` rounded to `places` decimals, without the zeros at the end."""
    text = "%.*f" % (places, value)
    return text.rstrip("0").rstrip(".") if "." in text else text


def lines(rows):
    return "".join(" ".join(row) + "\n" for row in rows).encode("utf-8")


def rowsOf(data):
    return [line.split() for line in data.decode("utf-8").splitlines() if line.split()]


def coordinate(rng, scale=10):
    """A small integer, or a decimal with one or two places."""
    if rng.random() < 0.5:
        return "%d" % rng.randint(-scale, scale)
    return decimalText(rng.uniform(-scale, scale), rng.choice((1, 1, 2)))


# --------------------------------------------------------------- spellings

def sameValue(rng, token):
    """Another spelling of the real `token` with the same value."""
    sign = "-" if token.startswith("-") else ""
    digits = token.lstrip("-")
    forms = [token + "e0", token + "E+00", sign + "0" * rng.randint(1, 20) + digits]
    if not sign:
        forms.append("+" + token)
    if "." in digits:
        whole, fraction = digits.split(".")
        forms += [token + "0" * rng.randint(1, 5), sign + whole + fraction + "e-%d" % len(fraction)]
        if whole == "0":
            forms.append(sign + "." + fraction)
    else:
        forms += [token + ".", token + ".000", token + "00E-2"]
    if float(token) == 0:
        forms += [".", "e7", "-0", "+.", "0e-9999", "-.0E+3"]
    return rng.choice(forms)


def sameCount(rng, count):
    """Another spelling of the integer `count`."""
    return rng.choice(["%d" % count, "+%d" % count, "00%d" % count, "$%X" % count, "0x%x" % count])


def edgeReal(rng):
    """A real token from the edges of the syntax, valid and within the bounds."""
    return rng.choice([
        ".5", "-.25", "5.", "1e3", "2.5E-3", "+7", "-0", "e7", ".", "1.5e+2", "123456789",
        "0.1", "0.30000000000000004", "12345678901234567890e-12", "9999999999999999999e-10",
        "1." + "0" * 62, "0." + "0" * 60 + "12", "1e-0000000000000000000000000000000000000000000000000000009",
        "-999999999.999999", "1000000000", "-1E9"])


def edgeInteger(rng):
    return rng.choice(["$A", "0x1f", "x10", "-$10", "+5", "007", "$7FFFFFFF", "$FFFFFFFF",
                       "-2147483648", "2147483647", "0X0", "-0", "$80000000"])


# Tokens on which the programs stop, or that they read as two numbers.
BAD_REALS = ["4,5", "1.2.3", "1e", "--1", "$10", "0x10", "1e400", "-1e400", "1e5120", "inf", "x1", "O",
             "1" * 65]
BAD_INTEGERS = ["3.5", "1e3", "2147483648", "-2147483649", "$100000000", "1,2", "0x", "--5", "seven",
                "0" * 33 + "7"]
# Vertex counts on which polyarea stops.
BAD_COUNTS = ["$64", "-1", "100", "120", "3.0", "0x"]
# A minus that is no ASCII minus.
UNICODE_MINUS = "\u2212"


def spoil(rng, rows, bad, choices):
    """`rows` with one token (in one of the rows `choices`) replaced by one of `bad`."""
    row = rng.choice(choices)
    column = rng.randrange(len(rows[row]))
    rows[row][column] = rng.choice(bad)
    return rows


def respell(rng, rows, edge, count):
    """`rows` with about a third of their tokens spelled otherwise and a few
    edge tokens put in."""
    for row in rows:
        for column, token in enumerate(row):
            if rng.random() < 0.35:
                row[column] = sameValue(rng, token)
    for _ in range(count):
        row = rng.choice(rows)
        row[rng.randrange(len(row))] = edge(rng)
    return rows


def relaid(rng, rows, countRow=False):
    """`rows` (the first a count where `countRow` says so) in a lenient
    layout: other spellings, other separators, remarks after the numbers,
    x and y on lines of their own, CR LF, no final line end, a blank line
    first."""
    out = []
    for i, row in enumerate(rows):
        if countRow and i == 0:
            row = [sameCount(rng, int(row[0]))]
        else:
            row = [sameValue(rng, t) if rng.random() < 0.5 else t for t in row]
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


# ---------------------------------------------------------------- polyarea

def polygon(rng, count, places):
    """`count` vertices around a centre, in the order of their angles."""
    cx, cy = rng.randint(-50, 50), rng.randint(-50, 50)
    angles = sorted(rng.uniform(0, 2 * math.pi) for _ in range(count))
    if rng.random() < 0.5:
        angles.reverse()
    points = []
    for angle in angles:
        radius = rng.uniform(1, 60)
        points.append([decimalText(cx + radius * math.cos(angle), places),
                       decimalText(cy + radius * math.sin(angle), places)])
    return points


def polyareaRows(points):
    return [["%d" % len(points)]] + [list(p) for p in points]


def rotated(rng, points):
    """The same polygon from another vertex, in either direction."""
    k = rng.randrange(len(points))
    points = points[k:] + points[:k]
    return points[::-1] if rng.random() < 0.5 else points


def polyareaTypical(rng):
    if rng.random() < 0.5:
        return lines(polyareaRows(polygon(rng, rng.randint(3, 12), rng.choice([0, 0, 1, 2]))))
    n = rng.choice((3, 3, 4, 4, 4, 5, 6, 8))
    return lines(polyareaRows([[coordinate(rng), coordinate(rng)] for _ in range(n)]))


def polyareaTies(rng):
    ox, oy = rng.randint(-4, 4), rng.randint(-4, 4)
    if rng.random() < 0.5:
        # halves on both legs: the area p*q/8 with p, q odd is an exact
        # binary fraction ending in 25 or 75 thousandths
        a = rng.choice((1, 3, 5, 7, 9, 11)) / 2
        b = rng.choice((1, 3, 5, 7, 9)) / 2
    else:
        # tenths on both legs: k*m/200 with k, m odd ends in 5 thousandths,
        # which binary fractions only come near
        a = rng.choice((1, 3, 7, 9, 11, 13, 17)) / 10
        b = rng.choice((1, 3, 5, 7, 9, 15)) / 10
    triangle = [(ox, oy), (ox + a, oy), (ox, oy + b)]
    if rng.random() < 0.3:  # a right trapezoid of the same legs, twice as wide at the base
        triangle = [(ox, oy), (ox + 2 * a, oy), (ox + a, oy + b), (ox, oy + b)]
    return lines(polyareaRows([[shortest(x, 2), shortest(y, 2)] for x, y in rotated(rng, triangle)]))


def polyareaDegenerate(rng):
    x, y = rng.randint(-9, 9), rng.randint(-9, 9)
    dx, dy = rng.randint(-5, 5), rng.randint(-5, 5)
    kind = rng.randrange(10)
    if kind == 0:
        points = []
    elif kind == 1:
        points = [[str(x), str(y)]]
    elif kind == 2:
        points = [[str(x), str(y)], [str(x + dx), str(y + dy)]]
    elif kind == 3:  # collinear
        points = [[str(x + k * dx), str(y + k * dy)] for k in range(rng.randint(3, 8))]
    elif kind == 4:  # one point again and again
        points = [[str(x), str(y)]] * rng.randint(3, 6)
    elif kind == 5:  # a bow tie: its two halves cancel
        s = rng.randint(1, 6)
        points = [["0", "0"], [str(s), str(s)], [str(s), "0"], ["0", str(s)]]
    elif kind == 6:  # out and back along the same path
        path = [[str(x + k), str(y + k * k)] for k in range(4)]
        points = path + path[-2:0:-1]
    elif kind == 7:  # the most vertices
        points = [[str(round(1000 * math.cos(2 * math.pi * k / 99))),
                   str(round(1000 * math.sin(2 * math.pi * k / 99)))] for k in range(99)]
    elif kind == 8:  # the largest coordinates
        points = [["-1000000000", "-1000000000"], ["1000000000", "-1000000000"],
                  ["1000000000", "1000000000"], ["-1000000000", "1000000000"]]
    else:  # the first vertex written again at the end, seen from another vertex
        points = polygon(rng, rng.randint(3, 6), 0)
        points = rotated(rng, points + [list(points[0])])
    return lines(polyareaRows(points))


def polyareaSyntax(rng):
    rows = polyareaRows(polygon(rng, rng.randint(3, 6), rng.choice([0, 1])))
    if rng.random() < 0.25:
        if rng.random() < 0.3:
            rows[0] = [rng.choice(BAD_COUNTS)]
            return lines(rows)
        return lines(spoil(rng, rows, BAD_REALS, range(1, len(rows))))
    rows = respell(rng, rows[1:], edgeReal, rng.randint(1, 3))
    return lines([[sameCount(rng, len(rows))]] + rows)


def polyareaLayout(rng):
    rows = rowsOf(polyareaTypical(rng))
    kind = rng.randrange(6)
    if kind == 0:
        return b""
    if kind == 1:  # more vertices announced than given: the rest read as (0, 0)
        rows[0] = ["%d" % (len(rows) - 1 + rng.randint(1, 3))]
    elif kind == 2:  # fewer announced: the rest is not read
        rows[0] = ["%d" % rng.randint(0, len(rows) - 2)]
    return relaid(rng, rows, countRow=True)


def polyareaInvalid(rng):
    rows = rowsOf(polyareaTypical(rng))
    if rng.random() < 0.3:
        rows[0] = [rng.choice(BAD_COUNTS)]
        return lines(rows)
    if rng.random() < 0.1:
        row = rng.choice(rows[1:])
        row[0] = UNICODE_MINUS + row[0].lstrip("-")
        return lines(rows)
    return lines(spoil(rng, rows, BAD_REALS[:-1], range(1, len(rows))))


# ---------------------------------------------------------------- segcross

def segcrossRows(points):
    return [[shortest(x, 4), shortest(y, 4)] for x, y in points]


def through(c, d, t):
    """The segment from c - t*d to c + t*d."""
    return (c[0] - t * d[0], c[1] - t * d[1]), (c[0] + t * d[0], c[1] + t * d[1])


def shuffled(rng, p1, p2, p3, p4):
    """The two segments in either order, each with its ends in either order."""
    segments = [[p1, p2], [p3, p4]]
    for s in segments:
        rng.shuffle(s)
    rng.shuffle(segments)
    return segments[0] + segments[1]


def segcrossTypical(rng):
    if rng.random() < 0.4:
        places = rng.choice([0, 0, 1, 2])
        return lines([[decimalText(rng.uniform(-20, 20), places), decimalText(rng.uniform(-20, 20), places)]
                      for _ in range(4)])
    # two segments through a common point, which may lie beyond their ends
    c = (rng.randint(-5, 5), rng.randint(-5, 5))
    d1 = (rng.randint(-3, 3), rng.randint(1, 3))
    d2 = (rng.randint(1, 3), rng.randint(-3, 3))
    t1, t2 = rng.choice((1, 2, 0.5)), rng.choice((1, 2, 0.5))
    a, b = through(c, d1, t1)
    e, f = through(c, d2, t2)
    if rng.random() < 0.3:  # shifted along: the lines meet beyond an end
        e, f = (e[0] + 3 * d2[0], e[1] + 3 * d2[1]), (f[0] + 3 * d2[0], f[1] + 3 * d2[1])
    return lines(segcrossRows(shuffled(rng, a, b, e, f)))


def segcrossTies(rng):
    if rng.random() < 0.5:
        # crossing at odd eighths: exact binary halves of a hundredth
        c = (rng.choice((-1, 1)) * rng.randrange(1, 80, 2) / 8, rng.randint(-16, 16) / 8)
    else:
        # crossing at a decimal half such as 0.015, which binary fractions
        # only come near
        c = (rng.choice((-1, 1)) * rng.randrange(1, 400, 2) / 200, rng.randint(-40, 40) / 20)
    if rng.random() < 0.5:
        c = (c[1], c[0])
    d1 = (rng.randint(1, 3), rng.randint(-3, 3))
    d2 = (rng.randint(-3, 3), rng.randint(1, 3))
    if d1[0] * d2[1] == d1[1] * d2[0]:
        d2 = (d2[0] + 1, d2[1])
    a, b = through(c, d1, 1)
    e, f = through(c, d2, 1)
    return lines(segcrossRows(shuffled(rng, a, b, e, f)))


def segcrossDegenerate(rng):
    a = (rng.randint(-9, 9), rng.randint(-9, 9))
    other = (rng.randint(-9, 9), rng.randint(-9, 9))
    d = rng.choice([(1, 0), (0, 1), (1, 1), (2, -1), (3, 2), (-1, 3)])
    along = [(a[0] + k * d[0], a[1] + k * d[1]) for k in range(6)]
    aside = (-d[1], d[0])
    kind = rng.randrange(11)
    if kind == 0:  # parallel, apart
        points = [along[0], along[2], (along[0][0] + aside[0], along[0][1] + aside[1]),
                  (along[2][0] + aside[0], along[2][1] + aside[1])]
    elif kind == 1:  # on one line, overlapping
        points = [along[0], along[3], along[2], along[5]]
    elif kind == 2:  # on one line, apart
        points = [along[0], along[1], along[3], along[5]]
    elif kind == 3:  # touching at an end
        points = [along[0], along[2], along[2], (along[2][0] + aside[0], along[2][1] + aside[1])]
    elif kind == 4:  # a T: an end inside the other segment
        points = [along[0], along[2], along[1], other]
    elif kind == 5:  # a segment that is a point, on the other or not
        point = along[2] if rng.random() < 0.5 else other
        points = [along[0], along[4], point, point]
    elif kind == 6:  # two segments that are points, the same or not
        points = [along[1], along[1], along[rng.choice([1, 3])], along[rng.choice([1, 3])]]
    elif kind == 7:  # one segment twice
        points = [along[0], along[3], along[0], along[3]]
    elif kind == 8:  # vertical and horizontal, either end first
        x, y = other
        points = [(x, y - 2), (x, y + 2), (x - 2, y), (x + 2, y)]
    elif kind == 9:  # the largest coordinates
        big = 1000000000
        points = [(-big, -big), (big, big), (-big, big), (big, -big)]
    else:  # the smallest ones
        small = 0.000000001
        points = [(-small, -small), (small, small), (-small, small), (small, -small)]
        return lines([[shortest(x, 9), shortest(y, 9)] for x, y in shuffled(rng, *points)])
    return lines([["%d" % x, "%d" % y] for x, y in shuffled(rng, *points)])


def segcrossSyntax(rng):
    rows = rowsOf(segcrossTypical(rng))
    if rng.random() < 0.25:
        return lines(spoil(rng, rows, BAD_REALS, range(4)))
    return lines(respell(rng, rows, edgeReal, rng.randint(1, 3)))


def segcrossLayout(rng):
    rows = rowsOf(segcrossTypical(rng))
    kind = rng.randrange(6)
    if kind == 0:
        return b""
    if kind == 1:  # fewer points: the rest read as (0, 0)
        rows = rows[:rng.randint(1, 3)]
    return relaid(rng, rows)


def segcrossInvalid(rng):
    rows = rowsOf(segcrossTypical(rng))
    row = rng.choice(rows)
    column = rng.randrange(2)
    if rng.random() < 0.1:
        row[column] = UNICODE_MINUS + row[column].lstrip("-")
    else:
        row[column] = rng.choice(BAD_REALS[:-1])
    return lines(rows)


# --------------------------------------------------------------- crossarea

def crossareaTypical(rng):
    return lines([[str(rng.randint(-1000, 1000)) for _ in range(6)]])


# Rows of products that wrap around 32 bits, and the extremes.
WRAPPING_ROWS = [[65536, 0, 0, 65536, 0, 0], [32768, 0, 0, -65536, 0, 0], [2147483647, 0, 0, 1, 0, 0],
                 [-2147483648, 0, 0, -1, 0, 0]]
LARGE_VALUES = (46340, 46341, 65536, 32768, 2147483647, -2147483648, 100000, -65536)


def crossareaDegenerate(rng):
    x, y = rng.randint(-99, 99), rng.randint(-99, 99)
    dx, dy = rng.randint(-9, 9), rng.randint(-9, 9)
    kind = rng.randrange(8)
    if kind == 0:  # on one line through the origin
        row = [x, y, 2 * x, 2 * y, -3 * x, -3 * y]
    elif kind == 1:  # on one line
        row = [x, y, x + dx, y + dy, x + 2 * dx, y + 2 * dy]
    elif kind == 2:  # one point three times
        row = [x, y] * 3
    elif kind == 3:
        row = [0] * 6
    elif kind == 4:  # P1 at the origin
        row = [0, 0] + [rng.randint(-9, 9) for _ in range(4)]
    elif kind == 5:  # products that wrap around 32 bits
        row = rng.choice(WRAPPING_ROWS)
    elif kind == 6:  # the extremes
        row = [rng.choice([2147483647, -2147483648, 0, 1, -1]) for _ in range(6)]
    else:  # large values among small ones: the sum may wrap
        row = [rng.choice(LARGE_VALUES) if rng.random() < 0.5 else rng.randint(-9, 9) for _ in range(6)]
    return lines([[str(value) for value in row]])


def crossareaSyntax(rng):
    rows = rowsOf(crossareaTypical(rng))
    if rng.random() < 0.25:
        return lines(spoil(rng, rows, BAD_INTEGERS, [0]))
    for _ in range(rng.randint(1, 3)):
        rows[0][rng.randrange(6)] = edgeInteger(rng)
    return lines(rows)


def crossareaLayout(rng):
    values = [str(rng.randint(-20, 20)) for _ in range(6)]
    kind = rng.randrange(6)
    if kind == 0:
        return b""
    if kind == 1:  # fewer than six numbers: the rest read as 0
        values = values[:rng.randint(1, 5)]
    if rng.random() < 0.4:  # spread over lines
        text = "\n".join(" ".join(values[i:i + 2]) for i in range(0, len(values), 2))
    else:
        text = rng.choice((" ", "\t", "  ")).join(values)
    if rng.random() < 0.3:
        text += rng.choice((" 7 8", " the points", "\n9 9"))
    return (text + rng.choice(("\n", "\r\n", ""))).encode("ascii")


def crossareaInvalid(rng):
    return lines(spoil(rng, rowsOf(crossareaTypical(rng)), BAD_INTEGERS[:-1], [0]))


MAKERS = {
    "polyarea": {"typical": polyareaTypical, "ties": polyareaTies, "degenerate": polyareaDegenerate,
                 "syntax": polyareaSyntax, "layout": polyareaLayout, "invalid": polyareaInvalid},
    "segcross": {"typical": segcrossTypical, "ties": segcrossTies, "degenerate": segcrossDegenerate,
                 "syntax": segcrossSyntax, "layout": segcrossLayout, "invalid": segcrossInvalid},
    "crossarea": {"typical": crossareaTypical, "degenerate": crossareaDegenerate,
                  "syntax": crossareaSyntax, "layout": crossareaLayout, "invalid": crossareaInvalid},
}


def canGenerate(program):
    return program in MAKERS


def generatedCase(program, seed, index, mix=PACKAGE):
    """(category, input bytes) of case `index` (from 0)."""
    rng = caseRandom(program, seed, index)
    category = mix.category(rng, index, program)
    if category is None:
        raise ValueError("no category of %s in the mix" % program)
    return category, MAKERS[program][category](rng)


def generatedCases(program, count, seed, mix=PACKAGE):
    return [generatedCase(program, seed, index, mix) for index in range(count)]
