"""geombatch-compare: runs a student's program and the reference on the same
inputs and explains every difference.

    geombatch-compare PROGRAM [--inputs FOLDER | --generate N [--seed S]]
                      [--stdio] [--out FOLDER] [--html FILE] [--hazards]
                      [--time-limit SECONDS] [--jobs N] -- STUDENT_COMMAND...

Each input runs in a fresh directory, for the reference (its file form) and
for the student's command (the program's input file and "output.sol" in
its working directory, or with --stdio the input on standard input and the
result on standard output), the student within the time limit. The results
are compared by geombatch-check, and the differences are grouped by its
diagnosis; a run that ends at the time limit, is killed by a signal, or
exits with a non-zero code where the reference exits with 0 is a difference
of its own kind. The first input of each group is shrunk to a small one
that still differs the same way, and written as a test case into --out
(NAME.in, NAME.ans as a judge's answer file, NAME.desc). --html writes a
report with each shrunk case, both results and the drawing of the figure.

--hazards adds the rounding-hazard report: each case whose exact result,
from the inputs as the reader stores them, lies on or within 10^-9 of a
point where the last printed digit changes, or on the edge of a decision,
where a binary64 program may legitimately print it otherwise. Without a
student command it is the whole run.

--inputs takes each file of FOLDER as an input; a folder of NAME.in files
(beside their NAME.ans, as a judge's test data and the cases of --out are)
gives those, and a folder laid out as the examples are (folders PROGRAM
and PROGRAM-WHAT holding the input file) gives those. Exit code: 0 when nothing differs (with --hazards alone: no
case is exposed), 1 when something does, 2 on a misuse or a failure of the
tool itself.
"""

import argparse
import concurrent.futures
import os
import re
import shutil
import sys
import tempfile
import threading
import time

import program_model as model

from . import cases, hazards, html_report, runs, shrink
from .manifest import Manifest, ManifestError

REFERENCE_TIME_LIMIT = 60.0
# At most this long to shrink one group's input.
SHRINK_SECONDS = 60.0
SLUG = re.compile(r"[^a-z0-9]+")


class ToolError(Exception):
    """A misuse, or a failure of the tool or of the reference."""


# ------------------------------------------------------------ inputs


def folderCases(folder, program, inputName):
    """The cases of an input folder, by name."""
    try:
        names = sorted(os.listdir(folder))
    except OSError as error:
        raise ToolError("cannot read the input folder %s: %s" % (folder, error.strerror))
    examples = [n for n in names if (n == program or n.startswith(program + "-"))
                and os.path.isfile(os.path.join(folder, n, inputName))]
    files = [n for n in names if not n.startswith(".") and os.path.isfile(os.path.join(folder, n))]
    if any(n.endswith(".in") for n in files):  # a judge's test data: NAME.in beside NAME.ans
        files = [n for n in files if n.endswith(".in")]
    if examples:
        paths = [(n, os.path.join(folder, n, inputName)) for n in examples]
    else:
        paths = [(n, os.path.join(folder, n)) for n in files]
    if not paths:
        raise ToolError("no inputs in %s" % folder)
    found = []
    for name, path in paths:
        try:
            with open(path, "rb") as f:
                found.append(cases.Case(name, f.read(), "given"))
        except OSError as error:
            raise ToolError("cannot read the input %s: %s" % (path, error.strerror))
    return found


# ------------------------------------------------------------ judging


class Outcome:
    """One input compared: `kind` is None when the student agrees, else the
    group's name; `message` the one-line explanation."""

    __slots__ = ("case", "answer", "reference", "student", "kind", "message")

    def __init__(self, case, answer, reference, student, kind, message):
        self.case = case
        self.answer = answer
        self.reference = reference
        self.student = student
        self.kind = kind
        self.message = message


