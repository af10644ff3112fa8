#!/usr/bin/env python3
"""The store of geombatch-pack's verdicts (tools/geombatch/pack/verdict_store.py):
the table of first inputs by digest, through its growth and with digests
that share a half; and the verdicts written and read back in the order
of the inputs, with their fates, the duplicates named as the notes name
them, and the inputs that the package cannot hold never taken for the
same input.

    python3 tests/pack/verdict_store_test.py
"""

import os
import sys
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from geombatch import private_folder  # noqa: E402
from geombatch.inputs import Case  # noqa: E402
from geombatch.pack import fates, triage, verdict_store  # noqa: E402
from geombatch.runs import Run  # noqa: E402

TABLE_SIZE = verdict_store.FIRST_TABLE_SIZE


class FirstInputs(unittest.TestCase):
    # (what, the digests in turn, the first input of each)
    CASES = [
        ("all different", [(1, 1), (2, 2), (3, 3)], [0, 1, 2]),
        ("the same twice", [(1, 5), (2, 6), (1, 5)], [0, 1, 0]),
        ("the same low half, another high half", [(1, 5), (2, 5), (2, 5), (1, 5)], [0, 1, 1, 0]),
        ("the same high half, another low half", [(7, 1), (7, 2), (7, 1)], [0, 1, 0]),
        ("negative halves", [(-1, -1), (-1, -2), (-1, -1)], [0, 1, 0]),
        # The slots are taken by the low half: every one of these lands on slot 0 of any size.
        (
            "one slot for all, past the table's growth",
            [(index, index * TABLE_SIZE * 8) for index in range(3 * TABLE_SIZE)]
            + [(5, 5 * TABLE_SIZE * 8)],
            list(range(3 * TABLE_SIZE)) + [5],
        ),
        (
            "many, each again after all",
            [(index, index) for index in range(5 * TABLE_SIZE)] * 2,
            list(range(5 * TABLE_SIZE)) * 2,
        ),
    ]

    def test_table(self):
        for what, digests, expected in self.CASES:
            with self.subTest(what):
                table = verdict_store.FirstInputs()
                self.assertEqual(
                    [table.first(index, digest) for index, digest in enumerate(digests)], expected
                )

    def test_gaps(self):
        """Inputs that are never looked up (the package cannot hold them) leave gaps in the "
        "numbers."""
        table = verdict_store.FirstInputs()
        self.assertEqual(
            [table.first(0, (1, 1)), table.first(3, (2, 2)), table.first(9, (1, 1))], [0, 3, 0]
        )


def verdict(name, data, status, code=0, generated=False, rewritten_from=None):
    case = Case(
        name,
        name,
        "given " + name if not generated else "generated " + name,
        rewritten_from if rewritten_from is not None else data,
        "typical" if generated else None,
    )
    made = triage.Verdict(case, data)
    made.status = status
    if rewritten_from is not None:
        made.changes = ["a line end added at the end"]
    if status != triage.TEXT:
        made.outcome = Run("exit", code, b"%d.00" % len(data), b"", None)
        made.seconds = 0.001 * len(data)
    if status == triage.STOPS:
        made.reason = "stops"
    if status == triage.TEXT:
        made.reason = "no final line end"
    return made


class Store(unittest.TestCase):
    def tearDown(self):
        private_folder.remove()

    def stored(self, verdicts, sample_count, keeps_invalid):
        store = verdict_store.VerdictStore(sample_count, keeps_invalid)
        packed = store.packer()
        for each in verdicts:
            store.append(packed(each))
        return store

    def test_read_back_in_order(self):
        """Each fate's verdicts come back whole, in order; a duplicate, or an input left out, "
        "is not there."""
        given = [
            verdict("example", b"1\n", triage.WRITTEN),
            verdict("a", b"2\n", triage.WRITTEN),
            verdict("b", b"3\n", triage.STOPS, 106),
            verdict("c", b"2\n", triage.WRITTEN),  # the same as a
            verdict("d", b"4\n", triage.WRITTEN, rewritten_from=b"4"),
            verdict("e", b"5\n", triage.LAYOUT),
            verdict("g1", b"6\n", triage.WRITTEN, generated=True),
            verdict("g2", b"6\n", triage.WRITTEN, generated=True),
        ]
        for keeps_invalid in (False, True):
            with self.subTest(keeps_invalid=keeps_invalid):
                store = self.stored(given, 1, keeps_invalid)
                placed = {
                    fate: [
                        (v.case.name, v.case.data, v.data, v.outcome.output, v.seconds, v.changes)
                        for v in store.placed(fate)
                    ]
                    for fate in (fates.SAMPLE, fates.SECRET, fates.INVALID)
                }
                expected = {
                    fate: [
                        (v.case.name, v.case.data, v.data, v.outcome.output, v.seconds, v.changes)
                        for v in given
                        if v.case.name in names
                    ]
                    for fate, names in (
                        (fates.SAMPLE, ["example"]),
                        (fates.SECRET, ["a", "d", "g1"]),
                        (fates.INVALID, ["b", "e"] if keeps_invalid else []),
                    )
                }
                self.assertEqual(placed, expected)
                self.assertEqual(list(store.placed(fates.SECRET).seconds()), [0.002, 0.002, 0.002])
                self.assertEqual(store.exit_codes(), {0: 7, 106: 1})
                left_out = store.outcomes(fates.LEFT_OUT)
                self.assertEqual(left_out.get((fates.DUPLICATE, 0)), 2)
                store.close()

    def test_duplicates_named(self):
        """A given input is named after the first one of its bytes: an example as the example."""
        given = [
            verdict("example", b"1\n", triage.WRITTEN),
            verdict("a", b"1\n", triage.WRITTEN),
            verdict("b", b"2\n", triage.WRITTEN),
            verdict("c", b"2\n", triage.WRITTEN),
        ]
        store = self.stored(given, 1, False)
        self.assertEqual(
            store.notes,
            [
                "left out given a: the same input as the example example",
                "left out given c: the same input as given b",
            ],
        )
        self.assertFalse(store.any_new_after(4))
        self.assertTrue(store.any_new_after(1))
        store.close()

    def test_text_inputs_never_the_same(self):
        """Inputs that the package cannot hold are left out as such, however alike."""
        given = [verdict("a", b"1", triage.TEXT), verdict("b", b"1", triage.TEXT)]
        store = self.stored(given, 0, False)
        self.assertEqual(store.outcomes(fates.LEFT_OUT), {(triage.TEXT, None): 2})
        self.assertEqual(store.exit_codes(), {})
        self.assertEqual(
            store.notes,
            ["left out given a: no final line end", "left out given b: no final line end"],
        )
        store.close()


if __name__ == "__main__":
    unittest.main()
