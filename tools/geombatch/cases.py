"""Generated inputs for the three programs, drawn by category:

- "typical": what an exercise gives, small integer or decimal coordinates;
- "ties": results on or next to a point where the last printed digit
  changes (an exact half such as 0.125, or a decimal half such as 0.015
  that binary fractions only come near);
- "degenerate": degenerate geometry (no or few vertices, collinear or
  repeated points, parallel, touching or point segments) and, for
  crossarea, the 32-bit wrap-around ("wrap");
- "syntax": the edges of the number syntax and of the layout (other forms
  of a number, hexadecimal counts, CR LF, tabs, comments, numbers spread
  over lines, no final line end);
- "invalid": inputs on which the reference stops (a malformed number, a
  count out of range, a value beyond the range of a double).

The categories typical, ties and degenerate (and wrap) use plain decimals
only: an optional minus, digits, an optional point and digits. Each case is
drawn from its own seed, so a case of a run can be drawn again alone.
"""

import math
import random

PLAIN_CATEGORIES = ("typical", "ties", "degenerate", "wrap")


class Case:
    __slots__ = ("name", "data", "category")

    def __init__(self, name, data, category):
        self.name = name
        self.data = data
        self.category = category


def generate(program, count, seed, categories=None):
    """`count` cases for `program`, the categories drawn by weight."""
    makers = MAKERS[program]
    names = [c for c in makers if categories is None or c in categories]
    if not names:
        raise ValueError("no category of %s among %s" % (program, ", ".join(categories)))
    weights = [WEIGHTS[c] for c in names]
    cases = []
    for index in range(count):
        rng = random.Random("%d:%s:%d" % (seed, program, index))
        category = rng.choices(names, weights)[0]
        cases.append(Case("%05d-%s" % (index + 1, category), makers[category](rng), category))
    return cases


WEIGHTS = {"typical": 4, "ties": 2, "degenerate": 2, "wrap": 2, "syntax": 2, "invalid": 1}

# ------------------------------------------------------------ numbers


def number(value):
    """A plain decimal token for an int or a float (shortest form)."""
    if isinstance(value, int):
        return b"%d" % value
    text = repr(float(value))
    if "e" in text:
        text = "%.17f" % value
    if text.endswith(".0"):
        text = text[:-2]
    return text.encode()


def coordinate(rng, scale=10):
    """A small integer, or a decimal with one or two places."""
    if rng.random() < 0.5:
        return b"%d" % rng.randint(-scale, scale)
    places = rng.choice((1, 1, 2))
    return b"%.*f" % (places, rng.uniform(-scale, scale))


def lines(records, end=b"\n"):
    return b"".join(b" ".join(record) + end for record in records)


def polygonInput(points, count=None):
    count = len(points) if count is None else count
    return lines([[b"%d" % count]] + [[x, y] for x, y in points])


# ------------------------------------------------------------ polyarea


def polyTypical(rng):
    n = rng.choice((3, 3, 4, 4, 4, 5, 6, 8))
    if rng.random() < 0.5:
        return polygonInput([(coordinate(rng), coordinate(rng)) for _ in range(n)])
    # a convex polygon: points around a centre, in angle order
    cx, cy = rng.randint(-5, 5), rng.randint(-5, 5)
    angles = sorted(rng.uniform(0, 6.283) for _ in range(n))
    radius = rng.choice((1, 2, 5, 10))
    points = []
    for a in angles:
        x, y = cx + radius * math.cos(a), cy + radius * math.sin(a)
        points.append((b"%.*f" % (rng.choice((0, 1, 2)), x), b"%.*f" % (rng.choice((0, 1, 2)), y)))
    if rng.random() < 0.5:
        points.reverse()
    return polygonInput(points)


def rotated(rng, points):
    k = rng.randrange(len(points))
    points = points[k:] + points[:k]
    return points[::-1] if rng.random() < 0.5 else points


def polyTies(rng):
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
    return polygonInput([(number(round(x, 2)), number(round(y, 2))) for x, y in rotated(rng, triangle)])


def polyDegenerate(rng):
    kind = rng.randrange(8)
    if kind == 0:
        return b"" if rng.random() < 0.3 else b"0\n"
    if kind == 1:
        return polygonInput([(coordinate(rng), coordinate(rng)) for _ in range(rng.choice((1, 2)))])
    if kind == 2:  # collinear
        x, y, dx, dy = (rng.randint(-5, 5) for _ in range(4))
        return polygonInput([(b"%d" % (x + t * dx), b"%d" % (y + t * dy)) for t in (0, 1, 3)])
    if kind == 3:  # a repeated vertex
        points = [(coordinate(rng), coordinate(rng)) for _ in range(3)]
        return polygonInput(rotated(rng, points + [points[0]]))
    if kind == 4:  # a bowtie: the signed areas cancel
        s = rng.randint(1, 6)
        return polygonInput([(b"0", b"0"), (b"%d" % s, b"%d" % s), (b"%d" % s, b"0"), (b"0", b"%d" % s)])
    if kind == 5:  # more vertices announced than given: the rest read as (0, 0)
        points = [(coordinate(rng), coordinate(rng)) for _ in range(3)]
        return polygonInput(points, count=rng.randint(4, 6))
    if kind == 6:  # many vertices
        n = rng.randint(50, 99)
        return polygonInput([(b"%d" % i, b"%d" % ((i * i) % 17)) for i in range(n)])
    return polygonInput([(b"%d" % v, b"%d" % v) for v in range(rng.randint(3, 5))])