class Comparison:
    """Everything one comparison needs to run an input."""

    def __init__(self, manifest, program, student, stdio, timeLimit):
        self.program = program
        self.inputName, self.reference = manifest.program(program)
        self.resultName = manifest.result
        self.checker = manifest.checkerCommand()
        self.student = student
        self.stdio = stdio
        self.timeLimit = timeLimit

    def answerOf(self, run, data):
        """The reference's result as an answer file's text."""
        if run.ending != "exit":
            raise ToolError("the reference %s %s on the input %r" % (
                self.program, run.describe(), data[:200]))
        if run.code == 0:
            return run.output or b""
        return b"Runtime error %d" % run.code

    def check(self, answer, output):
        """(kind or None, message) from geombatch-check."""
        workdir = tempfile.mkdtemp(prefix="geombatch-check-")
        try:
            paths = [os.path.join(workdir, n) for n in ("input", "output", "answer")]
            for path, data in zip(paths, (b"", output, answer + b"\n")):
                with open(path, "wb") as f:
                    f.write(data)
            run = runs.run(self.checker + ["--testlib"] + paths, None, "input", "none",
                           stdio=True, timeLimit=REFERENCE_TIME_LIMIT)
        finally:
            shutil.rmtree(workdir, ignore_errors=True)
        line = run.stderr.decode("utf-8", "replace").strip()
        verdict = {0: "ok ", 1: "wrong answer ", 2: "wrong output format "}.get(run.code)
        if run.ending != "exit" or verdict is None or not line.startswith(verdict):
            raise ToolError("geombatch-check failed (%s): %s" % (run.describe(), line))
        message = line[len(verdict):]
        if run.code == 0:
            return None, message
        return message.split(":", 1)[0], message

    def compare(self, case):
        reference = runs.run(self.reference, case.data, self.inputName, self.resultName,
                             timeLimit=REFERENCE_TIME_LIMIT)
        answer = self.answerOf(reference, case.data)
        student = runs.run(self.student, case.data, self.inputName, self.resultName,
                           stdio=self.stdio, timeLimit=self.timeLimit)
        if student.ending == "time limit":
            return Outcome(case, answer, reference, student, "time limit",
                           "time limit: no end within %g s" % self.timeLimit)
        if student.ending == "signal":
            return Outcome(case, answer, reference, student, "crash",
                           "crash: " + student.describe())
        kind, message = self.check(answer, student.output or b"")
        if kind is None and student.code != 0 and reference.code == 0:
            kind = "exit code"
            message = "exit code: %d where the reference exits with 0" % student.code
        return Outcome(case, answer, reference, student, kind, message)


# ------------------------------------------------------------ shrinking


def plainForm(program, data):
    """The numbers that `program` reads from `data`, one record a line: each
    token as written, and a 0 for each number missing at the end."""
    tokens = []
    values, _ = model.readValues(program, data, tokens)
    tokens += [b"0"] * (len(values) - len(tokens))
    if program == "polyarea" and tokens:
        records = [tokens[:1]] + [tokens[i:i + 2] for i in range(1, len(tokens), 2)]
    elif program == "segcross":
        records = [tokens[i:i + 2] for i in range(0, len(tokens), 2)]
    else:
        records = [tokens]
    return shrink.layout(records)


class Shrunk:
    __slots__ = ("outcome", "tests", "original")

    def __init__(self, outcome, tests, original):
        self.outcome = outcome
        self.tests = tests
        self.original = original


def shrinkGroup(comparison, first, limit):
    kind = first.kind

    def fails(data):
        return comparison.compare(cases.Case(first.case.name, data, "shrunk")).kind == kind

    data, tests = shrink.shrink(first.case.data, fails, limit,
                                lambda d: plainForm(comparison.program, d), SHRINK_SECONDS)
    outcome = comparison.compare(cases.Case(first.case.name, data, "shrunk"))
    if outcome.kind != kind:  # a flaky student: keep the input as found
        outcome = first
    return Shrunk(outcome, tests, first)


# ------------------------------------------------------------ output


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


class Destination:
    """A folder or file made beside its destination and moved into place at
    the end, so that a failed run leaves nothing half-written."""

    def __init__(self, path, folder):
        self.path = os.path.abspath(path)
        parent = os.path.dirname(self.path)
        if folder and os.path.exists(self.path) and (
                not os.path.isdir(self.path) or os.listdir(self.path)):
            raise ToolError("%s exists and is not an empty folder" % path)
        if not folder and os.path.isdir(self.path):
            raise ToolError("%s is a folder" % path)
        try:
            if folder:
                self.temporary = tempfile.mkdtemp(prefix=".geombatch-", dir=parent)
            else:
                handle, self.temporary = tempfile.mkstemp(prefix=".geombatch-", dir=parent)
                os.close(handle)
        except OSError as error:
            raise ToolError("cannot write into %s: %s" % (parent, error.strerror))

    def commit(self):
        if os.path.isdir(self.path):
            os.rmdir(self.path)
        os.chmod(self.temporary, 0o755 if os.path.isdir(self.temporary) else 0o644)
        os.replace(self.temporary, self.path)
        self.temporary = None

    def discard(self):
        if self.temporary is None:
            return
        if os.path.isdir(self.temporary):
            shutil.rmtree(self.temporary, ignore_errors=True)
        else:
            os.unlink(self.temporary)


