"""The inputs of the check of segcross (check_programs.py): its worked
examples, (input bytes, exit code, bytes of the result file or None for
untouched), and the kinds of random input, each a maker of input bytes
(None: no input file; an OtherName: an input under another name)."""

from geombatch.programs.segcross import shuffled
from random_inputs import OtherName, layout, mixed, padded, pick, random_bytes, damaged

M_NONE = b"Vidrizki ne peretynayutsia"


def point(x, y):
    return b"Tochka peretynu x=" + x + b" y=" + y


WORKED_EXAMPLES = [
    (b"0 0\n2 2\n0 2\n2 0\n", 0, point(b"1.00", b"1.00")),
    (b"0 0\n1 1\n3 0\n2 1\n", 0, M_NONE),
    (b"0 0\n1 1\n1 1\n2 0\n", 0, point(b"1.00", b"1.00")),
    (b"0 2\n0 -2\n-1 0\n1 0\n", 0, point(b"0.00", b"0.00")),
    (b"0 -2\n0 2\n-1 0\n1 0\n", 0, point(b"0.00", b"0.00")),
    (b"0 2\n0 -2\n1 0\n3 0\n", 0, M_NONE),
    (b"-3 -1\n-1 -3\n-3 -3\n-1 -1\n", 0, point(b"-2.00", b"-2.00")),
    (b"0 0\n1 2\n0 1\n1 0\n", 0, point(b"0.33", b"0.67")),
    (b"0 0\n2 2\n2 0\n", 0, point(b"0.00", b"0.00")),
    (b"0 0 comment\n2 2 x\n0 2\n2 0\nmore lines\n", 0, point(b"1.00", b"1.00")),
    (
        b"87142016 50660645\n-71932951 68559267\n-71932951 68559267\n1 2\n",
        0,
        M_NONE,
    ),
    (b"0 0\n2 0\n0 1\n2 1\n", 0, M_NONE),
    (b"0 0\n2 0\n2 0\n4 0\n", 0, point(b"2.00", b"0.00")),
    (b"0 0\n2 0\n1 0\n4 0\n", 0, point(b"1.00", b"0.00")),
    (b"1 1\n1 1\n0 0\n2 2\n", 0, point(b"1.00", b"1.00")),
    (b"1 1\n1 1\n0 0\n2 3\n", 0, M_NONE),
    (b"0 0\n0 0\n0 0\n0 0\n", 0, point(b"0.00", b"0.00")),
    (b"-0 -0\n-0 -0\n-0 -0\n-0 -0\n", 0, point(b"0.00", b"0.00")),
    # collinear segments sharing an end point that the rounded line misses
    (b"2.3 -1.8\n-0.5 -2.2\n2.3 -1.8\n5.1 -1.4\n", 0, point(b"2.30", b"-1.80")),
    (
        b"87142016 50660645\n-71932951 68559267\n-71932951 68559267\n-231007918 86457889\n",
        0,
        point(b"-71932951.00", b"68559267.00"),
    ),
    (b"0 0\n2 2\n0 2\n2,0 0\n", 106, None),
    (b"1e400 0\n", 205, None),
    (b"0 0\n2 2\n0 2\n2 0\n", 0, point(b"1.00", b"1.00")),
]


def num(v):
    """A token for a Python int or float coordinate."""
    if isinstance(v, int):
        return b"%d" % v
    return repr(v).encode()


def seg_file(rng, pts, messy=False, comments=False):
    return layout(rng, [[num(x), num(y)] for x, y in pts], messy, comments)


def small_point(rng, r=6):
    return (rng.randint(-r, r), rng.randint(-r, r))


def seg_crossing(rng):
    if rng.random() < 0.7:
        return seg_file(rng, [small_point(rng) for _ in range(4)], comments=True)
    token = mixed(rng, ("small int", "small decimal", "tie"))
    return layout(rng, [[token(rng), token(rng)] for _ in range(4)], False, True)


def seg_touching(rng):
    a, b, c = small_point(rng), small_point(rng), small_point(rng)
    if rng.random() < 0.5:
        pts = shuffled(rng, a, b, b, c)  # a shared end
    else:
        # a T: an end of the second segment inside the first, at a quarter
        t = rng.randint(1, 3) / 4
        m = (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)
        pts = shuffled(rng, a, b, m, c)
    return seg_file(rng, pts)


def seg_parallel(rng):
    d = small_point(rng, 4)
    a = small_point(rng)
    b = small_point(rng)
    k = rng.choice((1, 2, -1, -3, 0.5))
    pts = [a, (a[0] + d[0], a[1] + d[1]), b, (b[0] + d[0] * k, b[1] + d[1] * k)]
    return seg_file(rng, shuffled(rng, *pts))


def seg_collinear(rng):
    d = small_point(rng, 3)
    base = small_point(rng)
    ts = [rng.randint(-4, 4) for _ in range(4)]
    if rng.random() < 0.3:
        ts = [rng.randint(-4, 4) / 2 for _ in range(4)]
    pts = [(base[0] + d[0] * t, base[1] + d[1] * t) for t in ts]
    if rng.random() < 0.3:
        # decimal steps, whose products do not cancel exactly
        step = pick(rng, (0.1, 0.3, 0.7, 0.05, 1.5))
        rows = [[b"%.2f" % (x * step), b"%.2f" % (y * step)] for x, y in pts]
        return layout(rng, rows, False, False)
    return seg_file(rng, pts)


