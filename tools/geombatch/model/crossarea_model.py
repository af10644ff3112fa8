"""The exact model of crossarea: six integers in one statement; half the
absolute 32-bit sum of the cross products P1 x P2 and P2 x P3, with two
decimals.

    read(rd, values)   the reading, the six Integers appended
    result(values)     the bytes written once the result file was created
"""

from .program_model import TWO, checkIo, div, fromInt, readInteger, renderReal, skipLine, storeReal, toInteger


def read(rd, values):
    read = [readInteger(rd) for _ in range(6)]
    skipLine(rd)
    checkIo(rd)
    values += read


def result(values):
    x1, y1, x2, y2, x3, y3 = values
    d1 = toInteger(toInteger(x1 * y2) - toInteger(x2 * y1))
    d2 = toInteger(toInteger(x2 * y3) - toInteger(x3 * y2))
    s = toInteger(d1 + d2)
    m = toInteger(-s) if s < 0 else s
    return renderReal(storeReal(div(fromInt(m), TWO)))
