"""Runs of a program, each on one input in a fresh directory of its own and
with a time limit: a student's program or the reference, in either
convention: the fixed file names in its working directory, or the input on
standard input and the result on standard output.

The reference's runs (runReference) are held to more: a start that fails is
tried again, and a run that does not end by itself, or ends normally without
its result, is a RunError. Every process running is known, so that a tool
that is stopped ends them all (stopAll) and each run's directory is removed
by its own thread; runAll runs many at once.
"""

import concurrent.futures
import os
import shutil
import signal
import subprocess
import tempfile
import threading

# More than any result; a longer output is cut here and still differs.
OUTPUT_LIMIT = 1 << 20
REFERENCE_TIME_LIMIT = 60.0
# Every stop of a program prints its report; a non-zero exit without one is
# a start that failed (as Wine's now and then does), tried again this often.
START_ATTEMPTS = 3


class RunError(Exception):
    """A run that cannot be made, or a reference that does not run as it must."""


class CannotStart(RunError):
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

    @property
    def report(self):
        """The report line of a stop (standard error as text)."""
        return self.stderr.decode("ascii", "replace").strip()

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


class Processes:
    """The processes running now, and whether the tool is stopping."""

    lock = threading.Lock()
    running = set()
    stopping = False


def readLimited(stream):
    stream.seek(0)
    return stream.read(OUTPUT_LIMIT + 1)


def run(command, data, inputName, resultName, stdio=False, timeLimit=10.0):
    """Runs `command` on the input bytes `data` (None: no input file)."""
    workdir = tempfile.mkdtemp(prefix="geombatch-run-")
    try:
        inputPath = os.path.join(workdir, inputName)
        if data is not None:
            with open(inputPath, "wb") as f:
                f.write(data)
        stdin = open(inputPath if stdio and data is not None else os.devnull, "rb")
        # Files, not pipes: a helper process that outlives the program
        # (Wine's) would hold a pipe open.
        with stdin, tempfile.TemporaryFile() as stdout, tempfile.TemporaryFile() as stderr:
            ending, code, seconds = wait(command, workdir, stdin, stdout, stderr, timeLimit)
            if stdio:
                output = readLimited(stdout)
            else:
                resultPath = os.path.join(workdir, resultName)
                output = None
                if os.path.isfile(resultPath):
                    with open(resultPath, "rb") as result:
                        output = readLimited(result)
            return Run(ending, code, output, readLimited(stderr), seconds)
    finally:
        shutil.rmtree(workdir, ignore_errors=True)


def start(command, workdir, stdin, stdout, stderr):
    with Processes.lock:
        if Processes.stopping:
            raise RunError("stopped")
        try:
            # A session of its own, so that a stop ends whatever it started too.
            process = subprocess.Popen(command, cwd=workdir, stdin=stdin, stdout=stdout,
                                       stderr=stderr, start_new_session=True)
        except OSError as error:
            raise CannotStart("cannot run %s: %s" % (command[0], error.strerror)) from None
        Processes.running.add(process)
    return process


def wait(command, workdir, stdin, stdout, stderr, timeLimit):
    """(ending, code, seconds) of the command; the whole process group is
    killed at the time limit."""
    process = start(command, workdir, stdin, stdout, stderr)
    try:
        code = process.wait(timeout=timeLimit)
    except subprocess.TimeoutExpired:
        killGroup(process.pid)
        process.wait()
        return "time limit", None, timeLimit
    finally:
        killGroup(process.pid)  # whatever the program left running
        with Processes.lock:
            Processes.running.discard(process)
    if code < 0:
        return "signal", -code, None
    return "exit", code, None


def killGroup(pid):
    try:
        os.killpg(pid, signal.SIGKILL)
    except (ProcessLookupError, PermissionError):
        pass


def stopAll():
    """Ends every run now, and refuses to start more."""
    with Processes.lock:
        Processes.stopping = True
        for process in Processes.running:
            killGroup(process.pid)


class Stopped(BaseException):
    """A signal that ends the tool, raised where the tool is, so that what
    it was building is removed on the way out."""

    def __init__(self, number):
        super().__init__(number)
        self.number = number


def stopOnSignals():
    """Makes SIGTERM and SIGHUP raise Stopped."""
    def stop(number, frame):
        raise Stopped(number)

    for number in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(number, stop)


def runReference(manifest, program, data):
    """The reference `program` (a manifest's Program, its file form) on `data`:
    a Run that ended with an exit code, and with its result after a normal
    end."""
    command = manifest.command(program.path)
    for _ in range(START_ATTEMPTS):
        done = run(command, data, program.inputName, manifest.result, timeLimit=REFERENCE_TIME_LIMIT)
        if done.ending == "time limit":
            raise RunError("%s ran for more than %g s" % (program.path, REFERENCE_TIME_LIMIT))
        if done.ending == "signal":
            raise RunError("%s was %s" % (program.path, done.describe()))
        if done.code == 0 or done.report:
            break
    else:
        raise RunError("%s did not start: exit code %d without a report, %d times"
                       % (program.path, done.code, START_ATTEMPTS))
    if done.code == 0 and done.output is None:
        raise RunError("%s ended normally without writing %s" % (program.path, manifest.result))
    return done


def runAll(function, items, jobs, onEach=None):
    """[function(item) for item in items], `jobs` at a time, in order;
    `onEach(result)` is called after each. A failure, or a stop of the
    tool, ends every run before it goes on."""
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        futures = []
        try:
            for item in items:
                futures.append(pool.submit(function, item))
            for future in concurrent.futures.as_completed(futures):
                result = future.result()
                if onEach:
                    onEach(result)
        except BaseException:
            for future in futures:
                future.cancel()
            stopAll()
            raise
        return [future.result() for future in futures]
