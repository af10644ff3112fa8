"""The inputs of a run: the program's examples, the files of an input folder
and generated cases, each with its bytes, a short name, a label for a
package's file names and where it came from.

An input folder is read one of three ways: a folder laid out as the
examples are (folders PROGRAM and PROGRAM-WHAT, each holding the program's
input file) gives those; a judge's test data (NAME.in beside NAME.ans, as
the packages and the cases of geombatch-compare hold them) gives the .in
files; any other folder gives every file in it.

A symbolic link whose target lies outside the input folder is refused with
its name, unless the run takes such links (--follow-symlinks): a private
file must not end up in a package by a link that nobody looked at.
"""

import os
import re

from . import generate


# Both tools' words for an input folder with nothing to take.
NO_INPUT_FILE = "the input folder %s holds no input file"


class InputError(Exception):
    pass


class Case:
    def __init__(self, name, label, origin, data, category=None):
        self.name = name  # a short name for the reports
        self.label = label  # the part of the case's name in a package that tells it apart
        self.origin = origin  # where it came from, for the reports
        self.data = data
        self.category = category  # of a generated case; None for one given

    @property
    def generated(self):
        return self.category is not None


class Skipped:
    """An entry that gives no input, and why."""

    def __init__(self, origin, reason):
        self.origin = origin
        self.reason = reason


def case_label(file_name):
    """A name for the package from a file's name: letters, digits, "-" and "_"."""
    stem = os.path.splitext(file_name)[0] if not file_name.startswith(".") else file_name
    return re.sub(r"[^A-Za-z0-9_-]+", "-", stem).strip("-") or "input"


def check_inside(folder, path, follow):
    """InputError where `path`, below `folder`, leads outside it by a link."""
    if follow:
        return
    root = os.path.realpath(folder)
    real = os.path.realpath(path)
    if real != root and not real.startswith(root.rstrip(os.sep) + os.sep):
        raise InputError(
            "%s is a symbolic link to %s, outside the input folder %s:"
            " --follow-symlinks takes it" % (path, real, folder)
        )


def read_bytes(path):
    with open(path, "rb") as data:
        return data.read()


def list_folder(folder):
    try:
        return sorted(os.listdir(folder))
    except FileNotFoundError:
        raise InputError("no input folder %s" % folder) from None
    except NotADirectoryError:
        raise InputError("%s is not a folder" % folder) from None
    except OSError as error:
        raise InputError(
            "cannot read the input folder %s: %s" % (folder, error.strerror)
        ) from None


def example_folders(folder, entries, program, follow=True):
    """(cases, skipped) of the example folders of `program` (NAME and NAME-*)
    among `entries` of `folder`; `follow`: links outside it are taken."""
    cases, skipped = [], []
    for entry in entries:
        if entry != program.name and not entry.startswith(program.name + "-"):
            continue
        if not os.path.isdir(os.path.join(folder, entry)):
            continue
        path = os.path.join(folder, entry, program.input_name)
        if not os.path.isfile(path):
            skipped.append(
                Skipped(os.path.join(folder, entry), "holds no %s" % program.input_name)
            )
            continue
        check_inside(folder, path, follow)
        cases.append(Case(entry, entry, path, read_bytes(path)))
    return cases, skipped


def example_cases(manifest, program):
    """(cases, skipped) of the examples of `program` (a manifest's Program)."""
    folder = manifest.examples
    if folder is None or not os.path.isdir(folder):
        return [], []
    return example_folders(folder, sorted(os.listdir(folder)), program)


def file_cases(folder, entries, follow=True):
    """(cases, skipped) of the files in `folder`: the .in files where there
    are any, otherwise every file; hidden files and sub-folders are passed
    over."""
    test_data = any(entry.endswith(".in") and not entry.startswith(".") for entry in entries)
    cases, skipped = [], []
    for entry in entries:
        path = os.path.join(folder, entry)
        if entry.startswith("."):
            skipped.append(Skipped(path, "a hidden file"))
        elif not os.path.isfile(path):
            skipped.append(Skipped(path, "not a file"))
        elif test_data and not entry.endswith(".in"):
            skipped.append(Skipped(path, "not a .in file, beside the .in files"))
        else:
            check_inside(folder, path, follow)
            try:
                cases.append(Case(entry, case_label(entry), path, read_bytes(path)))
            except OSError as error:
                skipped.append(Skipped(path, "cannot be read: %s" % error.strerror))
    return cases, skipped


def folder_cases(folder, program, follow_symlinks=False):
    """(cases, skipped) of the input folder `folder` for `program`, in the
    order of their names; a link that leads outside it is an InputError
    unless `follow_symlinks`."""
    entries = list_folder(folder)
    cases, skipped = example_folders(folder, entries, program, follow_symlinks)
    if cases:
        return cases, skipped
    return file_cases(folder, entries, follow_symlinks)


# Generated cases drawn at most this many times the count asked for, where
# only those that a test accepts are kept.
DRAWS_PER_CASE = 20


def generated_case(knowledge, seed, index, mix=generate.PACKAGE):
    """The generated case number `index` (from 0) of the seed."""
    category, data = generate.generated_case(knowledge, seed, index, mix)
    return Case(
        "%05d-%s" % (index + 1, category),
        category,
        "generated case %d (%s, seed %d)" % (index + 1, category, seed),
        data,
        category,
    )


def generated_cases(knowledge, count, seed, mix=generate.PACKAGE, accepts=None):
    """`count` generated cases of the program of `knowledge`; where `accepts`
    is given, the first `count` whose bytes it accepts, each named by its
    place among all those drawn, so that a case has the same name with and
    without the test."""
    if accepts is None:
        return [generated_case(knowledge, seed, index, mix) for index in range(count)]
    cases = []
    draws = DRAWS_PER_CASE * count + 100
    for index in range(draws):
        case = generated_case(knowledge, seed, index, mix)
        if accepts(case.data):
            cases.append(case)
            if len(cases) == count:
                return cases
    raise InputError(
        "only %d of %d generated inputs were accepted, %d asked for" % (len(cases), draws, count)
    )
