"""How the reference reads an input, record by record: the numbers of each
record of the program's layout with the bytes around them, taken from the
exact model's reading, so that the input can be changed a record at a time
(the shrinker) and explained (the diagnosis).

An input is, as the reference reads it: its records, each the separators
before each number, the numbers (their tokens), and the tail that the line
skip after the record discards (the rest of its line, with the line end);
then the trailer, which is never read (what follows the last record, a
byte 26 and all after it). Joined again they give the input's bytes.
"""

from ..model import program_model as model


LINE_FEED = b"\n"
END_MARK = 26


class Record:
    """One record of the layout as read: `fields` its layout fields,
    `gaps` the separators before each token, `tokens` the tokens read (fewer
    than the fields where the input ended), `tail` the bytes the line skip
    discarded; `what` names it ("vertex 3"), `start` is its offset."""

    __slots__ = ("layout_record", "index", "fields", "gaps", "tokens", "tail", "start")

    def __init__(self, layout_record, index, start):
        self.layout_record = layout_record
        self.index = index
        self.fields = layout_record["fields"]
        self.gaps = []
        self.tokens = []
        self.tail = b""
        self.start = start

    @property
    def what(self):
        return self.layout_record["what"].format(self.index)

    @property
    def repeated_by(self):
        """The name of the count field that repeats this record, or None."""
        count = self.layout_record["count"]
        return count if isinstance(count, str) else None

    def field_name(self, k):
        """The name of the record's k-th number in words."""
        if len(self.fields) == 1:
            return self.what
        name = self.fields[k]["name"]
        return "%s of %s" % (name, self.what) if "{}" in self.layout_record["what"] else name

    def text(self):
        return b"".join(g + t for g, t in zip(self.gaps, self.tokens)) + self.tail

    def copy(self):
        other = Record(self.layout_record, self.index, self.start)
        other.gaps = list(self.gaps)
        other.tokens = list(self.tokens)
        other.tail = self.tail
        return other


class _Tokens(list):
    """The model's token list, noting where each token ends."""

    def __init__(self):
        super().__init__()
        self.reader = None
        self.ends = []

    def append(self, token):
        super().append(token)
        self.ends.append(self.reader.pos)


class Reading:
    """The records of an input as the reference reads them."""

    def __init__(self, knowledge, data):
        self.program = knowledge.name
        self.data = data
        self.layout = knowledge.layout
        tokens = _Tokens()
        reader = model.Reader(data, tokens)
        tokens.reader = reader
        self.values = []
        self.stop = 0
        try:
            model.program_model(knowledge.name).read(reader, self.values)
        except model.Stop as stop:
            self.stop = stop.code
        self.records = []
        self.trailer = b""
        self._cut(list(tokens), tokens.ends)

    def _input_end(self):
        marker = self.data.find(bytes([END_MARK]))
        return len(self.data) if marker < 0 else marker

    def _line_end(self, at):
        """Where the line skip from `at` stops: after the next LF, or at the
        end of the input."""
        end = self._input_end()
        found = self.data.find(LINE_FEED, at, end)
        return end if found < 0 else found + 1

    def _repeats(self, layout_record, counts, left):
        count = layout_record["count"]
        if isinstance(count, int):
            return count
        value = counts.get(count)
        if self.stop or value is None:
            width = len(layout_record["fields"])
            return -(-left // width)  # those that were begun
        return max(value, 0)

    def _cut(self, tokens, ends):
        at = 0  # offset reached
        k = 0  # tokens used
        counts = {}
        for layout_record in self.layout:
            repeats = self._repeats(layout_record, counts, len(tokens) - k)
            for index in range(1, repeats + 1):
                if self.stop and k >= len(tokens):
                    break
                record = Record(layout_record, index, at)
                for field in layout_record["fields"]:
                    if k >= len(tokens):
                        break
                    token, end = tokens[k], ends[k]
                    record.gaps.append(self.data[at : end - len(token)])
                    record.tokens.append(token)
                    if field["kind"] == "integer":
                        counts[field["name"]] = model.parse_integer(token)
                    at = end
                    k += 1
                if len(record.tokens) == len(record.fields):
                    end = self._line_end(at)
                else:
                    end = self._input_end() if not self.stop else self._line_end(at)
                record.tail = self.data[at:end]
                at = end
                self.records.append(record)
        self.trailer = self.data[at:]

    # ------------------------------------------------------------ forms

    def count_fields(self):
        """{name: (record number, token number)} of the counts that repeat
        later records."""
        names = {r["count"] for r in self.layout if isinstance(r["count"], str)}
        found = {}
        for i, record in enumerate(self.records):
            for j, field in enumerate(record.fields):
                if field["name"] in names and j < len(record.tokens):
                    found[field["name"]] = (i, j)
        return found

    def missing(self):
        """The names of the numbers that the input ends before (read as 0)."""
        if self.stop:
            return []
        return [
            record.field_name(j)
            for record in self.records
            for j in range(len(record.tokens), len(record.fields))
        ]

    def line_of(self, offset):
        return self.data.count(LINE_FEED, 0, offset) + 1


def joined(records, trailer=b""):
    return b"".join(record.text() for record in records) + trailer


def plain_record(record, fill=True):
    """The record on a line of its own, one blank between its numbers, and
    where `fill` says so a 0 for each number missing at the end."""
    other = record.copy()
    if fill:
        other.tokens = record.tokens + [b"0"] * (len(record.fields) - len(record.tokens))
    other.gaps = [b"" if j == 0 else b" " for j in range(len(other.tokens))]
    other.tail = LINE_FEED if other.tokens else b""
    return other


def filled_record(record):
    """The record as it is, with a 0 for each number missing at the end."""
    other = record.copy()
    missing = len(record.fields) - len(record.tokens)
    other.gaps += [b" " if record.tokens or k else b"" for k in range(missing)]
    other.tokens += [b"0"] * missing
    return other


def plain_form(knowledge, data):
    """The numbers that the program of `knowledge` reads from `data`, one record of its
    layout a line: each token as written, a 0 for each number missing at
    the end, nothing that is not read."""
    reading = Reading(knowledge, data)
    return joined([plain_record(r) for r in reading.records])
