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


def run_line(run):
    if run.ending != "exit":
        return run.describe()
    return "%s, exit code %d" % (shown(run.output), run.code)


def indented(data, prefix="        "):
    """Input bytes, a line each, other bytes outside printable ASCII escaped."""
    lines = data.split(b"\n")
    if lines[-1] == b"":
        lines.pop()
    return "\n".join(prefix + repr(line)[2:-1] for line in lines) or prefix + "(empty)"


# The first lines of a student's standard error shown where its run failed.
STDERR_LINES = 5
STDERR_WIDTH = 160


def failed(run):
    """Whether the student's run crashed, stopped or exited with an error."""
    return run.ending != "exit" or run.code != 0


def stderr_lines(run):
    """The first lines of the run's standard error, as text."""
    text = (run.stderr or b"").decode("utf-8", "replace").replace("\r", "")
    lines = [line.rstrip() for line in text.split("\n") if line.strip()]
    shown = [
        line if len(line) <= STDERR_WIDTH else line[: STDERR_WIDTH - 3] + "..."
        for line in lines[:STDERR_LINES]
    ]
    if len(lines) > STDERR_LINES:
        shown.append("(%d more lines)" % (len(lines) - STDERR_LINES))
    return shown


def student_error_lines(run, prefix="    "):
    if not failed(run):
        return []
    shown = stderr_lines(run)
    if not shown:
        return [prefix + "student's standard error: (nothing)"]
    return [prefix + "student's standard error:"] + [prefix + "    " + line for line in shown]


def case_line(path):
    """The line that names the case files of a group: `path` without its
    .in, .ans and .desc."""
    return "    case: %s.in .ans .desc" % path


def group_lines(index, group, small, exposed):
    """The report of one group; `exposed`, when given, the names of the
    cases with rounding hazards."""
    o = small.outcome
    lines = [
        "[%d] %s: %d %s (first: %s)"
        % (index, o.kind, len(group), "input" if len(group) == 1 else "inputs", group[0].case.name)
    ]
    if exposed is not None:
        flagged = sum(member.case.name in exposed for member in group)
        lines.append("    %d of them flagged as rounding hazards" % flagged)
    lines.append(
        "    shrunk from %d to %d bytes in %d runs:"
        % (len(group[0].case.data), len(o.case.data), small.tests)
    )
    lines.append(indented(o.case.data))
    lines.append("    reference: %s" % run_line(o.reference))
    lines.append("    student:   %s" % run_line(o.student))
    lines.append("    %s" % o.message)
    lines += ["    input: " + note for note in small.notes]
    lines += student_error_lines(o.student)
    if small.hint:
        lines.append("    hint: " + small.hint)
    return lines


def case_files(folder, index, shrunk):
    """Writes NAME.in, NAME.ans and NAME.desc; returns NAME."""
    o = shrunk.outcome
    name = "%02d-%s" % (index, SLUG.sub("-", o.kind.lower()).strip("-"))
    with open(os.path.join(folder, name + ".in"), "wb") as f:
        f.write(o.case.data)
    with open(os.path.join(folder, name + ".ans"), "wb") as f:
        f.write(o.answer + b"\n")
    with open(os.path.join(folder, name + ".desc"), "w") as f:
        f.write(
            "%s\nreference: %s\nstudent: %s\nshrunk from the input %s (%d bytes) in %d runs\n"
            % (
                o.message,
                run_line(o.reference),
                run_line(o.student),
                shrunk.original.case.name,
                len(shrunk.original.case.data),
                shrunk.tests,
            )
        )
        f.write("".join("input: %s\n" % note for note in shrunk.notes))
        f.write("".join(line[4:] + "\n" for line in student_error_lines(o.student)))
        if shrunk.hint:
            f.write("hint: %s\n" % shrunk.hint)
    return name
