"""What a run tells its user besides its progress line: a note for each
input left out, and the summary."""

import collections
import sys


def note(message):
    print("geombatch-pack: " + message, file=sys.stderr)


def counts_text(counter):
    return ", ".join("%s: %d" % (key, counter[key]) for key in sorted(counter))


def group_lines(heading, groups):
    """A heading with the sum of its groups' counts, then a line for each
    group: [(count, what)]."""
    groups = [(count, what) for count, what in groups if count]
    total = sum(count for count, _ in groups)
    if total == 0:
        return ["  %s: none" % heading]
    if len(groups) == 1:
        return ["  %s: %d %s" % (heading, total, groups[0][1])]
    return ["  %s: %d" % (heading, total)] + ["    %d %s" % group for group in groups]


def summary(title, written, sections, codes, notes=(), out=None):
    """`written`: [(where, count)]; `sections`: [(heading, [(count, what)])];
    `codes`: the reference's exit codes (a Counter); `notes`: lines that
    follow (the checker, the rounding hazards)."""
    out = out or sys.stdout
    lines = [
        title,
        "  written: " + ", ".join("%d %s" % (count, where) for where, count in written),
    ]
    for heading, groups in sections:
        lines += group_lines(heading, groups)
    lines.append("  exit codes of the reference: " + (counts_text(codes) or "no run"))
    lines += ["  " + note for note in notes]
    out.write("\n".join(lines) + "\n")


def counter(items=()):
    return collections.Counter(items)
