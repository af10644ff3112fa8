"""Where each input goes: into the package with the reference's answer, or
left out, and why.

A judge's package holds text files by its own rules (text_rules.py) and
only inputs of the strict layout (validator.py); an input that breaks a
rule of the first kind is left out, or rewritten with --normalize. Every
other input is run through the reference. An input on which it stops, or
which leaves the strict layout, is no judged input: it is left out, or
kept as an invalid input where the format has a place for them.
"""

import collections

from .. import runs
from . import text_rules, validator
from .verdict_store import VerdictStore, generated_case_of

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


class InternalError(Exception):
    pass


def textVerdict(case, normalize, textRules):
    verdict = Verdict(case, case.data)
    if normalize:
        try:
            verdict.data, verdict.changes = text_rules.normalize(case.data)
        except text_rules.CannotRewrite as error:
            verdict.status, verdict.reason = TEXT, "%s (--normalize cannot rewrite it)" % error
            return verdict
    problem = text_rules.textProblem(verdict.data) if textRules else None
    if problem is not None:
        verdict.status, verdict.reason = TEXT, problem + ("" if normalize else rewriteHint(case.data))
    return verdict


def rewriteHint(data):
    try:
        rewritten, _ = text_rules.normalize(data)
    except text_rules.CannotRewrite:
        return " (--normalize cannot rewrite it)"
    return " (--normalize rewrites it)" if text_rules.textProblem(rewritten) is None else ""


def runAndValidate(manifest, program, layout, strictLayout, data):
    """(the reference's Run on `data`, what keeps it from the strict layout
    or None): both in a worker process."""
    return runs.runReference(manifest, program, data), validator.problemWith(layout, data) if strictLayout else None


def judge(verdict, outcome, problem, program, options):
    """Sets the status of a verdict whose input the reference ran on."""
    verdict.outcome = outcome
    if outcome.code != 0:
        if options.strictLayout and problem is None:
            raise InternalError("the strict layout of %s admits %s, yet %s stops on it with %d"
                                % (program.name, verdict.case.origin, program.name, outcome.code))
        verdict.status = STOPS
        verdict.reason = "%s stops with run-time error %d" % (program.name, outcome.code)
    elif problem is not None:
        verdict.status, verdict.reason = LAYOUT, "not in the strict input layout: " + problem
    else:
        verdict.status = WRITTEN


def triage(manifest, program, layout, cases, options, onEach=None, seed=1):
    """A VerdictStore of a Verdict for each case, in their order. `cases`:
    (case, its number among the generated cases or None) pairs, taken as the
    runs go, so that only those under way are held. `options`: normalize,
    textRules (the format has rules for its text files), strictLayout (its
    inputs are validated), jobs."""
    store = VerdictStore((WRITTEN, TEXT, STOPS, LAYOUT), generated_case_of(program.name, seed))
    waiting = collections.deque()  # (verdict, number), in order, up to the last handed to the runs

    def toRun():
        for case, number in cases:
            verdict = textVerdict(case, options.normalize, options.textRules)
            waiting.append((verdict, number))
            if verdict.status is None:
                yield verdict.data

    work = lambda data: runAndValidate(manifest, program, layout, options.strictLayout, data)  # noqa: E731
    for outcome, problem in runs.runStream(work, toRun(), options.jobs):
        while waiting[0][0].status is not None:  # a text verdict before it, not run
            store.add(*waiting.popleft())
        verdict, number = waiting.popleft()
        judge(verdict, outcome, problem, program, options)
        store.add(verdict, number)
        if onEach:
            onEach(outcome)
    while waiting:
        store.add(*waiting.popleft())
    return store
