"""What the scripts that run a build's programs share: the programs of its
manifest (programs.txt, read by the tools' own reader), and a fresh
directory for one run."""

import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
sys.dont_write_bytecode = True
from geombatch.manifest import readManifest as readBuildManifest  # noqa: E402

# What stands in "output.sol" before a run.
OLD_OUTPUT = b"an older result, longer than any new one"


def readManifest(directory, form="file"):
    """({program: (input file name, absolute path)}, the emulator's words,
    empty for a native build), for the file form of each program or (form
    "stdio") its standard-streams form, which reads the same input from
    standard input."""
    manifest = readBuildManifest(os.path.join(directory, "programs.txt"))
    programs = {}
    for name, program in manifest.programs.items():
        path = program.path if form == "file" else program.stdio
        if path is not None:
            programs[name] = (program.inputName, path)
    return programs, manifest.emulator


def runDirectory(prefix, inputName, data):
    """A fresh directory that holds the input file with `data` (none when
    `inputName` is None) and an older "output.sol"; the caller removes it."""
    work = tempfile.mkdtemp(prefix=prefix)
    if inputName is not None:
        with open(os.path.join(work, inputName), "wb") as f:
            f.write(data)
    with open(os.path.join(work, "output.sol"), "wb") as f:
        f.write(OLD_OUTPUT)
    return work
