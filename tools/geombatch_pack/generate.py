"""Inputs drawn by category, reproducibly: case i of a program under a seed
is always the same bytes, whatever the number of cases asked for.

- typical: the figures of an exercise, small integer or decimal coordinates;
- syntax: the edges of the number syntax, in the strict layout: the other
  spellings of a value (hexadecimal counts, "5.", ".5", "-0", exponents,
  long mantissas, a token of the full 64 characters) and, in one case of
  four, a token on which the program stops or that it splits in two;
- degenerate: figures without area or without a single crossing, repeated
  points, the largest counts and coordinates.
"""

import math
import random

CATEGORIES = ("typical", "syntax", "typical", "degenerate")


def caseRandom(program, seed, index):
    return random.Random("%s %d %d" % (program, seed, index))


def decimalText(value, places):
    return "%d" % round(value) if places == 0 else "%.*f" % (places, value)


def lines(rows):
    return "".join(" ".join(row) + "\n" for row in rows).encode("ascii")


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
BAD_REALS = ["4,5", "1.2.3", "1e", "--1", "$10", "0x10", "1e400", "-1e400", "1e5120", "inf",
             "1" * 65]
BAD_INTEGERS = ["3.5", "1e3", "2147483648", "-2147483649", "$100000000", "1,2", "0x", "--5",
                "0" * 33 + "7"]


def spoil(rng, rows, bad, choices):
    """`rows` with one token (not the first row's when `choices` says so)
    replaced by one of `bad`."""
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


# ---------------------------------------------------------------- polyarea

def polygon(rng, count, places):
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
    return [["%d" % len(points)]] + points


def polyareaTypical(rng):
    return polyareaRows(polygon(rng, rng.randint(3, 12), rng.choice([0, 0, 1, 2])))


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
        points = [["0", "0"], ["2", "2"], ["2", "0"], ["0", "2"]]
    elif kind == 6:  # out and back along the same path
        path = [[str(x + k), str(y + k * k)] for k in range(4)]
        points = path + path[-2:0:-1]
    elif kind == 7:  # the most vertices
        points = [[str(round(1000 * math.cos(2 * math.pi * k / 99))),
                   str(round(1000 * math.sin(2 * math.pi * k / 99)))] for k in range(99)]
    elif kind == 8:  # the largest coordinates
        points = [["-1e9", "-1e9"], ["1000000000", "-1e9"], ["1e9", "1E9"], ["-1e9", "1000000000"]]
    else:  # the first vertex written again at the end
        points = polygon(rng, rng.randint(3, 6), 0)
        points.append(list(points[0]))
    return polyareaRows(points)


def polyareaSyntax(rng):
    rows = polyareaRows(polygon(rng, rng.randint(3, 6), rng.choice([0, 1])))
    if rng.random() < 0.25:
        if rng.random() < 0.3:
            rows[0] = [rng.choice(["$64", "-1", "100", "3.0", "0x"])]
            return rows
        return spoil(rng, rows, BAD_REALS, range(1, len(rows)))
    rows = respell(rng, rows[1:], edgeReal, rng.randint(1, 3))
    count = "%d" % len(rows)
    return [[rng.choice([count, "+" + count, "00" + count, "$%X" % len(rows), "0x%x" % len(rows)])]] + rows


# ---------------------------------------------------------------- segcross

def segcrossTypical(rng):
    places = rng.choice([0, 0, 1, 2])
    return [[decimalText(rng.uniform(-20, 20), places), decimalText(rng.uniform(-20, 20), places)]
            for _ in range(4)]


