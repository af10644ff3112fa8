"""What goes into a package, whatever its format: the program and its manual
page, the cases sorted into samples, secret and invalid inputs, and the
texts that every format makes of them."""

from .manpage import error_causes


class Contents:
    def __init__(
        self,
        manifest,
        program,
        page,
        layout,
        version,
        checker=None,
        package_name=None,
        credits=None,
    ):
        self.manifest = manifest
        self.program = program  # the manifest's Program
        self.page = page  # its manual page
        self.layout = layout
        self.version = version
        self.samples = []  # verdicts with an answer (a sequence, read back one at a time)
        self.secret = []
        self.secret_is_samples = False  # the samples are the only judged inputs
        self.invalid = []  # Verdicts of inputs that are no judged input
        self.causes = error_causes(page)  # error number: its cause
        self.checker = checker  # the package's checker (--checker), or None
        self.package_name = (
            package_name  # the name of the package's folder, the problem's short name
        )
        self.credits = credits  # metadata.Credits
        self.time_limit = None  # in whole seconds, from the reference's runs
        self.slowest = None  # the seconds of the reference's slowest run on a judged input


def numbered(verdicts):
    """(name, verdict) pairs, one at a time: the names numbered in order,
    then the label."""
    width = max(3, len(str(len(verdicts))))
    return (
        ("%0*d-%s" % (width, index, verdict.case.label), verdict)
        for index, verdict in enumerate(verdicts, start=1)
    )


def answer(verdict):
    return verdict.outcome.output


def description(contents, verdict):
    """Why an invalid input is one: the error number and its cause, or the
    way it leaves the strict layout and what the reference makes of it."""
    outcome = verdict.outcome
    if outcome.code != 0:
        cause = contents.causes.get(outcome.code)
        return verdict.reason + (": " + cause if cause else "")
    return "%s; %s reads it all the same and writes %s" % (
        verdict.reason,
        contents.program.name,
        outcome.output.decode("ascii", "replace"),
    )
