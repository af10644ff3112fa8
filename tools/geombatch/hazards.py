"""Rounding hazards: the cases of a set whose result a binary64 program may
legitimately print otherwise than the reference.

For each case the result is computed exactly, in rational arithmetic, from
the inputs as the reader stores them (exact binary fractions, taken from the
exact model of the programs). Along with each exact value goes a bound on
how far a floating-point evaluation of the same formula may land from it:
zero where every step is exact in binary64, otherwise the first-order bound
of the rounding of each step at binary64's unit roundoff 2^-53 (the
reference's extended steps round less), times a safety factor of 4. A case
is exposed where

- a printed number lies on or within 10^-9 of a point where its last digit
  changes (a half hundredth, such as 0.125 or 0.015; the reference rounds it
  away from zero, a binary64 printf to even or by the binary value), or
  within the error bound or the reference's 18-digit rounding of it where
  those are wider; or where the value is so large (2^46 and up) that
  binary64 does not hold its hundredths;
- the reader's rounding of a token (to 64 bits, then to a double) gives
  another double than the nearest one, which a binary64 reader gives;
- a hazard of the program's own arises, which its module in programs/
  finds from the same exact values and bounds: a printed coordinate next
  to zero, whose sign the rounding decides, a decision that picks the
  result text next to its edge, a 32-bit sum that wraps around.
"""

from fractions import Fraction
import math

from .model import program_model as model

UNIT_ROUNDOFF = 2.0**-53
SAFETY = 4
DIGIT_MARGIN = 1e-9
DIGIT_STEP = Fraction(1, 100)
# From 2^46 up, neighbouring doubles lie more than a hundredth apart.
BINARY64_HUNDREDTHS = 2**46


# The kinds of hazard, for the summary of a set.
HALF = "on or next to a half hundredth"
ZERO = "next to zero"
TOO_LARGE = "too large for binary64's hundredths"
BOX_EDGE = "on the edge of a segment's box"
DETERMINANT = "a determinant next to zero"
ON_LINE = "an end point on the other line"
READER = "a token the reader rounds twice"
WRAP = "the 32-bit wrap"
# How a value exactly on a half hundredth is told.
EXACT_HALF = "exactly, a half hundredth"


class Reason(str):
    """The text of a hazard, with its kind."""

    def __new__(cls, kind, text):
        reason = str.__new__(cls, text)
        reason.kind = kind
        return reason


def magnitude(v):
    try:
        return float(abs(v))
    except OverflowError:
        return math.inf


def is_double(v):
    """Whether the rational v is a binary64 value (range aside)."""
    d = v.denominator
    n = abs(v.numerator)
    if d & (d - 1):
        return False
    return n == 0 or (n >> ((n & -n).bit_length() - 1)).bit_length() <= 53


class Approx:
    """An exact value and a bound on a floating evaluation's distance from it."""

    __slots__ = ("value", "error")

    def __init__(self, value, error=0.0):
        self.value = value
        self.error = error


def rounded(value, error):
    """The step's result with its rounding added, none when it is exact."""
    if error == 0 and is_double(value):
        return Approx(value, 0.0)
    return Approx(value, error + UNIT_ROUNDOFF * magnitude(value))


def add(a, b):
    return rounded(a.value + b.value, a.error + b.error)


def sub(a, b):
    return rounded(a.value - b.value, a.error + b.error)


def mul(a, b):
    error = magnitude(a.value) * b.error + magnitude(b.value) * a.error + a.error * b.error
    return rounded(a.value * b.value, error)


def div(a, b):
    q = a.value / b.value
    room = magnitude(b.value) - b.error
    error = math.inf if room <= 0 else (a.error + magnitude(q) * b.error) / room
    return rounded(q, error)


def neg(a):
    return Approx(-a.value, a.error)


def near(a, edge):
    """Whether a floating evaluation of `a` may fall on either side of `edge`."""
    return a.error > 0 and magnitude(a.value - edge) <= SAFETY * a.error


def exact_value(v):
    """The Fraction of a finite stored value of the model, None for an infinity."""
    sign, m, e = v
    if m is None:
        return None
    x = Fraction(m) * (Fraction(2) ** e)
    return -x if sign else x


def exact_decimal(v, places=20):
    """v as a decimal, exact where 20 decimals hold it, else cut with "..."."""
    sign = "-" if v < 0 else ""
    v = abs(v)
    scaled = v * 10**places
    whole = math.floor(scaled)
    digits = str(whole).rjust(places + 1, "0")
    text = (digits[:-places] + "." + digits[-places:]).rstrip("0").rstrip(".")
    return sign + text + ("" if scaled == whole else "...")


