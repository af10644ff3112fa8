"""The numbers the programs stop with, read from the library's one table of
them, common/error_numbers.h (installed beside this module): a dictionary
from each name to its number, as `NUMBERS["errorInvalidNumber"]` (106).

Every `constexpr Integer NAME = VALUE;` line of the header is an entry, and
a definition in any other form fails; a name that a caller asks for and the
header does not hold is a KeyError, so that a renamed number fails loudly.
"""

import os
import re

HEADER = "error_numbers.h"
ENTRY = re.compile(r"^constexpr Integer (\w+) = (\d+);$")


def header_path():
    """The header beside this module, or in common/ of the tree above it."""
    here = os.path.dirname(os.path.abspath(__file__))
    folder = here
    while True:
        for candidate in (os.path.join(folder, HEADER), os.path.join(folder, "common", HEADER)):
            if os.path.isfile(candidate):
                return candidate
        parent = os.path.dirname(folder)
        if parent == folder:
            raise FileNotFoundError("%s: not beside %s nor in common/ above it" % (HEADER, here))
        folder = parent


def read_numbers(path):
    """Every entry of the header; a definition in another form is an error."""
    numbers = {}
    with open(path) as f:
        for number, line in enumerate(f, 1):
            if not line.startswith("constexpr"):
                continue
            entry = ENTRY.match(line)
            if entry is None:
                raise ValueError(
                    "%s:%d: not a number this reader knows: %s" % (path, number, line.strip())
                )
            numbers[entry.group(1)] = int(entry.group(2))
    if not numbers:
        raise ValueError("%s: no numbers found" % path)
    return numbers


NUMBERS = read_numbers(header_path())
