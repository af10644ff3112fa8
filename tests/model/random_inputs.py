"""The pieces that the random inputs of the check of the programs
(check_programs.py) are made of, whatever the program: token families (reals
and integers of every form, ties, huge and tiny values, values beyond the
formats, malformed and long tokens), separators, records laid out as lines,
remarks, damage and random bytes. Each program's own kinds of input are in
NAME_inputs.py beside this file."""

DIGITS = b"0123456789"


def pick(rng, items):
    return items[rng.randrange(len(items))]


def real_small_int(rng):
    return b"%d" % rng.randint(-20, 20)


def real_small_decimal(rng):
    places = rng.randint(1, 4)
    return b"%.*f" % (places, rng.uniform(-100, 100))


def real_tie(rng):
    """x.xx5, k/8, k/200 or k/2 written out exactly: ties of the two-decimal rendering."""
    k = rng.randint(-4000, 4000)
    sign = b"-" if k < 0 else b""
    k = abs(k)
    form = rng.randrange(4)
    if form == 0:
        return sign + b"%d.%02d5" % (k // 100, k % 100)
    thousandths = k * pick(rng, (125, 5, 500))
    return sign + b"%d.%03d" % (thousandths // 1000, thousandths % 1000)


def real_huge(rng):
    mantissa = b"%d" % rng.randint(1, 9) if rng.random() < 0.5 else b"%.6f" % rng.uniform(1, 10)
    sign = pick(rng, (b"", b"-"))
    return sign + mantissa + b"e%d" % rng.randint(150, 308)


def real_tiny(rng):
    sign = pick(rng, (b"", b"-"))
    mantissa = pick(rng, (b"1", b"4.9", b"2.4703282292062328", b"%d" % rng.randint(1, 99)))
    return sign + mantissa + b"e-%d" % rng.randint(295, 330)


BEYOND = (
    b"1e309",
    b"1e400",
    b"-1e400",
    b"1e4931",
    b"1.18973149535723176e4932",
    b"1.2e4932",
    b"1e5000",
    b"-1e5000",
    b"1e5119",
    b"1e5120",
    b"-1e5120",
    b"0e9999",
    b"-0e9999",
    b"0e5120",
    b"0e5119",
    b"1.7976931348623157e308",
    b"1.7976931348623158e308",
    b"1.79769313486231580793e308",
    b"1.79769313486231580794e308",
    b"1.797693134862315807937e308",
    b"1e-5119",
    b"1e-5120",
    b"1e-4951",
    b"1e-4950",
    b"3.6451995318824746e-4951",
    b"1e99999999999999999999",
    b"1e-99999999999999999999",
)


def real_beyond(rng):
    if rng.random() < 0.6:
        return pick(rng, BEYOND)
    return pick(rng, (b"", b"-")) + b"%de%d" % (rng.randint(1, 9), rng.randint(309, 4935))


FORMS = (
    b".5",
    b"5.",
    b".",
    b"e3",
    b"E3",
    b"+.5e-3",
    b"-0",
    b"-.0",
    b"+0.",
    b"-.",
    b"+.",
    b"-e5",
    b"+e5",
    b".e1",
    b"00012.5000",
    b"1E+02",
    b"1e-0",
    b"1e+0",
    b"-1.e1",
    b"1e0000000000000000000000000000002",
    b"12345678901234567890",
    b"123456789012345678901234567890.5",
    b"18446744073709551615",
    b"18446744073709551616",
    b"18446744073709551617",
    b"36893488147419103233",
    b"0.1",
    b"0.2",
    b"0.3",
    b"1e22",
    b"1e23",
    b"9007199254740993",
    b"-9007199254740993",
    b"4.35",
    b"2.675",
    b"1.005",
    b"0.015",
    b"99.995",
)


def real_form(rng):
    if rng.random() < 0.6:
        return pick(rng, FORMS)
    # a random valid token of any shape, at most 56 bytes
    text = pick(rng, (b"", b"+", b"-"))
    text += bytes(pick(rng, DIGITS) for _ in range(rng.randint(0, 25)))
    if rng.random() < 0.6:
        text += b"." + bytes(pick(rng, DIGITS) for _ in range(rng.randint(0, 25)))
    if rng.random() < 0.5:
        text += pick(rng, (b"e", b"E")) + pick(rng, (b"", b"+", b"-")) + b"%d" % rng.randint(0, 40)
    if text in (b"", b"+", b"-"):
        text += b"0"
    return text


MALFORMED_REAL = (
    b"1,5",
    b"1e",
    b"1e+",
    b"1e-",
    b"E",
    b"--1",
    b"+-1",
    b"+",
    b"-",
    b"\xef\xbb\xbf1",
    b"\xe9",
    b"1\xe9",
    b"1.2.3",
    b"0x10",
    b"$10",
    b"inf",
    b"NaN",
    b"1e5x",
    b"12a",
    b"1..2",
    b"1e--2",
    b"1e5.0",
    b"5e3e1",
    b"1e5000x",
    b"\x7f",
)


def real_malformed(rng):
    return pick(rng, MALFORMED_REAL)


def real_long(rng):
    length = pick(rng, (33, 63, 64, 65, 70, 128, rng.randint(20, 140)))
    digits = bytes(pick(rng, DIGITS) for _ in range(length))
    if rng.random() < 0.4:
        at = rng.randrange(length)
        digits = digits[:at] + b"." + digits[at + 1 :]
    if rng.random() < 0.2:
        digits = b"0" * (length - 1) + b"%d" % rng.randint(0, 9)
    return digits


def real_wide(rng):
    """Many digits and an exponent, anywhere in the range of Real."""
    digits = bytes(pick(rng, DIGITS) for _ in range(rng.randint(1, 30)))
    if rng.random() < 0.5:
        at = rng.randint(0, len(digits))
        digits = digits[:at] + b"." + digits[at:]
    return pick(rng, (b"", b"-")) + digits + b"e%d" % rng.randint(-345, 310)


def real_digit_tie(rng):
    """An integer halfway between two neighbours of 64 bits, maybe scaled by ten."""
    m = rng.getrandbits(63) | (1 << 63)
    n = (2 * m + 1) << rng.randint(0, 6)
    text = b"%d" % n
    if rng.random() < 0.5:
        text += b"e%d" % rng.randint(-40, 40)
    return text


REAL_TOKENS = {
    "small int": real_small_int,
    "small decimal": real_small_decimal,
    "tie": real_tie,
    "huge": real_huge,
    "tiny": real_tiny,
    "beyond": real_beyond,
    "form": real_form,
    "malformed": real_malformed,
    "long": real_long,
    "wide": real_wide,
    "digit tie": real_digit_tie,
}


def int_small(rng):
    return b"%d" % rng.randint(-12, 12)


INT_EDGES = (
    b"2147483647",
    b"2147483648",
    b"-2147483648",
    b"-2147483649",
    b"+2147483647",
    b"214748364",
    b"2147483640",
    b"2147483650",
    b"4294967295",
    b"21474836470",
    b"$7FFFFFFF",
    b"$80000000",
    b"-$80000000",
    b"$FFFFFFFF",
    b"-$FFFFFFFF",
    b"$0FFFFFFF",
    b"$00000000FFFFFFFF",
    b"0x80000001",
    b"X7fffffff",
    b"-x1",
    b"+0X10",
    b"65536",
    b"-65536",
    b"46341",
    b"-46341",
    b"32768",
    b"-32768",
    b"0000000000000000000000000000007",
)


def int_edge(rng):
    return pick(rng, INT_EDGES)


def int_form(rng):
    sign = pick(rng, (b"", b"", b"+", b"-"))
    if rng.random() < 0.5:
        zeros = b"0" * rng.randint(0, 6)
        return sign + zeros + b"%d" % rng.randint(0, 10 ** rng.randint(1, 10))
    prefix = pick(rng, (b"$", b"x", b"X", b"0x", b"0X"))
    digits = bytes(pick(rng, b"0123456789abcdefABCDEF") for _ in range(rng.randint(1, 8)))
    zeros = b"0" * rng.randint(0, 3) if rng.random() < 0.3 else b""
    return sign + prefix + zeros + digits


MALFORMED_INT = (
    b"3.0",
    b"1e3",
    b"3.5",
    b"$",
    b"0x",
    b"x",
    b"X",
    b"--5",
    b"+-5",
    b"$100000000",
    b"0x1g",
    b"1,5",
    b"+",
    b"-",
    b"12a",
    b"\xef\xbb\xbf1",
    b"\xe9",
    b"0$1",
    b"00x1",
    b"$-1",
    b"1-",
    b"0x+1",
)


def int_malformed(rng):
    return pick(rng, MALFORMED_INT)


def int_long(rng):
    length = pick(rng, (31, 32, 33, 40, 70))
    return b"0" * (length - 1) + b"%d" % rng.randint(0, 9)


INT_TOKENS = {
    "small": int_small,
    "edge": int_edge,
    "form": int_form,
    "malformed": int_malformed,
    "long": int_long,
}

# ------------------------------------------------------- separators

INLINE_SEPARATORS = [bytes([c]) for c in range(33) if c not in (10, 26)]


def inline_separator(rng, messy):
    if not messy:
        return b" "
    return b"".join(pick(rng, INLINE_SEPARATORS) for _ in range(rng.randint(1, 3)))


def line_end(rng, messy):
    if not messy:
        return b"\n"
    end = pick(rng, (b"\n", b"\r\n", b"\n", b"\r\n", b"\r\r\n"))
    while rng.random() < 0.15:  # blank lines
        end += pick(rng, (b"\n", b"\r\n", b" \t\n"))
    return end


def comment(rng):
    words = (b"comment", b"x", b"1.5", b"--", b"\xe9t\xe9", b"1e400", b"!", b"2,5")
    return b" ".join(pick(rng, words) for _ in range(rng.randint(1, 3)))


def layout(rng, records, messy, comments, last_only=False):
    """Records (lists of tokens) as text: one record a line, or spread out when messy.

    A comment may follow a record, or only the last one when the program reads
    all records in one statement."""
    out = bytearray()
    for index, tokens in enumerate(records):
        for i, token in enumerate(tokens):
            if i:
                if messy and rng.random() < 0.1:
                    out += line_end(rng, messy)  # the next number on a line of its own
                else:
                    out += inline_separator(rng, messy)
            out += token
        comment_here = comments and (not last_only or index == len(records) - 1)
        if comment_here and rng.random() < 0.3:
            out += inline_separator(rng, messy) + comment(rng)
        out += line_end(rng, messy)
    if rng.random() < 0.2:
        del out[-1:]  # no line end after the last record
    return bytes(out)


def damaged(rng, data):
    """A damaged file: truncated, an end mark inside, or a lone CR instead of a line end."""
    how = rng.randrange(4)
    if how == 0:
        return data[: rng.randint(0, len(data))]
    at = rng.randint(0, len(data))
    if how == 1:
        return data[:at] + b"\x1a" + data[at:]
    if how == 2:
        return data.replace(b"\n", b"\r", 1 + rng.randrange(3))
    return data + b"\x1a" + data


def random_bytes(rng):
    alphabet = b"0123456789012345678901234567890123456789+-.eE$xX \t\n\r\n\n  ,\x00\x1a\xe9"
    return bytes(pick(rng, alphabet) for _ in range(rng.randint(0, 80)))


def mixed(rng, families, weights=None):
    """A token maker drawing from the named real families."""
    makers = [REAL_TOKENS[f] for f in families]

    def make(r):
        return r.choices(makers, weights)[0](r)

    return make


def padded(rng, data):
    """Separators in front, so that tokens fall on every place of the 128-byte buffer."""
    return pick(rng, (b" ", b"\n", b"\t", b"\r\n")) * rng.randint(0, 260) + data


class OtherName:
    """A kind of input that puts `data` under another file name than the
    program's input file, `name`."""

    def __init__(self, name, data):
        self.name = name
        self.data = data


def about_the_name(maker):
    """Whether a kind of input is about the input file's name: no input file
    (None) or an input under another name. Such kinds are drawn less often,
    and not for the standard-streams form, which reads no file."""
    return maker is None or isinstance(maker, OtherName)
