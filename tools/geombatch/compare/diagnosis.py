"""The input's side of a difference: what in the input the reference reads
otherwise than a program that reads every number in turn, in binary64,
would, from the exact model's reading of the input (input_reading.py).

    input_notes(knowledge, data)    sentences: the rest of a line skipped,
                                    numbers missing at the end read as 0,
                                    a byte 26 that ends the input, a count
                                    that does not match the lines, text
                                    never read, a token the reference reads
                                    otherwise than binary64, the rounding
                                    hazards of the exact result
    checker_message(knowledge, outcome)
                                    the checker's diagnosis, its note on
                                    rounding at an exact half kept only
                                    where the exact result is one
"""

from fractions import Fraction
import math
import re

from ..model import program_model as model
from .. import hazards
from .input_reading import END_MARK, Reading

# The forms that C's strtod (scanf's %lf, atof) reads, from the start of a
# token: hexadecimal, decimal, infinity and not-a-number.
C_REAL = re.compile(
    rb"[+-]?(?:0[xX](?:[0-9a-fA-F]+\.?[0-9a-fA-F]*|\.[0-9a-fA-F]+)(?:[pP][+-]?[0-9]+)?"
    rb"|(?:[0-9]+\.?[0-9]*|\.[0-9]+)(?:[eE][+-]?[0-9]+)?"
    rb"|[iI][nN][fF](?:[iI][nN][iI][tT][yY])?|[nN][aA][nN])"
)
# What scanf's %d (strtol, int()) reads from the start of a token.
C_INTEGER = re.compile(rb"[+-]?[0-9]+")
DECIMAL_PARTS = re.compile(rb"([+-]?)([0-9]*)(?:\.([0-9]*))?(?:[eE]([+-]?[0-9]+))?")
SEPARATORS = re.compile(rb"[\x00-\x20]+")
HUNDREDTH_KINDS = ("one hundredth below", "one hundredth above")
# The checker's sentence on the rounding at an exact half, after its diagnosis.
HALF_NOTE = "; at an exact half"
LISTED = 4


def shown(token):
    text = token.decode("latin-1")
    return "\u201c%s\u201d" % (text if len(text) <= 24 else text[:20] + "\u2026")


def listed(names):
    if len(names) > LISTED:
        names = names[: LISTED - 1] + ["%d more" % (len(names) - LISTED + 1)]
    return names[0] if len(names) == 1 else ", ".join(names[:-1]) + " and " + names[-1]


def number_text(x):
    """A binary64 value in words."""
    if math.isinf(x):
        return "infinity" if x > 0 else "minus infinity"
    if math.isnan(x):
        return "not-a-number"
    text = repr(x)
    return text[:-2] if text.endswith(".0") else text


def plural(noun, count):
    if count == 1:
        return noun
    return noun[:-2] + "ices" if noun.endswith("ex") else noun + "s"


def c_real(token):
    """(value, length read) of C's reading of a real from the token's start;
    (None, 0) where it reads none."""
    match = C_REAL.match(token)
    if not match:
        return None, 0
    text = match.group(0)
    body = text.lstrip(b"+-")
    negative = text.startswith(b"-")
    if body[:2].lower() == b"0x":
        try:
            value = float.fromhex(text.decode("ascii"))
        except OverflowError:
            value = -math.inf if negative else math.inf
        return value, len(text)
    if body[:1].isalpha():
        value = math.nan if body[:1].lower() == b"n" else math.inf
        return (-value if negative else value), len(text)
    return decimal_double(text), len(text)


def decimal_double(text):
    """The nearest binary64 value of a decimal token."""
    sign, whole, fraction, exponent = DECIMAL_PARTS.fullmatch(text).groups()
    digits = ((whole or b"") + (fraction or b"")).lstrip(b"0")
    scale = int(exponent or b"0") - len(fraction or b"")
    negative = sign == b"-"
    if not digits:
        return -0.0 if negative else 0.0
    size = len(digits) + scale
    if size > 310:
        value = math.inf
    elif size < -330:
        value = 0.0
    else:
        try:
            value = float(Fraction(int(digits)) * Fraction(10) ** scale)
        except OverflowError:
            value = math.inf
    return -value if negative else value


