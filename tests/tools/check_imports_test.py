#!/usr/bin/env python3
"""Tests of tools/check_imports.py on small packages, each a table row: the
files of a package and the findings the check must print, so that a circle,
an import a floor up (also one inside a function, or from a front end's own
package into the front end), an import from outside the package and a
module on no floor are each found, and a package in order passes."""

import os
import shutil
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # leave no cache beside the sources
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import check_imports  # noqa: E402

FLOORS = 'FLOORS = (("model",), ("low", "other"), ("pack",), ("pack.cli",))\n'

# (what the row shows, {path under geombatch/: text}, expected findings)
CASES = [
    (
        "a package in order",
        {
            "low.py": "import os\nfrom .model import program_model\n",
            "model/__init__.py": "",
            "model/program_model.py": "from . import render\n",
            "model/render.py": "",
            "pack/__init__.py": "",
            "pack/cli.py": "from .. import low\nfrom . import part\n",
            "pack/part.py": "from ..model.program_model import run\n",
        },
        [],
    ),
    (
        "an import a floor up",
        {"model/__init__.py": "", "model/program_model.py": "from .. import low\n", "low.py": ""},
        ["geombatch/model/program_model.py:1 imports geombatch.low, a floor above its own"],
    ),
    (
        "an import a floor up inside a function",
        {
            "low.py": "def knowledge():\n    from .pack import part\n    return part\n",
            "pack/__init__.py": "",
            "pack/part.py": "",
        },
        ["geombatch/low.py:2 imports geombatch.pack.part, a floor above its own"],
    ),
    (
        "a front end's own package importing it",
        {"pack/__init__.py": "", "pack/cli.py": "", "pack/part.py": "from . import cli\n"},
        ["geombatch/pack/part.py:1 imports geombatch.pack.cli, a floor above its own"],
    ),
    (
        "a circle on one floor",
        {"low.py": "from . import other\n", "other.py": "from .low import name\n"},
        ["import circle: geombatch.low -> geombatch.other -> geombatch.low"],
    ),
    (
        "an import from outside the package",
        {"low.py": "import program_model as model\nimport json\n"},
        [
            "geombatch/low.py:1 imports program_model, from outside the package and the standard "
            "library"
        ],
    ),
    (
        "a module on no floor",
        {"attic.py": "", "low.py": ""},
        ["geombatch.attic is on no floor of FLOORS"],
    ),
    (
        "an import of a module the package does not hold",
        {"low.py": "from .missing import name\n"},
        ["geombatch/low.py:1 imports geombatch.missing, which the package does not hold"],
    ),
]


class CheckImportsTest(unittest.TestCase):
    def findings(self, files):
        tools = tempfile.mkdtemp(prefix="geombatch-imports-")
        self.addCleanup(shutil.rmtree, tools)
        for path, text in dict(files, **{"__init__.py": FLOORS}).items():
            full = os.path.join(tools, "geombatch", path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as f:
                f.write(text)
        return check_imports.findings_of(tools)[1]

    def test_cases(self):
        for what, files, expected in CASES:
            with self.subTest(what):
                self.assertEqual(self.findings(files), expected)


if __name__ == "__main__":
    unittest.main()
