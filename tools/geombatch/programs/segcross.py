"""What the tools know of segcross: its strict input layout (four points),
its generated cases by category, and the rounding hazards of its result: a
crossing coordinate on or next to a half hundredth or within the error bound
of zero (where the text turns from "-0.00" into "0.00"), and a decision that
picks the result text within the error bound of its edge: a crossing point
on the edge of a segment's bounding box, a determinant that may round to
zero or away from it, an end point on the other segment's line in the
parallel case."""

from ..model import program_model as model
from ..generate import (
    BAD_REALS,
    UNICODE_MINUS,
    fixed_decimals,
    edge_real,
    lines,
    in_lenient_layout,
    with_other_spellings,
    rows_of,
    shortest,
    with_bad_token,
)
from ..hazards import (
    BOX_EDGE,
    DETERMINANT,
    ON_LINE,
    SAFETY,
    Approx,
    Reason,
    add,
    digit_hazard,
    div,
    exact_operand,
    magnitude,
    mul,
    near,
    neg,
    sub,
)
from ..hazards import exact_decimal
from ..layouts import COORDINATE_SMALLEST, real_field

LAYOUT = [
    {
        "what": "point P{}",
        "count": 4,
        "fields": [real_field("x", COORDINATE_SMALLEST), real_field("y", COORDINATE_SMALLEST)],
    },
]


# ----------------------------------------------------------- generated cases


def point_rows(points):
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


def typical_case(rng):
    if rng.random() < 0.4:
        places = rng.choice([0, 0, 1, 2])
        return lines(
            [
                [
                    fixed_decimals(rng.uniform(-20, 20), places),
                    fixed_decimals(rng.uniform(-20, 20), places),
                ]
                for _ in range(4)
            ]
        )
    # two segments through a common point, which may lie beyond their ends
    c = (rng.randint(-5, 5), rng.randint(-5, 5))
    d1 = (rng.randint(-3, 3), rng.randint(1, 3))
    d2 = (rng.randint(1, 3), rng.randint(-3, 3))
    t1, t2 = rng.choice((1, 2, 0.5)), rng.choice((1, 2, 0.5))
    a, b = through(c, d1, t1)
    e, f = through(c, d2, t2)
    if rng.random() < 0.3:  # shifted along: the lines meet beyond an end
        e, f = (e[0] + 3 * d2[0], e[1] + 3 * d2[1]), (f[0] + 3 * d2[0], f[1] + 3 * d2[1])
    return lines(point_rows(shuffled(rng, a, b, e, f)))


def ties_case(rng):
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
    return lines(point_rows(shuffled(rng, a, b, e, f)))


def degenerate_case(rng):
    a = (rng.randint(-9, 9), rng.randint(-9, 9))
    other = (rng.randint(-9, 9), rng.randint(-9, 9))
    d = rng.choice([(1, 0), (0, 1), (1, 1), (2, -1), (3, 2), (-1, 3)])
    along = [(a[0] + k * d[0], a[1] + k * d[1]) for k in range(6)]
    aside = (-d[1], d[0])
    kind = rng.randrange(11)
    if kind == 0:  # parallel, apart
        points = [
            along[0],
            along[2],
            (along[0][0] + aside[0], along[0][1] + aside[1]),
            (along[2][0] + aside[0], along[2][1] + aside[1]),
        ]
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


def syntax_case(rng):
    rows = rows_of(typical_case(rng))
    if rng.random() < 0.25:
        return lines(with_bad_token(rng, rows, BAD_REALS, range(4)))
    return lines(with_other_spellings(rng, rows, edge_real, rng.randint(1, 3)))


def layout_case(rng):
    rows = rows_of(typical_case(rng))
    kind = rng.randrange(6)
    if kind == 0:
        return b""
    if kind == 1:  # fewer points: the rest read as (0, 0)
        rows = rows[: rng.randint(1, 3)]
    return in_lenient_layout(rng, rows)


def invalid_case(rng):
    rows = rows_of(typical_case(rng))
    row = rng.choice(rows)
    column = rng.randrange(2)
    if rng.random() < 0.1:
        row[column] = UNICODE_MINUS + row[column].lstrip("-")
    else:
        row[column] = rng.choice(BAD_REALS[:-1])
    return lines(rows)


