"""Every input's verdict, kept compactly, so that the memory of a run does
not grow with the inputs by more than a few dozen bytes each: the input's
bytes and the reference's result go to a spool file (unlinked from the
start, so that nothing of it is left behind), the status and exit code
into arrays; a generated case is known again by its number alone.

The verdicts are read back as views (StoredVerdict) with the attributes of
a triage.Verdict, one at a time, and a Selection is a sequence of them (the
samples, the secret and the invalid inputs of a package).
"""

import array
import tempfile

from ..inputs import Case
from ..runs import RunError


class StoredOutcome:
    """What the package needs of a reference's run: its exit code and result."""

    __slots__ = ("code", "output")

    def __init__(self, code, output):
        self.code = code
        self.output = output


class VerdictStore:
    def __init__(self, statuses, generated_case):
        self.status_names = list(statuses)  # the statuses, by their number here
        self.generated_case = generated_case  # (number, category) -> the Case of a generated input
        try:
            self.spool = tempfile.TemporaryFile()
        except OSError as error:  # a full or unwritable temporary folder: the tool's own failure
            raise RunError("cannot make a file in the temporary folder: %s" % (error.strerror or error)) from None
        self.end = 0
        self.offsets = array.array("q")
        self.data_lengths = array.array("q")
        self.output_lengths = array.array("q")  # -1: no result
        self.codes = array.array("h")  # -1: not run
        self.statuses = bytearray()
        self.generated = array.array("q")  # the case's number among the generated ones, or -1
        self.categories = bytearray()  # of a generated case, its number in category_names
        self.category_names = []
        self.given = {}  # position: the Case of an input that was given
        self.reasons = {}  # position: why it was left out
        self.changes = {}  # position: what --normalize rewrote

    def __len__(self):
        return len(self.statuses)

    def __iter__(self):
        return (StoredVerdict(self, position) for position in range(len(self)))

    def add(self, verdict, generated_number=None):
        """Keeps `verdict` (a triage.Verdict, its outcome a runs.Run or None)."""
        position = len(self.statuses)
        output = verdict.outcome.output if verdict.outcome is not None else None
        try:
            self.spool.seek(self.end)
            self.spool.write(verdict.data)
            if output:
                self.spool.write(output)
        except OSError as error:
            raise RunError("cannot write into the temporary folder: %s" % error.strerror) from None
        self.offsets.append(self.end)
        self.data_lengths.append(len(verdict.data))
        self.output_lengths.append(-1 if output is None else len(output))
        self.end += len(verdict.data) + len(output or b"")
        self.codes.append(-1 if verdict.outcome is None else verdict.outcome.code)
        self.statuses.append(self.status_names.index(verdict.status))
        if generated_number is None:
            self.generated.append(-1)
            self.categories.append(0)
            self.given[position] = verdict.case
        else:
            category = verdict.case.category
            if category not in self.category_names:
                self.category_names.append(category)
            self.generated.append(generated_number)
            self.categories.append(self.category_names.index(category))
        if verdict.reason is not None:
            self.reasons[position] = verdict.reason
        if verdict.changes:
            self.changes[position] = verdict.changes

    def status(self, position):
        return self.status_names[self.statuses[position]]

    def read(self, position):
        """(input bytes, result bytes or None)."""
        self.spool.seek(self.offsets[position])
        data = self.spool.read(self.data_lengths[position])
        length = self.output_lengths[position]
        output = None if length < 0 else self.spool.read(length)
        return data, output

    def case(self, position):
        if position in self.given:
            return self.given[position]
        return self.generated_case(self.generated[position], self.category_names[self.categories[position]])

    def selection(self, positions):
        return Selection(self, array.array("q", positions))


class StoredVerdict:
    """One verdict of a VerdictStore, read back."""

    __slots__ = ("store", "position")

    def __init__(self, store, position):
        self.store = store
        self.position = position

    @property
    def case(self):
        return self.store.case(self.position)

    @property
    def data(self):
        return self.store.read(self.position)[0]

    @property
    def status(self):
        return self.store.status(self.position)

    @property
    def reason(self):
        return self.store.reasons.get(self.position)

    @property
    def changes(self):
        return self.store.changes.get(self.position, [])

    @property
    def generated(self):
        return self.store.generated[self.position] >= 0

    @property
    def outcome(self):
        code = self.store.codes[self.position]
        if code < 0:
            return None
        return StoredOutcome(code, self.store.read(self.position)[1])


class Selection:
    """A sequence of verdicts of a store, by their positions; two selections
    (or a list and a selection) added make one sequence of both."""

    def __init__(self, store, positions, rest=()):
        self.store = store
        self.positions = positions
        self.rest = rest  # what follows: other verdicts

    def __len__(self):
        return len(self.positions) + len(self.rest)

    def __iter__(self):
        for position in self.positions:
            yield StoredVerdict(self.store, position)
        yield from self.rest

    def __getitem__(self, index):
        if isinstance(index, slice):
            return list(self)[index]
        if index < 0:
            index += len(self)
        if index < len(self.positions):
            return StoredVerdict(self.store, self.positions[index])
        return list(self.rest)[index - len(self.positions)]

    def __add__(self, other):
        return Selection(self.store, self.positions, Chain(self.rest, other))

    def __radd__(self, other):
        return Chain(other, self)

    def __bool__(self):
        return len(self) > 0


class Chain:
    """Two sequences one after the other."""

    def __init__(self, first, second):
        self.first = first
        self.second = second

    def __len__(self):
        return len(self.first) + len(self.second)

    def __iter__(self):
        yield from self.first
        yield from self.second

    def __add__(self, other):
        return Chain(self, other)

    def __radd__(self, other):
        return Chain(other, self)

    def __bool__(self):
        return len(self) > 0


def generated_case_of(program, seed):
    """The function that gives a generated case's Case again from its number
    and category, its bytes left out (they are in the spool)."""
    def case(number, category):
        return Case("%05d-%s" % (number + 1, category), category,
                    "generated case %d (%s, seed %d)" % (number + 1, category, seed), None, category)
    return case

