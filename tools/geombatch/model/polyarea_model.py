"""The exact model of polyarea: the vertex count, then that many vertex
lines; the area by the shoelace formula, halved, with two decimals.

    read(rd, values)   the reading, each value appended as the program
                       stores it (the count as an int, each coordinate as a
                       stored Real), so that a stop leaves those read before it
    result(values)     the bytes written once the result file was created
"""

from .program_model import (
    CODE_COUNT_OUT_OF_RANGE,
    PLUS_ZERO,
    TWO,
    Stop,
    absolute,
    add,
    check_io,
    div,
    mul,
    pairs,
    read_integer,
    read_point_lines,
    render_real,
    skip_line,
    store_real,
    sub,
)

MOST_VERTICES = 99


def read(rd, values):
    count = read_integer(rd)
    skip_line(rd)
    check_io(rd)
    values.append(count)
    if count < 0 or count > MOST_VERTICES:
        raise Stop(CODE_COUNT_OUT_OF_RANGE)
    read_point_lines(rd, count, values)


def result(values):
    vertices = pairs(values[1:])
    closed = vertices + vertices[:1]
    area = PLUS_ZERO
    for i in range(len(vertices)):
        p = mul(closed[i][0], closed[i + 1][1])
        q = mul(closed[i + 1][0], closed[i][1])
        area = store_real(add(sub(p, q), area))
    area = store_real(div(absolute(area), TWO))
    return render_real(area)
