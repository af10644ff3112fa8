"""The comparison of every input, its differences grouped by the checker's
diagnosis, and the first input of each group shrunk to a small one that
still differs the same way."""

from .. import inputs, progress, runs
from . import diagnosis, shrink

# The checker's diagnosis of a run that wrote no result.
NO_RESULT = "no result"
# At most this long to shrink one group's input.
SHRINK_SECONDS = 60.0


class Shrunk:
    """A group's first input shrunk: the outcome on the small input, the
    comparisons that the shrinking ran, the group's first outcome, and
    what the input's side of the difference is (sentences)."""

    __slots__ = ("outcome", "tests", "original", "notes", "hint")

    def __init__(self, outcome, tests, original, notes=(), hint=None):
        self.outcome = outcome
        self.tests = tests
        self.original = original
        self.notes = list(notes)
        self.hint = hint  # a student that wrote its result in the other convention


def shrunk_case(case, data):
    return inputs.Case(case.name, case.label, "shrunk from " + case.origin, data, case.category)


def shrink_group(comparison, first, limit):
    """The group's first outcome shrunk within `limit` comparisons; each
    comparison's outcome is kept, so that the small input's is the one that
    the shrinking saw."""
    kind = first.kind
    knowledge = comparison.knowledge
    seen = {first.case.data: first}

    def fails(data):
        outcome = comparison.compare(shrunk_case(first.case, data))
        seen[data] = outcome
        return outcome.kind == kind

    data, tests = shrink.shrink(first.case.data, fails, limit, knowledge, SHRINK_SECONDS)
    outcome = seen[data]
    outcome.message = diagnosis.checker_message(knowledge, outcome)
    hint = comparison.convention_hint(first.case) if kind == NO_RESULT else None
    return Shrunk(outcome, tests, first, diagnosis.input_notes(knowledge, outcome.case.data), hint)


def compare_all(comparison, cases, jobs, shrink_runs, label="compared"):
    """(groups, their shrunk cases): the differing outcomes grouped by kind,
    the largest group first; `label` heads the progress line."""
    line = progress.Progress(label, len(cases), "differ")
    try:
        outcomes = runs.run_all(
            comparison.compare, cases, jobs, lambda o: line.step(o.kind is not None)
        )
    finally:
        line.finish()
    by_kind = {}
    for outcome in outcomes:
        if outcome.kind is not None:
            by_kind.setdefault(outcome.kind, []).append(outcome)
    groups = sorted(by_kind.values(), key=lambda g: -len(g))
    shrunk = runs.run_all(lambda g: shrink_group(comparison, g[0], shrink_runs), groups, jobs)
    return groups, shrunk