class Progress:
    """A progress line on a terminal, rewritten in place."""

    def __init__(self, total, what):
        self.total = total
        self.what = what
        self.done = 0
        self.differ = 0
        self.lock = threading.Lock()
        self.active = sys.stderr.isatty()

    def step(self, differs):
        with self.lock:
            self.done += 1
            self.differ += bool(differs)
            if self.active and (self.done % 10 == 0 or self.done == self.total):
                sys.stderr.write("\r  %s: %d of %d, %d differ " % (
                    self.what, self.done, self.total, self.differ))
                sys.stderr.flush()

    def end(self):
        if self.active:
            sys.stderr.write("\r" + " " * 60 + "\r")
            sys.stderr.flush()


def hazardReport(program, allCases):
    """(report lines, names of the exposed cases): the count of cases of each
    kind of hazard, then each exposed case with its reasons."""
    lines = []
    exposed = set()
    kinds = {}
    for case in allCases:
        assessment = hazards.assess(program, case.data)
        if assessment.exposed:
            exposed.add(case.name)
            lines.append("  %s: %s" % (case.name, shown(assessment.result)))
            lines.extend("      " + reason for reason in assessment.reasons)
            for kind in {reason.kind for reason in assessment.reasons}:
                kinds[kind] = kinds.get(kind, 0) + 1
    share = 100.0 * len(exposed) / len(allCases)
    head = ["rounding hazards: %d of %d cases exposed (%.2f%%)" % (
        len(exposed), len(allCases), share)]
    head += ["  %6d %s" % (count, kind) for kind, count in sorted(kinds.items(), key=lambda k: -k[1])]
    return head + lines, exposed


def compareAll(comparison, allCases, jobs, shrinkRuns):
    """(groups, their shrunk cases): the differing outcomes grouped by kind,
    the largest group first."""
    progress = Progress(len(allCases), "compared")
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        def compareOne(case):
            outcome = comparison.compare(case)
            progress.step(outcome.kind)
            return outcome

        outcomes = list(pool.map(compareOne, allCases))
        progress.end()
        byKind = {}
        for outcome in outcomes:
            if outcome.kind is not None:
                byKind.setdefault(outcome.kind, []).append(outcome)
        groups = sorted(byKind.values(), key=lambda g: -len(g))
        shrunk = list(pool.map(lambda g: shrinkGroup(comparison, g[0], shrinkRuns), groups))
    return groups, shrunk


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


# ------------------------------------------------------------ command line


def studentCommand(words):
    """The student's command with its program and the files it names made
    absolute, since each run happens in a directory of its own."""
    if not words:
        return []
    first = words[0]
    if os.sep in first:
        first = os.path.abspath(first)
    else:
        found = shutil.which(first)
        if found is None:
            raise ToolError("the student's command %s is not found" % first)
        first = found
    if not os.access(first, os.X_OK) or os.path.isdir(first):
        raise ToolError("the student's command %s is not an executable file" % words[0])
    rest = [os.path.abspath(w) if os.path.isfile(w) else w for w in words[1:]]
    return [first] + rest


