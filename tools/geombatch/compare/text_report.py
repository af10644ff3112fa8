"""The plain-text report of a comparison, and the test case written for each
group (NAME.in, NAME.ans as a judge's answer file, NAME.desc)."""

import os
import re

SLUG = re.compile(r"[^a-z0-9]+")


def shown(data):
    """A result for the report: its text, or what stands for none."""
    if data is None:
        return "(no result file)"
    if data == b"":
        return "(nothing)"
    return repr(data)[1:]


def runLine(run):
    if run.ending != "exit":
        return run.describe()
    return "%s, exit code %d" % (shown(run.output), run.code)


def indented(data, prefix="        "):
    """Input bytes, a line each, other bytes outside printable ASCII escaped."""
    lines = data.split(b"\n")
    if lines[-1] == b"":
        lines.pop()
    return "\n".join(prefix + repr(line)[2:-1] for line in lines) or prefix + "(empty)"


def groupLines(index, group, small, exposed):
    """The report of one group; `exposed`, when given, the names of the
    cases with rounding hazards."""
    o = small.outcome
    lines = ["[%d] %s: %d %s (first: %s)" % (
        index, o.kind, len(group), "input" if len(group) == 1 else "inputs", group[0].case.name)]
    if exposed is not None:
        flagged = sum(member.case.name in exposed for member in group)
        lines.append("    %d of them flagged as rounding hazards" % flagged)
    lines.append("    shrunk from %d to %d bytes in %d runs:" % (
        len(group[0].case.data), len(o.case.data), small.tests))
    lines.append(indented(o.case.data))
    lines.append("    reference: %s" % runLine(o.reference))
    lines.append("    student:   %s" % runLine(o.student))
    lines.append("    %s" % o.message)
    return lines


def caseFiles(folder, index, shrunk):
    """Writes NAME.in, NAME.ans and NAME.desc; returns NAME."""
    o = shrunk.outcome
    name = "%02d-%s" % (index, SLUG.sub("-", o.kind.lower()).strip("-"))
    with open(os.path.join(folder, name + ".in"), "wb") as f:
        f.write(o.case.data)
    with open(os.path.join(folder, name + ".ans"), "wb") as f:
        f.write(o.answer + b"\n")
    with open(os.path.join(folder, name + ".desc"), "w") as f:
        f.write("%s\nreference: %s\nstudent: %s\nshrunk from the input %s (%d bytes) in %d runs\n" % (
            o.message, runLine(o.reference), runLine(o.student), shrunk.original.case.name,
            len(shrunk.original.case.data), shrunk.tests))
    return name
