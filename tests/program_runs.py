"""What the scripts that run a build's programs share: the build's manifest
of its programs (programs.txt), and a fresh directory for one run."""

import os
import tempfile

# What stands in "output.sol" before a run.
OLD_OUTPUT = b"an older result, longer than any new one"


def readManifest(directory, form="file"):
    """({program: (input file name, absolute path)}, the emulator's words,
    empty for a native build), for the file form of each program or (form
    "stdio") its standard-streams form, which reads the same input from
    standard input."""
    programs, emulator, stdio = {}, [], {}
    with open(os.path.join(directory, "programs.txt")) as manifest:
        for line in manifest:
            words = line.split()
            if words[:1] == ["emulator"]:
                emulator = words[1:]
            elif words[:1] == ["program"]:
                programs[words[1]] = (words[2], os.path.abspath(words[3]))
            elif words[:1] == ["stdio"]:
                stdio[words[1]] = os.path.abspath(words[2])
    if form == "stdio":
        programs = {name: (programs[name][0], path) for name, path in stdio.items()}
    return programs, emulator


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
