"""The exact model of polyarea: the vertex count, then that many vertex
lines; the area by the shoelace formula, halved, with two decimals.

    read(rd, values)   the reading, each value appended as the program
                       stores it (the count as an int, each coordinate as a
                       stored Real), so that a stop leaves those read before it
    result(values)     the bytes written once the result file was created
"""

from .program_model import (CODE_COUNT_OUT_OF_RANGE, PLUS_ZERO, TWO, Stop, absolute, add, checkIo,
                            div, mul, pairs, readInteger, readPointLines, renderReal, skipLine,
                            storeReal, sub)

MOST_VERTICES = 99


def read(rd, values):
    count = readInteger(rd)
    skipLine(rd)
    checkIo(rd)
    values.append(count)
    if count < 0 or count > MOST_VERTICES:
        raise Stop(CODE_COUNT_OUT_OF_RANGE)
    readPointLines(rd, count, values)


def result(values):
    vertices = pairs(values[1:])
    closed = vertices + vertices[:1]
    area = PLUS_ZERO
    for i in range(len(vertices)):
        p = mul(closed[i][0], closed[i + 1][1])
        q = mul(closed[i + 1][0], closed[i][1])
        area = storeReal(add(sub(p, q), area))
    area = storeReal(div(absolute(area), TWO))
    return renderReal(area)
