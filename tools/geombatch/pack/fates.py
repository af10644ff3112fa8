"""Where each input ends up, decided once: a place in the package (sample,
secret, invalid input) or the reason it is not there. The package, the
notes on standard error and the summary all read it, so that they agree.

An input is in the package once: one whose bytes are those of an input
before it (an example given again in the input folder, a generated case
drawn twice) is left out as the same input (verdict_store.py finds them).
An example is a sample and is judged as one; where no other input is
judged, the secret cases are the samples themselves (links to them), since
a judge wants secret cases.
"""

from . import report, triage

SAMPLE = "sample"
SECRET = "secret"
INVALID = "invalid input"
LEFT_OUT = "left out"
DUPLICATE = "duplicate"  # a status beside triage's: the same bytes as an input before it


def fate_of(status, is_sample, keeps_invalid):
    """The place of an input of the verdict's `status`, or LEFT_OUT."""
    if status == triage.WRITTEN:
        return SAMPLE if is_sample else SECRET
    if status in (triage.STOPS, triage.LAYOUT) and keeps_invalid:
        return INVALID
    return LEFT_OUT


def note_lines(verdict, fate):
    """The notes on standard error of an input of the user's (not a
    generated one): what --normalize rewrote, and where it is not judged."""
    if verdict.case.generated:
        return []
    lines = []
    if verdict.changes and verdict.status != triage.TEXT:
        lines.append("rewrote %s: %s" % (verdict.case.origin, ", ".join(verdict.changes)))
    if fate == INVALID:
        lines.append("invalid input %s: %s" % (verdict.case.origin, verdict.reason))
    elif fate == LEFT_OUT:
        lines.append("left out %s: %s" % (verdict.case.origin, verdict.reason))
    return lines


def reasons(outcomes, program):
    """[(count, what)] of the reasons of inputs, given as the count of each
    of their (status, exit code) pairs, in a fixed order."""
    stops = report.counter()
    for (status, code), count in outcomes.items():
        if status == triage.STOPS:
            stops[code] += count

    def counted(wanted):
        return sum(count for (status, _), count in outcomes.items() if status == wanted)

    return [
        (
            sum(stops.values()),
            "on which %s stops (run-time error %s)" % (program, report.counts_text(stops)),
        ),
        (counted(triage.LAYOUT), "not in the strict input layout"),
        (counted(triage.TEXT), "that a text file of the package cannot hold"),
        (counted(DUPLICATE), "the same as an input before it"),
    ]


def summary_sections(outcomes_of, skipped, program, keeps_invalid):
    """The summary's account of the inputs that are not judged: [(heading,
    [(count, what)])]; `outcomes_of(fate)` the count of each (status, exit
    code) pair of the inputs of a fate."""
    sections = []
    if keeps_invalid:
        sections.append(("invalid inputs", reasons(outcomes_of(INVALID), program)))
    sections.append(("left out", reasons(outcomes_of(LEFT_OUT), program)))
    if skipped:
        sections.append(
            (
                "passed over",
                [(len(skipped), "that %s no input file" % ("is" if len(skipped) == 1 else "are"))],
            )
        )
    return sections
