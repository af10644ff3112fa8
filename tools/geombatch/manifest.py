"""The manifest of a build (BUILD/programs.txt) or of an installation
(share/geombatch/programs.txt): what the tools run and copy.

One line a fact, the first word its kind; paths may be relative to the
manifest's own folder (an installation's are, so that it can be moved):

    result NAME                   the result file of every program
    emulator WORDS...             what runs a cross build's programs (empty: nothing)
    names case-insensitive        the system finds a file under any case of its name
    program NAME INPUT PATH       a program, its input file and the program file
    stdio NAME PATH               its standard-streams form
    page NAME PATH                its manual page (gzip-compressed where it ends in .gz)
    source FORM PATH              the one-file source of FORM (NAME or NAME-stdio)
    examples PATH                 the folder of examples (NAME and NAME-*, one folder each)
    checker PATH                  the checker, geombatch-check
    checker-source PATH           its source, one C++ file
    drawing PATH                  the page's drawing code (web/drawing.js)

Other kinds of line are for other tools and are passed over.
"""

import os

# Both tools' words for a program that the build does not have.
UNKNOWN_PROGRAM = "unknown program %r: this build has %s"


class ManifestError(Exception):
    """The manifest cannot be read, or does not name what is asked for."""


class Program:
    def __init__(self, name, input_name, path):
        self.name = name
        self.input_name = input_name
        self.path = path
        self.page = None
        self.stdio = None  # the standard-streams form's program file


class Manifest:
    def __init__(self, path):
        self.path = path
        self.result = None
        self.emulator = []
        self.case_insensitive = False
        self.programs = {}
        self.sources = {}
        self.examples = None
        self.checker = None
        self.checker_source = None
        self.drawing = None

    def file_source(self, program):
        """The one-file source of `program`'s file form, or None."""
        return self.sources.get(program)

    def stdio_source(self, program):
        """The one-file source of `program`'s standard-streams form, or None."""
        stdio = self.programs[program].stdio
        if stdio is None:
            return None
        return self.sources.get(os.path.splitext(os.path.basename(stdio))[0])

    def built_program(self, name):
        """The Program `name`, which must have been built."""
        if name not in self.programs:
            raise ManifestError(UNKNOWN_PROGRAM % (name, ", ".join(self.programs)))
        program = self.programs[name]
        if not os.path.exists(program.path):
            raise ManifestError(
                "the program %s is not built: %s is missing" % (name, program.path)
            )
        return program

    def command(self, path):
        """The words that run the program file `path`."""
        return self.emulator + [path]

    def checker_command(self):
        if self.checker is None or not os.path.exists(self.checker):
            raise ManifestError(
                "the checker geombatch-check is not built: %s is missing"
                % (self.checker or "no checker line in " + self.path)
            )
        return self.command(self.checker)


def split_line(line, words):
    """The first `words` - 1 words of `line` and the rest of it (a path may hold blanks)."""
    parts = line.split(None, words - 1)
    if len(parts) < words:
        raise ManifestError("a line too short: %r" % line)
    return parts


# The kinds of line that name one path: the attribute that holds it.
SINGLE_PATHS = {
    "examples": "examples",
    "checker": "checker",
    "checker-source": "checker_source",
    "drawing": "drawing",
}


def read_manifest(path):
    manifest = Manifest(path)
    here = os.path.dirname(os.path.abspath(path))
    try:
        with open(path, encoding="utf-8") as lines:
            text = lines.read().splitlines()
    except OSError as error:
        raise ManifestError("cannot read the manifest %s: %s" % (path, error.strerror)) from None

    def resolved(relative):
        return os.path.normpath(os.path.join(here, relative))

    pages, stdio = {}, {}
    for line in (line.rstrip() for line in text):
        kind = line.split(None, 1)[0] if line else ""
        if kind == "result":
            manifest.result = split_line(line, 2)[1]
        elif kind == "emulator":
            manifest.emulator = line.split()[1:]
        elif line.split() == ["names", "case-insensitive"]:
            manifest.case_insensitive = True
        elif kind == "program":
            _, name, input_name, program = split_line(line, 4)
            manifest.programs[name] = Program(name, input_name, resolved(program))
        elif kind == "stdio":
            _, name, program = split_line(line, 3)
            stdio[name] = resolved(program)
        elif kind == "page":
            _, name, page = split_line(line, 3)
            pages[name] = resolved(page)
        elif kind == "source":
            _, form, source = split_line(line, 3)
            manifest.sources[form] = resolved(source)
        elif kind in SINGLE_PATHS:
            setattr(manifest, SINGLE_PATHS[kind], resolved(split_line(line, 2)[1]))
    if manifest.result is None or not manifest.programs:
        raise ManifestError("%s names no result file or no program" % path)
    for name, program in manifest.programs.items():
        program.page = pages.get(name)
        program.stdio = stdio.get(name)
    return manifest