# The same value in another form of the number syntax.
def otherForm(rng, token):
    if b"." not in token and b"e" not in token:
        v = int(token)
        forms = [b"%d." % v, b"%de0" % v, b"%+d" % v, b"%d.000" % v, b"00%d" % abs(v)]
        if v == 0:
            forms += [b"-0", b".", b"e5", b"-.0"]
        return rng.choice(forms)
    whole, _, fraction = token.partition(b".")
    if whole in (b"0", b"-0"):
        return rng.choice((whole[:-1] + b"." + fraction, token + b"0", token.upper() + b"E0"))
    return rng.choice((token + b"0", token + b"e0", token + b"E-0"))


def respelled(rng, data, records, count=None):
    """The records of `data` in other forms and another layout; `count`, the
    first record's integer, is written in one of the integer forms."""
    rows = [line.split() for line in data.splitlines() if line.split()]
    out = []
    for i, row in enumerate(rows[:records]):
        if count is not None and i == 0:
            row = [rng.choice((b"%d", b"$%X", b"0x%x", b"+%d", b"00%d")) % count]
        else:
            row = [otherForm(rng, t) if rng.random() < 0.5 else t for t in row]
        sep = rng.choice((b" ", b"\t", b"  ", b" \t "))
        text = sep.join(row)
        if rng.random() < 0.2:
            text += rng.choice((b" a comment", b" 7 8", b"\t// x y"))
        if rng.random() < 0.1 and len(row) == 2:  # x and y on lines of their own
            text = row[0] + b"\n" + row[1]
        out.append(text)
    end = rng.choice((b"\n", b"\r\n"))
    text = end.join(out)
    if rng.random() < 0.7:
        text += end
    if rng.random() < 0.1:
        text = end + text
    return text


def polySyntax(rng):
    data = polyTypical(rng)
    count = int(data.split()[0])
    return respelled(rng, data, 1 + count, count)


def polyInvalid(rng):
    points = [(coordinate(rng), coordinate(rng)) for _ in range(3)]
    kind = rng.randrange(6)
    if kind == 0:
        points[1] = (points[1][0].replace(b".", b",") if b"." in points[1][0] else b"4,5", points[1][1])
    elif kind == 1:
        points[2] = (b"1.2.3", points[2][1])
    elif kind == 2:
        return b"3.0\n" + lines([list(p) for p in points])
    elif kind == 3:
        return polygonInput(points, count=rng.choice((100, 120, -1)))
    elif kind == 4:
        points[0] = (b"1e400", points[0][1])
    else:
        points[1] = (b"O", points[1][1])
    return polygonInput(points)


# ------------------------------------------------------------ segcross


def segmentsInput(points):
    return lines([[x, y] for x, y in points])


def through(c, d, t):
    return (c[0] - t * d[0], c[1] - t * d[1]), (c[0] + t * d[0], c[1] + t * d[1])


def shuffled(rng, p1, p2, p3, p4):
    segments = [[p1, p2], [p3, p4]]
    for s in segments:
        rng.shuffle(s)
    rng.shuffle(segments)
    return segments[0] + segments[1]


def tokens(points, places=2):
    return [(number(round(x, places)), number(round(y, places))) for x, y in points]


def segTypical(rng):
    if rng.random() < 0.4:
        return segmentsInput([(coordinate(rng), coordinate(rng)) for _ in range(4)])
    # two segments through a common point, which may lie beyond their ends
    c = (rng.randint(-5, 5), rng.randint(-5, 5))
    d1 = (rng.randint(-3, 3), rng.randint(1, 3))
    d2 = (rng.randint(1, 3), rng.randint(-3, 3))
    t1, t2 = rng.choice((1, 2, 0.5)), rng.choice((1, 2, 0.5))
    a, b = through(c, d1, t1)
    e, f = through(c, d2, t2)
    if rng.random() < 0.3:  # shifted along: the lines meet beyond an end
        e, f = (e[0] + 3 * d2[0], e[1] + 3 * d2[1]), (f[0] + 3 * d2[0], f[1] + 3 * d2[1])
    return segmentsInput(tokens(shuffled(rng, a, b, e, f)))


def segTies(rng):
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
    return segmentsInput(tokens(shuffled(rng, a, b, e, f), places=4))


