"""The inputs of the check of polyarea (check_programs.py): its worked
examples, (input bytes, exit code, bytes of the result file or None for
untouched), and the kinds of random input, each a maker of input bytes
(None: no input file)."""

import math

from random_inputs import (
    INT_TOKENS,
    REAL_TOKENS,
    layout,
    mixed,
    padded,
    pick,
    random_bytes,
    real_small_int,
    damaged,
)


def triangle(v):
    """An input whose area is |v| / 2 for the real token v."""
    return b"3\n0 0\n" + v + b" 0\n0 1\n"


WORKED_EXAMPLES = [
    (b"4\n0 0\n4 0\n4 3\n0 3\n", 0, b"12.00"),
    (b"4\n0 0\n4 0\n4 3\n0 3", 0, b"12.00"),
    (b"4\r\n0 0\r\n1 0\r\n1 1\r\n0 1\r\n", 0, b"1.00"),
    (b"4\n0 0\n0 1\n1 1\n1 0\n", 0, b"1.00"),
    (b"0\n5 5\n", 0, b"0.00"),
    (b"", 0, b"0.00"),
    (b" \n\t\r\n", 0, b"0.00"),
    (b"1\n3 7\n", 0, b"0.00"),
    (b"3 vertices follow\n0 0\n4 0 first\n0 3\n", 0, b"6.00"),
    (b"3\n0 0\n2.5 7 a comment\n0 7\n", 0, b"8.75"),
    (b"5\n0 0\n4 0\n0 3\n", 0, b"6.00"),
    (b"3\n0 0\n4\n0 9 9\n0 3\n", 0, b"6.00"),
    (b"3\n0 0\n4\n0 rest\n0 3\n", 0, b"6.00"),
    (b"$A\n" + b"0 0\n" * 10, 0, b"0.00"),
    (b"$4\n0 0\n4 0\n4 3\n0 3\n", 0, b"12.00"),
    (b"3\r9\n0 0\n4 0\n0 3\n", 0, b"6.00"),
    (b"3\n0 0\n4 0\x1a\n0 3\n", 0, b"0.00"),
    (b"\xef\xbb\xbf3\n0 0\n4 0\n0 3\n", 106, None),
    (b"3.0\n0 0\n4 0\n0 3\n", 106, None),
    (b"3\n0 0\n4,5 0\n0 3\n", 106, None),
    (b"100\n", 201, None),
    (b"-1\n", 201, None),
    (triangle(b"1.5"), 0, b"0.75"),
    (triangle(b"-.5"), 0, b"0.25"),
    (triangle(b"5."), 0, b"2.50"),
    (triangle(b"."), 0, b"0.00"),
    (triangle(b"e7"), 0, b"0.00"),
    (triangle(b"1E3"), 0, b"500.00"),
    (triangle(b"2.5e-3"), 0, b"0.00"),
    (triangle(b"2.5e-1"), 0, b"0.13"),
    (triangle(b"-0"), 0, b"0.00"),
    (triangle(b"1e400"), 205, None),
    (triangle(b"1e-400"), 0, b"0.00"),
    (triangle(b"1e5120"), 207, b""),
    (triangle(b"1e-5120"), 0, b"0.00"),
    (b"3\n1 -1\n0e9999 1\n1 2\n", 0, b"+Inf"),
    (b"3\n1 -1\n-1e5120 1\n1 2\n", 0, b"+Inf"),
    (b"3\n0 0\n0e9999 1\n1 0\n", 207, b""),
    (b"3\n0 0\n1e300 0\n0 1e300\n", 205, b""),
    (b"3\n0 0\n1e-300 0\n0 1e-300\n", 0, b"0.00"),
    (b"3\n0 0\n0.1 0\n0 0.1\n", 0, b"0.01"),
    (triangle(b"1,5"), 106, None),
    (triangle(b"1e"), 106, None),
    (triangle(b"1e+"), 106, None),
    (triangle(b"+"), 106, None),
    (triangle(b"--1"), 106, None),
    (triangle(b"1.2.3"), 106, None),
    (triangle(b"$10"), 106, None),
    # 70 digits read as two numbers: x = the first 64 digits, y = the last 6
    (b"2\n" + b"0" * 63 + b"1" + b"000005\n7 7\n", 0, b"0.00"),
    (b"3\n0 0\n" + b"0" * 63 + b"4" + b"000003\n0 2\n", 0, b"4.00"),
    (b"99\n" + b"".join(b"%d %d\n" % (i, i * i) for i in range(99)), 0, b"156849.00"),
]


