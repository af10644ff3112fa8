"""The strict input layout of a program, checked as a judge's input validator.

The programs read leniently: numbers may stand anywhere among blanks and
line ends, text after the last number of a line is ignored and a number
missing at the end reads as 0. A judged input is held to the layout a
careful problem setter writes: each record on a line of its own, its
numbers separated by one blank, every line ended by LF alone, nothing
missing and nothing after the last number, each number in the programs'
own syntax, no longer than the programs read as one token, and within the
range that the statement promises. A number is written as a setter
writes it, with no + before it and no zero before its first digit (0
itself, 0.5 and -0 stand), in its digits and in its exponent.

The same source is the validator of a package: written there with the
program's layout, it reads the input on standard input and exits with 42
for a valid input and 43 for an invalid one, saying why on standard output.
Standard library only: it runs wherever a judge runs Python 3.
"""

import decimal
import re
import sys

VALID = 42
INVALID = 43
# The programs read at most this many bytes as one token; a longer run of
# number bytes is read as two numbers.
TOKEN_CAPS = {"integer": 32, "real": 64}
INTEGER_TOKEN = re.compile(rb"([+-]?)(?:(?:\$|0[xX]|[xX])([0-9A-Fa-f]+)|([0-9]+))")
REAL_TOKEN = re.compile(rb"([+-]?)([0-9]*)(?:\.([0-9]*))?(?:[eE]([+-]?[0-9]+))?")
# A power-of-ten scale from this on makes a real infinite; from its negative
# on, zero.
SCALE_LIMIT = 5120
BYTE_NAMES = {0x09: "tab", 0x0D: "CR", 0x1A: "Ctrl-Z", 0x00: "NUL"}


class Invalid(Exception):
    """The first way in which an input leaves the layout."""


def integer_value(token):
    """The value of an integer token, or None where it is no integer."""
    match = INTEGER_TOKEN.fullmatch(token)
    if not match:
        return None
    sign, hex_digits, decimal_digits = match.groups()
    if hex_digits is not None:
        value = int(hex_digits, 16)
        if value > 0xFFFFFFFF:
            return None
        if sign == b"-":
            value = -value
        return (value + 2**31) % 2**32 - 2**31
    value = int(decimal_digits)
    if value > (2**31 if sign == b"-" else 2**31 - 1):
        return None
    return -value if sign == b"-" else value


def real_value(token):
    """The exact decimal value of a real token, "infinite" for one that
    reads as infinity, or None where it is no real."""
    match = REAL_TOKEN.fullmatch(token)
    if not match or token in (b"+", b"-"):
        return None
    sign, whole, fraction, exponent = match.groups()
    fraction = fraction or b""
    scale = int(exponent or b"0") - len(fraction)
    if scale >= SCALE_LIMIT:
        return "infinite"
    digits = (whole + fraction).decode() or "0"
    if scale <= -SCALE_LIMIT:
        digits = "0"
    return decimal.Decimal("%s%sE%d" % (sign.decode(), digits, scale))


def spelling_problem(kind, token):
    """Why a number token is not written as a careful setter writes it (a
    leading + or a leading zero), or None. Only for a token of the kind."""
    if token.startswith(b"+"):
        return "begins with +: a judged number has no + before it"
    if kind == "integer":
        match = INTEGER_TOKEN.fullmatch(token)
        runs = [match[2] or match[3]]
    else:
        match = REAL_TOKEN.fullmatch(token)
        runs = [match[2], (match[4] or b"").lstrip(b"+-")]
    for digits in runs:
        if len(digits) > 1 and digits.startswith(b"0"):
            return "has a leading zero: a judged number has no 0 before its first digit"
    return None


def check_number(field, token, values):
    """Raises Invalid unless `token` is a number of `field`'s kind and range;
    keeps an integer's value in `values` under the field's name."""
    name, kind = field["name"], field["kind"]
    shown = token.decode("ascii")
    if len(token) > TOKEN_CAPS[kind]:
        raise Invalid(
            "%s is a number of %d characters: the programs read at most %d as one number"
            % (name, len(token), TOKEN_CAPS[kind])
        )
    if kind == "integer":
        value = integer_value(token)
        if value is None:
            raise Invalid("%s = %s is not an integer of 32 bits" % (name, shown))
        check_spelling(name, kind, token)
        if not field["min"] <= value <= field["max"]:
            raise Invalid(
                "%s = %s is outside %d to %d" % (name, shown, field["min"], field["max"])
            )
        values[name] = value
        return
    value = real_value(token)
    if value is None:
        raise Invalid("%s = %s is not a real number" % (name, shown))
    check_spelling(name, kind, token)
    if value == "infinite":
        raise Invalid("%s = %s reads as infinity" % (name, shown))
    if abs(value) > decimal.Decimal(field["bound"]):
        raise Invalid("%s = %s is beyond %s in size" % (name, shown, field["bound"]))
    smallest = field.get("smallest")
    if smallest is not None and value != 0 and abs(value) < decimal.Decimal(smallest):
        raise Invalid("%s = %s is not 0, yet smaller than %s in size" % (name, shown, smallest))


