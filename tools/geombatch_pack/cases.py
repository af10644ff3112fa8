"""The inputs of a package: the program's examples (the samples), the files of
an input folder and generated cases, each with a name for the package, where
it came from and its bytes.
"""

import os
import re

from . import generate


class InputError(Exception):
    pass


class Case:
    def __init__(self, label, origin, data, generated=False):
        self.label = label  # the part of the case's name in the package that tells it apart
        self.origin = origin  # where it came from, for the reports
        self.data = data
        self.generated = generated


class Skipped:
    """An entry that gives no input, and why."""

    def __init__(self, origin, reason):
        self.origin = origin
        self.reason = reason


def caseLabel(fileName):
    """A name for the package from a file's name: letters, digits, "-" and "_"."""
    stem = os.path.splitext(fileName)[0] if not fileName.startswith(".") else fileName
    return re.sub(r"[^A-Za-z0-9_-]+", "-", stem).strip("-") or "input"


def readBytes(path):
    with open(path, "rb") as data:
        return data.read()


def exampleCases(manifest, program):
    """(cases, skipped) of the examples of `program`: the folders NAME and
    NAME-* of the manifest's examples folder, each holding its input file."""
    cases, skipped = [], []
    folder = manifest.examples
    if folder is None or not os.path.isdir(folder):
        return cases, skipped
    for entry in sorted(os.listdir(folder)):
        if entry != program.name and not entry.startswith(program.name + "-"):
            continue
        path = os.path.join(folder, entry, program.inputName)
        if not os.path.isfile(path):
            skipped.append(Skipped(os.path.join(folder, entry), "holds no %s" % program.inputName))
            continue
        cases.append(Case(entry, path, readBytes(path)))
    return cases, skipped


def folderCases(folder):
    """(cases, skipped) of the files in `folder`, in the order of their names;
    hidden files and sub-folders are passed over."""
    try:
        entries = sorted(os.listdir(folder))
    except FileNotFoundError:
        raise InputError("no input folder %s" % folder) from None
    except NotADirectoryError:
        raise InputError("%s is not a folder" % folder) from None
    except OSError as error:
        raise InputError("cannot read the input folder %s: %s" % (folder, error.strerror)) from None
    cases, skipped = [], []
    for entry in entries:
        path = os.path.join(folder, entry)
        if entry.startswith("."):
            skipped.append(Skipped(path, "a hidden file"))
        elif not os.path.isfile(path):
            skipped.append(Skipped(path, "not a file"))
        else:
            try:
                cases.append(Case(caseLabel(entry), path, readBytes(path)))
            except OSError as error:
                skipped.append(Skipped(path, "cannot be read: %s" % error.strerror))
    return cases, skipped


def generatedCases(program, count, seed):
    return [Case(category, "generated case %d (%s, seed %d)" % (index + 1, category, seed), data, True)
            for index, (category, data) in enumerate(generate.generatedCases(program, count, seed))]