def segcrossDegenerate(rng):
    a, b = rng.randint(-9, 9), rng.randint(-9, 9)
    dx, dy = rng.choice([(1, 0), (0, 1), (1, 1), (2, -1), (3, 2)])
    along = [(a + k * dx, b + k * dy) for k in range(6)]
    kind = rng.randrange(9)
    if kind == 0:  # parallel, apart
        points = [along[0], along[2], (along[0][0] - dy, along[0][1] + dx), (along[2][0] - dy, along[2][1] + dx)]
    elif kind == 1:  # on one line, overlapping
        points = [along[0], along[3], along[2], along[5]]
    elif kind == 2:  # on one line, apart
        points = [along[0], along[1], along[3], along[5]]
    elif kind == 3:  # touching at an end
        points = [along[0], along[2], along[2], (along[2][0] + dy, along[2][1] - dx)]
    elif kind == 4:  # a single point on the other segment
        points = [along[0], along[4], along[2], along[2]]
    elif kind == 5:  # two single points, the same or not
        points = [along[1], along[1], along[rng.choice([1, 3])], along[rng.choice([1, 3])]]
    elif kind == 6:  # one segment twice
        points = [along[0], along[3], along[0], along[3]]
    elif kind == 7:  # the largest coordinates
        return [["-1e9", "-1e9"], ["1e9", "1e9"], ["-1e9", "1e9"], ["1000000000", "-1000000000"]]
    else:  # the smallest ones
        return [["-1e-9", "-1e-9"], ["1e-9", "1e-9"], ["-1e-9", "1e-9"], ["1e-9", "-1e-9"]]
    return [[str(x), str(y)] for x, y in points]


def segcrossSyntax(rng):
    rows = segcrossTypical(rng)
    if rng.random() < 0.25:
        return spoil(rng, rows, BAD_REALS, range(4))
    return respell(rng, rows, edgeReal, rng.randint(1, 3))


# --------------------------------------------------------------- crossarea

def crossareaTypical(rng):
    return [[str(rng.randint(-1000, 1000)) for _ in range(6)]]


def crossareaDegenerate(rng):
    x, y = rng.randint(-99, 99), rng.randint(-99, 99)
    dx, dy = rng.randint(-9, 9), rng.randint(-9, 9)
    kind = rng.randrange(6)
    if kind == 0:  # on one line through the origin
        row = [x, y, 2 * x, 2 * y, -3 * x, -3 * y]
    elif kind == 1:  # on one line
        row = [x, y, x + dx, y + dy, x + 2 * dx, y + 2 * dy]
    elif kind == 2:  # one point three times
        row = [x, y] * 3
    elif kind == 3:
        row = [0] * 6
    elif kind == 4:  # products that wrap around 32 bits
        row = rng.choice([[65536, 0, 0, 65536, 0, 0], [32768, 0, 0, -65536, 0, 0],
                          [2147483647, 0, 0, 1, 0, 0], [-2147483648, 0, 0, -1, 0, 0]])
    else:  # the extremes
        row = [rng.choice([2147483647, -2147483648, 0, 1, -1]) for _ in range(6)]
    return [[str(value) for value in row]]


def crossareaSyntax(rng):
    rows = crossareaTypical(rng)
    if rng.random() < 0.25:
        return spoil(rng, rows, BAD_INTEGERS, [0])
    for _ in range(rng.randint(1, 3)):
        rows[0][rng.randrange(6)] = edgeInteger(rng)
    return rows


MAKERS = {
    "polyarea": {"typical": polyareaTypical, "syntax": polyareaSyntax, "degenerate": polyareaDegenerate},
    "segcross": {"typical": segcrossTypical, "syntax": segcrossSyntax, "degenerate": segcrossDegenerate},
    "crossarea": {"typical": crossareaTypical, "syntax": crossareaSyntax, "degenerate": crossareaDegenerate},
}


def canGenerate(program):
    return program in MAKERS


def generatedCase(program, seed, index):
    """(category, input bytes) of case `index` (from 0)."""
    category = CATEGORIES[index % len(CATEGORIES)]
    return category, lines(MAKERS[program][category](caseRandom(program, seed, index)))


def generatedCases(program, count, seed):
    return [generatedCase(program, seed, index) for index in range(count)]
