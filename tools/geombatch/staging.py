"""A destination (a folder or a file) built under a hidden name beside it and
moved into place only when it is whole, so that a failed or interrupted run
leaves nothing behind.

A folder's destination may be missing or an empty folder. One that holds
anything else is kept as it is, unless the run asks to replace it and it is
of the kind that may be replaced (a package that geombatch-pack made): it is
then moved aside, the new folder put in its place and the old one removed.
A file's destination may be missing or a file, which is replaced.
"""

import os
import shutil
import tempfile

# Folders and files get the modes that the user's umask leaves of these.
FOLDER_MODE = 0o777
FILE_MODE = 0o666


class DestinationError(Exception):
    pass


class Replacement:
    """Whether a folder that holds something may be replaced: `asked` (the
    run asks for it with `option`), and `isOne(path)` tells whether it is
    `what` (what may be replaced)."""

    def __init__(self, asked, isOne, what, option):
        self.asked = asked
        self.isOne = isOne
        self.what = what
        self.option = option


class Stage:
    def __init__(self, destination, temporary, folder):
        self.destination = destination
        self.temporary = temporary  # the folder or file as it is being built
        self.folder = folder


def currentUmask():
    mask = os.umask(0)
    os.umask(mask)
    return mask


def checkFolder(destination, target, replacement):
    if not os.path.isdir(target) or os.path.islink(target):
        raise DestinationError("%s exists and is not a folder" % destination)
    if not os.listdir(target):
        return
    if replacement is None or not replacement.asked:
        hint = "" if replacement is None else ", or %s %s there" % (replacement.option, replacement.what)
        raise DestinationError("%s exists and is not empty: choose another destination%s" % (destination, hint))
    if not replacement.isOne(target):
        raise DestinationError("%s is not %s: it is not replaced" % (destination, replacement.what))


def prepare(destination, folder=True, replacement=None):
    """A Stage for `destination`, or DestinationError at once where it could
    not be put there."""
    target = os.path.abspath(destination)
    parent = os.path.dirname(target)
    if os.path.lexists(target):
        if folder:
            checkFolder(destination, target, replacement)
        elif os.path.isdir(target):
            raise DestinationError("%s is a folder" % destination)
    elif not os.path.exists(parent):
        raise DestinationError("cannot make %s: there is no folder %s" % (destination, parent))
    elif not os.path.isdir(parent):
        raise DestinationError("cannot make %s: %s is not a folder" % (destination, parent))
    prefix = ".%s.part-" % os.path.basename(target)
    try:
        if folder:
            temporary = tempfile.mkdtemp(prefix=prefix, dir=parent)
        else:
            handle, temporary = tempfile.mkstemp(prefix=prefix, dir=parent)
            os.close(handle)
        os.chmod(temporary, (FOLDER_MODE if folder else FILE_MODE) & ~currentUmask())
    except OSError as error:
        raise DestinationError("cannot write in %s: %s" % (parent, error.strerror)) from None
    return Stage(target, temporary, folder)


def discard(stage):
    if stage.folder:
        shutil.rmtree(stage.temporary, ignore_errors=True)
    elif os.path.exists(stage.temporary):
        os.unlink(stage.temporary)


def commit(stage):
    """Moves the whole folder or file into place."""
    target = stage.destination
    aside = None
    try:
        if not stage.folder:
            os.replace(stage.temporary, target)
            return
        if os.path.isdir(target):
            aside = tempfile.mkdtemp(prefix=".%s.old-" % os.path.basename(target), dir=os.path.dirname(target))
            os.rename(target, aside)
        os.rename(stage.temporary, target)
    except OSError as error:
        if aside is not None and not os.path.exists(target):
            os.rename(aside, target)
            aside = None
        raise DestinationError("cannot put %s in place: %s" % (target, error.strerror)) from None
    finally:
        if aside is not None:
            shutil.rmtree(aside, ignore_errors=True)
