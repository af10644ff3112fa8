"""The comparison of every input, its differences grouped by the checker's
diagnosis, and the first input of each group shrunk to a small one that
still differs the same way."""

import program_model as model

from .. import inputs, layouts, progress, runs
from . import shrink

# At most this long to shrink one group's input.
SHRINK_SECONDS = 60.0


def plainForm(program, data):
    """The numbers that `program` reads from `data`, one record of its
    layout a line: each token as written, and a 0 for each number missing
    at the end."""
    tokens = []
    values, _ = model.readValues(program, data, tokens)
    tokens += [b"0"] * (len(values) - len(tokens))
    return shrink.layout(layouts.records(layouts.layoutOf(program), tokens))


class Shrunk:
    __slots__ = ("outcome", "tests", "original")

    def __init__(self, outcome, tests, original):
        self.outcome = outcome
        self.tests = tests
        self.original = original


def shrunkCase(case, data):
    return inputs.Case(case.name, case.label, "shrunk from " + case.origin, data, case.category)


def shrinkGroup(comparison, first, limit):
    kind = first.kind
    name = comparison.program.name

    def fails(data):
        return comparison.compare(shrunkCase(first.case, data)).kind == kind

    data, tests = shrink.shrink(first.case.data, fails, limit, lambda d: plainForm(name, d), SHRINK_SECONDS)
    outcome = comparison.compare(shrunkCase(first.case, data))
    if outcome.kind != kind:  # a flaky student: keep the input as found
        outcome = first
    return Shrunk(outcome, tests, first)


def compareAll(comparison, cases, jobs, shrinkRuns):
    """(groups, their shrunk cases): the differing outcomes grouped by kind,
    the largest group first."""
    line = progress.Progress("compared", len(cases), "differ")
    try:
        outcomes = runs.runAll(comparison.compare, cases, jobs, lambda o: line.step(o.kind is not None))
    finally:
        line.finish()
    byKind = {}
    for outcome in outcomes:
        if outcome.kind is not None:
            byKind.setdefault(outcome.kind, []).append(outcome)
    groups = sorted(byKind.values(), key=lambda g: -len(g))
    shrunk = runs.runAll(lambda g: shrinkGroup(comparison, g[0], shrinkRuns), groups, jobs)
    return groups, shrunk
