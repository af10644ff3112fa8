"""Where each input ends up, decided once: a place in the package (sample,
secret, invalid input) or the reason it is not there. The package, the
notes on standard error and the summary all read it, so that they agree.

An input is in the package once: one whose bytes are those of an input
before it (an example given again in the input folder, a generated case
drawn twice) is left out as the same input. An example is a sample and is
judged as one; where no other input is judged, the secret cases are the
samples themselves (links to them), since a judge wants secret cases.
"""

from . import report, triage

SAMPLE = "sample"
SECRET = "secret"
INVALID = "invalid input"
LEFT_OUT = "left out"
DUPLICATE = "duplicate"  # a status beside triage's: the same bytes as an input before it


def markDuplicates(verdicts, sampleCount):
    """Marks each verdict whose bytes an earlier one's were (where that one
    was run) as DUPLICATE, with the earlier one named in its reason."""
    first = {}
    for index, verdict in enumerate(verdicts):
        if verdict.status == triage.TEXT:
            continue
        earlier = first.setdefault(verdict.data, index)
        if earlier != index:
            other = verdicts[earlier].case
            verdict.status = DUPLICATE
            verdict.reason = "the same input as %s" % (
                "the example %s" % other.name if earlier < sampleCount else other.origin)


def fateOf(verdict, isSample, keepsInvalid):
    """The place of a verdict's input, or LEFT_OUT."""
    if verdict.status == triage.WRITTEN:
        return SAMPLE if isSample else SECRET
    if verdict.status in (triage.STOPS, triage.LAYOUT) and keepsInvalid:
        return INVALID
    return LEFT_OUT


def fates(verdicts, sampleCount, keepsInvalid):
    """[(verdict, fate)] in the order of the verdicts."""
    return [(verdict, fateOf(verdict, index < sampleCount, keepsInvalid))
            for index, verdict in enumerate(verdicts)]


def note(verdict, fate):
    """The note on standard error of an input of the user's (not a
    generated one): what --normalize rewrote, and where it is not judged."""
    if verdict.case.generated:
        return
    if verdict.changes and verdict.status != triage.TEXT:
        report.note("rewrote %s: %s" % (verdict.case.origin, ", ".join(verdict.changes)))
    if fate == INVALID:
        report.note("invalid input %s: %s" % (verdict.case.origin, verdict.reason))
    elif fate == LEFT_OUT:
        report.note("left out %s: %s" % (verdict.case.origin, verdict.reason))


def reasons(verdicts, program):
    """[(count, what)] of the reasons of `verdicts`, in a fixed order."""
    stops = report.counter(v.outcome.code for v in verdicts if v.status == triage.STOPS)
    return [(sum(stops.values()), "on which %s stops (run-time error %s)" % (program, report.countsText(stops))),
            (sum(v.status == triage.LAYOUT for v in verdicts), "not in the strict input layout"),
            (sum(v.status == triage.TEXT for v in verdicts), "that a text file of the package cannot hold"),
            (sum(v.status == DUPLICATE for v in verdicts), "the same as an input before it")]


def summarySections(placed, skipped, program, keepsInvalid):
    """The summary's account of the inputs that are not judged: [(heading,
    [(count, what)])]."""
    sections = []
    if keepsInvalid:
        sections.append(("invalid inputs", reasons([v for v, fate in placed if fate == INVALID], program)))
    sections.append(("left out", reasons([v for v, fate in placed if fate == LEFT_OUT], program)))
    if skipped:
        sections.append(("passed over", [(len(skipped), "that %s no input file" % (
            "is" if len(skipped) == 1 else "are"))]))
    return sections