MAKERS = {
    "typical": typical_case,
    "ties": ties_case,
    "degenerate": degenerate_case,
    "syntax": syntax_case,
    "layout": layout_case,
    "invalid": invalid_case,
}


# ------------------------------------------------------------------ hazards


def line(p, q):
    a = sub(q[1], p[1])
    b = sub(p[0], q[0])
    c = neg(add(mul(a, p[0]), mul(b, p[1])))
    return a, b, c


def classify(v, low, high):
    """ "in", "out" or "edge": where v lies for the closed interval."""
    m = SAFETY * v.error
    if low <= v.value - m and v.value + m <= high:
        return "in"
    if v.value + m < low or v.value - m > high:
        return "out"
    return "edge"


def box_position(px, py, p, q):
    xs = sorted((p[0].value, q[0].value))
    ys = sorted((p[1].value, q[1].value))
    places = (classify(px, *xs), classify(py, *ys))
    if "out" in places:
        return "out"
    return "edge" if "edge" in places else "in"


def lower_bound(n, d):
    """The least magnitude that a floating n / d may have."""
    top = magnitude(n.value) - SAFETY * n.error
    return max(top, 0.0) / (magnitude(d.value) + SAFETY * d.error)


def hazards(values):
    points = [(exact_operand(x), exact_operand(y)) for x, y in model.pairs(values)]
    p1, p2, p3, p4 = points
    lines = (line(p1, p2), line(p3, p4))
    (a1, b1, c1), (a2, b2, c2) = lines
    d = sub(mul(a1, b2), mul(a2, b1))
    nx = sub(mul(b1, c2), mul(b2, c1))
    ny = neg(sub(mul(a1, c2), mul(a2, c1)))
    if d.value == 0 and d.error == 0:
        return parallel_hazards(points, lines)
    if near(d, 0):
        # Either branch may be taken: harmless where both say that the
        # segments do not meet, the lines meeting far beyond every end.
        found, uncertain = parallel_points(points, lines)
        reach = max(magnitude(v.value) for p in points for v in p)
        if found or uncertain or all(lower_bound(n, d) <= reach for n in (nx, ny)):
            return [
                Reason(
                    DETERMINANT,
                    "the determinant %s may round to zero or away from it"
                    % exact_decimal(d.value),
                )
            ]
        return []
    px = div(nx, d)
    py = div(ny, d)
    boxes = (box_position(px, py, p1, p2), box_position(px, py, p3, p4))
    if "out" in boxes:
        return []
    if "edge" in boxes:
        return [
            Reason(
                BOX_EDGE,
                "the crossing (%s, %s) lies on the edge of segment %d's box"
                % (exact_decimal(px.value), exact_decimal(py.value), 1 + boxes.index("edge")),
            )
        ]
    found = [digit_hazard(px, "x", signed=True), digit_hazard(py, "y", signed=True)]
    return [f for f in found if f]


def parallel_points(points, lines):
    """The parallel case's candidates: (the end points on the other segment
    for sure, the reasons where rounding decides)."""
    found = []
    uncertain = []
    for k, (x, y) in enumerate(points):
        other = points[2:] if k < 2 else points[:2]
        if any(x.value == e[0].value and y.value == e[1].value for e in other):
            found.append((x.value, y.value))
            continue
        if box_position(x, y, *other) == "out":
            continue
        a, b, c = lines[1 - k // 2]
        offset = add(add(mul(a, x), mul(b, y)), c)
        if near(offset, 0):
            uncertain.append(
                Reason(
                    ON_LINE,
                    "P%d lies on the other segment's line or next to "
                    "it, where rounding decides" % (k + 1),
                )
            )
        elif offset.value == 0:
            found.append((x.value, y.value))
    return found, uncertain


def parallel_hazards(points, lines):
    """The parallel case: the point found is an end point, printed as read."""
    found, uncertain = parallel_points(points, lines)
    if uncertain or not found:
        return uncertain
    x, y = min(found)
    found = [digit_hazard(Approx(x), "x", signed=True), digit_hazard(Approx(y), "y", signed=True)]
    return [h for h in found if h]
