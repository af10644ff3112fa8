"""Runs of a program, each on one input in a fresh directory of its own and
with a time limit: a student's program or the reference, in either
convention: the fixed file names in its working directory, or the input on
standard input and the result on standard output.

A student's run may be given the kernel's limits (limits.py) and a sandbox
(sandbox.py). Standard output and error are read through pipes, up to a
cap: a run that writes more is stopped ("output limit"), and nothing of it
reaches a disk. The run is waited for on a descriptor of its process
(pidfd) together with its pipes, with the time limit as the timeout: no
polling. Whatever the program left running is killed with it: its process
group, and, in a worker process (workers.py), which takes the orphans of
its runs as their reaper, every process left below it.

The reference's runs (run_reference) are held to more: a start that fails is
tried again, and a run that does not end by itself, or ends normally without
its result, is a RunError. Every process running is known, so that a tool
that is stopped ends them all (stop_all); run_all runs many at once, in
worker processes, the results in the order of the items.
"""

import os
import select
import shutil
import signal
import subprocess
import time

from . import private_folder, workers

# More than any result of the reference; a longer output is an error.
OUTPUT_LIMIT = 1 << 20
REFERENCE_TIME_LIMIT = 60.0
# Every stop of a program prints its report; a non-zero exit without one is
# a start that failed (as Wine's now and then does), tried again this often.
START_ATTEMPTS = 3
# What is kept of standard error (its whole length counts against the cap),
# and of the output of a run past the cap.
KEPT = 1 << 16
READ_SIZE = 1 << 16


class RunError(Exception):
    """A run that cannot be made, or a reference that does not run as it must."""


class CannotStart(RunError):
    """The command cannot be started at all (missing, not executable)."""


class Run:
    """What a run left: how it ended, the result and standard error.

    `ending` is "exit" (with the exit code in `code`), "signal" (the signal's
    number in `code`), "time limit" (`seconds` the limit, `limit` which:
    "wall" or "CPU") or "output limit" (`seconds` the cap in bytes).
    `output` is the result: the bytes of the result file (None when the run
    did not create it) or of standard output."""

    __slots__ = ("ending", "code", "output", "stderr", "seconds", "limit")

    def __init__(self, ending, code, output, stderr, seconds, limit="wall"):
        self.ending = ending
        self.code = code
        self.output = output
        self.stderr = stderr
        self.seconds = seconds
        self.limit = limit

    @property
    def report(self):
        """The report line of a stop (standard error as text)."""
        return self.stderr.decode("ascii", "replace").strip()

    def describe(self):
        if self.ending == "time limit":
            if self.limit == "CPU":
                return "stopped at the CPU time limit of %g s" % self.seconds
            return "stopped at the time limit of %g s" % self.seconds
        if self.ending == "output limit":
            return "output limit exceeded (%d bytes)" % self.seconds
        if self.ending == "signal":
            try:
                name = signal.Signals(self.code).name
            except ValueError:
                name = "signal %d" % self.code
            return "killed by %s" % name
        return "exit code %d" % self.code


class Processes:
    """The process groups running now, and whether the tool is stopping.
    A process is registered after its spawn, outside any lock, and the stop
    flag is looked at again then: a stop in between still ends it."""

    running = set()
    stopping = False


def read_limited(path, limit):
    with open(path, "rb") as stream:
        return stream.read(limit + 1)


class CaseDirectory:
    """A run's directory in the tool's private folder: fresh for every run,
    or the same one emptied again where nothing else could have been
    written (`reusable`)."""

    kept = None

    @classmethod
    def take(cls, reusable):
        if reusable and cls.kept is not None and os.path.isdir(cls.kept):
            path, cls.kept = cls.kept, None
            return path
        return private_folder.fresh_directory("run-")

    @classmethod
    def give_back(cls, path, reusable):
        if reusable and cls.kept is None and emptied(path):
            cls.kept = path
        else:
            shutil.rmtree(path, ignore_errors=True)


def forget_parents_runs():
    """In a new worker: the parent's runs and kept directory are not its own."""
    CaseDirectory.kept = None
    Processes.running = set()


os.register_at_fork(after_in_child=forget_parents_runs)


def emptied(path):
    try:
        with os.scandir(path) as entries:
            for entry in entries:
                if entry.is_dir(follow_symlinks=False):
                    shutil.rmtree(entry.path)
                else:
                    os.unlink(entry.path)
        return True
    except OSError:
        return False


