"""Where each input goes: into the package with the reference's answer, or
left out, and why.

A judge's package holds text files by its own rules (text_rules.py) and
only inputs of the strict layout (validator.py); an input that breaks a
rule of the first kind is left out, or rewritten with --normalize. Every
other input is run through the reference. An input on which it stops, or
which leaves the strict layout, is no judged input: it is left out, or
kept as an invalid input where the format has a place for them.
"""

import time

from .. import runs
from ..inputs import Case
from . import text_rules, validator

WRITTEN = "written"
TEXT = "text"  # the package cannot hold its bytes
STOPS = "stops"  # the reference stops on it
LAYOUT = "layout"  # it leaves the strict layout


class Verdict:
    def __init__(self, case, data):
        self.case = case
        self.data = data  # the bytes that go into the package
        self.status = None
        self.reason = None
        self.changes = []  # what --normalize rewrote
        self.outcome = None
        self.seconds = None  # the wall time of the reference's run, its start and end included


class InternalError(Exception):
    pass


def text_verdict(case, normalize, follows_text_rules):
    verdict = Verdict(case, case.data)
    if normalize:
        try:
            verdict.data, verdict.changes = text_rules.normalize(case.data)
        except text_rules.CannotRewrite as error:
            verdict.status, verdict.reason = TEXT, "%s (--normalize cannot rewrite it)" % error
            return verdict
    problem = text_rules.text_problem(verdict.data) if follows_text_rules else None
    if problem is not None:
        verdict.status, verdict.reason = TEXT, problem + (
            "" if normalize else rewrite_hint(case.data)
        )
    return verdict


def rewrite_hint(data):
    try:
        rewritten, _ = text_rules.normalize(data)
    except text_rules.CannotRewrite:
        return " (--normalize cannot rewrite it)"
    return " (--normalize rewrites it)" if text_rules.text_problem(rewritten) is None else ""


def timed_reference(manifest, program, data):
    """(the reference's Run on `data`, its wall time in seconds)."""
    started = time.monotonic()
    outcome = runs.run_reference(manifest, program, data)
    return outcome, time.monotonic() - started


def judged(manifest, program, layout, case, options):
    """The Verdict of one case (in a worker process: the run, and the
    validation beside it)."""
    verdict = text_verdict(case, options.normalize, options.follows_text_rules)
    if verdict.status is not None:
        return verdict
    outcome, verdict.seconds = timed_reference(manifest, program, verdict.data)
    verdict.outcome = outcome
    problem = validator.problem_with(layout, verdict.data) if options.strict_layout else None
    if outcome.code != 0:
        if options.strict_layout and problem is None:
            raise InternalError(
                "the strict layout of %s admits %s, yet %s stops on it with %d"
                % (program.name, verdict.case.origin, program.name, outcome.code)
            )
        verdict.status = STOPS
        verdict.reason = "%s stops with run-time error %d" % (program.name, outcome.code)
    elif problem is not None:
        verdict.status, verdict.reason = LAYOUT, "not in the strict input layout: " + problem
    else:
        verdict.status = WRITTEN
    return verdict


def triage(manifest, program, layout, cases, options, generated=None, then=None):
    """A Verdict for each case, in their order, streamed from worker
    processes; with `then`, then(verdict), made in the worker. `cases`: an
    iterable of Cases, or of numbers of generated cases, which
    `generated(number)` makes in the worker. `options`: normalize,
    follows_text_rules (the format has rules for its text files), strict_layout (its
    inputs are validated), jobs."""

    def one(item):
        verdict = judged(
            manifest, program, layout, item if isinstance(item, Case) else generated(item), options
        )
        return verdict if then is None else then(verdict)

    return runs.run_stream(one, cases, options.jobs)
