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
- a segcross coordinate lies within the error bound of zero, where the text
  turns from "-0.00" into "0.00";
- a decision that picks the result text lies within the error bound of its
  edge: a crossing point on the edge of a segment's bounding box, a
  determinant that may round to zero or away from it, an end point on the
  other segment's line in the parallel case;
- the reader's rounding of a token (to 64 bits, then to a double) gives
  another double than the nearest one, which a binary64 reader gives;
- crossarea's 32-bit sum wraps around, where a program with wider integers
  or doubles gives the true value.
"""

from fractions import Fraction
import math

import program_model as model

UNIT_ROUNDOFF = 2.0**-53
SAFETY = 4
DIGIT_MARGIN = 1e-9
DIGIT_STEP = Fraction(1, 100)
# From 2^46 up, neighbouring doubles lie more than a hundredth apart.
BINARY64_HUNDREDTHS = 2**46
INTEGER_RANGE = (-(2**31), 2**31 - 1)


# The kinds of hazard, for the summary of a set.
HALF = "on or next to a half hundredth"
ZERO = "next to zero"
TOO_LARGE = "too large for binary64's hundredths"
BOX_EDGE = "on the edge of a segment's box"
DETERMINANT = "a determinant next to zero"
ON_LINE = "an end point on the other line"
READER = "a token the reader rounds twice"
WRAP = "the 32-bit wrap"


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


def isDouble(v):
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
    if error == 0 and isDouble(value):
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


def exactValue(v):
    """The Fraction of a finite stored value of the model, None for an infinity."""
    sign, m, e = v
    if m is None:
        return None
    x = Fraction(m) * (Fraction(2) ** e)
    return -x if sign else x


def decimalText(v, places=20):
    """v as a decimal, exact where 20 decimals hold it, else cut with "..."."""
    sign = "-" if v < 0 else ""
    v = abs(v)
    scaled = v * 10**places
    whole = math.floor(scaled)
    digits = str(whole).rjust(places + 1, "0")
    text = (digits[:-places] + "." + digits[-places:]).rstrip("0").rstrip(".")
    return sign + text + ("" if scaled == whole else "...")


# ------------------------------------------------------------ digits


def digitHazard(a, label, signed):
    """Why the printed hundredths of `a` may differ, or None."""
    v = a.value
    if magnitude(v) >= BINARY64_HUNDREDTHS:
        return Reason(TOO_LARGE, "%s = %s: too large for binary64 to hold its hundredths" % (
            label, decimalText(v, 2)))
    j = math.floor(v / DIGIT_STEP)
    tie = (j + Fraction(1, 2)) * DIGIT_STEP
    distance = abs(v - tie)
    margin = max(DIGIT_MARGIN, SAFETY * a.error, magnitude(v) * 1e-17)
    if distance == 0:
        return Reason(HALF, "%s = %s exactly, a half hundredth" % (label, decimalText(v)))
    if magnitude(distance) <= margin:
        return Reason(HALF, "%s = %s, %.2g from the half hundredth %s" % (
            label, decimalText(v), magnitude(distance), decimalText(tie)))
    if signed and near(a, 0):
        return Reason(ZERO, "%s = %s, within the rounding error of 0 (\"-0.00\" or \"0.00\")" % (
            label, decimalText(v)))
    return None


# ------------------------------------------------------------ programs


def leaf(v):
    return Approx(exactValue(v))


def polyareaHazards(values):
    vertices = [(leaf(x), leaf(y)) for x, y in model.pairs(values[1:])]
    closed = vertices + vertices[:1]
    total = Approx(Fraction(0))
    for i in range(len(vertices)):
        p = mul(closed[i][0], closed[i + 1][1])
        q = mul(closed[i + 1][0], closed[i][1])
        total = add(sub(p, q), total)
    area = Approx(abs(total.value) / 2, total.error / 2)
    found = digitHazard(area, "the area", signed=False)
    return [found] if found else []


def line(p, q):
    a = sub(q[1], p[1])
    b = sub(p[0], q[0])
    c = neg(add(mul(a, p[0]), mul(b, p[1])))
    return a, b, c


def classify(v, low, high):
    """"in", "out" or "edge": where v lies for the closed interval."""
    m = SAFETY * v.error
    if low <= v.value - m and v.value + m <= high:
        return "in"
    if v.value + m < low or v.value - m > high:
        return "out"
    return "edge"


def boxPosition(px, py, p, q):
    xs = sorted((p[0].value, q[0].value))
    ys = sorted((p[1].value, q[1].value))
    places = (classify(px, *xs), classify(py, *ys))
    if "out" in places:
        return "out"
    return "edge" if "edge" in places else "in"


def lowerBound(n, d):
    """The least magnitude that a floating n / d may have."""
    top = magnitude(n.value) - SAFETY * n.error
    return max(top, 0.0) / (magnitude(d.value) + SAFETY * d.error)


def segcrossHazards(values):
    points = [(leaf(x), leaf(y)) for x, y in model.pairs(values)]
    p1, p2, p3, p4 = points
    lines = (line(p1, p2), line(p3, p4))
    (a1, b1, c1), (a2, b2, c2) = lines
    d = sub(mul(a1, b2), mul(a2, b1))
    nx = sub(mul(b1, c2), mul(b2, c1))
    ny = neg(sub(mul(a1, c2), mul(a2, c1)))
    if d.value == 0 and d.error == 0:
        return parallelHazards(points, lines)
    if near(d, 0):
        # Either branch may be taken: harmless where both say that the
        # segments do not meet, the lines meeting far beyond every end.
        found, uncertain = parallelPoints(points, lines)
        reach = max(magnitude(v.value) for p in points for v in p)
        if found or uncertain or all(lowerBound(n, d) <= reach for n in (nx, ny)):
            return [Reason(DETERMINANT, "the determinant %s may round to zero or away from it" %
                           decimalText(d.value))]
        return []
    px = div(nx, d)
    py = div(ny, d)
    boxes = (boxPosition(px, py, p1, p2), boxPosition(px, py, p3, p4))
    if "out" in boxes:
        return []
    if "edge" in boxes:
        return [Reason(BOX_EDGE, "the crossing (%s, %s) lies on the edge of segment %d's box" % (
            decimalText(px.value), decimalText(py.value), 1 + boxes.index("edge")))]
    found = [digitHazard(px, "x", signed=True), digitHazard(py, "y", signed=True)]
    return [f for f in found if f]


def parallelPoints(points, lines):
    """The parallel case's candidates: (the end points on the other segment
    for sure, the reasons where rounding decides)."""
    found = []
    uncertain = []
    for k, (x, y) in enumerate(points):
        other = points[2:] if k < 2 else points[:2]
        if any(x.value == e[0].value and y.value == e[1].value for e in other):
            found.append((x.value, y.value))
            continue
        if boxPosition(x, y, *other) == "out":
            continue
        a, b, c = lines[1 - k // 2]
        offset = add(add(mul(a, x), mul(b, y)), c)
        if near(offset, 0):
            uncertain.append(Reason(ON_LINE, "P%d lies on the other segment's line or next to "
                                             "it, where rounding decides" % (k + 1)))
        elif offset.value == 0:
            found.append((x.value, y.value))
    return found, uncertain


def parallelHazards(points, lines):
    """The parallel case: the point found is an end point, printed as read."""
    found, uncertain = parallelPoints(points, lines)
    if uncertain or not found:
        return uncertain
    x, y = min(found)
    hazards = [digitHazard(Approx(x), "x", signed=True), digitHazard(Approx(y), "y", signed=True)]
    return [h for h in hazards if h]


def crossareaHazards(values):
    x1, y1, x2, y2, x3, y3 = values
    s = x1 * y2 - x2 * y1 + x2 * y3 - x3 * y2
    if INTEGER_RANGE[0] <= s <= INTEGER_RANGE[1]:
        return []
    return [Reason(WRAP, "the sum of the cross products, %d, wraps around in 32 bits" % s)]


PROGRAM_HAZARDS = {"polyarea": polyareaHazards, "segcross": segcrossHazards,
                   "crossarea": crossareaHazards}


def readerHazards(values, tokens):
    """Tokens whose stored double is not the nearest double of their value."""
    found = []
    for v, token in zip(values, tokens):
        if not isinstance(v, tuple) or exactValue(v) is None:
            continue
        negative, mantissa, after, exponent = model.realSyntax(token)
        if abs(exponent - after) > 400:
            continue
        exact = Fraction(int(mantissa or b"0")) * Fraction(10) ** (exponent - after)
        try:
            nearest = Fraction(float(exact))
        except OverflowError:
            continue
        if nearest != abs(exactValue(v)):
            found.append(Reason(READER, "the token %s is read as %s, not as the nearest double %s" % (
                token.decode("latin-1"), decimalText(abs(exactValue(v)), 25),
                decimalText(nearest, 25))))
    return found


class Assessment:
    """A case's exact assessment: the reference's result (None when it stops)
    and the reasons why a binary64 program may print it otherwise."""

    __slots__ = ("result", "stopCode", "reasons")

    def __init__(self, result, stopCode, reasons):
        self.result = result
        self.stopCode = stopCode
        self.reasons = reasons

    @property
    def exposed(self):
        return bool(self.reasons)


def assess(program, data):
    tokens = []
    values, stop = model.readValues(program, data, tokens)
    code, output = model.run(program, data)
    if stop or code or any(isinstance(v, tuple) and exactValue(v) is None for v in values):
        return Assessment(output if code == 0 else None, stop or code, [])
    reasons = readerHazards(values, tokens) + PROGRAM_HAZARDS[program](values)
    return Assessment(output, 0, reasons)


def report(program, named):
    """(lines, exposed) for a set of cases, `named` its (name, input bytes)
    pairs: the share of exposed cases and the count of each kind of hazard,
    then each exposed case with its result and reasons; `exposed` is the set
    of the exposed cases' names."""
    lines = []
    exposed = set()
    kinds = {}
    for name, data in named:
        assessment = assess(program, data)
        if assessment.exposed:
            exposed.add(name)
            lines.append("  %s: %s" % (name, repr(assessment.result)[1:]))
            lines.extend("      " + reason for reason in assessment.reasons)
            for kind in {reason.kind for reason in assessment.reasons}:
                kinds[kind] = kinds.get(kind, 0) + 1
    share = 100.0 * len(exposed) / len(named) if named else 0.0
    head = ["rounding hazards: %d of %d cases exposed (%.2f%%)" % (len(exposed), len(named), share)]
    head += ["  %6d %s" % (count, kind) for kind, count in sorted(kinds.items(), key=lambda k: -k[1])]
    return head + lines, exposed
