"""A student's crossarea on the standard streams that reads as the
reference does: integer tokens (decimal, or hexadecimal after $, x or 0x)
separated by any byte of 32 or less, across lines, at most 32 characters
each, a byte 26 ending the input and a number missing at the end read as
0; the 32-bit sum of the cross products, its absolute value halved. On a
malformed number it writes nothing and exits with 106."""

import re
import sys

CAP = 32
DECIMAL = re.compile(rb"([+-]?)([0-9]+)")
HEXADECIMAL = re.compile(rb"([+-]?)(?:\$|0[xX]|[xX])([0-9A-Fa-f]+)")


def tokens(data):
    data = data.split(b"\x1a")[0]
    for word in re.split(rb"[\x00-\x20]+", data):
        while word:
            yield word[:CAP]
            word = word[CAP:]


def wrapped(n):
    n &= 0xFFFFFFFF
    return n - (1 << 32) if n & 0x80000000 else n


def integer(token):
    match = HEXADECIMAL.fullmatch(token)
    if match:
        digits = match.group(2).lstrip(b"0") or b"0"
        if len(digits) > 8:
            return None
        value = int(digits, 16)
        return wrapped(-value if match.group(1) == b"-" else value)
    match = DECIMAL.fullmatch(token)
    if not match:
        return None
    value = int(match.group(2))
    negative = match.group(1) == b"-"
    if value > (2**31 if negative else 2**31 - 1):
        return None
    return -value if negative else value


def main():
    values = [integer(t) for t in list(tokens(sys.stdin.buffer.read()))[:6]]
    if None in values:
        return 106
    x1, y1, x2, y2, x3, y3 = values + [0] * (6 - len(values))
    d1 = wrapped(wrapped(x1 * y2) - wrapped(x2 * y1))
    d2 = wrapped(wrapped(x2 * y3) - wrapped(x3 * y2))
    s = wrapped(d1 + d2)
    m = wrapped(-s) if s < 0 else s
    sys.stdout.write("%s%d.%s" % ("-" if m < 0 else "", abs(m) // 2, "50" if m % 2 else "00"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
