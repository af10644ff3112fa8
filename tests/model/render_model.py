#!/usr/bin/env python3
"""Exact cross-check of the real rendering against an independent model.

The model works with Python integers only: an extended value is a significand
of 64 bits and a power of two, every product and quotient is formed exactly
and rounded once to 64 bits, to nearest with ties to even. On top of it sit
the power-of-ten tables and their scaling, the decimal scaling, the digit
string and the fixed and exponent forms, written from the rules of the
rendering on their own, not from the C++ code.

The script generates Reals (random bit patterns, random magnitudes, decimal
ties, values near 2^120 and near powers of ten, subnormals, huge values),
feeds them to render_dump, and reports every text that differs from the
model's. It is a developer tool; CI does not run it.

    cmake --build BUILD --target render_dump
    python3 tests/model/render_model.py BUILD/tests/render_dump [--count N] [--seed S]

The exit code is 0 when there is no mismatch.
"""

import argparse
import multiprocessing
import random
import struct
import subprocess
import sys

SIGNIFICAND_BITS = 64
MIN_EXPONENT = -16382
MAX_EXPONENT = 16383


# ---------------------------------------------------------------- extended
# A non-negative finite extended value: (significand, exponent), worth
# significand * 2**exponent, with 2**63 <= significand < 2**64, or (0, 0).

ZERO = (0, 0)


def round_ratio(p, q, shift=0):
    """p / q * 2**shift (p, q > 0) rounded to 64 bits, ties to even."""
    t = SIGNIFICAND_BITS - (p.bit_length() - q.bit_length())
    while True:
        num, den = (p << t, q) if t >= 0 else (p, q << -t)
        n, r = divmod(num, den)
        if n >= 1 << SIGNIFICAND_BITS:
            t -= 1
            continue
        if n < 1 << (SIGNIFICAND_BITS - 1):
            t += 1
            continue
        break
    if 2 * r > den or (2 * r == den and n & 1):
        n += 1
        if n == 1 << SIGNIFICAND_BITS:
            n >>= 1
            t -= 1
    exponent = shift - t
    binary = exponent + SIGNIFICAND_BITS - 1
    assert MIN_EXPONENT <= binary <= MAX_EXPONENT, "left the normal extended range"
    return n, exponent


def ext_mul(a, b):
    if a[0] == 0 or b[0] == 0:
        return ZERO
    return round_ratio(a[0] * b[0], 1, a[1] + b[1])


def ext_div(a, b):
    if a[0] == 0:
        return ZERO
    return round_ratio(a[0], b[0], a[1] - b[1])


def ext_exact(n):
    return ZERO if n == 0 else round_ratio(n, 1)


def binary_exponent(a):
    return a[0].bit_length() - 1 + a[1]


def less_than_integer(a, n):
    m, e = a
    return (m << e) < n if e >= 0 else m < (n << -e)


def round_to_integer(a):
    """Nearest integer, ties to even."""
    m, e = a
    if e >= 0:
        return m << e
    whole, rest = m >> -e, m & ((1 << -e) - 1)
    half = 1 << (-e - 1)
    if rest > half or (rest == half and whole & 1):
        whole += 1
    return whole


# ---------------------------------------------------------- power of ten
T1 = [ext_exact(10**k) for k in range(32)]
T2 = [None] + [ext_exact(10 ** (32 * k)) for k in range(1, 16)]
T3 = [None] + [ext_exact(10 ** (512 * k)) for k in range(1, 10)]


