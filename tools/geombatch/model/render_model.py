"""The exact model of the rendering of reals, with Python integers only: an
extended value is a significand of 64 bits and a power of two, every product
and quotient is formed exactly and rounded once to 64 bits, to nearest with
ties to even. On top of it sit the power-of-ten tables and their scaling,
the decimal scaling, the digit string and the fixed and exponent forms,
written from the rules of the rendering on their own, not from the C++ code.

    render(bits, width, decimals)   the text of the Real of those bits
"""

SIGNIFICAND_BITS = 64
MIN_EXPONENT = -16382
MAX_EXPONENT = 16383


# ---------------------------------------------------------------- extended
# A non-negative finite extended value: (significand, exponent), worth
# significand * 2**exponent, with 2**63 <= significand < 2**64, or (0, 0).

ZERO = (0, 0)


def round_ratio(p, q, shift=0):
    """p / q * 2**shift (p, q > 0) rounded to 64 bits, ties to even."""
    t = SIGNIFICAND_BITS - (p.bit_length() - q.bit_length())
    while True:
        num, den = (p << t, q) if t >= 0 else (p, q << -t)
        n, r = divmod(num, den)
        if n >= 1 << SIGNIFICAND_BITS:
            t -= 1
            continue
        if n < 1 << (SIGNIFICAND_BITS - 1):
            t += 1
            continue
        break
    if 2 * r > den or (2 * r == den and n & 1):
        n += 1
        if n == 1 << SIGNIFICAND_BITS:
            n >>= 1
            t -= 1
    exponent = shift - t
    binary = exponent + SIGNIFICAND_BITS - 1
    assert MIN_EXPONENT <= binary <= MAX_EXPONENT, "left the normal extended range"
    return n, exponent


def ext_mul(a, b):
    if a[0] == 0 or b[0] == 0:
        return ZERO
    return round_ratio(a[0] * b[0], 1, a[1] + b[1])


def ext_div(a, b):
    if a[0] == 0:
        return ZERO
    return round_ratio(a[0], b[0], a[1] - b[1])


def ext_exact(n):
    return ZERO if n == 0 else round_ratio(n, 1)


def binary_exponent(a):
    return a[0].bit_length() - 1 + a[1]


def less_than_integer(a, n):
    m, e = a
    return (m << e) < n if e >= 0 else m < (n << -e)


def round_to_integer(a):
    """Nearest integer, ties to even."""
    m, e = a
    if e >= 0:
        return m << e
    whole, rest = m >> -e, m & ((1 << -e) - 1)
    half = 1 << (-e - 1)
    if rest > half or (rest == half and whole & 1):
        whole += 1
    return whole


# ---------------------------------------------------------- power of ten
T1 = [ext_exact(10**k) for k in range(32)]
T2 = [None] + [ext_exact(10 ** (32 * k)) for k in range(1, 16)]
T3 = [None] + [ext_exact(10 ** (512 * k)) for k in range(1, 10)]


def scale_by_power_of_ten(v, n):
    if n == 0:
        return v
    assert -5120 < n < 5120
    step = ext_mul if n > 0 else ext_div
    m = abs(n)
    v = step(v, T1[m % 32])
    if (m // 32) % 16:
        v = step(v, T2[(m // 32) % 16])
    if m // 512:
        v = step(v, T3[m // 512])
    return v


# ------------------------------------------------------------- rendering
def decimal_scale(m):
    e = 0
    while m[0] != 0:
        k = (binary_exponent(m) * 19728) >> 16  # floors, also below zero
        if k == 0:
            break
        e += k
        m = scale_by_power_of_ten(m, -k)
    return e, m


def make_digits(s):
    """The carry digit and 18 digits, as a list of ints."""
    n = round_to_integer(ext_mul(s, T1[17]))
    carry = 1 if n >= 10**18 else 0
    n -= carry * 10**18
    return [carry] + [int(c) for c in "%018d" % n]


def digit_at(d, i):
    return d[i] if i < len(d) else 0


def round_half_up(d, p):
    """Keeps D[0..p]; adds one unit at p when D[p+1] >= 5."""
    kept = int("".join(map(str, d[: p + 1])))
    if digit_at(d, p + 1) >= 5:
        kept += 1
    text = "%0*d" % (p + 1, kept)
    assert len(text) == p + 1
    return [int(c) for c in text]


def exponent_form(negative, e, s, width):
    sig = min(max(width - 8, 2), 18)
    d = make_digits(s)
    if d[0] == 1:
        first = 0
        e += 1
    else:
        first = 1
    last = first + sig - 1
    if last != 18:
        d = round_half_up(d, last)
        if first == 1 and d[0] == 1:
            first = 0
            e += 1
    shown = "".join(map(str, d[first : first + sig]))
    body = ("-" if negative else " ") + shown[0] + "." + shown[1:]
    body += "E" + ("-" if e < 0 else "+") + "%04d" % abs(e)
    assert len(body) == sig + 8
    return " " * (width - len(body)) + body


def fixed_form(negative, e, s, width, decimals):
    d = make_digits(s)
    count = e + 1 + decimals
    if count < 18:
        d = round_half_up(d, count)
    else:
        d = d + [0] * (count - 18)
    first = 0 if d[0] == 1 else 1
    integer = "".join(map(str, d[first : e + 2]))
    fraction = "".join(map(str, d[e + 2 : e + 2 + decimals]))
    assert len(fraction) == decimals
    body = ("-" if negative else "") + integer + ("." + fraction if decimals > 0 else "")
    assert len(body) <= 255
    return " " * (width - len(body)) + body


def widen(bits):
    """The magnitude of a finite Real as an exact extended value."""
    field = (bits >> 52) & 0x7FF
    fraction = bits & ((1 << 52) - 1)
    if field == 0:
        return ext_exact(fraction) if fraction == 0 else round_ratio(fraction, 1, -1074)
    return round_ratio(fraction | (1 << 52), 1, field - 1075)


def render(bits, width, decimals):
    width = min(max(width, 0), 255)
    negative = bits >> 63 == 1
    if (bits >> 52) & 0x7FF == 0x7FF:
        if bits & ((1 << 52) - 1):
            word = "Nan"
        else:
            word = "-Inf" if negative else "+Inf"
        return " " * (width - len(word)) + word
    m = widen(bits)
    if decimals < 0:
        e, s = decimal_scale(m)
        return exponent_form(negative, e, s, width)
    decimals = min(decimals, 216)
    if less_than_integer(m, 10):
        e, s = 0, m
    else:
        e, s = decimal_scale(m)
        if e > 35:
            return exponent_form(negative, e, s, width)
    return fixed_form(negative, e, s, width, decimals)
