"""What a Kattis package's problem.yaml says of the problem beside its cases:
its credits (licence, authors, rights owner, source), its lasting
identifier and its time limit.

The identifier is derived from the program and the package's name, so
that a package built again, with other inputs, is the same problem to a
judge. The time limit is derived from the reference's slowest run on the
judged inputs here, as Kattis derives one from its accepted submissions:
that many times the slowest, in whole seconds, at least one.
"""

import math
import uuid

# The licences that the formats know, as problem.yaml writes them.
LICENSES = ("unknown", "public domain", "cc0", "cc by", "cc by-sa", "educational", "permission")
# Used with permission, the rights owner asked for every other use: the
# licence that grants nothing the setter has not granted.
DEFAULT_LICENSE = "permission"
DEFAULT_AUTHOR = "the geombatch authors"
# The reference's slowest run times this, in whole seconds: the factor by
# which Kattis' legacy format sets its limit from its accepted submissions,
# more than the 2025-09 format's 2, and so within what both accept.
TIME_MULTIPLIER = 5


class Credits:
    def __init__(self, license, authors, source):
        self.license = license
        self.authors = authors  # names, each perhaps with " <address>"
        self.source = source

    @property
    def rights_owner(self):
        """The authors, but where the problem is in the public domain, which
        has no owner."""
        return None if self.license == "public domain" else ", ".join(self.authors)

    def describe(self):
        return "licence %s (--license), author %s (--author), source %s (--source)" % (
            self.license,
            " and ".join(self.authors),
            self.source,
        )


def default_source(version):
    return "geombatch " + version


def problem_uuid(program, package_name):
    """The same for the same program and package name."""
    return str(uuid.uuid5(uuid.NAMESPACE_URL, "geombatch-pack:%s:%s" % (program, package_name)))


def time_limit(seconds):
    """The time limit in whole seconds for runs of the reference that took
    `seconds` each."""
    return max(1, math.ceil(TIME_MULTIPLIER * max(seconds, default=0)))
