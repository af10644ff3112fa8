"""Exact model of the whole programs, each from its input bytes to its
observable outcome: the exit code and the state of the result file (None
when the run never reached the rewrite, so an older file stays untouched;
the bytes written otherwise, which are empty when the run stopped before
the final close).

This module holds what the programs share: the run-time stops, the
extended arithmetic, the tokens and the reading; each program's own reading
and computation is the module NAME_model.py beside it.

The arithmetic is done with Python integers only. A finite extended value is
(sign, significand, exponent) worth significand * 2**exponent; every
operation is formed exactly and rounded once to a 64-bit significand, to
nearest with ties to even, with the extended exponent range (gradual
underflow down to 2**-16445, overflow stops the run with 205). Storing into
a Real rounds the same way to 53 bits (subnormals down to 2**-1074, overflow
205). Infinities follow the usual rules; an invalid operation stops with 207,
a division of a non-zero finite value by zero with 200. The rendering of a
stored Real is taken from render_model.py beside this file.

Use it from Python, with tools/ on the module path:

    from geombatch.model import program_model
    code, output = program_model.run("polyarea", b"4\\n0 0\\n4 0\\n4 3\\n0 3\\n")

or run it on one input file to print the outcome:

    PYTHONPATH=tools python3 -m geombatch.model.program_model PROGRAM FILE
"""

import importlib
import math
import struct
import sys

from . import render_model
from .error_numbers import NUMBERS

# ------------------------------------------------------------------ stops


class Stop(Exception):
    """A run-time stop with its error number."""

    def __init__(self, code):
        super().__init__(code)
        self.code = code


CODE_DIVIDE_BY_ZERO = NUMBERS["errorDivisionByZero"]
CODE_COUNT_OUT_OF_RANGE = NUMBERS["errorRangeCheck"]
CODE_OVERFLOW = NUMBERS["errorFloatOverflow"]
CODE_INVALID = NUMBERS["errorInvalidOperation"]
CODE_BAD_NUMBER = NUMBERS["errorInvalidNumber"]

# ------------------------------------------------------ binary arithmetic
# A value is (sign, m, e): sign 0 or 1; m >= 0 the integer significand, or
# None for an infinity; the magnitude is m * 2**e. Zero is m == 0.

EXTENDED = (64, -16445, 16383)  # significand bits, least quantum, greatest binary exponent
DOUBLE = (53, -1074, 1023)

PLUS_ZERO = (0, 0, 0)
PLUS_INFINITY = (0, None, 0)


def round_exact(sign, m, e, fmt):
    """Rounds sign * m * 2**e (m >= 0) into fmt, ties to even."""
    if m == 0:
        return (sign, 0, 0)
    bits, quantum_min, top_max = fmt
    quantum = m.bit_length() + e - bits
    if quantum < quantum_min:
        quantum = quantum_min
    shift = quantum - e
    if shift > 0:
        kept = m >> shift
        rest = m & ((1 << shift) - 1)
        half = 1 << (shift - 1)
        if rest > half or (rest == half and kept & 1):
            kept += 1
        if kept == 0:
            return (sign, 0, 0)
        m, e = kept, quantum
    if m.bit_length() - 1 + e > top_max:
        raise Stop(CODE_OVERFLOW)
    return (sign, m, e)


def is_infinite(v):
    return v[1] is None


def is_zero(v):
    return v[1] == 0


def neg(v):
    return (1 - v[0], v[1], v[2])


def absolute(v):
    return (0, v[1], v[2])


def add(a, b, fmt=EXTENDED):
    sa, ma, ea = a
    sb, mb, eb = b
    if ma is None or mb is None:
        if ma is None and mb is None and sa != sb:
            raise Stop(CODE_INVALID)
        return a if ma is None else b
    if ma == 0 and mb == 0:
        return (sa if sa == sb else 0, 0, 0)
    if ma == 0:
        return b
    if mb == 0:
        return a
    e = min(ea, eb)
    va = ma << (ea - e)
    vb = mb << (eb - e)
    total = (-va if sa else va) + (-vb if sb else vb)
    if total == 0:
        return PLUS_ZERO
    if total < 0:
        return round_exact(1, -total, e, fmt)
    return round_exact(0, total, e, fmt)


def sub(a, b, fmt=EXTENDED):
    return add(a, neg(b), fmt)


def mul(a, b, fmt=EXTENDED):
    sign = a[0] ^ b[0]
    if a[1] is None or b[1] is None:
        if a[1] == 0 or b[1] == 0:
            raise Stop(CODE_INVALID)
        return (sign, None, 0)
    return round_exact(sign, a[1] * b[1], a[2] + b[2], fmt)


