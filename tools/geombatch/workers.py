"""Worker processes, each one run at a time, with the results streamed back
in the order of the items.

The workers are forked with the function to run already in their memory,
so that it need not be pickled (a closure will do); each item and each
result (or the exception raised) crosses a pipe pickled. Only a few items
a worker are under way or waiting at a time: the memory is bounded by the
number of workers, not by the number of items.

A worker is the reaper of the orphans of its runs (PR_SET_CHILD_SUBREAPER):
a process that a program started and left behind, in a new session or
not, becomes the worker's child, and is killed after the run (reap_orphans).
SIGINT is the tool's to handle; a SIGTERM from the tool ends the worker's
run and the worker at once.
"""

import ctypes
import os
import pickle
import select
import signal

from .stop_signals import held

PR_SET_CHILD_SUBREAPER = 36
# Items handed to a worker before it has sent back the first one's result.
QUEUED_A_WORKER = 2
# Items at most between the first whose result is not yet yielded and the last handed out.
WINDOW_A_WORKER = 8


class WorkerError(Exception):
    """A worker process ended before it sent its result."""


class Reaper:
    enabled = False


def become_reaper():
    try:
        libc = ctypes.CDLL(None, use_errno=True)
        Reaper.enabled = libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) == 0
    except (OSError, AttributeError):
        Reaper.enabled = False


def children():
    pid = os.getpid()
    try:
        with open("/proc/%d/task/%d/children" % (pid, pid)) as listing:
            return [int(word) for word in listing.read().split()]
    except OSError:
        return []


def reap_orphans():
    """In a worker: kills and reaps every process left below it."""
    if not Reaper.enabled:
        return
    for _ in range(100):
        left = children()
        if not left:
            return
        for pid in left:
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        for pid in left:
            try:
                os.waitpid(pid, 0)
            except ChildProcessError:
                pass


class Worker:
    def __init__(self, pid, tasks, results):
        self.pid = pid
        self.tasks = tasks  # the parent's end for items
        self.results = results  # the parent's end for results
        self.outstanding = 0


def picklable(error):
    try:
        pickle.dumps(error)
        return error
    except Exception:
        return WorkerError("%s: %s" % (type(error).__name__, error))


def take_signals(stop_runs):
    """A worker's own handling of the stop signals: SIGINT is the tool's,
    SIGTERM and SIGHUP end the worker's run and the worker."""

    def stop(number, frame):
        stop_runs()
        reap_orphans()
        os._exit(128 + number)

    signal.signal(signal.SIGINT, signal.SIG_IGN)
    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGHUP, stop)


def serve(function, tasks, results):
    become_reaper()
    while True:
        try:
            message = tasks.recv()
        except (EOFError, OSError):
            break
        if message is None:
            break
        index, item = message
        try:
            answer = (index, True, function(item))
        except BaseException as error:  # sent to the tool, which raises it
            answer = (index, False, picklable(error))
        try:
            results.send(answer)
        except (pickle.PicklingError, TypeError, AttributeError) as error:
            results.send((index, False, WorkerError("a result that cannot be sent: %s" % error)))


def start(function, stop_runs, others):
    from multiprocessing.connection import Pipe  # only where there are workers

    task_read, task_write = Pipe(duplex=False)
    result_read, result_write = Pipe(duplex=False)
    with held():  # the worker takes its own handlers before any signal reaches it
        pid = os.fork()
        if pid == 0:
            take_signals(stop_runs)
    if pid == 0:
        status = 0
        try:
            for other in others:  # the other workers' ends are not this one's
                other.tasks.close()
                other.results.close()
            task_write.close()
            result_read.close()
            serve(function, task_read, result_write)
        except BaseException:
            status = 70
        finally:
            os._exit(status)
    task_read.close()
    result_write.close()
    return Worker(pid, task_write, result_read)


def finish(pool, kill):
    for worker in pool:
        if kill:
            try:
                os.kill(worker.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        else:
            try:
                worker.tasks.send(None)
            except OSError:
                pass
        worker.tasks.close()
    for worker in pool:
        while True:
            try:
                os.waitpid(worker.pid, 0)
                break
            except ChildProcessError:
                break
            except InterruptedError:
                continue
        worker.results.close()


def stream(function, items, jobs, stop_runs):
    """function(item) for each item, in order, from `jobs` worker processes;
    an exception raised for an item is raised here, in its place."""
    pool = []
    for _ in range(max(1, jobs)):
        pool.append(start(function, stop_runs, pool))
    # One poll set of the results' pipes for the whole stream, not one a wait.
    by_descriptor = {worker.results.fileno(): worker for worker in pool}
    poller = select.poll()
    for descriptor in by_descriptor:
        poller.register(descriptor, select.POLLIN)
    iterator = iter(items)
    handed_out = yielded = 0
    exhausted = False
    waiting = {}
    clean = False
    try:
        while True:
            while not exhausted and handed_out - yielded < WINDOW_A_WORKER * len(pool):
                worker = min(pool, key=lambda w: w.outstanding)
                if worker.outstanding >= QUEUED_A_WORKER:
                    break
                try:
                    item = next(iterator)
                except StopIteration:
                    exhausted = True
                    break
                worker.tasks.send((handed_out, item))
                worker.outstanding += 1
                handed_out += 1
            while yielded in waiting:
                ok, value = waiting.pop(yielded)
                yielded += 1
                if not ok:
                    raise value
                yield value
            if exhausted and yielded == handed_out:
                break
            if not any(
                worker.outstanding for worker in pool
            ):  # all handed out is yielded: hand out more
                continue
            for descriptor, _ in poller.poll():
                worker = by_descriptor[descriptor]
                try:
                    index, ok, value = worker.results.recv()
                except (EOFError, OSError):
                    raise WorkerError(
                        "a worker process (%d) ended before its result" % worker.pid
                    ) from None
                waiting[index] = (ok, value)
                worker.outstanding -= 1
        clean = True
    finally:
        finish(pool, kill=not clean)