def run(
    command,
    data,
    input_name,
    result_name,
    stdio=False,
    time_limit=10.0,
    limits=None,
    box=None,
    reusable=None,
):
    """Runs `command` on the input bytes `data` (None: no input file), with
    the kernel's `limits` (a Limits, or None) and in the sandbox `box` (a
    sandbox.Sandbox, or None). The run's directory is emptied for the next
    run (`reusable`) in the sandbox, or where the program is the tool's own
    (the reference), which writes nowhere else; else made fresh."""
    cap = limits.output if limits is not None and limits.output is not None else OUTPUT_LIMIT
    if reusable is None:
        reusable = box is not None
    try:
        workdir = CaseDirectory.take(reusable)
    except private_folder.FolderError as error:
        raise RunError(str(error)) from None
    try:
        input_path = os.path.join(workdir, input_name)
        try:
            if box is not None:
                box.prepare_workdir(workdir)
            if data is not None:
                with open(input_path, "wb") as f:
                    f.write(data)
        except OSError as error:
            raise RunError(
                "cannot write the input of a run into %s: %s" % (workdir, error.strerror)
            ) from None
        stdin_path = input_path if stdio and data is not None else os.devnull
        done = execute(command, workdir, stdin_path, time_limit, limits, box, cap)
        if not os.path.isdir(workdir):
            raise RunError("the run's directory %s vanished during the run" % workdir)
        if not stdio:
            result_path = os.path.join(workdir, result_name)
            done.output = None
            if os.path.isfile(result_path):
                try:
                    done.output = read_limited(
                        result_path, KEPT if done.ending == "output limit" else cap
                    )
                except OSError:
                    done.output = None
        return done
    finally:
        CaseDirectory.give_back(workdir, reusable)


def spawn(command, workdir, stdin_path, limits, box):
    """(the Popen of the run, its process group registered; the descriptor
    on which bwrap tells that the sandbox is made, or None). The arguments
    of a sandbox go through a pipe that bwrap reads."""
    args_read = status_read = status_write = None
    if box is not None:
        first, argument_bytes = box.command(command, workdir)
        args_read, args_write = os.pipe()
        try:
            os.write(args_write, argument_bytes)
        finally:
            os.close(args_write)
        status_read, status_write = os.pipe()
        words = (
            first + [str(args_read), "--json-status-fd", str(status_write), "--"] + list(command)
        )
        cwd = "/"
    else:
        words, cwd = list(command), workdir

    if box is not None:
        from .sandbox import privileges_dropper

        drop_privileges = privileges_dropper()
    else:
        drop_privileges = None

    def child():
        if limits is not None:
            limits.apply()
        if drop_privileges is not None:
            drop_privileges()

    if Processes.stopping:
        raise RunError("stopped")
    try:
        with open(stdin_path, "rb") as stdin:
            # A session of its own, so that a stop ends whatever it started too.
            process = subprocess.Popen(
                words,
                cwd=cwd,
                stdin=stdin,
                stdout=subprocess.PIPE,
                stderr=subprocess.PIPE,
                start_new_session=True,
                pass_fds=() if args_read is None else (args_read, status_write),
                preexec_fn=child if limits is not None or box is not None else None,
            )
    except OSError as error:
        raise CannotStart("cannot run %s: %s" % (command[0], error.strerror)) from None
    except BaseException:
        if status_read is not None:
            os.close(status_read)
        raise
    finally:
        if args_read is not None:
            os.close(args_read)
            os.close(status_write)
    Processes.running.add(process.pid)
    if Processes.stopping:
        kill_group(process.pid)
    return process, status_read


def sandbox_made(status_read):
    """Whether bwrap told that the program started in its sandbox (its
    first status, the child's pid, written once the sandbox is made)."""
    os.set_blocking(status_read, False)
    try:
        return b"child-pid" in os.read(status_read, READ_SIZE)
    except BlockingIOError:
        return False
    finally:
        os.close(status_read)


def execute(command, workdir, stdin_path, time_limit, limits, box, cap):
    """The Run of `command` (its output still that of standard output)."""
    process, status_read = spawn(command, workdir, stdin_path, limits, box)
    started = time.monotonic()
    out_fd, err_fd = process.stdout.fileno(), process.stderr.fileno()
    streams = {out_fd: bytearray(), err_fd: bytearray()}
    ending = None
    try:
        pidfd = os.pidfd_open(process.pid)
        try:
            ending = watch(pidfd, streams, started + time_limit, cap)
        finally:
            os.close(pidfd)
    finally:
        kill_group(process.pid)  # whatever the program left running
        _, status, usage = os.wait4(process.pid, 0)
        code = process.returncode = os.waitstatus_to_exitcode(status)
        process.stdout.close()
        process.stderr.close()
        Processes.running.discard(process.pid)
        workers.reap_orphans()
        made = status_read is None or sandbox_made(status_read)
    output = bytes(streams[out_fd])
    stderr = bytes(streams[err_fd][:KEPT])
    if not made:
        raise RunError(
            "the sandbox could not be made: %s" % stderr.decode("utf-8", "replace").strip()
        )
    if ending == "time limit":
        return Run("time limit", None, output, stderr, time_limit)
    if ending == "output limit":
        # Only the start is kept: a run past the cap is no result, and a
        # thousand of them must not hold a thousand caps in memory.
        return Run("output limit", None, output[:KEPT], stderr, cap)
    return ended(code, output, stderr, limits, box, usage.ru_utime + usage.ru_stime)


