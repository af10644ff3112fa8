"""The tool's own private folder for its runs: in memory where the system
has a place for it ($XDG_RUNTIME_DIR, else /dev/shm, where they exist and
are writable), else in the temporary folder. A case's fresh directory costs
a fraction of a millisecond there, against several on an ordinary disk.

The process that makes it removes it, with all that is left in it, at the
end (remove); the worker processes each keep a folder of their own in it,
in which each run's directory is made fresh.
"""

import atexit
import os
import shutil
import tempfile

from .stop_signals import held


class FolderError(Exception):
    """The private folder, or a run's directory in it, cannot be made."""


def base_folders():
    runtime = os.environ.get("XDG_RUNTIME_DIR")
    folders = [runtime] if runtime else []
    try:
        folders.append("/dev/shm")
        folders.append(tempfile.gettempdir())
    except OSError:  # none where a file can be written: a full disk
        pass
    return folders


def usable(folder, open_to_others):
    """Writable, and with `open_to_others` (a sandbox's user, of no account,
    under root) open to every user to pass through to a run's directory."""
    if not (os.path.isdir(folder) and os.access(folder, os.W_OK | os.X_OK)):
        return False
    if not open_to_others:
        return True
    path = os.path.realpath(folder)
    while True:
        if not os.stat(path).st_mode & 0o001:
            return False
        if path == os.path.dirname(path):
            return True
        path = os.path.dirname(path)


class PrivateFolder:
    path = None  # the folder, once made
    owner = None  # the process that made it


def make(open_to_others=False):
    """The private folder of this run of the tool, made on first use; with
    `open_to_others` where the runs' directories must be reached by the
    sandbox's user, the tool running as root."""
    if PrivateFolder.path is not None:
        return PrivateFolder.path
    errors = []
    for base in base_folders():
        if not usable(base, open_to_others and os.geteuid() == 0):
            continue
        with held():  # made and known at once, so that it is removed
            try:
                path = tempfile.mkdtemp(prefix="geombatch-", dir=base)
            except OSError as error:
                errors.append("%s: %s" % (base, error.strerror))
                continue
            PrivateFolder.path, PrivateFolder.owner = path, os.getpid()
            atexit.register(remove)
        try:
            # Others may pass through (the sandbox's user to its directory), not list it.
            os.chmod(path, 0o711)
        except OSError as error:
            raise FolderError(
                "cannot make a folder for the runs: %s: %s" % (path, error.strerror)
            ) from None
        return path
    raise FolderError(
        "cannot make a folder for the runs (%s)"
        % ("; ".join(errors) or "no writable temporary folder")
    )


def remove():
    """Removes the private folder, where this process made it."""
    if PrivateFolder.path is not None and PrivateFolder.owner == os.getpid():
        shutil.rmtree(PrivateFolder.path, ignore_errors=True)
        PrivateFolder.path = None


def fresh_directory(prefix):
    """A new empty directory in the private folder."""
    parent = make()
    try:
        path = tempfile.mkdtemp(prefix=prefix, dir=parent)
        os.chmod(path, 0o711)
        return path
    except FileNotFoundError:
        # The folder vanished (a program removed it): made again where it
        # was, so that the process that made it still removes it.
        try:
            os.mkdir(parent, 0o711)
            os.chmod(parent, 0o711)
            path = tempfile.mkdtemp(prefix=prefix, dir=parent)
            os.chmod(path, 0o711)
            return path
        except OSError as error:
            raise FolderError(
                "cannot make a run's directory in %s: %s" % (parent, error.strerror)
            ) from None
    except OSError as error:
        raise FolderError(
            "cannot make a run's directory in %s: %s" % (parent, error.strerror)
        ) from None
