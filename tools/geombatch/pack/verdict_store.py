"""The verdicts of a run of many inputs, kept out of memory: each one is
written to a file in the tool's private folder as it comes, and read back,
in the order of the inputs, when the package is written. What the fates
and the summary need of every input is kept compactly beside it: the
status, the exit code, the seconds, the fate, and a table of the inputs'
hashes (the first input of each content), so that the memory grows by a
few dozen bytes an input, not by its verdict.

Two inputs are the same input where their 128-bit BLAKE2 digests are.
"""

import array
import collections
import hashlib
import pickle

from .. import private_folder
from ..inputs import Case
from ..runs import Run
from . import fates, triage

# The statuses and fates as one byte each, in the store's arrays.
STATUSES = [None, triage.WRITTEN, triage.TEXT, triage.STOPS, triage.LAYOUT, fates.DUPLICATE]
FATES = [fates.SAMPLE, fates.SECRET, fates.INVALID, fates.LEFT_OUT]
NO_CODE = -1 << 31  # an input that was not run
EMPTY = -1  # a free slot of the table of digests
DUPLICATE = STATUSES.index(fates.DUPLICATE)
FATE_NUMBERS = {fate: number for number, fate in enumerate(FATES)}
LEFT_OUT = FATE_NUMBERS[fates.LEFT_OUT]
FIRST_TABLE_SIZE = 1 << 10


def digest_of(data):
    """(high, low) signed 64-bit halves of the bytes' 128-bit digest."""
    digest = hashlib.blake2b(data, digest_size=16).digest()
    return int.from_bytes(digest[:8], "little", signed=True), int.from_bytes(
        digest[8:], "little", signed=True
    )


def record_of(verdict):
    """A verdict's record in the file: its fields and those of its case and
    run, as a tuple (half the bytes of the objects pickled)."""
    case, outcome = verdict.case, verdict.outcome
    fields = (
        case.name,
        case.label,
        case.origin,
        None if case.data is verdict.data else case.data,
        case.category,
        verdict.data,
        verdict.status,
        verdict.reason,
        verdict.changes,
        verdict.seconds,
        outcome.ending,
        outcome.code,
        outcome.output,
        outcome.stderr,
        outcome.seconds,
        outcome.limit,
    )
    return pickle.dumps(fields, pickle.HIGHEST_PROTOCOL)


def verdict_of(fields):
    """The verdict of a record's fields."""
    (
        name,
        label,
        origin,
        case_data,
        category,
        data,
        status,
        reason,
        changes,
        seconds,
        ending,
        code,
        output,
        stderr,
        run_seconds,
        limit,
    ) = fields
    verdict = triage.Verdict(
        Case(name, label, origin, data if case_data is None else case_data, category), data
    )
    verdict.status, verdict.reason, verdict.changes, verdict.seconds = (
        status,
        reason,
        changes,
        seconds,
    )
    verdict.outcome = Run(ending, code, output, stderr, run_seconds, limit)
    return verdict


class FirstInputs:
    """The first input of each content: an open-addressing table of input
    numbers, by the digests kept in two arrays beside it."""

    def __init__(self):
        self.high = array.array("q")
        self.low = array.array("q")
        self.slots = array.array("q", [EMPTY]) * FIRST_TABLE_SIZE
        self.count = 0

    def first(self, index, digest):
        """The number of the first input with `digest`; `index` (which
        that digest's input then is) where there was none."""
        high, low = digest
        while len(self.high) <= index:
            self.high.append(0)
            self.low.append(0)
        self.high[index], self.low[index] = high, low
        mask = len(self.slots) - 1
        slot = low & mask
        while True:
            taken = self.slots[slot]
            if taken == EMPTY:
                break
            if self.low[taken] == low and self.high[taken] == high:
                return taken
            slot = (slot + 1) & mask
        self.slots[slot] = index
        self.count += 1
        if 2 * self.count > len(self.slots):
            self.grow()
        return index

    def grow(self):
        taken = array.array("q", (index for index in self.slots if index != EMPTY))
        self.slots = array.array("q", [EMPTY]) * (2 * len(self.slots))
        mask = len(self.slots) - 1
        for index in taken:
            slot = self.low[index] & mask
            while self.slots[slot] != EMPTY:
                slot = (slot + 1) & mask
            self.slots[slot] = index


