"""The strict input layouts of the programs: the one fact that the input
validator, the statement's input section and the case generator share.

A layout is a list of records; a record is one line of numbers (`fields`),
named `what` ("{}" stands for its number among its repeats), repeated
`count` times, where `count` is a number or the name of an
integer field read before it. An integer field holds an integer token
within [min, max]; a real field a real token whose value is at most
`bound` in size and, where `smallest` is given, 0 or at least `smallest`
in size. The bounds keep every judged input away from the values on which
a program stops: within them the arithmetic never leaves the range of a
double (for segcross the smallest size also keeps the determinant of two
nearly parallel lines far enough from zero).

Layouts are plain literals, so that the validator written into a package
can carry its program's layout as it is. Each program's layout is the
LAYOUT of its module in programs/, written with the fields below.
"""

COORDINATE_BOUND = "1e9"
COORDINATE_SMALLEST = "1e-9"


def integer_field(name, least, most):
    return {"name": name, "kind": "integer", "min": least, "max": most}


def real_field(name, smallest=None):
    field = {"name": name, "kind": "real", "bound": COORDINATE_BOUND}
    if smallest is not None:
        field["smallest"] = smallest
    return field