def div(a, b, fmt=EXTENDED):
    sign = a[0] ^ b[0]
    ma, mb = a[1], b[1]
    if ma is None:
        if mb is None:
            raise Stop(CODE_INVALID)
        return (sign, None, 0)
    if mb is None:
        return (sign, 0, 0)
    if mb == 0:
        raise Stop(CODE_INVALID if ma == 0 else CODE_DIVIDE_BY_ZERO)
    if ma == 0:
        return (sign, 0, 0)
    # enough quotient bits that the last one only carries the sticky remainder
    shift = max(fmt[0] + 4 + mb.bit_length() - ma.bit_length(), 0)
    q, r = divmod(ma << shift, mb)
    return round_exact(sign, (q << 1) | (1 if r else 0), a[2] - b[2] - shift - 1, fmt)


def store_real(v):
    """The extended value stored into a Real: rounded to 53 bits, 205 beyond."""
    if v[1] is None:
        return v
    return round_exact(v[0], v[1], v[2], DOUBLE)


def from_int(n):
    return round_exact(1 if n < 0 else 0, abs(n), 0, EXTENDED)


def compare(a, b):
    """-1, 0 or 1 for a < b, a == b, a > b; both zeros are equal."""
    ra = _rank(a)
    rb = _rank(b)
    if ra != rb:
        return -1 if ra < rb else 1
    if ra not in (-1, 1):
        return 0
    common = min(a[2], b[2])
    x = a[1] << (a[2] - common)
    y = b[1] << (b[2] - common)
    c = (x > y) - (x < y)
    return c if ra == 1 else -c


def _rank(v):
    # -2 minus infinity, -1 negative, 0 zero, 1 positive, 2 plus infinity
    sign, m, _ = v
    if m == 0:
        return 0
    r = 2 if m is None else 1
    return -r if sign else r


def less_equal(a, b):
    return compare(a, b) <= 0


def real_bits(v):
    """The IEEE binary64 pattern of a stored Real."""
    sign, m, e = v
    if m is None:
        x = math.inf
    else:
        while m.bit_length() > 53:  # a stored Real: only trailing zeros go
            m >>= 1
            e += 1
        x = math.ldexp(float(m), e)  # representable, so exact
    return struct.unpack("<Q", struct.pack("<d", x))[0] | (sign << 63)


def render_real(v):
    """writeReal with width 0 and 2 decimals of a stored Real."""
    return render_model.render(real_bits(v), 0, 2).encode("ascii")


# -------------------------------------------------------- power of ten

TEN = from_int(10)
TWO = from_int(2)
T1 = [from_int(10**k) for k in range(32)]
T2 = [None] + [from_int(10 ** (32 * k)) for k in range(1, 16)]
T3 = [None] + [from_int(10 ** (512 * k)) for k in range(1, 10)]
SCALE_LIMIT = 5120