def check_spelling(name, kind, token):
    problem = spelling_problem(kind, token)
    if problem is not None:
        raise Invalid("%s = %s %s" % (name, token.decode("ascii"), problem))


def check_bytes(data):
    """Raises Invalid unless `data` is lines of printable ASCII, each ended by LF."""
    if not data:
        raise Invalid("the input is empty")
    for offset, byte in enumerate(data):
        if byte == 0x0A or 0x20 <= byte <= 0x7E:
            continue
        line = data.count(b"\n", 0, offset) + 1
        if byte == 0x0D:
            raise Invalid("line %d: a CR byte: lines end with LF alone" % line)
        name = BYTE_NAMES.get(byte)
        raise Invalid(
            "line %d: byte 0x%02X%s, which no judged input holds"
            % (line, byte, " (%s)" % name if name else "")
        )
    if not data.endswith(b"\n"):
        raise Invalid("the last line has no line end")


def split_line(line, number):
    """The tokens of a line with one blank between numbers and none around them."""
    if not line:
        raise Invalid("line %d is empty" % number)
    if line.startswith(b" "):
        raise Invalid("line %d begins with a blank" % number)
    if line.endswith(b" "):
        raise Invalid("line %d ends with a blank" % number)
    if b"  " in line:
        raise Invalid("line %d: two blanks in a row: numbers are separated by one" % number)
    return line.split(b" ")


def check_record_line(record, index, tokens, number, values):
    what = record["what"].format(index)
    fields = record["fields"]
    if len(tokens) < len(fields):
        missing = " and ".join(field["name"] for field in fields[len(tokens) :])
        raise Invalid("line %d (%s): a missing number: %s" % (number, what, missing))
    if len(tokens) > len(fields):
        raise Invalid(
            "line %d (%s): text after the last number: %s"
            % (number, what, b" ".join(tokens[len(fields) :]).decode("ascii"))
        )
    for field, token in zip(fields, tokens):
        try:
            check_number(field, token, values)
        except Invalid as problem:
            raise Invalid("line %d (%s): %s" % (number, what, problem)) from None


def count_mismatch(record, count, found):
    noun = record["what"].replace("{}", "").strip()
    return Invalid(
        "the count %s = %d does not match the %d %s line%s that follow%s"
        % (
            record["count"],
            count,
            found,
            noun,
            "" if found == 1 else "s",
            "s" if found == 1 else "",
        )
    )


def check_layout(layout, data):
    """Raises Invalid unless `data` follows `layout` strictly."""
    check_bytes(data)
    lines = [
        split_line(line, number) for number, line in enumerate(data[:-1].split(b"\n"), start=1)
    ]
    values = {}
    position = 0
    for record in layout:
        count = record["count"]
        if isinstance(count, str):
            count = values[count]
        for index in range(1, count + 1):
            if position == len(lines):
                if isinstance(record["count"], str):
                    raise count_mismatch(record, count, index - 1)
                raise Invalid(
                    "a missing number: line %d (%s) is missing"
                    % (position + 1, record["what"].format(index))
                )
            check_record_line(record, index, lines[position], position + 1, values)
            position += 1
    extra = lines[position:]
    if extra:
        last = layout[-1]
        if isinstance(last["count"], str) and all(len(t) == len(last["fields"]) for t in extra):
            count = values[last["count"]]
            raise count_mismatch(last, count, count + len(extra))
        raise Invalid("line %d: text after the last number" % (position + 1))


def problem_with(layout, data):
    """Why `data` does not follow `layout`, or None when it does."""
    try:
        check_layout(layout, data)
    except Invalid as problem:
        return str(problem)
    return None


def validate(layout):
    """The validator's run: standard input checked against `layout`."""
    problem = problem_with(layout, sys.stdin.buffer.read())
    if problem is None:
        print("valid")
        return VALID
    print("invalid: " + problem)
    return INVALID