# ------------------------------------------------------------ digits


def digit_hazard(a, label, signed):
    """Why the printed hundredths of `a` may differ, or None."""
    v = a.value
    if magnitude(v) >= BINARY64_HUNDREDTHS:
        return Reason(
            TOO_LARGE,
            "%s = %s: too large for binary64 to hold its hundredths"
            % (label, exact_decimal(v, 2)),
        )
    j = math.floor(v / DIGIT_STEP)
    tie = (j + Fraction(1, 2)) * DIGIT_STEP
    distance = abs(v - tie)
    margin = max(DIGIT_MARGIN, SAFETY * a.error, magnitude(v) * 1e-17)
    if distance == 0:
        return Reason(HALF, "%s = %s %s" % (label, exact_decimal(v), EXACT_HALF))
    if magnitude(distance) <= margin:
        return Reason(
            HALF,
            "%s = %s, %.2g from the half hundredth %s"
            % (label, exact_decimal(v), magnitude(distance), exact_decimal(tie)),
        )
    if signed and near(a, 0):
        return Reason(
            ZERO,
            "%s = %s, within the rounding error of 0 (\"-0.00\" or \"0.00\")"
            % (label, exact_decimal(v)),
        )
    return None


# ------------------------------------------------------------ cases


def exact_operand(v):
    """A value that the program read, as an exact leaf of its formula."""
    return Approx(exact_value(v))


def reader_hazards(values, tokens):
    """Tokens whose stored double is not the nearest double of their value."""
    found = []
    for v, token in zip(values, tokens):
        if not isinstance(v, tuple) or exact_value(v) is None:
            continue
        negative, mantissa, after, exponent = model.real_syntax(token)
        if abs(exponent - after) > 400:
            continue
        exact = Fraction(int(mantissa or b"0")) * Fraction(10) ** (exponent - after)
        try:
            nearest = Fraction(float(exact))
        except OverflowError:
            continue
        if nearest != abs(exact_value(v)):
            found.append(
                Reason(
                    READER,
                    "the token %s is read as %s, not as the nearest double %s"
                    % (
                        token.decode("latin-1"),
                        exact_decimal(abs(exact_value(v)), 25),
                        exact_decimal(nearest, 25),
                    ),
                )
            )
    return found


class Assessment:
    """A case's exact assessment: the reference's result (None when it stops)
    and the reasons why a binary64 program may print it otherwise."""

    __slots__ = ("result", "stop_code", "reasons")

    def __init__(self, result, stop_code, reasons):
        self.result = result
        self.stop_code = stop_code
        self.reasons = reasons

    @property
    def exposed(self):
        return bool(self.reasons)


def assess(knowledge, data):
    """The Assessment of the input `data` of the program of `knowledge`
    (programs.Knowledge)."""
    tokens = []
    values, stop = model.read_values(knowledge.name, data, tokens)
    code, output = model.run(knowledge.name, data)
    if stop or code or any(isinstance(v, tuple) and exact_value(v) is None for v in values):
        return Assessment(output if code == 0 else None, stop or code, [])
    reasons = reader_hazards(values, tokens) + knowledge.hazards(values)
    return Assessment(output, 0, reasons)


def report(knowledge, named):
    """(lines, exposed) for a set of cases, `named` its (name, input bytes)
    pairs: the share of exposed cases and the count of each kind of hazard,
    then each exposed case with its result and reasons; `exposed` is the set
    of the exposed cases' names."""
    lines = []
    exposed = set()
    kinds = {}
    for name, data in named:
        assessment = assess(knowledge, data)
        if assessment.exposed:
            exposed.add(name)
            lines.append("  %s: %s" % (name, repr(assessment.result)[1:]))
            lines.extend("      " + reason for reason in assessment.reasons)
            for kind in {reason.kind for reason in assessment.reasons}:
                kinds[kind] = kinds.get(kind, 0) + 1
    share = 100.0 * len(exposed) / len(named) if named else 0.0
    head = [
        "rounding hazards: %d of %d cases exposed (%.2f%%)" % (len(exposed), len(named), share)
    ]
    head += [
        "  %6d %s" % (count, kind) for kind, count in sorted(kinds.items(), key=lambda k: -k[1])
    ]
    return head + lines, exposed
