"""A package built in a hidden folder beside its destination and moved into
place only when it is whole, so that a failed or interrupted run leaves
nothing behind.

The destination may be missing or an empty folder. A folder that holds
anything else is kept as it is, unless it is a package that this tool
made and the run asks to replace it: it is then moved aside, the new
package put in its place and the old one removed.
"""

import os
import shutil
import tempfile

from .package_files import PROGRAM_MODE, currentUmask, isOurPackage


class DestinationError(Exception):
    pass


class Stage:
    def __init__(self, destination, folder):
        self.destination = destination
        self.folder = folder  # the package as it is being built


def prepare(destination, replace):
    """A Stage for the package at `destination`, or DestinationError at once
    where it could not be put there."""
    target = os.path.abspath(destination)
    parent = os.path.dirname(target)
    if os.path.lexists(target):
        if not os.path.isdir(target) or os.path.islink(target):
            raise DestinationError("%s exists and is not a folder" % destination)
        if os.listdir(target) and not replace:
            raise DestinationError("%s exists and is not empty: choose another destination, or"
                                   " --replace a package that geombatch-pack made there" % destination)
        if os.listdir(target) and not isOurPackage(target):
            raise DestinationError("%s is not a package that geombatch-pack made: it is not replaced"
                                   % destination)
    elif not os.path.exists(parent):
        raise DestinationError("cannot make %s: there is no folder %s" % (destination, parent))
    elif not os.path.isdir(parent):
        raise DestinationError("cannot make %s: %s is not a folder" % (destination, parent))
    try:
        folder = tempfile.mkdtemp(prefix=".%s.part-" % os.path.basename(target), dir=parent)
        os.chmod(folder, PROGRAM_MODE & ~currentUmask())
    except OSError as error:
        raise DestinationError("cannot write in %s: %s" % (parent, error.strerror)) from None
    return Stage(target, folder)


def discard(stage):
    shutil.rmtree(stage.folder, ignore_errors=True)


def commit(stage):
    """Moves the whole package into place."""
    target = stage.destination
    parent = os.path.dirname(target)
    aside = None
    try:
        if os.path.isdir(target):
            aside = tempfile.mkdtemp(prefix=".%s.old-" % os.path.basename(target), dir=parent)
            os.rename(target, aside)
        os.rename(stage.folder, target)
    except OSError as error:
        if aside is not None and not os.path.exists(target):
            os.rename(aside, target)
            aside = None
        raise DestinationError("cannot put the package at %s: %s" % (target, error.strerror)) from None
    finally:
        if aside is not None:
            shutil.rmtree(aside, ignore_errors=True)
