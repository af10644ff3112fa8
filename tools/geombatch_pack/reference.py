"""The reference's answers: each input run through the program itself, in its
file form, in a fresh folder of its own, the input written there under the
program's input name and the result file read back.
"""

import concurrent.futures
import os
import shutil
import signal
import subprocess
import tempfile
import threading

RUN_TIMEOUT = 60
# Every stop of a program prints its report; a non-zero exit without one is
# a start that failed (as Wine's now and then does), tried again this often.
START_ATTEMPTS = 3


class RunError(Exception):
    pass


class Runs:
    """The processes running now, so that a run that is stopped can end them
    (each one's folder is then removed by its own thread)."""

    lock = threading.Lock()
    processes = set()
    stopping = False


def startProcess(command, folder, errors):
    with Runs.lock:
        if Runs.stopping:
            raise RunError("stopped")
        try:
            # A session of its own, so that a stop ends whatever it started too.
            process = subprocess.Popen(command, cwd=folder, stdin=subprocess.DEVNULL,
                                       stdout=subprocess.DEVNULL, stderr=errors,
                                       start_new_session=True)
        except OSError as error:
            raise RunError("cannot run %s: %s" % (command[0], error.strerror)) from None
        Runs.processes.add(process)
    return process


def stopAll():
    with Runs.lock:
        Runs.stopping = True
        for process in Runs.processes:
            kill(process)


def kill(process):
    if hasattr(os, "killpg"):
        try:
            os.killpg(process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    else:
        process.kill()


def waitFor(process, command):
    try:
        return process.wait(timeout=RUN_TIMEOUT)
    except subprocess.TimeoutExpired:
        kill(process)
        process.wait()
        raise RunError("%s ran for more than %d s" % (command[-1], RUN_TIMEOUT)) from None
    finally:
        with Runs.lock:
            Runs.processes.discard(process)


class Outcome:
    def __init__(self, code, result, report):
        self.code = code
        self.result = result  # the result file's bytes after a normal end
        self.report = report  # the report line of a stop


def runOnce(command, inputName, resultName, data):
    folder = tempfile.mkdtemp(prefix="geombatch-pack-run-")
    try:
        with open(os.path.join(folder, inputName), "wb") as inputFile:
            inputFile.write(data)
        with tempfile.TemporaryFile() as errors:
            # Standard error goes to a file: a helper process that outlives
            # the program (Wine's) would hold a pipe open.
            code = waitFor(startProcess(command, folder, errors), command)
            errors.seek(0)
            report = errors.read().decode("ascii", "replace").strip()
        result = None
        if code == 0:
            try:
                with open(os.path.join(folder, resultName), "rb") as resultFile:
                    result = resultFile.read()
            except FileNotFoundError:
                raise RunError("%s ended normally without writing %s"
                               % (command[-1], resultName)) from None
        return Outcome(code, result, report)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def runReference(manifest, program, data):
    """The outcome of the program `program` (a manifest's Program) on `data`."""
    command = manifest.emulator + [program.path]
    for _ in range(START_ATTEMPTS):
        outcome = runOnce(command, program.inputName, manifest.result, data)
        if outcome.code == 0 or outcome.report:
            return outcome
    raise RunError("%s did not start: exit code %d without a report, %d times"
                         % (program.path, outcome.code, START_ATTEMPTS))


def runAll(manifest, program, inputs, jobs, onEach=None):
    """The outcomes of `program` on every input of the list `inputs`, in
    order, `jobs` runs at a time; `onEach()` is called after each run."""
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        futures = [pool.submit(runReference, manifest, program, data) for data in inputs]
        try:
            for future in concurrent.futures.as_completed(futures):
                future.result()
                if onEach:
                    onEach()
        except BaseException:
            for future in futures:
                future.cancel()
            stopAll()
            raise
        return [future.result() for future in futures]