def reference_real(token):
    """("refused" | "too large" | "infinite" | "value", Fraction or None) of
    the reference's reading and storing of a real token."""
    try:
        value = model.parse_real(token)
        if value is None:
            return "refused", None
        stored = model.store_real(value)
    except model.Stop:
        return "too large", None
    exact = hazards.exact_value(stored)
    return ("infinite", None) if exact is None else ("value", exact)


def real_note(name, token):
    """What the reference makes of a real token, where binary64 reads it
    otherwise; None where both read the same value."""
    kind, exact = reference_real(token)
    value, length = c_real(token)
    whole = length == len(token)
    binary = (
        "binary64 reads %s" % number_text(value)
        if whole
        else "binary64 reads its front, %s, as %s" % (shown(token[:length]), number_text(value))
        if length
        else "binary64 reads no number there"
    )
    if kind == "refused":
        return "%s = %s is no number to the reference: it stops with run-time error %d; %s" % (
            name,
            shown(token),
            model.CODE_BAD_NUMBER,
            binary,
        )
    if kind == "too large":
        return (
            "%s = %s lies beyond the largest double: the reference stops with run-time error %d "
            "on "
            "storing it; %s" % (name, shown(token), model.CODE_OVERFLOW, binary)
        )
    if kind == "infinite":
        if whole and value == math.inf and not token.startswith(b"-"):
            return (
                "%s = %s: the reference reads infinity (a power of ten from 10^%d up is infinite, "
                "whatever the digits), as binary64 does" % (name, shown(token), model.SCALE_LIMIT)
            )
        return (
            "%s = %s: the reference reads infinity (a power of ten from 10^%d up is infinite, "
            "whatever the digits); %s" % (name, shown(token), model.SCALE_LIMIT, binary)
        )
    if not whole:
        return "%s = %s: the reference reads %s; %s" % (
            name,
            shown(token),
            hazards.exact_decimal(exact),
            binary,
        )
    if Fraction(value) != exact:
        return "%s = %s: the reference reads %s, not the nearest double %s that binary64 reads" % (
            name,
            shown(token),
            hazards.exact_decimal(exact, 25),
            hazards.exact_decimal(Fraction(value), 25),
        )
    return None


def integer_note(name, token, least, most, stop):
    value = model.parse_integer(token)
    match = C_INTEGER.match(token)
    read = int(match.group(0)) if match else None
    whole = match is not None and match.end() == len(token)
    binary = (
        "%%d reads %d" % read
        if whole
        else "%%d reads its front, %s, as %d" % (shown(token[: match.end()]), read)
        if match
        else "%d reads no number there"
    )
    if value is None:
        return "%s = %s is no Integer to the reference: it stops with run-time error %d; %s" % (
            name,
            shown(token),
            model.CODE_BAD_NUMBER,
            binary,
        )
    if not least <= value <= most:
        return "%s = %d lies outside %d to %d: the reference stops with run-time error %d" % (
            name,
            value,
            least,
            most,
            stop,
        )
    if whole and read == value:
        return None
    return "%s = %s: the reference reads %d; %s" % (name, shown(token), value, binary)


def token_notes(reading):
    notes = []
    previous_end = None
    at = 0
    for record in reading.records:
        at = record.start
        for j, token in enumerate(record.tokens):
            gap = record.gaps[j]
            start = at + len(gap)
            name = record.field_name(j)
            line = reading.line_of(start)
            if gap == b"" and previous_end == start:
                notes.append(
                    "line %d: %s begins where the number before it was cut: a number ends after "
                    "%d characters, so the reference reads one long token as two numbers"
                    % (
                        line,
                        name,
                        model.REAL_CAP
                        if record.fields[j]["kind"] == "real"
                        else model.INTEGER_CAP,
                    )
                )
            field = record.fields[j]
            if field["kind"] == "real":
                note = real_note(name, token)
            else:
                note = integer_note(name, token, field["min"], field["max"], reading.stop)
            if note:
                notes.append("line %d: %s" % (line, note))
            at = start + len(token)
            previous_end = at
        at += len(record.tail)
    return notes


def numbers_in(text):
    return [w for w in SEPARATORS.split(text) if w and c_real(w)[1] == len(w)]