def scale_by_power_of_ten(v, n):
    if n == 0:
        return v
    if n >= SCALE_LIMIT:
        return PLUS_INFINITY
    if n <= -SCALE_LIMIT:
        return PLUS_ZERO
    step = mul if n > 0 else div
    k = abs(n)
    v = step(v, T1[k % 32])
    if (k // 32) % 16:
        v = step(v, T2[(k // 32) % 16])
    if k // 512:
        v = step(v, T3[k // 512])
    return v


# ------------------------------------------------------------ tokens

DIGITS = b"0123456789"
HEX_DIGITS = b"0123456789abcdefABCDEF"
INTEGER_CAP = 32
REAL_CAP = 64


def parse_integer(token):
    """The Integer of a token, or None when it is malformed."""
    i = 0
    negative = False
    if token[:1] in (b"+", b"-"):
        negative = token[:1] == b"-"
        i = 1
    rest = token[i:]
    for prefix in (b"$", b"0x", b"0X", b"x", b"X"):
        if rest.startswith(prefix):
            return _parse_hex(rest[len(prefix) :], negative)
    if not rest or any(c not in DIGITS for c in rest):
        return None
    value = 0
    for c in rest:
        if value > 214748364:
            return None
        value = value * 10 + (c - 48)
    if value > (2147483648 if negative else 2147483647):
        return None
    return -value if negative else value


def _parse_hex(digits, negative):
    if not digits or any(c not in HEX_DIGITS for c in digits):
        return None
    value = 0
    for c in digits:
        if value > 0x0FFFFFFF:
            return None
        value = value * 16 + int(chr(c), 16)
    if negative:
        value = -value
    return to_integer(value)


def to_integer(n):
    """n reduced into the 32-bit two's-complement range."""
    n &= 0xFFFFFFFF
    return n - (1 << 32) if n & 0x80000000 else n


def real_syntax(token):
    """(negative, mantissa digits, digits after the point, exponent) or None."""
    n = len(token)
    i = 0
    negative = False
    if token[:1] in (b"+", b"-"):
        if n == 1:
            return None
        negative = token[:1] == b"-"
        i = 1
    start = i
    while i < n and token[i] in DIGITS:
        i += 1
    mantissa = token[start:i]
    after = 0
    if i < n and token[i] == 46:  # "."
        i += 1
        start = i
        while i < n and token[i] in DIGITS:
            i += 1
        mantissa += token[start:i]
        after = i - start
    exponent = 0
    if i < n and token[i] in b"eE":
        i += 1
        exponent_negative = False
        if i < n and token[i] in b"+-":
            exponent_negative = token[i] == 45
            i += 1
        start = i
        while i < n and token[i] in DIGITS:
            i += 1
        if i == start:
            return None
        exponent = int(token[start:i])
        if exponent_negative:
            exponent = -exponent
    if i != n:
        return None
    return negative, mantissa, after, exponent


def parse_real(token):
    """The extended value of a token, or None when it is malformed; may stop with 205."""
    syntax = real_syntax(token)
    if syntax is None:
        return None
    negative, mantissa, after, exponent = syntax
    m = PLUS_ZERO
    for c in mantissa:
        m = add(mul(m, TEN), from_int(c - 48))
    m = scale_by_power_of_ten(m, exponent - after)
    return neg(m) if negative else m


# ------------------------------------------------------------- reading

END_MARK = 26
LINE_FEED = 10


class Reader:
    """The input text as the reading operations see it, with the pending code;
    `tokens`, when it is a list, receives each number token as collected."""

    __slots__ = ("data", "pos", "io_result", "tokens")

    def __init__(self, data, tokens=None):
        self.data = data
        self.pos = 0
        self.io_result = 0
        self.tokens = tokens


def next_char(rd):
    """The next byte, or None at the end of the input (which a byte 26 marks too)."""
    if rd.pos >= len(rd.data) or rd.data[rd.pos] == END_MARK:
        return None
    c = rd.data[rd.pos]
    rd.pos += 1
    return c


def skip_separators(rd):
    """True when a token follows."""
    while True:
        c = next_char(rd)
        if c is None:
            return False
        if c > 32:
            rd.pos -= 1
            return True


def collect_token(rd, cap):
    token = bytearray()
    while len(token) < cap:
        c = next_char(rd)
        if c is None:
            break
        if c <= 32:
            rd.pos -= 1
            break
        token.append(c)
    if rd.tokens is not None:
        rd.tokens.append(bytes(token))
    return bytes(token)


def read_integer(rd):
    if not skip_separators(rd):
        return 0
    value = parse_integer(collect_token(rd, INTEGER_CAP))
    if value is None:
        rd.io_result = CODE_BAD_NUMBER
        return 0
    return value


def read_real(rd):
    if not skip_separators(rd):
        return PLUS_ZERO
    value = parse_real(collect_token(rd, REAL_CAP))
    if value is None:
        rd.io_result = CODE_BAD_NUMBER
        return PLUS_ZERO
    return value


def skip_line(rd):
    while True:
        c = next_char(rd)
        if c is None or c == LINE_FEED:
            return


def check_io(rd):
    if rd.io_result:
        raise Stop(rd.io_result & 0xFF)


# ------------------------------------------------------------ programs
# The model of each program NAME is the module NAME_model beside this one:
# its `read(rd, values)`, the reading, which appends each value as the
# program stores it, and its `result(values)`, the bytes written once the
# result file was created (a stop there leaves it empty).


class ModelError(Exception):
    """No model of a program."""


def program_model(program):
    """The module that models `program`."""
    try:
        return importlib.import_module("%s.%s_model" % (__package__, program))
    except ModuleNotFoundError as error:
        if error.name != "%s.%s_model" % (__package__, program):
            raise
        raise ModelError(
            "no exact model of the program %s: tools/geombatch/model/%s_model.py is missing"
            % (program, program)
        ) from None


def run(program, data):
    """(exit code, bytes of the result file or None for untouched) of `program`
    on the bytes `data` of its input file."""
    model = program_model(program)
    values = []
    try:
        model.read(Reader(data), values)
    except Stop as stop:
        return stop.code, None
    try:
        return 0, model.result(values)
    except Stop as stop:
        return stop.code, b""


def read_point_lines(rd, count, values):
    """Reads `count` lines of two reals each, as polyarea and segcross do."""
    for _ in range(count):
        x = store_real(read_real(rd))
        y = store_real(read_real(rd))
        skip_line(rd)
        check_io(rd)
        values += [x, y]


def pairs(values):
    return [(values[i], values[i + 1]) for i in range(0, len(values) - 1, 2)]


def read_values(program, data, tokens=None):
    """(values, stop code or 0) of the program's reading of its input bytes.

    The values are those read before a stop, each as the program stores it;
    `tokens`, when it is a list, receives the token of each value read from
    one, in the same order (a number missing at the end has none)."""
    values = []
    try:
        program_model(program).read(Reader(data, tokens), values)
    except Stop as stop:
        return values, stop.code
    return values, 0


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    with open(sys.argv[2], "rb") as f:
        code, output = run(sys.argv[1], f.read())
    print("exit %d, result file %s" % (code, "untouched" if output is None else repr(output)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