def parseArguments(argv):
    if "--" in argv:
        at = argv.index("--")
        options, student = argv[:at], argv[at + 1:]
    else:
        options, student = argv, []
    paragraphs = __doc__.split("\n\n")
    parser = argparse.ArgumentParser(
        prog="geombatch-compare", formatter_class=argparse.RawDescriptionHelpFormatter,
        description="Runs a student's program and the reference on the same inputs and "
                    "explains every difference.",
        epilog="\n\n".join(paragraphs[2:]),
        usage="geombatch-compare PROGRAM [--inputs FOLDER | --generate N [--seed S]] "
              "[options] -- STUDENT_COMMAND...")
    parser.add_argument("program", help="polyarea, segcross or crossarea")
    source = parser.add_mutually_exclusive_group(required=True)
    source.add_argument("--inputs", metavar="FOLDER", help="the inputs: every file of FOLDER")
    source.add_argument("--generate", metavar="N", type=int, help="N generated inputs")
    parser.add_argument("--seed", metavar="S", type=int, default=1,
                        help="the seed of --generate (1)")
    parser.add_argument("--stdio", action="store_true",
                        help="the student reads standard input and writes standard output")
    parser.add_argument("--out", metavar="FOLDER", help="write each group's shrunk case here")
    parser.add_argument("--html", metavar="FILE", help="write an HTML report")
    parser.add_argument("--hazards", action="store_true", help="report the rounding hazards")
    parser.add_argument("--time-limit", metavar="SECONDS", type=float, default=10.0,
                        help="of each run of the student's program (10)")
    parser.add_argument("--jobs", metavar="N", type=int, default=min(os.cpu_count() or 1, 8),
                        help="runs at once")
    parser.add_argument("--shrink-runs", metavar="N", type=int, default=300,
                        help="comparisons at most to shrink one group's input (300)")
    args = parser.parse_args(options)
    args.student = student
    if args.generate is not None and args.generate < 1:
        parser.error("--generate needs a count of 1 or more")
    if args.time_limit <= 0 or args.jobs < 1 or args.shrink_runs < 0:
        parser.error("--time-limit, --jobs and --shrink-runs need positive values")
    if not student and not args.hazards:
        parser.error("give the student's command after --, or --hazards")
    if not student and (args.out or args.html or args.stdio):
        parser.error("--out, --html and --stdio need the student's command after --")
    return args


def main(manifestPath, drawingPath, argv=None):
    args = parseArguments(sys.argv[1:] if argv is None else argv)
    destinations = []
    try:
        return run(args, manifestPath, drawingPath, destinations)
    except (ToolError, ManifestError, runs.CannotStart) as error:
        print("geombatch-compare: %s" % error, file=sys.stderr)
        return 2
    except KeyboardInterrupt:
        print("geombatch-compare: interrupted", file=sys.stderr)
        return 2
    finally:
        for d in destinations:
            d.discard()


def run(args, manifestPath, drawingPath, destinations):
    manifest = Manifest(manifestPath)
    inputName, _ = manifest.program(args.program)
    student = studentCommand(args.student)
    drawing = None
    if args.html:
        try:
            drawing = html_report.readDrawing(drawingPath)
        except OSError as error:
            raise ToolError("cannot read the drawing code %s: %s" % (drawingPath, error.strerror))
    out = html = None
    if args.out:
        out = Destination(args.out, True)
        destinations.append(out)
    if args.html:
        html = Destination(args.html, False)
        destinations.append(html)
    if args.inputs is not None:
        allCases = folderCases(args.inputs, args.program, inputName)
        source = "the %d inputs of %s" % (len(allCases), args.inputs)
    else:
        allCases = cases.generate(args.program, args.generate, args.seed)
        source = "%d generated inputs (seed %d)" % (args.generate, args.seed)
    lines = []
    hazardLines, exposed = hazardReport(args.program, allCases) if args.hazards else ([], set())
    if not student:
        print("%s on %s" % (args.program, source))
        print("\n".join(hazardLines))
        return 1 if exposed else 0

    started = time.monotonic()
    comparison = Comparison(manifest, args.program, student, args.stdio, args.time_limit)
    groups, shrunk = compareAll(comparison, allCases, args.jobs, args.shrink_runs)
    seconds = time.monotonic() - started

    differ = sum(len(g) for g in groups)
    lines.append("%s: %s against the reference on %s" % (
        args.program, " ".join(args.student), source))
    lines.append("%d inputs: %d the same, %d differ, in %d %s (%.1f s)" % (
        len(allCases), len(allCases) - differ, differ, len(groups),
        "group" if len(groups) == 1 else "groups", seconds))
    for index, (group, small) in enumerate(zip(groups, shrunk), 1):
        lines.append("")
        lines += groupLines(index, group, small, exposed if args.hazards else None)
        if out:
            lines.append("    case: %s.in .ans .desc" % os.path.join(
                args.out, caseFiles(out.temporary, index, small)))
    if args.hazards:
        lines.append("")
        lines.extend(hazardLines)
    if html:
        html_report.write(html.temporary, drawing, args.program, lines[0], lines[1],
                          [(len(g), small) for g, small in zip(groups, shrunk)])
    for d in destinations:
        d.commit()
    if html:
        lines.append("")
        lines.append("HTML report: %s" % args.html)
    print("\n".join(lines))
    return 1 if groups else 0
