"""A destination (a folder or a file) built under a hidden name beside it and
moved into place only when it is whole, so that a failed or interrupted run
leaves nothing behind.

A folder's destination may be missing or an empty folder. One that holds
anything else is kept as it is, unless the run asks to replace it and it is
of the kind that may be replaced (a package that geombatch-pack made): it is
then moved aside, the new folder put in its place and the old one removed.
A file's destination may be missing or a file, which is replaced.

The stop signals (SIGINT, SIGTERM, SIGHUP) are held while a hidden folder
is made and registered, while it is removed, and across a commit: a signal
takes effect before or after, never between. A folder that replaces
another is exchanged with it in one step (renameat2's RENAME_EXCHANGE),
so that at every moment one whole package is at the destination; where the
file system cannot exchange, the old one is moved aside first, with the
signals held. What is prepared and neither committed nor discarded is
removed by discard_all, at the end of the tool.
"""

import ctypes
import errno
import os
import shutil
import tempfile

from .stop_signals import held as signals_held

# Folders and files get the modes that the user's umask leaves of these.
FOLDER_MODE = 0o777
FILE_MODE = 0o666


class DestinationError(Exception):
    pass


AT_FDCWD = -100
RENAME_EXCHANGE = 2


class Open:
    stages = []  # prepared, not yet committed or discarded
    committed = []  # the destinations put in place by this run


def written():
    """What this run has put in place, in words, for a message at a stop."""
    if not Open.committed:
        return "nothing was written"
    return "%s %s written whole" % (
        " and ".join(Open.committed),
        "is" if len(Open.committed) == 1 else "are",
    )


class Replacement:
    """Whether a folder that holds something may be replaced: `asked` (the
    run asks for it with `option`), and `is_one(path)` tells whether it is
    `what` (what may be replaced)."""

    def __init__(self, asked, is_one, what, option):
        self.asked = asked
        self.is_one = is_one
        self.what = what
        self.option = option


class Stage:
    def __init__(self, destination, temporary, folder):
        self.destination = destination
        self.temporary = temporary  # the folder or file as it is being built
        self.folder = folder


def current_umask():
    mask = os.umask(0)
    os.umask(mask)
    return mask


def check_folder(destination, target, replacement):
    if not os.path.isdir(target) or os.path.islink(target):
        raise DestinationError("%s exists and is not a folder" % destination)
    if not os.listdir(target):
        return
    if replacement is None or not replacement.asked:
        hint = (
            ""
            if replacement is None
            else ", or %s %s there" % (replacement.option, replacement.what)
        )
        raise DestinationError(
            "%s exists and is not empty: choose another destination%s" % (destination, hint)
        )
    if not replacement.is_one(target):
        raise DestinationError(
            "%s is not %s: it is not replaced" % (destination, replacement.what)
        )


def prepare(destination, folder=True, replacement=None):
    """A Stage for `destination`, or DestinationError at once where it could
    not be put there."""
    target = os.path.abspath(destination)
    parent = os.path.dirname(target)
    if os.path.lexists(target):
        if folder:
            check_folder(destination, target, replacement)
        elif os.path.isdir(target):
            raise DestinationError("%s is a folder" % destination)
    elif not os.path.exists(parent):
        raise DestinationError("cannot make %s: there is no folder %s" % (destination, parent))
    elif not os.path.isdir(parent):
        raise DestinationError("cannot make %s: %s is not a folder" % (destination, parent))
    prefix = ".%s.part-" % os.path.basename(target)
    with signals_held():
        try:
            if folder:
                temporary = tempfile.mkdtemp(prefix=prefix, dir=parent)
            else:
                handle, temporary = tempfile.mkstemp(prefix=prefix, dir=parent)
                os.close(handle)
            stage = Stage(target, temporary, folder)
            Open.stages.append(stage)
            os.chmod(temporary, (FOLDER_MODE if folder else FILE_MODE) & ~current_umask())
        except OSError as error:
            raise DestinationError("cannot write in %s: %s" % (parent, error.strerror)) from None
    return stage


def remove(path):
    if os.path.isdir(path) and not os.path.islink(path):
        shutil.rmtree(path, ignore_errors=True)
    elif os.path.lexists(path):
        try:
            os.unlink(path)
        except OSError:
            pass


def discard(stage):
    with signals_held():
        remove(stage.temporary)
        if stage in Open.stages:
            Open.stages.remove(stage)


def discard_all():
    """Removes every stage prepared and not committed."""
    with signals_held():
        for stage in list(Open.stages):
            discard(stage)


def exchange(first, second):
    """Swaps two paths in one step; False where the system cannot."""
    libc = ctypes.CDLL(None, use_errno=True)
    renameat2 = getattr(libc, "renameat2", None)
    if renameat2 is None:
        return False
    if (
        renameat2(AT_FDCWD, os.fsencode(first), AT_FDCWD, os.fsencode(second), RENAME_EXCHANGE)
        == 0
    ):
        return True
    number = ctypes.get_errno()
    if number in (errno.EINVAL, errno.ENOSYS, errno.EOPNOTSUPP):
        return False
    raise OSError(number, os.strerror(number), second)


def commit(stage):
    """Moves the whole folder or file into place."""
    commit_all([stage])


def commit_all(stages):
    """Moves each stage's folder or file into place, with the stop signals
    held across them all."""
    with signals_held():
        for stage in stages:
            commit_one(stage)
            Open.stages.remove(stage)
            Open.committed.append(stage.destination)


def commit_one(stage):
    target = stage.destination
    aside = None
    try:
        if not stage.folder:
            os.replace(stage.temporary, target)
            return
        if os.path.isdir(target):
            if exchange(stage.temporary, target):
                remove(stage.temporary)  # the old one, now under the hidden name
                return
            aside = tempfile.mkdtemp(
                prefix=".%s.old-" % os.path.basename(target), dir=os.path.dirname(target)
            )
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
