"""One input compared: the reference and the student's program each run on
it in a fresh directory, and the student's result judged by geombatch-check
against the reference's, as a judge's answer file holds it."""

import os
import shutil

from .. import private_folder, runs


class ToolError(Exception):
    """A misuse, or a failure of the tool or of the reference."""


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


def shown_output(data, limit=40):
    text = repr(data[:limit])[1:]
    return text + ("..." if len(data) > limit else "")


# The answer file's text where the reference stops: the words of its report
# and the number (tests/tools/report_text_test.py holds it to the report).
STOP_ANSWER = b"Runtime error %d"


def answer_of(run):
    """The reference's result as an answer file's text: the result, or
    "Runtime error N" where it stops."""
    if run.code == 0:
        return run.output
    return STOP_ANSWER % run.code


# The checker's verdicts in its testlib convention: exit code, the word
# its message begins with.
VERDICTS = {0: "ok ", 1: "wrong answer ", 2: "wrong output format "}


def same_as_reference(reference, student):
    """Whether the student's run ended as the reference's, byte for byte:
    the checker would find nothing (a stop writes nothing, or what the
    reference leaves)."""
    if student.ending != "exit" or student.code != reference.code:
        return False
    if reference.code == 0:
        return student.output == reference.output
    return not student.output


class Comparison:
    """Everything one comparison needs to run an input."""

    def __init__(
        self,
        manifest,
        program,
        knowledge,
        student,
        stdio,
        time_limit,
        limits=None,
        box=None,
        references=None,
    ):
        self.manifest = manifest
        self.program = program  # the manifest's Program
        self.knowledge = knowledge  # what the tools know of it (programs.Knowledge)
        self.checker = manifest.checker_command()
        self.student = student
        self.stdio = stdio
        self.time_limit = time_limit
        self.limits = limits  # the kernel's limits on the student's runs (limits.Limits)
        self.box = box  # the student's sandbox (sandbox.Sandbox), or None
        # The reference's run of each input bytes, run once (a class's
        # comparisons share them).
        self.references = {} if references is None else references

    def reference(self, data):
        found = self.references.get(data)
        if found is None:
            found = runs.run_reference(self.manifest, self.program, data)
            self.references[data] = found
        return found

    def check(self, answer, output):
        """(kind or None, message) from geombatch-check."""
        try:
            workdir = private_folder.fresh_directory("check-")
        except private_folder.FolderError as error:
            raise ToolError(str(error)) from None
        try:
            paths = [os.path.join(workdir, n) for n in ("input", "output", "answer")]
            for path, data in zip(paths, (b"", output, answer + b"\n")):
                with open(path, "wb") as f:
                    f.write(data)
            run = runs.run(
                self.checker + ["--testlib"] + paths,
                None,
                "input",
                "none",
                stdio=True,
                time_limit=runs.REFERENCE_TIME_LIMIT,
            )
        finally:
            shutil.rmtree(workdir, ignore_errors=True)
        line = run.stderr.decode("utf-8", "replace").strip()
        verdict = VERDICTS.get(run.code)
        if run.ending != "exit" or verdict is None or not line.startswith(verdict):
            raise ToolError("geombatch-check failed (%s): %s" % (run.describe(), line))
        message = line[len(verdict) :]
        if run.code == 0:
            return None, message
        return message.split(":", 1)[0], message

    def convention_hint(self, case):
        """Where the student wrote no result in the convention asked for,
        whether it writes one in the other: a hint, or None. One more run
        of the student, in the other convention."""
        other = runs.run(
            self.student,
            case.data,
            self.program.input_name,
            self.manifest.result,
            stdio=not self.stdio,
            time_limit=self.time_limit,
            limits=self.limits,
            box=self.box,
        )
        if other.ending != "exit" or not other.output:
            return None
        if self.stdio:
            return (
                "on %s the student's program wrote nothing to standard output but %s to %s: "
                "it works "
                "on the files, without --stdio"
                % (case.name, shown_output(other.output), self.manifest.result)
            )
        return (
            "on %s the student's program wrote no %s but %s to standard output: it works on the "
            "standard streams, with --stdio"
            % (case.name, self.manifest.result, shown_output(other.output))
        )

    def compare(self, case):
        try:
            reference = self.reference(case.data)
        except runs.RunError as error:
            raise ToolError("%s on the input %r" % (error, case.data[:200])) from None
        answer = answer_of(reference)
        student = runs.run(
            self.student,
            case.data,
            self.program.input_name,
            self.manifest.result,
            stdio=self.stdio,
            time_limit=self.time_limit,
            limits=self.limits,
            box=self.box,
        )
        if student.ending == "time limit":
            within = (
                "%g s of CPU time" % student.seconds
                if student.limit == "CPU"
                else "%g s" % self.time_limit
            )
            return Outcome(
                case,
                answer,
                reference,
                student,
                "time limit",
                "time limit: no end within " + within,
            )
        if student.ending == "output limit":
            return Outcome(
                case,
                answer,
                reference,
                student,
                "output limit exceeded",
                "output limit exceeded: more than %d bytes" % student.seconds,
            )
        if student.ending == "signal":
            return Outcome(
                case, answer, reference, student, "crash", "crash: " + student.describe()
            )
        if same_as_reference(reference, student):
            return Outcome(case, answer, reference, student, None, "the same bytes and exit code")
        kind, message = self.check(answer, student.output or b"")
        if kind is None and student.code != 0 and reference.code == 0:
            kind = "exit code"
            message = "exit code: %d where the reference exits with 0" % student.code
        return Outcome(case, answer, reference, student, kind, message)
