"""One run of a program on one input, in a fresh directory of its own and with
a time limit: a student's program or the reference, in either convention:
the fixed file names in its working directory, or the input on standard
input and the result on standard output."""

import os
import shutil
import signal
import subprocess
import tempfile

# More than any result; a longer output is cut here and still differs.
OUTPUT_LIMIT = 1 << 20


class CannotStart(Exception):
    """The command cannot be started at all (missing, not executable)."""


class Run:
    """What a run left: how it ended, the result and standard error.

    `ending` is "exit" (with the exit code in `code`), "signal" (the signal's
    number in `code`) or "time limit". `output` is the result: the bytes of
    the result file (None when the run did not create it) or of standard
    output."""

    __slots__ = ("ending", "code", "output", "stderr", "seconds")

    def __init__(self, ending, code, output, stderr, seconds):
        self.ending = ending
        self.code = code
        self.output = output
        self.stderr = stderr
        self.seconds = seconds

    def describe(self):
        if self.ending == "time limit":
            return "stopped at the time limit of %g s" % self.seconds
        if self.ending == "signal":
            try:
                name = signal.Signals(self.code).name
            except ValueError:
                name = "signal %d" % self.code
            return "killed by %s" % name
        return "exit code %d" % self.code


def readLimited(path):
    with open(path, "rb") as f:
        return f.read(OUTPUT_LIMIT + 1)


def run(command, data, inputName, resultName, stdio=False, timeLimit=10.0):
    """Runs `command` on the input bytes `data` (None: no input file)."""
    workdir = tempfile.mkdtemp(prefix="geombatch-run-")
    try:
        inputPath = os.path.join(workdir, inputName)
        if data is not None:
            with open(inputPath, "wb") as f:
                f.write(data)
        stdoutPath = os.path.join(workdir, ".stdout")
        stderrPath = os.path.join(workdir, ".stderr")
        stdin = open(inputPath if stdio and data is not None else os.devnull, "rb")
        with stdin, open(stdoutPath, "wb") as stdout, open(stderrPath, "wb") as stderr:
            ending, code, seconds = wait(command, workdir, stdin, stdout, stderr, timeLimit)
        if stdio:
            output = readLimited(stdoutPath)
        else:
            resultPath = os.path.join(workdir, resultName)
            output = readLimited(resultPath) if os.path.isfile(resultPath) else None
        return Run(ending, code, output, readLimited(stderrPath), seconds)
    finally:
        shutil.rmtree(workdir, ignore_errors=True)


def wait(command, workdir, stdin, stdout, stderr, timeLimit):
    """(ending, code, seconds) of the command; the whole process group is
    killed at the time limit."""
    try:
        process = subprocess.Popen(command, cwd=workdir, stdin=stdin, stdout=stdout,
                                   stderr=stderr, start_new_session=True)
    except OSError as error:
        raise CannotStart("cannot start %s: %s" % (command[0], error.strerror))
    try:
        code = process.wait(timeout=timeLimit)
    except subprocess.TimeoutExpired:
        killGroup(process.pid)
        process.wait()
        return "time limit", None, timeLimit
    finally:
        killGroup(process.pid)  # whatever the program left running
    if code < 0:
        return "signal", -code, None
    return "exit", code, None


def killGroup(pid):
    try:
        os.killpg(pid, signal.SIGKILL)
    except (ProcessLookupError, PermissionError):
        pass
