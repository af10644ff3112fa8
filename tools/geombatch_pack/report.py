"""What a run tells its user: a progress line on a terminal while the
reference runs, a note for each input left out, and the summary."""

import collections
import sys
import time

PROGRESS_DELAY = 0.5  # a run shorter than this shows no progress line
PROGRESS_INTERVAL = 0.1


class Progress:
    """A line on standard error, redrawn in place, where it is a terminal."""

    def __init__(self, what, total, stream=None):
        self.stream = stream or sys.stderr
        self.enabled = self.stream.isatty()
        self.what = what
        self.total = total
        self.done = 0
        self.started = time.monotonic()
        self.drawn = 0.0

    def step(self):
        self.done += 1
        now = time.monotonic()
        if not self.enabled or now - self.started < PROGRESS_DELAY or now - self.drawn < PROGRESS_INTERVAL:
            return
        self.drawn = now
        self.stream.write("\r%s: %d of %d" % (self.what, self.done, self.total))
        self.stream.flush()

    def finish(self):
        if self.enabled and self.drawn:
            self.stream.write("\r\033[K")
            self.stream.flush()


def note(message):
    print("geombatch-pack: " + message, file=sys.stderr)


def countsText(counter):
    return ", ".join("%s: %d" % (key, counter[key]) for key in sorted(counter))


def groupLines(heading, groups):
    """A heading with the sum of its groups' counts, then a line for each
    group: [(count, what)]."""
    groups = [(count, what) for count, what in groups if count]
    total = sum(count for count, _ in groups)
    if total == 0:
        return ["  %s: none" % heading]
    if len(groups) == 1:
        return ["  %s: %d %s" % (heading, total, groups[0][1])]
    return ["  %s: %d" % (heading, total)] + ["    %d %s" % group for group in groups]


def summary(title, written, sections, codes, out=None):
    """`written`: [(where, count)]; `sections`: [(heading, [(count, what)])];
    `codes`: the reference's exit codes (a Counter)."""
    out = out or sys.stdout
    lines = [title, "  written: " + ", ".join("%d %s" % (count, where) for where, count in written)]
    for heading, groups in sections:
        lines += groupLines(heading, groups)
    lines.append("  exit codes of the reference: " + (countsText(codes) or "no run"))
    out.write("\n".join(lines) + "\n")


def counter(items=()):
    return collections.Counter(items)