def skipped_notes(reading):
    notes = []
    for record in reading.records:
        words = [w for w in SEPARATORS.split(record.tail) if w]
        if (
            not words
            or not record.tokens
            or (reading.stop and len(record.tokens) < len(record.fields))
        ):
            continue
        tail_start = record.start + len(record.text()) - len(record.tail)
        offset = tail_start + next(k for k, byte in enumerate(record.tail) if byte > 32)
        skipped = b" ".join(words)
        numbers = numbers_in(record.tail)
        if numbers:
            turn = "a program that reads every number in turn reads %s there as the next %s" % (
                "it" if len(numbers) == 1 else "these %d" % len(numbers),
                "number" if len(numbers) == 1 else "numbers",
            )
        else:
            turn = "a program that reads every number in turn finds no number there"
        notes.append(
            "line %d: the reference reads %s (%s) and skips the rest of the line, %s; %s"
            % (
                reading.line_of(offset),
                record.what,
                " ".join(t.decode("latin-1") for t in record.tokens),
                shown(skipped),
                turn,
            )
        )
    return notes


def text_lines(data):
    """The lines of `data` that hold more than separators."""
    return [line for line in data.split(b"\n") if any(byte > 32 for byte in line)]


def count_notes(reading):
    """A count that asks for more records than the input holds, or fewer."""
    notes = []
    for name, (i, j) in reading.count_fields().items():
        record = reading.records[i]
        value = model.parse_integer(record.tokens[j])
        if value is None or reading.stop:
            continue
        after = reading.records[i + 1 :]
        following = len(
            text_lines(
                b"".join(r.text() for r in after) + reading.trailer.split(bytes([END_MARK]))[0]
            )
        )
        held = sum(1 for r in after if r.repeated_by == name and len(r.tokens) == len(r.fields))
        noun = after[0].layout_record["what"].replace("{}", "").strip() if after else "record"
        if value > held and any(r.repeated_by == name for r in after):
            notes.append(
                "%s %d asks for more than the %d %s the input holds: the reference reads "
                "the missing numbers as 0" % (record.what, value, held, plural(noun, held))
            )
        elif following > value:
            notes.append(
                "%s %d is less than the %d lines that follow it: the reference reads %d %s "
                "and never the rest" % (record.what, value, following, value, plural(noun, value))
            )
    return notes


def end_notes(reading):
    notes = []
    data = reading.data
    missing = reading.missing()
    if not any(r.tokens for r in reading.records):
        notes.append(
            "the input holds no number: the reference reads every number as 0"
            if data
            else "the input is empty: the reference reads every number as 0"
        )
    elif missing:
        notes.append(
            "the input ends before %s: the reference reads %s as 0"
            % (listed(missing), "it" if len(missing) == 1 else "them")
        )
    marker = data.find(bytes([END_MARK]))
    read_to = len(data) - len(reading.trailer)
    if marker >= 0 and read_to >= marker:
        notes.append(
            "line %d: a byte 26 (Ctrl-Z) ends the input: the reference reads nothing of the %d "
            "bytes after it" % (reading.line_of(marker), len(data) - marker - 1)
        )
    unread = reading.trailer.split(bytes([END_MARK]))[0]
    if text_lines(unread) and not reading.stop and not reading.count_fields():
        first = read_to + next(k for k, byte in enumerate(unread) if byte > 32)
        notes.append(
            "from line %d on, the input is never read: the reference's reading ends with %s"
            % (reading.line_of(first), reading.records[-1].what)
        )
    return notes


def rounding_notes(knowledge, data):
    assessment = hazards.assess(knowledge, data)
    return [
        "exact result: " + reason for reason in assessment.reasons if reason.kind != hazards.READER
    ]


def input_notes(knowledge, data):
    """The input's side of a difference on `data`, in sentences."""
    reading = Reading(knowledge, data)
    return (
        skipped_notes(reading)
        + end_notes(reading)
        + count_notes(reading)
        + token_notes(reading)
        + rounding_notes(knowledge, data)
    )


def exact_half(knowledge, data):
    return any(
        reason.kind == hazards.HALF and hazards.EXACT_HALF in reason
        for reason in hazards.assess(knowledge, data).reasons
    )


def checker_message(knowledge, outcome):
    """The checker's diagnosis of `outcome`, without its note on an exact
    half where the exact result is none."""
    message = outcome.message
    if (
        outcome.kind in HUNDREDTH_KINDS
        and HALF_NOTE in message
        and not exact_half(knowledge, outcome.case.data)
    ):
        message = message[: message.index(HALF_NOTE)]
    return message