def seg_degenerate(rng):
    a, b = small_point(rng), small_point(rng)
    on = rng.random() < 0.5
    if on:
        t = rng.choice((0, 1, 0.5, 0.25, 2))
        p = (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)
    else:
        p = small_point(rng)
    pts = shuffled(rng, a, b, p, p)
    if rng.random() < 0.2:
        pts = [p, p, p if rng.random() < 0.5 else a, p if rng.random() < 0.5 else a]
    return seg_file(rng, pts)


def seg_axis(rng):
    def segment():
        c, lo, hi = rng.randint(-5, 5), rng.randint(-5, 5), rng.randint(-5, 5)
        if rng.random() < 0.5:
            return [(c, lo), (c, hi)]
        return [(lo, c), (hi, c)]

    pts = segment() + (segment() if rng.random() < 0.7 else [small_point(rng), small_point(rng)])
    return seg_file(rng, pts)


def seg_near_parallel(rng):
    r = 10 ** rng.randint(2, 9)
    a = (rng.randint(-r, r), rng.randint(-r, r))
    d = (rng.randint(-r, r), rng.randint(-r, r))
    b = (rng.randint(-r, r), rng.randint(-r, r))
    e = (d[0] + rng.randint(-2, 2), d[1] + rng.randint(-2, 2))
    if rng.random() < 0.3:
        b = (a[0] + d[0] // 2, a[1] + d[1] // 2)
    pts = [a, (a[0] + d[0], a[1] + d[1]), b, (b[0] + e[0], b[1] + e[1])]
    return seg_file(rng, shuffled(rng, *pts))


def seg_large(rng):
    if rng.random() < 0.1:
        return b"87142016 50660645\n-71932951 68559267\n-71932951 68559267\n1 2\n"
    r = pick(rng, (10**8, 2**31, 10**12, 2**53, 10**16, 10**18))
    a, b, c, d = [(rng.randint(-r, r), rng.randint(-r, r)) for _ in range(4)]
    if rng.random() < 0.5:
        pts = shuffled(rng, a, b, b, d)  # shared end
    else:
        pts = [a, b, c, d]
    return seg_file(rng, pts)


def seg_ties(rng):
    token = mixed(rng, ("tie", "small int"), (3, 1))
    return layout(rng, [[token(rng), token(rng)] for _ in range(4)], False, False)


def seg_range(rng, families, weights):
    token = mixed(rng, families, weights)
    return layout(rng, [[token(rng), token(rng)] for _ in range(4)], False, False)


def seg_huge(rng):
    if rng.random() < 0.4:
        s = 10.0 ** rng.randint(100, 307)
        pts = [(rng.randint(-5, 5) * s, rng.randint(-5, 5) * s) for _ in range(4)]
        return seg_file(rng, pts)
    return seg_range(rng, ("huge", "small int", "tiny"), (3, 2, 1))


def seg_tiny(rng):
    if rng.random() < 0.4:
        s = 10.0 ** -rng.randint(150, 320)
        pts = [(rng.randint(-5, 5) * s, rng.randint(-5, 5) * s) for _ in range(4)]
        return seg_file(rng, pts)
    return seg_range(rng, ("tiny", "small int", "huge"), (4, 2, 1))


def seg_beyond(rng):
    return seg_range(rng, ("beyond", "small int", "huge"), (1, 4, 1))


def seg_forms(rng):
    return seg_range(rng, ("form", "small int"), (3, 1))


def seg_malformed(rng):
    return seg_range(rng, ("malformed", "small int", "beyond"), (1, 8, 1))


def seg_long(rng):
    return seg_range(rng, ("long", "small int"), (1, 3))


def seg_separators(rng):
    rows = [[num(x), num(y)] for x, y in (small_point(rng) for _ in range(4))]
    return layout(rng, rows, True, True)


def seg_short(rng):
    return damaged(rng, seg_file(rng, [small_point(rng) for _ in range(4)]))


def seg_buffer(rng):
    token = mixed(rng, ("long", "wide", "small int"), (1, 1, 2))
    rows = [[token(rng), token(rng)] for _ in range(4)]
    return padded(rng, layout(rng, rows, rng.random() < 0.5, True))


KINDS = {
    "crossing": seg_crossing,
    "touching": seg_touching,
    "parallel": seg_parallel,
    "collinear": seg_collinear,
    "degenerate": seg_degenerate,
    "vertical/horizontal": seg_axis,
    "near parallel": seg_near_parallel,
    "large coordinates": seg_large,
    "ties": seg_ties,
    "huge": seg_huge,
    "tiny": seg_tiny,
    "beyond double": seg_beyond,
    "token forms": seg_forms,
    "malformed": seg_malformed,
    "long tokens": seg_long,
    "separators": seg_separators,
    "short or damaged": seg_short,
    "buffer boundaries": seg_buffer,
    "random bytes": random_bytes,
    "missing input": None,
    "lower-case input name": OtherName("input.dat", b"0 0\n2 2\n0 2\n2 0\n"),
}
