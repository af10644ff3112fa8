"""Writing the files of a package: text and bytes under a folder, YAML
scalars, a zip archive with the same bytes on every run, and the mark by
which a package of this tool is known again."""

import io
import os
import stat
import zipfile

from ..staging import current_umask

# The first line of a package's problem.yaml or task.yaml: a package that
# holds it may be replaced (--replace).
MARK = "# Made by geombatch-pack"
# A program of the package gets the mode that the user's umask leaves of this.
PROGRAM_MODE = 0o777
ZIP_TIME = (1980, 1, 1, 0, 0, 0)


class MadeFolders:
    """The folders made for files so far: a package's thousands of cases go
    into a few, which need not be made (or looked for) again each time."""

    known = set()


def written(path, data):
    """Writes the bytes to a new file, its folder made where it is missing."""
    folder = os.path.dirname(path)
    if folder not in MadeFolders.known:
        os.makedirs(folder, exist_ok=True)
        MadeFolders.known.add(folder)
    try:
        descriptor = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC | os.O_CLOEXEC, 0o666)
    except FileNotFoundError:  # a folder of that name made before, since removed
        os.makedirs(folder, exist_ok=True)
        descriptor = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC | os.O_CLOEXEC, 0o666)
    try:
        view = memoryview(data)
        while view:
            view = view[os.write(descriptor, view) :]
    finally:
        os.close(descriptor)


def write_file(root, relative, data, program=False):
    """Writes `data` (bytes or text, written as UTF-8) to root/relative."""
    path = os.path.join(root, *relative.split("/"))
    written(path, data.encode("utf-8") if isinstance(data, str) else data)
    if program:
        os.chmod(path, PROGRAM_MODE & ~current_umask())


def write_link(root, relative, target):
    """A symbolic link root/relative to `target`, relative to its folder
    (judges' tools take a link for a case given once)."""
    path = os.path.join(root, *relative.split("/"))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    os.symlink(target, path)


def yaml_string(text):
    """`text` as a YAML scalar in double quotes; a character that YAML
    holds no plain one (a control character) written as an escape."""

    def escaped(char):
        if char in '\\"':
            return "\\" + char
        if ord(char) < 0x20 or 0x7F <= ord(char) <= 0x9F:
            return "\\x%02X" % ord(char)
        return char

    return '"%s"' % "".join(escaped(char) for char in text)


def zip_bytes(members):
    """A zip archive of the (name, bytes) pairs, in that order, with fixed
    dates and modes."""
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as archive:
        for name, data in members:
            info = zipfile.ZipInfo(name, ZIP_TIME)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = (stat.S_IFREG | 0o644) << 16
            archive.writestr(info, data)
    return buffer.getvalue()


def is_our_package(folder, mark_files):
    """Whether `folder` holds a package that this tool made: one of
    `mark_files` (the formats' first files) begins with the mark."""
    for name in mark_files:
        try:
            with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as first:
                if first.readline().startswith(MARK):
                    return True
        except OSError:
            pass
    return False