def vertex_records(rng, n, token):
    return [[token(rng), token(rng)] for _ in range(n)]


def vertex_count(rng):
    return pick(rng, (3, 3, 4, 4, 5, 6, 8, rng.randint(0, 12), rng.randint(0, 99)))


def polyarea_file(rng, token, messy=False, comments=False, n=None):
    n = vertex_count(rng) if n is None else n
    records = [[b"%d" % n]] + vertex_records(rng, n, token)
    return layout(rng, records, messy, comments)


def poly_ordinary(rng):
    return polyarea_file(rng, mixed(rng, ("small int", "small decimal")), comments=True)


def poly_ties(rng):
    return polyarea_file(rng, mixed(rng, ("tie", "small int"), (3, 1)))


def poly_huge(rng):
    if rng.random() < 0.5:
        # coordinates near 1e150: products near 1e300, sums that may pass the largest Real
        def token(r):
            return pick(r, (b"", b"-")) + b"%.4fe%d" % (r.uniform(1, 9.99), r.randint(149, 154))

        return polyarea_file(rng, token)
    return polyarea_file(rng, mixed(rng, ("huge", "small int", "tiny"), (3, 2, 1)))


def poly_tiny(rng):
    return polyarea_file(rng, mixed(rng, ("tiny", "small int", "huge"), (4, 2, 1)))


def poly_beyond(rng):
    return polyarea_file(rng, mixed(rng, ("beyond", "small int", "huge"), (1, 4, 1)))


def poly_forms(rng):
    return polyarea_file(rng, mixed(rng, ("form", "small int"), (3, 1)))


def poly_malformed(rng):
    return polyarea_file(rng, mixed(rng, ("malformed", "small int", "beyond"), (1, 8, 1)))


def poly_long(rng):
    return polyarea_file(rng, mixed(rng, ("long", "small int"), (1, 3)))


def poly_separators(rng):
    return polyarea_file(
        rng, mixed(rng, ("small int", "small decimal")), messy=True, comments=True
    )


def poly_short(rng):
    return damaged(rng, polyarea_file(rng, mixed(rng, ("small int", "small decimal"))))


def poly_counts(rng):
    if rng.random() < 0.6:
        count = b"%d" % pick(rng, (rng.randint(-3, 102), rng.randint(0, 99)))
    else:
        count = pick(rng, list(INT_TOKENS.values()))(rng)
    n = rng.randint(0, 100)
    records = [[count]] + vertex_records(rng, n, real_small_int)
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


def poly_parse_probe(rng):
    """A triangle of area |v| * w / 2, w a power of ten that shows v to 18 digits."""
    families = ("wide", "wide", "digit tie", "long", "form", "tie", "tiny", "small decimal")
    family = pick(rng, families)
    v = REAL_TOKENS[family](rng)
    w = b"1e%d" % min(max(rng.randint(17, 34) - magnitude(v), -300), 300)
    rows = [[b"0", b"0"], [v, b"0"], [b"0", w]]
    if rng.random() < 0.5:
        rows = [[b"0", b"0"], [b"0", w], [v, b"0"]]
    return layout(rng, [[b"3"]] + rows, False, False)


def poly_large_integers(rng):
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
            pts.append(
                (a[0] + d[0] * t + rng.randint(-2, 2), a[1] + d[1] * t + rng.randint(-2, 2))
            )
    return layout(rng, [[b"%d" % n]] + [[b"%d" % x, b"%d" % y] for x, y in pts], False, False)


def poly_buffer(rng):
    token = mixed(rng, ("long", "wide", "small int"), (1, 1, 2))
    return padded(rng, polyarea_file(rng, token, messy=rng.random() < 0.5))


def poly_many(rng):
    token = mixed(rng, ("small decimal", "tie", "small int"))
    return polyarea_file(rng, token, n=rng.randint(90, 99))


KINDS = {
    "ordinary": poly_ordinary,
    "ties": poly_ties,
    "huge": poly_huge,
    "tiny": poly_tiny,
    "beyond double": poly_beyond,
    "token forms": poly_forms,
    "malformed": poly_malformed,
    "long tokens": poly_long,
    "separators": poly_separators,
    "short or damaged": poly_short,
    "counts": poly_counts,
    "many vertices": poly_many,
    "parse probe": poly_parse_probe,
    "large integers": poly_large_integers,
    "buffer boundaries": poly_buffer,
    "random bytes": random_bytes,
    "missing input": None,
}
