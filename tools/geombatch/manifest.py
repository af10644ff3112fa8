"""The manifest of a build (BUILD/programs.txt) or of an installation
(share/geombatch/programs.txt): the programs, their input files and paths,
the result file's name, the emulator that runs a cross build's programs,
the checker and its source. A relative path is taken from the manifest's
own folder; lines of other kinds are for other tools and are passed over."""

import os


class ManifestError(Exception):
    """The manifest is missing or does not name what is asked for."""


class Manifest:
    def __init__(self, path):
        self.path = path
        self.result = None
        self.emulator = []
        self.programs = {}  # name -> (input file name, path)
        self.checker = None
        self.checkerSource = None
        try:
            with open(path) as f:
                lines = f.read().splitlines()
        except OSError as error:
            raise ManifestError("cannot read the manifest %s: %s" % (path, error.strerror))
        for line in lines:
            words = line.split()
            if words[:1] == ["result"] and len(words) == 2:
                self.result = words[1]
            elif words[:1] == ["emulator"]:
                self.emulator = words[1:]
            elif words[:1] == ["program"] and len(words) == 4:
                self.programs[words[1]] = (words[2], self.resolved(words[3]))
            elif words[:1] == ["checker"] and len(words) == 2:
                self.checker = self.resolved(words[1])
            elif words[:1] == ["checker-source"] and len(words) == 2:
                self.checkerSource = self.resolved(words[1])
        if self.result is None or not self.programs:
            raise ManifestError("the manifest %s names no programs" % path)

    def resolved(self, path):
        return os.path.normpath(os.path.join(os.path.dirname(self.path), path))

    def program(self, name):
        """(input file name, command words) of the program `name`."""
        if name not in self.programs:
            raise ManifestError("no program named %r (the programs: %s)" % (
                name, ", ".join(sorted(self.programs))))
        inputName, path = self.programs[name]
        if not os.path.exists(path):
            raise ManifestError("the program %s is not built: %s is missing" % (name, path))
        return inputName, self.emulator + [path]

    def checkerCommand(self):
        if self.checker is None or not os.path.exists(self.checker):
            raise ManifestError("the checker geombatch-check is not built: %s is missing" % (
                self.checker or "no checker line in " + self.path))
        return self.emulator + [self.checker]
