"""The signals that stop the tools (SIGINT, SIGTERM, SIGHUP), and a stretch
of code across which they are held: a signal that comes then takes effect
at its end, never in its middle."""

import contextlib
import signal

STOP_SIGNALS = {signal.SIGINT, signal.SIGTERM, signal.SIGHUP}


@contextlib.contextmanager
def held():
    """The stop signals held (delivered, if they came, at the end)."""
    old = signal.pthread_sigmask(signal.SIG_BLOCK, STOP_SIGNALS)
    try:
        yield
    finally:
        signal.pthread_sigmask(signal.SIG_SETMASK, old)


def stopped_note(stop, written):
    """The tools' note of a run that `stop`, a stop signal, ended: the signal
    and `written`, what the run left (staging.written())."""
    return "stopped by signal %d: %s" % (stop.number, written)


def ignore_from_now_on():
    """At the end of a tool, once its outcome is settled: a stop signal that
    comes later has nothing left to stop (and must not raise on the way out)."""
    for number in STOP_SIGNALS:
        signal.signal(number, signal.SIG_IGN)
