"""The exact model of crossarea: six integers in one statement; half the
absolute 32-bit sum of the cross products P1 x P2 and P2 x P3, with two
decimals.

    read(rd, values)   the reading, the six Integers appended
    result(values)     the bytes written once the result file was created
"""

from .program_model import (
    TWO,
    check_io,
    div,
    from_int,
    read_integer,
    render_real,
    skip_line,
    store_real,
    to_integer,
)


def read(rd, values):
    read = [read_integer(rd) for _ in range(6)]
    skip_line(rd)
    check_io(rd)
    values += read


def result(values):
    x1, y1, x2, y2, x3, y3 = values
    d1 = to_integer(to_integer(x1 * y2) - to_integer(x2 * y1))
    d2 = to_integer(to_integer(x2 * y3) - to_integer(x3 * y2))
    s = to_integer(d1 + d2)
    m = to_integer(-s) if s < 0 else s
    return render_real(store_real(div(from_int(m), TWO)))
