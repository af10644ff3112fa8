#!/usr/bin/env python3
"""The worker processes of the tools' runs (tools/geombatch/workers.py):
the results in the order of the items whatever the order they end in, an
exception raised in its item's place, the items taken only as they are
needed, and a slow first item that holds the others back until the
window of waiting results is full (a stall that once waited forever).

    python3 tests/judging/workers_test.py
"""

import importlib
import itertools
import os
import sys
import time
import unittest

sys.dont_write_bytecode = True  # no cache beside the sources
importlib.import_module("judging_paths")  # the tools' modules on the path
from geombatch import workers  # noqa: E402


def stop_nothing():
    pass


def slow_first(item):
    if item == 0:
        time.sleep(0.5)
    return item * item


def failing(item):
    if item == 3:
        raise ValueError("item 3")
    return item


# (what, function, items, jobs, the results, or the exception's text)
CASES = [
    ("one job", lambda x: x + 1, range(10), 1, [x + 1 for x in range(10)]),
    ("more jobs than items", lambda x: x + 1, range(3), 8, [1, 2, 3]),
    ("no items", lambda x: x, [], 4, []),
    (
        "later items end first",
        lambda x: (time.sleep(0.01 * (5 - x % 5)), x)[1],
        range(25),
        4,
        list(range(25)),
    ),
    ("a slow first item past the window", slow_first, range(200), 2, [x * x for x in range(200)]),
    ("an exception in its place", failing, range(10), 3, "item 3"),
    (
        "a result from the worker's own process",
        lambda x: os.getpid() != PARENT,
        range(6),
        2,
        [True] * 6,
    ),
]
PARENT = os.getpid()


class Workers(unittest.TestCase):
    def test_table(self):
        for what, function, items, jobs, expected in CASES:
            with self.subTest(what):
                if isinstance(expected, str):
                    got = []
                    with self.assertRaisesRegex(ValueError, expected):
                        for result in workers.stream(function, items, jobs, stop_nothing):
                            got.append(result)
                    self.assertEqual(got, [0, 1, 2])
                else:
                    self.assertEqual(
                        list(workers.stream(function, items, jobs, stop_nothing)), expected
                    )

    def test_items_taken_as_needed(self):
        """An endless source: only a window of items is taken ahead."""
        taken = []

        def source():
            for number in itertools.count():
                taken.append(number)
                yield number

        stream = workers.stream(lambda x: x, source(), 2, stop_nothing)
        self.assertEqual([next(stream) for _ in range(5)], [0, 1, 2, 3, 4])
        stream.close()
        self.assertLess(len(taken), 5 + workers.WINDOW_A_WORKER * 2 + 1)


if __name__ == "__main__":
    unittest.main()
