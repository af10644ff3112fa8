"""The inputs of the check of crossarea (check_programs.py): its worked
examples, (input bytes, exit code, bytes of the result file or None for
untouched), and the kinds of random input, each a maker of input bytes
(None: no input file)."""

from random_inputs import (
    INT_EDGES,
    int_edge,
    int_form,
    int_long,
    int_malformed,
    int_small,
    layout,
    pick,
    random_bytes,
    real_form,
    real_malformed,
    damaged,
)


def pair(v):
    """An input whose result is |v| / 2 for the integer token v."""
    return v + b" 0 0 1 0 0"


WORKED_EXAMPLES = [
    (b"", 0, b"0.00"),
    (b"7", 0, b"0.00"),
    (b"1 0 0 1 0 0", 0, b"0.50"),
    (b"0 0 4 0 0 3", 0, b"6.00"),
    (b"1 1 4 1 1 5", 0, b"8.00"),
    (b"1\n1\n4\n1\n1\n5\n", 0, b"8.00"),
    (b"65536 0 0 65536 0 0", 0, b"0.00"),
    (b"32768 0 0 -65536 0 0", 0, b"-1073741824.00"),
    (b"2147483647 0 0 1 0 0", 0, b"1073741823.50"),
    (b"1 1 4 1 1 5 9 9 9\n9", 0, b"8.00"),
    (b"3.5 0 0 1 0 0", 106, None),
    (b"1e3 0 0 1 0 0", 106, None),
    (b"1,0,0,1,0,0", 106, None),
    (pair(b"2147483648"), 106, None),
    (pair(b"-2147483648"), 0, b"-1073741824.00"),
    (pair(b"-2147483649"), 106, None),
    (pair(b"$7FFFFFFF"), 0, b"1073741823.50"),
    (pair(b"$FFFFFFFF"), 0, b"0.50"),
    (pair(b"-$10"), 0, b"8.00"),
    (pair(b"0x1f"), 0, b"15.50"),
    (pair(b"x10"), 0, b"8.00"),
    (pair(b"007"), 0, b"3.50"),
    (pair(b"+5"), 0, b"2.50"),
    (pair(b"3.0"), 106, None),
    (pair(b"$"), 106, None),
    (pair(b"0x"), 106, None),
    (pair(b"--5"), 106, None),
    (pair(b"$100000000"), 106, None),
    (b"0" * 32 + b"7 1 0 0 0", 0, b"3.50"),
    (b"3\r4\n5 0 0 1 0 0", 0, b"7.50"),
    (b"3 0 0 1\x1a 5 5", 0, b"1.50"),
]


def cross_file(rng, token, messy=False):
    values = [token(rng) for _ in range(6)]
    if rng.random() < 0.5 and not messy:
        return b" ".join(values) + pick(rng, (b"", b"\n", b"\r\n", b" 7 8\n9\n"))
    return layout(rng, [values[i : i + 2] for i in range(0, 6, 2)], messy, True, last_only=True)


def cross_small(rng):
    return cross_file(rng, int_small)


def cross_wrap(rng):
    def token(r):
        form = r.randrange(4)
        if form == 0:
            return pick(r, INT_EDGES)
        if form == 1:
            return b"%d" % (pick(r, (1, -1)) * (2**31 - r.randint(0, 3)))
        if form == 2:
            return b"%d" % (
                pick(r, (1, -1)) * r.choice((65536, 46341, 46340, 32768, 92682, 2**20))
            )
        return b"%d" % r.randint(-12, 12)

    return cross_file(rng, token)


def cross_random(rng):
    return cross_file(rng, lambda r: b"%d" % r.randint(-(2**31), 2**31 - 1))


def cross_forms(rng):
    return cross_file(rng, lambda r: r.choice((int_form, int_edge, int_small))(r))


def cross_malformed(rng):
    makers = (int_malformed, int_small, real_malformed)
    return cross_file(rng, lambda r: r.choices(makers, (2, 8, 1))[0](r))


def cross_real(rng):
    return cross_file(rng, lambda r: r.choices((real_form, int_small), (1, 4))[0](r))


def cross_long(rng):
    return cross_file(rng, lambda r: r.choice((int_long, int_small))(r))


def cross_separators(rng):
    return cross_file(rng, lambda r: r.choice((int_small, int_form))(r), messy=True)


def cross_short(rng):
    return damaged(rng, cross_file(rng, int_small))


KINDS = {
    "small": cross_small,
    "wrap-around": cross_wrap,
    "random 32-bit": cross_random,
    "integer forms": cross_forms,
    "malformed": cross_malformed,
    "real tokens": cross_real,
    "long tokens": cross_long,
    "separators": cross_separators,
    "short or damaged": cross_short,
    "random bytes": random_bytes,
    "missing input": None,
}
