"""What the tools know of polyarea: its strict input layout (a vertex count,
then that many vertices), its generated cases by category, and the rounding
hazards of its area: a printed area on or next to a half hundredth, or too
large for binary64's hundredths."""

from fractions import Fraction
import math

from ..model import program_model as model
from ..generate import (
    BAD_REALS,
    UNICODE_MINUS,
    coordinate,
    fixed_decimals,
    edge_real,
    lines,
    in_lenient_layout,
    with_other_spellings,
    rows_of,
    same_count,
    shortest,
    with_bad_token,
)
from ..hazards import Approx, add, digit_hazard, exact_operand, mul, sub
from ..layouts import integer_field, real_field

LAYOUT = [
    {"what": "the vertex count", "count": 1, "fields": [integer_field("n", 0, 99)]},
    {"what": "vertex {}", "count": "n", "fields": [real_field("x"), real_field("y")]},
]


# ----------------------------------------------------------- generated cases

# Vertex counts on which polyarea stops.
BAD_COUNTS = ["$64", "-1", "100", "120", "3.0", "0x"]


def polygon(rng, count, places):
    """`count` vertices around a centre, in the order of their angles."""
    cx, cy = rng.randint(-50, 50), rng.randint(-50, 50)
    angles = sorted(rng.uniform(0, 2 * math.pi) for _ in range(count))
    if rng.random() < 0.5:
        angles.reverse()
    points = []
    for angle in angles:
        radius = rng.uniform(1, 60)
        points.append(
            [
                fixed_decimals(cx + radius * math.cos(angle), places),
                fixed_decimals(cy + radius * math.sin(angle), places),
            ]
        )
    return points


def vertex_rows(points):
    return [["%d" % len(points)]] + [list(p) for p in points]


def rotated(rng, points):
    """The same polygon from another vertex, in either direction."""
    k = rng.randrange(len(points))
    points = points[k:] + points[:k]
    return points[::-1] if rng.random() < 0.5 else points


def typical_case(rng):
    if rng.random() < 0.5:
        return lines(vertex_rows(polygon(rng, rng.randint(3, 12), rng.choice([0, 0, 1, 2]))))
    n = rng.choice((3, 3, 4, 4, 4, 5, 6, 8))
    return lines(vertex_rows([[coordinate(rng), coordinate(rng)] for _ in range(n)]))


def ties_case(rng):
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
    return lines(
        vertex_rows([[shortest(x, 2), shortest(y, 2)] for x, y in rotated(rng, triangle)])
    )


def degenerate_case(rng):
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
        points = [
            [
                str(round(1000 * math.cos(2 * math.pi * k / 99))),
                str(round(1000 * math.sin(2 * math.pi * k / 99))),
            ]
            for k in range(99)
        ]
    elif kind == 8:  # the largest coordinates
        points = [
            ["-1000000000", "-1000000000"],
            ["1000000000", "-1000000000"],
            ["1000000000", "1000000000"],
            ["-1000000000", "1000000000"],
        ]
    else:  # the first vertex written again at the end, seen from another vertex
        points = polygon(rng, rng.randint(3, 6), 0)
        points = rotated(rng, points + [list(points[0])])
    return lines(vertex_rows(points))


def syntax_case(rng):
    rows = vertex_rows(polygon(rng, rng.randint(3, 6), rng.choice([0, 1])))
    if rng.random() < 0.25:
        if rng.random() < 0.3:
            rows[0] = [rng.choice(BAD_COUNTS)]
            return lines(rows)
        return lines(with_bad_token(rng, rows, BAD_REALS, range(1, len(rows))))
    rows = with_other_spellings(rng, rows[1:], edge_real, rng.randint(1, 3))
    return lines([[same_count(rng, len(rows))]] + rows)


def layout_case(rng):
    rows = rows_of(typical_case(rng))
    kind = rng.randrange(6)
    if kind == 0:
        return b""
    if kind == 1:  # more vertices announced than given: the rest read as (0, 0)
        rows[0] = ["%d" % (len(rows) - 1 + rng.randint(1, 3))]
    elif kind == 2:  # fewer announced: the rest is not read
        rows[0] = ["%d" % rng.randint(0, len(rows) - 2)]
    return in_lenient_layout(rng, rows, count_row=True)


def invalid_case(rng):
    rows = rows_of(typical_case(rng))
    if rng.random() < 0.3:
        rows[0] = [rng.choice(BAD_COUNTS)]
        return lines(rows)
    if rng.random() < 0.1:
        row = rng.choice(rows[1:])
        row[0] = UNICODE_MINUS + row[0].lstrip("-")
        return lines(rows)
    return lines(with_bad_token(rng, rows, BAD_REALS[:-1], range(1, len(rows))))


MAKERS = {
    "typical": typical_case,
    "ties": ties_case,
    "degenerate": degenerate_case,
    "syntax": syntax_case,
    "layout": layout_case,
    "invalid": invalid_case,
}


# ------------------------------------------------------------------ hazards


def hazards(values):
    vertices = [(exact_operand(x), exact_operand(y)) for x, y in model.pairs(values[1:])]
    closed = vertices + vertices[:1]
    total = Approx(Fraction(0))
    for i in range(len(vertices)):
        p = mul(closed[i][0], closed[i + 1][1])
        q = mul(closed[i + 1][0], closed[i][1])
        total = add(sub(p, q), total)
    area = Approx(abs(total.value) / 2, total.error / 2)
    found = digit_hazard(area, "the area", signed=False)
    return [found] if found else []
