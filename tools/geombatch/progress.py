"""The progress line of a long run: on standard error, where it is a
terminal, redrawn in place ("running polyarea: 120 of 1000, 7 differ") and
cleared at the end; a run shorter than half a second shows none."""

import sys
import threading
import time

DELAY = 0.5
INTERVAL = 0.1


class Progress:
    """`what` is being done `total` times; `counted`, when given, names the
    steps that count (the differences)."""

    def __init__(self, what, total, counted=None, stream=None):
        self.stream = stream or sys.stderr
        # None where the tool was started with its standard error closed.
        self.enabled = self.stream is not None and self.stream.isatty()
        self.what = what
        self.total = total
        self.counted = counted
        self.done = 0
        self.count = 0
        self.started = time.monotonic()
        self.drawn = 0.0
        self.lock = threading.Lock()

    def step(self, counts=False):
        with self.lock:
            self.done += 1
            self.count += bool(counts)
            now = time.monotonic()
            if not self.enabled or now - self.started < DELAY or now - self.drawn < INTERVAL:
                return
            self.drawn = now
            line = "\r%s: %d of %d" % (self.what, self.done, self.total)
            if self.counted:
                line += ", %d %s" % (self.count, self.counted)
            self.stream.write(line + "\033[K")
            self.stream.flush()

    def finish(self):
        if self.enabled and self.drawn:
            self.stream.write("\r\033[K")
            self.stream.flush()
