"""The exact model of segcross: four end points, one a line; the crossing
of the lines through the two segments, or, where the lines are parallel or
coincide, the least common end point; the point with two decimals per
coordinate, or the message that the segments do not meet.

    read(rd, values)   the reading, each coordinate appended as a stored Real
    result(values)     the bytes written once the result file was created
"""

from .program_model import (
    PLUS_ZERO,
    add,
    compare,
    div,
    is_zero,
    less_equal,
    mul,
    neg,
    pairs,
    read_point_lines,
    render_real,
    store_real,
    sub,
)


def read(rd, values):
    read_point_lines(rd, 4, values)


def count_in_box(ex1, ey1, ex2, ey2, qx, qy):
    """1 when (qx, qy) lies in the closed bounding box of the segment, else 0."""
    le = less_equal
    if le(ex2, ex1) and le(ey2, ey1):
        hit = le(ex2, qx) and le(qx, ex1) and le(ey2, qy) and le(qy, ey1)
    elif le(ex2, ex1):
        hit = le(ex2, qx) and le(qx, ex1) and le(ey1, qy) and le(qy, ey2)
    elif not le(ey2, ey1):
        hit = le(ex1, qx) and le(qx, ex2) and le(ey1, qy) and le(qy, ey2)
    else:
        hit = le(ex1, qx) and le(qx, ex2) and le(ey2, qy) and le(qy, ey1)
    return 1 if hit else 0


def line_coefficients(x1, y1, x2, y2):
    a = store_real(sub(y2, y1))
    b = store_real(sub(x1, x2))
    c = store_real(neg(add(mul(a, x1), mul(b, y1))))
    return a, b, c


def on_line(a, b, c, x, y):
    return is_zero(add(add(mul(a, x), mul(b, y)), c))


def normal_zero(v):
    return PLUS_ZERO if is_zero(v) else v


def is_end_point(x, y, ends):
    """Whether (x, y) equals one of the points in ends, exactly (+0 equal to -0)."""
    return any(compare(x, ex) == 0 and compare(y, ey) == 0 for ex, ey in ends)


def common_end_point(p, line1, line2):
    """The common end point of two segments on parallel lines, or None.

    An end point of one segment is a candidate when it lies on the other
    segment (its bounding box and exactly its line) or is one of the other
    segment's end points."""
    (x1, y1), (x2, y2), (x3, y3), (x4, y4) = p
    found = []
    for x, y in ((x1, y1), (x2, y2)):
        if is_end_point(x, y, ((x3, y3), (x4, y4))) or (
            count_in_box(x3, y3, x4, y4, x, y) and on_line(*line2, x, y)
        ):
            found.append((normal_zero(x), normal_zero(y)))
    for x, y in ((x3, y3), (x4, y4)):
        if is_end_point(x, y, ((x1, y1), (x2, y2))) or (
            count_in_box(x1, y1, x2, y2, x, y) and on_line(*line1, x, y)
        ):
            found.append((normal_zero(x), normal_zero(y)))
    best = None
    for point in found:
        if best is None:
            best = point
            continue
        cx = compare(point[0], best[0])
        if cx < 0 or (cx == 0 and compare(point[1], best[1]) < 0):
            best = point
    return best


MESSAGE_POINT = b"Tochka peretynu x="
MESSAGE_POINT_Y = b" y="
MESSAGE_NONE = b"Vidrizki ne peretynayutsia"


def result(values):
    points = pairs(values)
    (x1, y1), (x2, y2), (x3, y3), (x4, y4) = points
    a1, b1, c1 = line_coefficients(x1, y1, x2, y2)
    a2, b2, c2 = line_coefficients(x3, y3, x4, y4)
    numerator_x = sub(mul(b1, c2), mul(b2, c1))
    d = sub(mul(a1, b2), mul(a2, b1))
    if is_zero(d):
        point = common_end_point(points, (a1, b1, c1), (a2, b2, c2))
        if point is None:
            return MESSAGE_NONE
        px, py = point
    else:
        px = store_real(div(numerator_x, d))
        numerator_y = neg(sub(mul(a1, c2), mul(a2, c1)))
        d = sub(mul(a1, b2), mul(a2, b1))
        py = store_real(div(numerator_y, d))
        px = normal_zero(px)
        py = normal_zero(py)
        hits = count_in_box(x1, y1, x2, y2, px, py) + count_in_box(x3, y3, x4, y4, px, py)
        if hits != 2:
            return MESSAGE_NONE
    return MESSAGE_POINT + render_real(px) + MESSAGE_POINT_Y + render_real(py)
