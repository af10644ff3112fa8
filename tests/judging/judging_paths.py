"""Puts the judging tools' modules (tools/) and the exact model of the
programs (tests/tools/) on the module path of the tests beside this file."""

import os
import sys

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path[:0] = [os.path.join(SOURCE, "tools"), os.path.join(SOURCE, "tests", "tools")]
