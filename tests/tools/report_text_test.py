#!/usr/bin/env python3
"""The words of the run-time error report, written once in the library
(common/runtime.cpp fills them in place), and each other place that writes
or reads them: the checker's text of a stopped reference, the fuzz targets'
check of a report, the comparison's and the page's answer for a stop. A
word changed in one place and not in the others fails here."""

import os
import re
import sys
import unittest

sys.dont_write_bytecode = True  # leave no cache beside the sources
SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(SOURCE, "tools"))
from geombatch.compare import comparison  # noqa: E402

REPORT = re.compile(r'char reportText\[\d+\] = "(?P<words>[^"]*?) +(?P<at>at) 0{8}";')

# (file, what it writes or reads: a pattern whose group `words` is the
# report's words, as the file spells them)
PLACES = [
    ("tools/geombatch_check.cpp", r'constexpr std::string_view stopText = "(?P<words>[^"]*)";'),
    ("fuzz/in_process_run.cpp", r'"(?P<words>[^"%]*)%4d at "'),
    ("web/runner.js", r"`(?P<words>[^`$]*) \$\{result\.exitCode\}`"),
]


def read(path):
    with open(os.path.join(SOURCE, path), encoding="utf-8") as f:
        return f.read()


class ReportTextTest(unittest.TestCase):
    def setUp(self):
        found = REPORT.search(read("common/runtime.cpp"))
        self.assertIsNotNone(found, "common/runtime.cpp: the report's text is not found")
        self.words = found.group("words")

    def test_each_place_has_the_report_words(self):
        for path, pattern in PLACES:
            with self.subTest(path=path):
                spelled = [m.group("words") for m in re.finditer(pattern, read(path))]
                self.assertEqual(spelled, [self.words], "%s: the report's words" % path)

    def test_the_comparison_answers_a_stop_in_the_report_words(self):
        self.assertEqual(comparison.STOP_ANSWER % 106, ("%s 106" % self.words).encode())


if __name__ == "__main__":
    unittest.main()
