"""Puts the tools' modules (tools/, with the exact model of the programs in
geombatch.model) on the module path of the tests beside this file, and
reads the command line that those tests share."""

import os
import sys

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(SOURCE, "tools"))


def test_arguments(usage, variable, default):
    """(build folder, count of inputs) of a test called `test.py BUILD_DIR`,
    the count from the environment's `variable`; None, the usage printed,
    for another command line."""
    if len(sys.argv) != 2:
        print(usage)
        return None
    return os.path.abspath(sys.argv[1]), int(os.environ.get(variable, str(default)))