class VerdictStore:
    """The verdicts of all inputs in their order (append), the first
    `sample_count` of them the examples."""

    def __init__(self, sample_count, keeps_invalid):
        self.sample_count = sample_count
        self.keeps_invalid = keeps_invalid
        self.statuses = bytearray()
        self.fates = bytearray()
        self.codes = array.array("i")
        self.seconds = array.array("d")
        self.places = array.array("q")  # where each verdict is in the file
        self.firsts = FirstInputs()
        # Input number: how a note names it, of the first inputs that are
        # examples or given.
        self.names = {}
        self.notes = []  # the notes of the inputs given (not generated), in their order
        self.path = private_folder.fresh_directory("verdicts-") + "/verdicts"
        self.file = open(self.path, "w+b")
        self.end = 0

    def __len__(self):
        return len(self.statuses)

    def packer(self):
        """The function that packs a verdict for append, where it is made
        (in a worker process): what the store keeps of it, its digest, and
        its record where the package may take it."""
        keeps_invalid = self.keeps_invalid

        def packed(verdict):
            status = STATUSES.index(verdict.status)
            digest = None if verdict.status == triage.TEXT else digest_of(verdict.data)
            # Whether the package may take it, as a sample or a secret case alike (that
            # it is the same as an input before it only the store sees, and drops it then).
            kept = fates.fate_of(verdict.status, False, keeps_invalid) != fates.LEFT_OUT
            record = record_of(verdict) if kept else None
            code = NO_CODE if verdict.outcome is None else verdict.outcome.code
            seconds = 0.0 if verdict.seconds is None else verdict.seconds
            # An input given (not generated) is named in the notes: its verdict comes whole.
            return (
                status,
                code,
                seconds,
                digest,
                record,
                None if verdict.case.generated else verdict,
            )

        return packed

    def append(self, packed):
        """Takes the next input's packed verdict: the same bytes as an
        input before it (run or not, not one the package cannot hold) make
        it a duplicate of that one; then its fate, and its notes."""
        status, code, seconds, digest, record, given = packed
        index = len(self.statuses)
        if digest is not None:
            earlier = self.firsts.first(index, digest)
            if earlier != index:
                status = DUPLICATE
                if given is not None:
                    given.status = fates.DUPLICATE
                    given.reason = "the same input as %s" % self.names[earlier]
            elif given is not None:
                self.names[index] = (
                    "the example %s" % given.case.name
                    if index < self.sample_count
                    else given.case.origin
                )
        fate = FATE_NUMBERS[
            fates.fate_of(STATUSES[status], index < self.sample_count, self.keeps_invalid)
        ]
        self.statuses.append(status)
        self.fates.append(fate)
        self.codes.append(code)
        self.seconds.append(seconds)
        self.places.append(self.end)
        if given is not None:
            self.notes += fates.note_lines(given, FATES[fate])
        if fate != LEFT_OUT:
            self.file.write(record)
            self.end += len(record)

    def outcomes(self, fate):
        """The count of each (status, exit code) pair of the inputs of `fate`."""
        wanted = FATE_NUMBERS[fate]
        counts = collections.Counter(
            (self.statuses[index], self.codes[index])
            for index, own in enumerate(self.fates)
            if own == wanted
        )
        return {
            (STATUSES[status], None if code == NO_CODE else code): count
            for (status, code), count in counts.items()
        }

    def any_new_after(self, start):
        """Whether an input from number `start` on is not the same as one before it."""
        return any(status != DUPLICATE for status in self.statuses[start:])

    def exit_codes(self):
        """The count of each exit code of the runs."""
        counts = collections.Counter(self.codes)
        counts.pop(NO_CODE, None)
        return counts

    def placed(self, fate):
        """The inputs of `fate`, in their order, as a Verdicts sequence."""
        wanted = FATE_NUMBERS[fate]
        return Verdicts(
            self,
            array.array("q", (index for index, own in enumerate(self.fates) if own == wanted)),
        )

    def verdict(self, index):
        self.file.flush()
        self.file.seek(self.places[index])
        return verdict_of(pickle.load(self.file))

    def close(self):
        self.file.close()


class Verdicts:
    """Some verdicts of a store, in the order of the inputs: a sequence
    whose items are read back from the store's file as they are asked for,
    so that only the one at hand is in memory."""

    def __init__(self, store, indices):
        self.store = store
        self.indices = indices

    def __len__(self):
        return len(self.indices)

    def __bool__(self):
        return len(self.indices) > 0

    def __iter__(self):
        for index in self.indices:
            yield self.store.verdict(index)

    def __getitem__(self, position):
        return self.store.verdict(self.indices[position])

    def __add__(self, other):
        return Verdicts(self.store, self.indices + other.indices)

    def seconds(self):
        """The seconds of their runs, one at a time, without reading them back."""
        return (self.store.seconds[index] for index in self.indices)
