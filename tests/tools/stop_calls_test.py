#!/usr/bin/env python3
"""The calls whose return address a run-time stop reports, as
tools/report_line.py names them, against the library that makes them: each
function of common/ that reports its caller's address (a noinline function
that takes `__builtin_return_address(0)` itself, or an operation of the
software model, which takes it in the helper inlined into it) is one that
the script looks one byte back from, and each name the script gives is such
a function of the library. A stopping function renamed or added without the
script fails here instead of placing its stops one statement off."""

import glob
import os
import re
import sys
import unittest

sys.dont_write_bytecode = True  # leave no cache beside the sources
SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(SOURCE, "tools"))
import report_line  # noqa: E402

DEFINITION = re.compile(r"^(?P<mark>\S.*?)\b(?P<name>\w+)\([^;{]*\)\s*\{", re.M)
NOINLINE = ("__attribute__((noinline))", "[[gnu::noinline]]")


def definitions(path):
    """(the text before the function's name, its name, its body) of each
    function defined at the start of a line of `path`."""
    text = open(path, encoding="utf-8").read()
    starts = list(DEFINITION.finditer(text))
    for here, after in zip(starts, starts[1:] + [None]):
        body = text[here.end() : after.start() if after else len(text)]
        yield here.group("mark"), here.group("name"), body


def reporting_callers():
    """The library's functions whose stops report their caller's address."""
    found = set()
    for path in glob.glob(os.path.join(SOURCE, "common", "*.cpp")):
        for mark, name, body in definitions(path):
            noinline = any(word in mark for word in NOINLINE)
            if noinline and "__builtin_return_address(0)" in body:
                found.add(name)
            elif mark.startswith("OPERATION "):
                found.add(name)
    return found


class StopCallsTest(unittest.TestCase):
    def test_every_reporting_function_is_a_stop_call(self):
        callers = reporting_callers()
        self.assertIn("checkIo", callers)  # the scan itself finds them
        missing = sorted(name for name in callers if not report_line.STOP_CALL.match(name + "("))
        self.assertEqual(missing, [], "tools/report_line.py's STOP_CALL misses these")

    def test_every_named_stop_call_is_in_the_library(self):
        callers = reporting_callers()
        named = report_line.STOP_CALL.pattern.split("(", 1)[1].split(")", 1)[0].split("|")
        for name in named:
            with self.subTest(name=name):
                if re.fullmatch(r"\w+", name):
                    self.assertIn(name, callers)
                else:
                    self.assertTrue(any(re.fullmatch(name, caller) for caller in callers))


if __name__ == "__main__":
    unittest.main()
