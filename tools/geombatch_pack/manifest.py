"""The manifest of a build or an installation: its programs and their files.

One line a fact, the first word its kind; paths may be relative to the
manifest's own folder (an installation's are, so that it can be moved):

    result NAME                   the result file of every program
    emulator WORDS...             what runs a cross build's programs (empty: nothing)
    program NAME INPUT PATH       a program, its input file and the program file
    stdio NAME PATH               its standard-streams form
    page NAME PATH                its manual page (gzip-compressed where it ends in .gz)
    source FORM PATH              the one-file source of FORM (NAME or NAME-stdio)
    examples PATH                 the folder of examples (NAME and NAME-*, one folder each)

Other kinds of line are for other tools and are passed over.
"""

import os


class ManifestError(Exception):
    pass


class Program:
    def __init__(self, name, inputName, path):
        self.name = name
        self.inputName = inputName
        self.path = path
        self.page = None
        self.stdio = None  # the standard-streams form's program file


class Manifest:
    def __init__(self, path):
        self.path = path
        self.result = None
        self.emulator = []
        self.programs = {}
        self.sources = {}
        self.examples = None

    def fileSource(self, program):
        """The one-file source of `program`'s file form, or None."""
        return self.sources.get(program)

    def stdioSource(self, program):
        """The one-file source of `program`'s standard-streams form, or None."""
        stdio = self.programs[program].stdio
        if stdio is None:
            return None
        return self.sources.get(os.path.splitext(os.path.basename(stdio))[0])


def splitLine(line, words):
    """The first `words` - 1 words of `line` and the rest of it (a path may hold blanks)."""
    parts = line.split(None, words - 1)
    if len(parts) < words:
        raise ManifestError("a line too short: %r" % line)
    return parts


def readManifest(path):
    manifest = Manifest(path)
    here = os.path.dirname(os.path.abspath(path))
    try:
        with open(path, encoding="utf-8") as lines:
            text = lines.read().splitlines()
    except OSError as error:
        raise ManifestError("cannot read the manifest %s: %s" % (path, error.strerror)) from None
    pages, stdio = {}, {}
    for line in (line.rstrip() for line in text):
        kind = line.split(None, 1)[0] if line else ""
        if kind == "result":
            manifest.result = splitLine(line, 2)[1]
        elif kind == "emulator":
            manifest.emulator = line.split()[1:]
        elif kind == "program":
            _, name, inputName, program = splitLine(line, 4)
            manifest.programs[name] = Program(name, inputName, os.path.join(here, program))
        elif kind == "stdio":
            _, name, program = splitLine(line, 3)
            stdio[name] = os.path.join(here, program)
        elif kind == "page":
            _, name, page = splitLine(line, 3)
            pages[name] = os.path.join(here, page)
        elif kind == "source":
            _, form, source = splitLine(line, 3)
            manifest.sources[form] = os.path.join(here, source)
        elif kind == "examples":
            manifest.examples = os.path.join(here, splitLine(line, 2)[1])
    if manifest.result is None or not manifest.programs:
        raise ManifestError("%s names no result file or no program" % path)
    for name, program in manifest.programs.items():
        program.page = pages.get(name)
        program.stdio = stdio.get(name)
    return manifest
