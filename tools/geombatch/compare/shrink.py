"""Shrinking a failing input to a small one that still fails the same way.

With the program known, the input is shrunk as the program reads it (its
records, input_reading.py): the numbers on lines of their own first, then
the text that is never read and the records repeated by a count (each one
dropped lowers the count with it), the text skipped with the rest of a
line and the separators, then each number towards a simpler one (fewer
digits, rounded, a small integer). What the failure needs of the layout
(a remark after the numbers, a CR, a number missing at the end) stays.

Without it, delta debugging over the lines, then over the tokens, then
over the digits of each token; where the plain layout (one blank between
tokens, LF line ends) no longer fails the same way, the bytes themselves.

Every distinct input is tested once, and counted once against the limit.
"""

import decimal
import re
import time

from ..model import program_model as model
from .input_reading import Reading, filled_record, joined, plain_record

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
    are spent (a failure that is a hang costs a time limit a test). An
    input tested before is answered as it was, without a test."""

    def __init__(self, fails, limit, seconds=None):
        self.fails = fails
        self.limit = limit
        self.deadline = None if seconds is None else time.monotonic() + seconds
        self.tests = 0
        self.known = {}

    def test(self, data):
        if data in self.known:
            return self.known[data]
        if self.spent:
            return False
        self.tests += 1
        result = bool(self.fails(data))
        self.known[data] = result
        return result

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
            rest = items[:start] + items[start + chunk :]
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


def rounded_forms(token, places):
    """The value of a decimal token rounded to fewer places, down to a whole
    number."""
    try:
        value = decimal.Decimal(token.decode("ascii"))
    except (decimal.InvalidOperation, UnicodeDecodeError):
        return []
    forms = []
    for keep in range(places - 1, -1, -1):
        step = decimal.Decimal(1).scaleb(-keep)
        forms.append(b"%s" % str(value.quantize(step, decimal.ROUND_HALF_UP)).encode("ascii"))
    return forms


def simpler_tokens(token):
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
            found += rounded_forms(token, len(fraction))
        if exponent:
            found.append(token[: token.lower().index(b"e")])
        digits = whole + (fraction or b"")
        for i in range(len(digits)):  # one digit less, wherever it stands
            shorter = digits[:i] + digits[i + 1 :]
            cut = len(whole) - (1 if i < len(whole) else 0)
            found.append(
                sign + (shorter[:cut] or b"0") + (b"." + shorter[cut:] if fraction else b"")
            )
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


def simplify_tokens(lines, budget):
    changed = True
    while changed and not budget.spent:
        changed = False
        for i, tokens in enumerate(lines):
            for j, token in enumerate(tokens):
                for candidate in simpler_tokens(token):
                    trial = [list(t) for t in lines]
                    trial[i][j] = candidate
                    if budget.test(layout(trial)):
                        lines = trial
                        changed = True
                        break
    return lines


def shrink_lines(lines, budget):
    while not budget.spent:
        before = lines
        lines = ddmin(lines, lambda c: budget.test(layout(c)))
        places = [(i, j) for i, tokens in enumerate(lines) for j in range(len(tokens))]

        def keeping(kept, lines=lines):
            kept = set(kept)
            return [
                [t for j, t in enumerate(tokens) if (i, j) in kept]
                for i, tokens in enumerate(lines)
            ]

        kept = ddmin(places, lambda c: budget.test(layout(keeping(c))))
        lines = simplify_tokens(keeping(kept), budget)
        if lines == before:
            break
    return lines


def shrink_bytes(data, budget):
    return bytes(ddmin(list(data), lambda c: budget.test(bytes(c))))


# ------------------------------------------------ as the program reads it


def reading_of(knowledge, data):
    return Reading(knowledge, data)


def with_records(reading, records, trailer=None):
    return joined(records, reading.trailer if trailer is None else trailer)


def respelled_count(token, value):
    """The count `token` written with the value `value`, in its own spelling
    (a hexadecimal count stays one)."""
    match = HEXADECIMAL.fullmatch(token)
    if match:
        sign, prefix, _ = match.groups()
        return sign + prefix + b"%X" % value
    return (b"+" if token.startswith(b"+") else b"") + b"%d" % value


def lines_of(data):
    """`data` cut after each LF."""
    return data.splitlines(keepends=True) if data else []


# A word with the separators before it, or the separators at the end.
SPACED_WORD = re.compile(rb"[\x00-\x20]*[^\x00-\x20]+|[\x00-\x20]+$")


def drop_unread(knowledge, data, budget, fill):
    """The text after the last record, as little of it as the failure
    needs: its lines, then its words."""
    reading = reading_of(knowledge, data)
    if not reading.trailer:
        return data

    def test(pieces):
        return budget.test(with_records(reading, reading.records, b"".join(pieces)))

    trailer = b"".join(ddmin(lines_of(reading.trailer), test))
    trailer = b"".join(ddmin(SPACED_WORD.findall(trailer), test))
    return with_records(reading, reading.records, trailer) if trailer != reading.trailer else data


def drop_last_numbers(knowledge, data, budget, fill):
    """Where the failure needs the input to end before the numbers that the
    program reads (`fill` false), the input ended as early as it may."""
    if fill:
        return data
    while not budget.spent:
        reading = reading_of(knowledge, data)
        last = [k for k, r in enumerate(reading.records) if r.tokens]
        if not last:
            return data
        records = [r.copy() for r in reading.records]
        record = records[last[-1]]
        record.gaps.pop()
        record.tokens.pop()
        trial = with_records(reading, records)
        if not budget.test(trial):
            return data
        data = trial
    return data


def drop_records(knowledge, data, budget, fill):
    """The records repeated by a count, as few as the failure needs, the
    count lowered by each record dropped."""
    reading = reading_of(knowledge, data)
    for name, (i, j) in reading.count_fields().items():
        value = model.parse_integer(reading.records[i].tokens[j])
        repeated = [k for k, r in enumerate(reading.records) if r.repeated_by == name]
        if value is None or not repeated:
            continue

        def trial(kept, reading=reading, i=i, j=j, value=value, repeated=repeated):
            drop = set(repeated) - set(kept)
            records = [r.copy() for k, r in enumerate(reading.records) if k not in drop]
            counted = records[i]
            counted.tokens[j] = respelled_count(counted.tokens[j], value - len(drop))
            return with_records(reading, records)

        kept = ddmin(repeated, lambda c: budget.test(trial(c)))
        if len(kept) < len(repeated):
            return drop_records(knowledge, trial(kept), budget, fill)
    return data


def words_of(tail):
    return [t for t in SEPARATORS.split(tail) if t]


def plain_lines(knowledge, data, budget, fill):
    """Each record on a line of its own, one blank between its numbers, and
    with `fill` a 0 for each number missing at the end; where the failure
    needs the text after the numbers, as few words of it as it needs."""
    k = 0
    while k < len(reading_of(knowledge, data).records) and not budget.spent:
        reading = reading_of(knowledge, data)
        record = reading.records[k]
        k += 1
        plain = plain_record(record, fill)

        def trial(replacement, reading=reading, at=k - 1):
            records = list(reading.records)
            records[at] = replacement
            return with_records(reading, records)

        if plain.text() == record.text():
            continue
        if budget.test(trial(plain)):
            data = trial(plain)
            continue
        words = words_of(record.tail)
        if not words or not record.tail.endswith(b"\n") or len(record.tokens) < len(record.fields):
            continue

        def with_words(kept, plain=plain):
            other = plain.copy()
            other.tail = b"".join(b" " + w for w in kept) + b"\n"
            return other

        kept = ddmin(words, lambda c: budget.test(trial(with_words(c))))
        if budget.test(trial(with_words(kept))):
            data = trial(with_words(kept))
    return data


def simpler_numbers(knowledge, data, budget, fill):
    """Each number replaced by the simplest one on which the failure stays;
    a count only by another spelling of its value."""
    changed = True
    while changed and not budget.spent:
        changed = False
        reading = reading_of(knowledge, data)
        counts = set(reading.count_fields().values())
        for i, record in enumerate(reading.records):
            for j, token in enumerate(record.tokens):
                if (i, j) in counts:
                    value = model.parse_integer(token)
                    candidates = (
                        [b"%d" % value] if value is not None and b"%d" % value != token else []
                    )
                else:
                    candidates = simpler_tokens(token)
                for candidate in candidates:
                    records = list(reading.records)
                    records[i] = record.copy()
                    records[i].tokens[j] = candidate
                    trial = with_records(reading, records)
                    if budget.test(trial):
                        data = trial
                        changed = True
                        break
                if changed:
                    break
            if changed:
                break
    return data


READING_STEPS = (drop_unread, drop_records, plain_lines, drop_last_numbers, simpler_numbers)


def shrink_reading(knowledge, data, budget):
    """The input shrunk as the program of `knowledge` reads it. Whether the numbers missing at
    the end are written as 0 is decided once, on the plain form, so that no
    step undoes another."""
    reading = reading_of(knowledge, data)
    fill = not reading.missing() or budget.test(
        joined([filled_record(r) for r in reading.records], reading.trailer)
    )
    plain = joined([plain_record(r, fill) for r in reading.records])
    if plain != data and budget.test(plain):
        data = plain
    while not budget.spent:
        before = data
        for step in READING_STEPS:
            data = step(knowledge, data, budget, fill)
        if data == before:
            break
    return data


def shrink(data, fails, limit=300, knowledge=None, seconds=None):
    """(smaller input, tests run) on which fails(input) still holds, within
    `limit` tests and `seconds`; shrunk as the program reads it where its
    `knowledge` (programs.Knowledge) is given."""
    budget = Budget(fails, limit, seconds)
    if knowledge is not None:
        return shrink_reading(knowledge, data, budget), budget.tests
    lines = tokenized(data)
    plain = layout(lines)
    if plain != data and not budget.test(plain):
        return shrink_bytes(data, budget), budget.tests
    return layout(shrink_lines(lines, budget)), budget.tests
