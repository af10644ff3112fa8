"""The users that the sandboxes run as when the tool runs as root: no
account has them, and each process of the tools (a worker, or the tool's
own) claims one of its own for the whole machine. Two tools at once, or
two workers, never share a user, so that the kernel's limit on a user's
processes, which counts every process of the user on the machine, is the
limit of one student's runs alone, and one student's processes are
nobody else's.

A process claims the first user of the range whose lock file it can lock
(flock, held while the process keeps the file open: an ended process, or
one killed, frees its user with no step of its own). The lock files stay,
empty, in a folder of root's own (/run/lock/geombatch-sandbox-users)."""

import fcntl
import os
import stat
import tempfile

FIRST_USER = 0x3FFF0000
USER_COUNT = 4096
FOLDER_NAME = "geombatch-sandbox-users"
# Where the folder of lock files goes: the first of these that is a folder.
PARENT_FOLDERS = ("/run/lock", "/var/lock")


class NoSandboxUser(Exception):
    """No user of the range is free, or no folder can hold the locks."""


class Claim:
    pid = None  # the process that holds it: a forked child claims its own
    user = None
    lock = None  # the descriptor of the locked file


def lock_folder():
    """The folder of the lock files, made where missing; refused unless it
    is a folder of this user's own that no one else may write to."""
    parents = [p for p in PARENT_FOLDERS if os.path.isdir(p)] + [tempfile.gettempdir()]
    path = os.path.join(parents[0], FOLDER_NAME)
    try:
        os.mkdir(path, 0o700)
    except FileExistsError:
        pass
    except OSError as error:
        raise NoSandboxUser("cannot make %s: %s" % (path, error.strerror)) from None
    info = os.lstat(path)
    if not stat.S_ISDIR(info.st_mode) or info.st_uid != os.geteuid() or info.st_mode & 0o022:
        raise NoSandboxUser("%s is not a folder of this user's own" % path)
    return path


def try_user(folder, user):
    """The locked descriptor of `user`'s lock file, or None where another
    process holds it."""
    path = os.path.join(folder, "%d.lock" % user)
    descriptor = os.open(path, os.O_RDWR | os.O_CREAT | os.O_NOFOLLOW | os.O_CLOEXEC, 0o600)
    try:
        fcntl.flock(descriptor, fcntl.LOCK_EX | fcntl.LOCK_NB)
    except BlockingIOError:
        os.close(descriptor)
        return None
    return descriptor


def claimed_user():
    """This process's user, claimed at its first call."""
    if Claim.pid == os.getpid():
        return Claim.user
    folder = lock_folder()
    for user in range(FIRST_USER, FIRST_USER + USER_COUNT):
        descriptor = try_user(folder, user)
        if descriptor is not None:
            Claim.pid, Claim.user, Claim.lock = os.getpid(), user, descriptor
            return user
    raise NoSandboxUser("all %d users of the sandboxes are taken" % USER_COUNT)