def scale_by_power_of_ten(v, n):
    if n == 0:
        return v
    assert -5120 < n < 5120
    step = ext_mul if n > 0 else ext_div
    m = abs(n)
    v = step(v, T1[m % 32])
    if (m // 32) % 16:
        v = step(v, T2[(m // 32) % 16])
    if m // 512:
        v = step(v, T3[m // 512])
    return v


# ------------------------------------------------------------- rendering
def decimal_scale(m):
    e = 0
    while m[0] != 0:
        k = (binary_exponent(m) * 19728) >> 16  # floors, also below zero
        if k == 0:
            break
        e += k
        m = scale_by_power_of_ten(m, -k)
    return e, m


def make_digits(s):
    """The carry digit and 18 digits, as a list of ints."""
    n = round_to_integer(ext_mul(s, T1[17]))
    carry = 1 if n >= 10**18 else 0
    n -= carry * 10**18
    return [carry] + [int(c) for c in "%018d" % n]


def digit_at(d, i):
    return d[i] if i < len(d) else 0


def round_half_up(d, p):
    """Keeps D[0..p]; adds one unit at p when D[p+1] >= 5."""
    kept = int("".join(map(str, d[: p + 1])))
    if digit_at(d, p + 1) >= 5:
        kept += 1
    text = "%0*d" % (p + 1, kept)
    assert len(text) == p + 1
    return [int(c) for c in text]


def exponent_form(negative, e, s, width):
    sig = min(max(width - 8, 2), 18)
    d = make_digits(s)
    if d[0] == 1:
        first = 0
        e += 1
    else:
        first = 1
    last = first + sig - 1
    if last != 18:
        d = round_half_up(d, last)
        if first == 1 and d[0] == 1:
            first = 0
            e += 1
    shown = "".join(map(str, d[first : first + sig]))
    body = ("-" if negative else " ") + shown[0] + "." + shown[1:]
    body += "E" + ("-" if e < 0 else "+") + "%04d" % abs(e)
    assert len(body) == sig + 8
    return " " * (width - len(body)) + body


def fixed_form(negative, e, s, width, decimals):
    d = make_digits(s)
    count = e + 1 + decimals
    if count < 18:
        d = round_half_up(d, count)
    else:
        d = d + [0] * (count - 18)
    first = 0 if d[0] == 1 else 1
    integer = "".join(map(str, d[first : e + 2]))
    fraction = "".join(map(str, d[e + 2 : e + 2 + decimals]))
    assert len(fraction) == decimals
    body = ("-" if negative else "") + integer + ("." + fraction if decimals > 0 else "")
    assert len(body) <= 255
    return " " * (width - len(body)) + body


def widen(bits):
    """The magnitude of a finite Real as an exact extended value."""
    field = (bits >> 52) & 0x7FF
    fraction = bits & ((1 << 52) - 1)
    if field == 0:
        return ext_exact(fraction) if fraction == 0 else round_ratio(fraction, 1, -1074)
    return round_ratio(fraction | (1 << 52), 1, field - 1075)


def render(bits, width, decimals):
    width = min(max(width, 0), 255)
    negative = bits >> 63 == 1
    if (bits >> 52) & 0x7FF == 0x7FF:
        if bits & ((1 << 52) - 1):
            word = "Nan"
        else:
            word = "-Inf" if negative else "+Inf"
        return " " * (width - len(word)) + word
    m = widen(bits)
    if decimals < 0:
        e, s = decimal_scale(m)
        return exponent_form(negative, e, s, width)
    decimals = min(decimals, 216)
    if less_than_integer(m, 10):
        e, s = 0, m
    else:
        e, s = decimal_scale(m)
        if e > 35:
            return exponent_form(negative, e, s, width)
    return fixed_form(negative, e, s, width, decimals)


def render_line(line):
    bits, width, decimals = line.split()
    return "|" + render(int(bits, 16), int(width), int(decimals)) + "|"


# ----------------------------------------------------------- generation
def bits_of(x):
    return struct.unpack("<Q", struct.pack("<d", x))[0]


def nudge(bits, rng, spread):
    """A pattern a few units in the last place away, same sign, finite."""
    sign = bits & (1 << 63)
    magnitude = bits & ~(1 << 63)
    magnitude = min(max(magnitude + rng.randint(-spread, spread), 0), 0x7FEFFFFFFFFFFFFF)
    return sign | magnitude


def random_sign(bits, rng):
    return bits | (rng.getrandbits(1) << 63)


def gen_bits(rng):
    return rng.getrandbits(64)


def gen_magnitude(rng):
    return random_sign(bits_of(10 ** rng.uniform(-30, 40)), rng)


def gen_tie(rng):
    k = rng.randint(0, 10 ** rng.randint(1, 12))
    return random_sign(bits_of(k / rng.choice((1000, 200, 8, 2000, 20))), rng)


def gen_near_tie(rng):
    return nudge(gen_tie(rng), rng, 3)


def gen_near_2_120(rng):
    return random_sign(nudge(bits_of(2.0**120), rng, 2000), rng)


def gen_near_power_of_ten(rng):
    base = bits_of(float("1e%d" % rng.randint(-30, 40)))
    return random_sign(nudge(base, rng, 4), rng)


def gen_rounds_up(rng):
    # d.99..95 and 99..9.5 shapes, where the carry runs out of the digits
    digits = rng.randint(1, 17)
    point = rng.randint(0, digits)
    text = "9" * digits + "5"
    value = float(text[:point] + "." + text[point:] + "e%d" % rng.randint(-5, 30))
    return random_sign(nudge(bits_of(value), rng, 2), rng)


def gen_subnormal(rng):
    return random_sign(rng.getrandbits(52), rng)


def gen_huge(rng):
    field = rng.randint(0x7C0, 0x7FE)
    return random_sign((field << 52) | rng.getrandbits(52), rng)


GENERATORS = [
    (gen_bits, 3),
    (gen_magnitude, 3),
    (gen_tie, 3),
    (gen_near_tie, 2),
    (gen_near_2_120, 1),
    (gen_near_power_of_ten, 1),
    (gen_rounds_up, 1),
    (gen_subnormal, 1),
    (gen_huge, 1),
]


def gen_format(rng):
    if rng.random() < 0.7:
        return 0, 2
    width = rng.choice((rng.randint(-3, 30), rng.randint(-3, 300)))
    decimals = rng.choice((rng.randint(-3, 20), rng.randint(-3, 300)))
    return width, decimals


def generate(count, seed):
    """The input lines and how many came from each kind of value."""
    rng = random.Random(seed)
    makers = [g for g, weight in GENERATORS for _ in range(weight)]
    lines = []
    kinds = {}
    for _ in range(count):
        maker = rng.choice(makers)
        bits = maker(rng)
        width, decimals = gen_format(rng)
        lines.append("%016x %d %d" % (bits, width, decimals))
        kind = maker.__name__[4:] + (" (0, 2)" if (width, decimals) == (0, 2) else " (other)")
        kinds[kind] = kinds.get(kind, 0) + 1
    return lines, kinds


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("render_dump", help="path of the render_dump executable")
    parser.add_argument("--count", type=int, default=1_000_000)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--show", type=int, default=20, help="mismatches to print")
    args = parser.parse_args()

    lines, kinds = generate(args.count, args.seed)
    feed = "".join(line + "\n" for line in lines)
    run = subprocess.run([args.render_dump], input=feed, capture_output=True, text=True, check=True)
    produced = run.stdout.split("\n")[: len(lines)]
    with multiprocessing.Pool() as pool:
        expected = pool.map(render_line, lines, chunksize=2000)

    mismatches = 0
    for line, got, want in zip(lines, produced, expected):
        if got != want:
            mismatches += 1
            if mismatches <= args.show:
                print("input %s\n  render_dump %r\n  model       %r" % (line, got, want))
    for kind in sorted(kinds):
        print("  %-26s %d" % (kind, kinds[kind]))
    print("%d values, %d mismatches" % (len(lines), mismatches))
    return 0 if mismatches == 0 and len(produced) == len(lines) else 1


if __name__ == "__main__":
    sys.exit(main())
