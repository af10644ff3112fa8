"""The kernel's limits on a run of a student's program: CPU time, memory
(address space), the size of a file it writes, the number of processes of
its user, and the cap on what is read of its standard output and error.

The wall time is the run's time limit, kept by the tool itself (runs.py).
The limits are set in the child between fork and exec, so that the program
and everything it starts inherit them.
"""

import os
import resource

MIB = 1 << 20


class Limits:
    """The limits of a run; None for no limit of that kind."""

    __slots__ = ("cpu_seconds", "memory", "output", "processes", "processes_before")

    def __init__(self, cpu_seconds=None, memory=None, output=None, processes=None):
        self.cpu_seconds = cpu_seconds
        self.memory = memory  # bytes of address space
        self.output = output  # bytes of a file or of a standard stream
        self.processes = processes
        # The kernel counts all processes of the user: those it has before
        # the runs (a user other than root, whose sandbox is its own).
        self.processes_before = 0

    def apply(self):
        """Sets the limits on the calling process (in the child, before exec)."""
        if self.cpu_seconds is not None:
            # A whole second more for the hard limit: SIGXCPU first, then SIGKILL.
            soft = max(1, int(-(-self.cpu_seconds // 1)))
            resource.setrlimit(resource.RLIMIT_CPU, (soft, soft + 1))
        if self.memory is not None:
            resource.setrlimit(resource.RLIMIT_AS, (self.memory, self.memory))
        if self.output is not None:
            resource.setrlimit(resource.RLIMIT_FSIZE, (self.output, self.output))
        if self.processes is not None:
            count = self.processes + self.processes_before
            resource.setrlimit(resource.RLIMIT_NPROC, (count, count))
        resource.setrlimit(resource.RLIMIT_CORE, (0, 0))  # no core file in the run's folder

    def describe(self, wall_seconds):
        """The limits in words, for a report."""
        parts = ["%g s wall time" % wall_seconds]
        if self.cpu_seconds is not None:
            parts.insert(0, "%g s CPU" % self.cpu_seconds)
        if self.memory is not None:
            parts.append("%s memory" % size_text(self.memory))
        if self.output is not None:
            parts.append("%s output" % size_text(self.output))
        if self.processes is not None:
            parts.append("%d processes" % self.processes)
        return ", ".join(parts)


def processes_of(uid):
    """The processes (threads, as the kernel counts them) of the user `uid` now."""
    count = 0
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                if os.stat("/proc/" + entry).st_uid == uid:
                    count += len(os.listdir("/proc/%s/task" % entry))
            except OSError:
                pass
    return count


def size_text(count):
    if count % MIB == 0:
        return "%d MiB" % (count // MIB)
    return "%d bytes" % count


# What a teacher would give a student's run.
STUDENT_DEFAULTS = Limits(cpu_seconds=2.0, memory=256 * MIB, output=64 * MIB, processes=64)
