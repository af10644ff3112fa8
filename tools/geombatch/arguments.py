"""The kinds of number that the tools' command lines take, each refused with
the reason where a value is not one."""

import argparse
import os


def bounded(convert, accepts, what):
    """An argparse type: `convert` (int or float) the text, and take the
    value where `accepts(value)`; otherwise the text is not `what`."""

    def parse(text):
        try:
            value = convert(text)
        except ValueError:
            value = None
        if value is None or not accepts(value):
            raise argparse.ArgumentTypeError("%r is not %s" % (text, what))
        return value

    return parse


positive = bounded(int, lambda v: v >= 1, "a whole number above 0")
count = bounded(int, lambda v: v >= 0, "a whole number")
# A longer limit is none: the clocks of the kernel's limits and of the waits
# cannot hold an infinite one, nor Python's one of more than 2^63 ns.
LONGEST_SECONDS = 10**6
seconds = bounded(
    float,
    lambda v: 0 < v <= LONGEST_SECONDS,
    "a number of seconds above 0, at most %d" % LONGEST_SECONDS,
)
hundredths = bounded(
    int, lambda v: 0 <= v <= 10**9, "a whole number of hundredths from 0 to 10^9"
)

# Runs at a time, unless told otherwise: the processors, at most 8.
DEFAULT_JOBS = min(os.cpu_count() or 1, 8)
