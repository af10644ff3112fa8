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
seconds = bounded(float, lambda v: v > 0, "a number of seconds above 0")
hundredths = bounded(int, lambda v: 0 <= v <= 10**9, "a whole number of hundredths from 0 to 10^9")

# Runs at a time, unless told otherwise: the processors, at most 8.
DEFAULT_JOBS = min(os.cpu_count() or 1, 8)