def watch(pidfd, streams, deadline, cap):
    """Reads the pipes until the process ends: None, or "time limit" or
    "output limit" where it was stopped."""
    poller = select.poll()
    poller.register(pidfd, select.POLLIN)
    for fd in streams:
        poller.register(fd, select.POLLIN)
    open_streams = set(streams)
    while True:
        left = deadline - time.monotonic()
        if left <= 0:
            return "time limit"
        exited = False
        for fd, _ in poller.poll(max(1, int(left * 1000 + 0.999))):
            if fd == pidfd:
                exited = True
            elif fd in open_streams:
                chunk = os.read(fd, READ_SIZE)
                if not chunk:
                    poller.unregister(fd)
                    open_streams.discard(fd)
                streams[fd] += chunk
                if len(streams[fd]) > cap:
                    return "output limit"
        if exited:
            # What is in the pipes now; a helper that outlives the program
            # (Wine's) may hold them open, so that no end is waited for.
            for fd in open_streams:
                os.set_blocking(fd, False)
                try:
                    while True:
                        chunk = os.read(fd, READ_SIZE)
                        if not chunk:
                            break
                        streams[fd] += chunk
                        if len(streams[fd]) > cap:
                            return "output limit"
                except BlockingIOError:
                    pass
            return None


def ended(code, output, stderr, limits, box, cpu_seconds):
    """The Run of a process that ended by itself with `code` (Popen's: minus
    a signal's number). In the sandbox the program's death by a signal comes
    back as 128 and its number, as a shell gives it."""
    number = -code if code < 0 else None
    if number is None and box is not None and 128 < code < 128 + signal.NSIG:
        number = code - 128
    if number is None:
        return Run("exit", code, output, stderr, None)
    cpu_limit = limits.cpu_seconds if limits is not None else None
    # SIGKILL at the hard limit, after a SIGXCPU that the program caught.
    if cpu_limit is not None and (
        number == signal.SIGXCPU or (number == signal.SIGKILL and cpu_seconds >= cpu_limit)
    ):
        return Run("time limit", None, output, stderr, cpu_limit, "CPU")
    if number == signal.SIGXFSZ and limits is not None and limits.output is not None:
        return Run("output limit", None, output[:KEPT], stderr, limits.output)
    return Run("signal", number, output, stderr, None)


def kill_group(pid):
    try:
        os.killpg(pid, signal.SIGKILL)
    except (ProcessLookupError, PermissionError):
        pass


def stop_all():
    """Ends every run now, and refuses to start more."""
    Processes.stopping = True
    for pid in list(Processes.running):
        kill_group(pid)


class Stopped(BaseException):
    """A signal that ends the tool, raised where the tool is, so that what
    it was building is removed on the way out."""

    def __init__(self, number):
        super().__init__(number)
        self.number = number


def stop_on_signals():
    """Makes SIGTERM and SIGHUP raise Stopped."""

    def stop(number, frame):
        raise Stopped(number)

    for number in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(number, stop)


def run_reference(manifest, program, data):
    """The reference `program` (a manifest's Program, its file form) on `data`:
    a Run that ended with an exit code, and with its result after a normal
    end. It runs outside any sandbox: it is the tool's own."""
    command = manifest.command(program.path)
    for _ in range(START_ATTEMPTS):
        done = run(
            command,
            data,
            program.input_name,
            manifest.result,
            time_limit=REFERENCE_TIME_LIMIT,
            reusable=True,
        )
        if done.ending == "time limit":
            raise RunError("%s ran for more than %g s" % (program.path, REFERENCE_TIME_LIMIT))
        if done.ending == "output limit":
            raise RunError("%s wrote more than %d bytes" % (program.path, OUTPUT_LIMIT))
        if done.ending == "signal":
            raise RunError("%s was %s" % (program.path, done.describe()))
        if done.code == 0 or done.report:
            break
    else:
        raise RunError(
            "%s did not start: exit code %d without a report, %d times"
            % (program.path, done.code, START_ATTEMPTS)
        )
    if done.code == 0 and done.output is None:
        raise RunError("%s ended normally without writing %s" % (program.path, manifest.result))
    return done


def run_all(function, items, jobs, on_each=None):
    """[function(item) for item in items], `jobs` at a time in worker
    processes, in order; `on_each(result)` is called after each, in order.
    A failure, or a stop of the tool, ends every run before it goes on."""
    results = []
    for result in run_stream(function, items, jobs):
        if on_each:
            on_each(result)
        results.append(result)
    return results


def run_stream(function, items, jobs):
    """function(item) for each of `items` (any iterable, taken as needed),
    yielded in their order; at most a few items a job are under way or
    waiting at a time, so that memory stays bounded by `jobs`. The private
    folder of the runs is made here, before the workers, so that the tool
    removes it at its end with whatever is left in it."""
    try:
        private_folder.make()
    except private_folder.FolderError as error:
        raise RunError(str(error)) from None
    try:
        yield from workers.stream(function, items, jobs, stop_all)
    except workers.WorkerError as error:
        raise RunError(str(error)) from None
