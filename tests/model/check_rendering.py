#!/usr/bin/env python3
"""Exact cross-check of the real rendering against the independent model
(tools/geombatch/model/render_model.py).

The script generates Reals (random bit patterns, random magnitudes, decimal
ties, values near 2^120 and near powers of ten, subnormals, huge values),
feeds them to render_dump, and reports every text that differs from the
model's. It is a developer tool; CI does not run it.

    cmake --build BUILD --target render_dump
    python3 tests/model/check_rendering.py BUILD/tests/render_dump [--count N] [--seed S]

The exit code is 0 when there is no mismatch.
"""

import argparse
import multiprocessing
import os
import random
import struct
import subprocess
import sys

sys.dont_write_bytecode = True  # leave no cache beside the sources
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from geombatch.model.render_model import render  # noqa: E402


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
    run = subprocess.run(
        [args.render_dump], input=feed, capture_output=True, text=True, check=True
    )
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
