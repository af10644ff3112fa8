"""Shrinking a failing input to a small one that still fails the same way:
delta debugging over its lines, then over its tokens, then over the digits
of each token (shorter and rounder numbers), until nothing more goes.

The input is first put into a plain layout (one blank between tokens, LF
line ends); where that layout no longer fails the same way (a failure that
depends on the bytes between the tokens), the bytes themselves are shrunk.
"""

import re
import time

SEPARATORS = re.compile(rb"[\x00-\x20]+")
NUMBER = re.compile(rb"([+-]?)(\d*)(?:\.(\d*))?(?:[eE]([+-]?\d+))?")
# A hexadecimal integer: its spelling says something, so it shrinks to
# smaller values of the same spelling.
HEXADECIMAL = re.compile(rb"([+-]?)(\$|0[xX]|[xX])([0-9A-Fa-f]+)")


def tokenized(data):
    """The input as lines of tokens: LF ends a line, bytes of 32 or less separate."""
    lines = data.split(b"\n")
    if lines[-1] == b"":
        lines.pop()
    return [[t for t in SEPARATORS.split(line) if t] for line in lines]


def layout(lines):
    return b"".join(b" ".join(tokens) + b"\n" for tokens in lines)


class Budget:
    """The failure test, counted, and refused once `limit` tests or `seconds`
    are spent (a failure that is a hang costs a time limit a test)."""

    def __init__(self, fails, limit, seconds=None):
        self.fails = fails
        self.limit = limit
        self.deadline = None if seconds is None else time.monotonic() + seconds
        self.tests = 0

    def test(self, data):
        if self.spent:
            return False
        self.tests += 1
        return self.fails(data)

    @property
    def spent(self):
        late = self.deadline is not None and time.monotonic() > self.deadline
        return self.tests >= self.limit or late


def ddmin(items, test):
    """A smaller list on which `test` still holds: chunks, then their
    complements, removed at ever finer granularity."""
    n = 2
    while items:
        if len(items) == 1:
            return [] if test([]) else items
        chunk = -(-len(items) // n)
        for start in range(0, len(items), chunk):
            rest = items[:start] + items[start + chunk:]
            if test(rest):
                items = rest
                n = max(n - 1, 2)
                break
        else:
            if chunk == 1:
                return items
            n = min(n * 2, len(items))
    return items


def simplicity(token):
    """Sort key: shorter first, then the smaller number."""
    match = NUMBER.fullmatch(token)
    if match and (match.group(2) or match.group(3)):
        try:
            return (len(token), abs(float(token)))
        except (ValueError, OverflowError):
            pass
    match = HEXADECIMAL.fullmatch(token)
    if match:
        return (len(token), int(match.group(3), 16))
    return (len(token), float("inf"))


def simplerTokens(token):
    """Candidates for a token, the simplest first; each simpler than it."""
    found = [b"0", b"1", b"2", b"-1", b"3", b"4", b"5"]
    match = NUMBER.fullmatch(token)
    if match and (match.group(2) or match.group(3)):
        sign, whole, fraction, exponent = match.groups()
        whole = whole or b"0"
        if sign == b"+":
            sign = b""
        base = sign + whole
        found.append(base)
        if fraction:
            for places in range(1, len(fraction)):
                found.append(base + b"." + fraction[:places])
            found.append(base + b"." + fraction)
        if exponent:
            found.append(token[: token.lower().index(b"e")])
        digits = whole + (fraction or b"")
        for i in range(len(digits)):  # one digit less, wherever it stands
            shorter = digits[:i] + digits[i + 1:]
            cut = len(whole) - (1 if i < len(whole) else 0)
            found.append(sign + (shorter[:cut] or b"0") + (b"." + shorter[cut:] if fraction else b""))
        if not fraction and not exponent and len(whole) > 1:
            found.append(sign + b"%d" % (int(whole) // 2))
    match = HEXADECIMAL.fullmatch(token)
    if match:
        sign, prefix, digits = match.groups()
        value = int(digits, 16)
        found += [sign + prefix + b"%X" % v for v in (0, 1, 2, 3, 4, 5, value // 2)]
    key = simplicity(token)
    unique = []
    for candidate in found:
        if candidate not in unique and simplicity(candidate) < key:
            unique.append(candidate)
    return sorted(unique, key=simplicity)


def simplifyTokens(lines, budget):
    changed = True
    while changed and not budget.spent:
        changed = False
        for i, tokens in enumerate(lines):
            for j, token in enumerate(tokens):
                for candidate in simplerTokens(token):
                    trial = [list(t) for t in lines]
                    trial[i][j] = candidate
                    if budget.test(layout(trial)):
                        lines = trial
                        changed = True
                        break
    return lines


def shrinkLines(lines, budget):
    while not budget.spent:
        before = lines
        lines = ddmin(lines, lambda c: budget.test(layout(c)))
        places = [(i, j) for i, tokens in enumerate(lines) for j in range(len(tokens))]

        def keeping(kept, lines=lines):
            kept = set(kept)
            return [[t for j, t in enumerate(tokens) if (i, j) in kept]
                    for i, tokens in enumerate(lines)]

        kept = ddmin(places, lambda c: budget.test(layout(keeping(c))))
        lines = simplifyTokens(keeping(kept), budget)
        if lines == before:
            break
    return lines


def shrinkBytes(data, budget):
    return bytes(ddmin(list(data), lambda c: budget.test(bytes(c))))


def shrink(data, fails, limit=300, rewrite=None, seconds=None):
    """(smaller input, tests run) on which fails(input) still holds, within
    `limit` tests and `seconds`.

    `rewrite`, if given, turns an input into the plain form of what the
    program reads from it (every number it reads, one record a line): the
    shrunk input is given that form where it still fails, since a number
    left out because it reads as 0 at the end of the input says less to a
    reader than the 0 itself."""
    budget = Budget(fails, limit, seconds)
    lines = tokenized(data)
    plain = layout(lines)
    if plain != data and not budget.test(plain):
        return shrinkBytes(data, budget), budget.tests
    small = layout(shrinkLines(lines, budget))
    if rewrite is not None:
        plain = rewrite(small)
        if plain != small and Budget(fails, 1).test(plain):
            return plain, budget.tests + 1
    return small, budget.tests
