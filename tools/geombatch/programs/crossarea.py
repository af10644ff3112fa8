"""What the tools know of crossarea: its strict input layout (six integers
on one line), its generated cases by category (none of ties: its results
are whole or half units), and its one rounding hazard: the 32-bit sum of
the cross products wraps around, where a program with wider integers or
doubles gives the true value."""

from ..generate import BAD_INTEGERS, edge_integer, lines, rows_of, with_bad_token
from ..hazards import WRAP, Reason
from ..layouts import integer_field

LAYOUT = [
    {
        "what": "the three points",
        "count": 1,
        "fields": [
            integer_field(name, -2147483648, 2147483647)
            for name in ("x1", "y1", "x2", "y2", "x3", "y3")
        ],
    },
]


# ----------------------------------------------------------- generated cases


def typical_case(rng):
    return lines([[str(rng.randint(-1000, 1000)) for _ in range(6)]])


# Rows of products that wrap around 32 bits, and the extremes.
WRAPPING_ROWS = [
    [65536, 0, 0, 65536, 0, 0],
    [32768, 0, 0, -65536, 0, 0],
    [2147483647, 0, 0, 1, 0, 0],
    [-2147483648, 0, 0, -1, 0, 0],
]
LARGE_VALUES = (46340, 46341, 65536, 32768, 2147483647, -2147483648, 100000, -65536)


def degenerate_case(rng):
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
        row = [
            rng.choice(LARGE_VALUES) if rng.random() < 0.5 else rng.randint(-9, 9)
            for _ in range(6)
        ]
    return lines([[str(value) for value in row]])


def syntax_case(rng):
    rows = rows_of(typical_case(rng))
    if rng.random() < 0.25:
        return lines(with_bad_token(rng, rows, BAD_INTEGERS, [0]))
    for _ in range(rng.randint(1, 3)):
        rows[0][rng.randrange(6)] = edge_integer(rng)
    return lines(rows)


def layout_case(rng):
    values = [str(rng.randint(-20, 20)) for _ in range(6)]
    kind = rng.randrange(6)
    if kind == 0:
        return b""
    if kind == 1:  # fewer than six numbers: the rest read as 0
        values = values[: rng.randint(1, 5)]
    if rng.random() < 0.4:  # spread over lines
        text = "\n".join(" ".join(values[i : i + 2]) for i in range(0, len(values), 2))
    else:
        text = rng.choice((" ", "\t", "  ")).join(values)
    if rng.random() < 0.3:
        text += rng.choice((" 7 8", " the points", "\n9 9"))
    return (text + rng.choice(("\n", "\r\n", ""))).encode("ascii")


def invalid_case(rng):
    return lines(with_bad_token(rng, rows_of(typical_case(rng)), BAD_INTEGERS[:-1], [0]))


MAKERS = {
    "typical": typical_case,
    "degenerate": degenerate_case,
    "syntax": syntax_case,
    "layout": layout_case,
    "invalid": invalid_case,
}


# ------------------------------------------------------------------ hazards

INTEGER_RANGE = (-(2**31), 2**31 - 1)


def hazards(values):
    x1, y1, x2, y2, x3, y3 = values
    s = x1 * y2 - x2 * y1 + x2 * y3 - x3 * y2
    if INTEGER_RANGE[0] <= s <= INTEGER_RANGE[1]:
        return []
    return [Reason(WRAP, "the sum of the cross products, %d, wraps around in 32 bits" % s)]