def segDegenerate(rng):
    p = [(rng.randint(-4, 4), rng.randint(-4, 4)) for _ in range(2)]
    d = (rng.randint(-3, 3), rng.randint(-3, 3)) if rng.random() < 0.9 else (1, 0)
    if d == (0, 0):
        d = (1, 2)
    kind = rng.randrange(7)
    a = p[0]
    b = (a[0] + 2 * d[0], a[1] + 2 * d[1])
    if kind == 0:  # parallel, distinct lines
        n = (-d[1], d[0])
        e, f = (a[0] + n[0], a[1] + n[1]), (b[0] + n[0], b[1] + n[1])
    elif kind == 1:  # collinear, overlapping or not
        s = rng.choice((1, 2, 3))
        e, f = (a[0] + s * d[0], a[1] + s * d[1]), (a[0] + (s + 2) * d[0], a[1] + (s + 2) * d[1])
    elif kind == 2:  # a shared end point
        e, f = b, p[1]
    elif kind == 3:  # a T: an end inside the other segment
        e, f = (a[0] + d[0], a[1] + d[1]), p[1]
    elif kind == 4:  # a segment that is a point, on the other or not
        e = f = (a[0] + d[0], a[1] + d[1]) if rng.random() < 0.5 else p[1]
    elif kind == 5:  # vertical and horizontal, either end first
        x, y = rng.randint(-3, 3), rng.randint(-3, 3)
        a, b = (x, y - 2), (x, y + 2)
        e, f = (x - 2, y), (x + 2, y)
    else:  # the same segment twice
        e, f = a, b
    return segmentsInput(tokens(shuffled(rng, a, b, e, f)))


def segSyntax(rng):
    return respelled(rng, segTypical(rng), 4)


def segInvalid(rng):
    points = [(coordinate(rng), coordinate(rng)) for _ in range(4)]
    i = rng.randrange(4)
    bad = rng.choice((b"1,5", b"1.2.3", b"1e", b"--1", b"1e400", b"x1", b"\xe2\x88\x921"))
    points[i] = (bad, points[i][1]) if rng.random() < 0.5 else (points[i][0], bad)
    return segmentsInput(points)


# ------------------------------------------------------------ crossarea


def integers(values, rng=None):
    text = b" ".join(b"%d" % v for v in values)
    return text + (rng.choice((b"\n", b"", b"\r\n")) if rng else b"\n")


def crossTypical(rng):
    return integers([rng.randint(-20, 20) for _ in range(6)], rng)


def crossWrap(rng):
    big = (46340, 46341, 65536, 32768, 2147483647, -2147483648, 100000, -65536)
    values = [rng.choice(big) if rng.random() < 0.5 else rng.randint(-9, 9) for _ in range(6)]
    return integers(values, rng)


def crossDegenerate(rng):
    kind = rng.randrange(5)
    if kind == 0:
        return b"" if rng.random() < 0.5 else b"0 0 0 0 0 0\n"
    if kind == 1:  # collinear with the origin
        dx, dy = rng.randint(-5, 5), rng.randint(-5, 5)
        return integers([k * v for k in (1, 2, 3) for v in (dx, dy)])
    if kind == 2:  # the same point three times
        x, y = rng.randint(-9, 9), rng.randint(-9, 9)
        return integers([x, y] * 3)
    if kind == 3:  # fewer than six numbers: the rest read as 0
        return integers([rng.randint(-9, 9) for _ in range(rng.randint(1, 5))])
    return integers([0, 0] + [rng.randint(-9, 9) for _ in range(4)])


def crossSyntax(rng):
    values = [rng.randint(-20, 20) for _ in range(6)]
    out = []
    for v in values:
        if rng.random() < 0.4:
            out.append(rng.choice((b"$%X" % v if v >= 0 else b"-$%X" % -v,
                                   b"0x%x" % v if v >= 0 else b"-0x%x" % -v,
                                   b"%+d" % v, b"00%d" % v if v >= 0 else b"-00%d" % -v)))
        else:
            out.append(b"%d" % v)
    if rng.random() < 0.4:  # spread over lines
        text = b"\n".join(b" ".join(out[i:i + 2]) for i in range(0, 6, 2))
    else:
        text = rng.choice((b" ", b"\t", b"  ")).join(out)
    if rng.random() < 0.3:
        text += rng.choice((b" 7 8", b" the points", b"\n9 9"))
    return text + rng.choice((b"\n", b"\r\n", b""))


def crossInvalid(rng):
    values = [b"%d" % rng.randint(-9, 9) for _ in range(6)]
    values[rng.randrange(6)] = rng.choice((b"3.5", b"1e3", b"2147483648", b"$100000000", b"--5",
                                           b"1,0", b"seven"))
    return b" ".join(values) + b"\n"


MAKERS = {
    "polyarea": {"typical": polyTypical, "ties": polyTies, "degenerate": polyDegenerate,
                 "syntax": polySyntax, "invalid": polyInvalid},
    "segcross": {"typical": segTypical, "ties": segTies, "degenerate": segDegenerate,
                 "syntax": segSyntax, "invalid": segInvalid},
    "crossarea": {"typical": crossTypical, "wrap": crossWrap, "degenerate": crossDegenerate,
                  "syntax": crossSyntax, "invalid": crossInvalid},
}
