"""geombatch-check in a package (--checker), in place of the judge's own
comparison, so that a wrong answer comes with its cause. Each format's
module says where it goes: its source, which the judge compiles, in the
folder of a Kattis version's output validator, with the checker's flags in
the version's own files; for CMS, which runs a checker as it is, `checker
INPUT CORRECT CONTESTANT`, and passes it no flags, the source compiled here,
statically, with its mode built in (-DGEOMBATCH_CHECK_HUNDREDTHS=N).

The judge calls it in its own convention, which the checker tells from its
call: a feedback directory as the third argument for Kattis, the program's
name for CMS.
"""

import os
import shlex
import shutil
import subprocess
import tempfile

from .package_files import write_file

COMPILE_FLAGS = ["-std=c++17", "-O2", "-static"]
COMPILERS = ("c++", "g++", "clang++")


class CheckerError(Exception):
    pass


class Checker:
    """The checker's mode: `tolerance` None for exact, else hundredths
    within it; `teamMessage` for the diagnosis to go to the team as well."""

    def __init__(self, source, tolerance=None, team_message=False):
        self.source = source  # the checker's one C++ file
        self.tolerance = tolerance
        self.team_message = team_message

    def flags(self):
        """Its flags in the Kattis convention."""
        flags = [] if self.tolerance is None else ["hundredths", str(self.tolerance)]
        return flags + (["teammessage"] if self.team_message else [])

    def describe(self):
        mode = "exact" if self.tolerance is None else "hundredths within %d" % self.tolerance
        return "geombatch-check, %s%s" % (
            mode,
            ", the diagnosis to the team too" if self.team_message else "",
        )


def source_bytes(checker):
    with open(checker.source, "rb") as source:
        return source.read()


def write_checker(folder, checker, where):
    """Puts the source into the folder `where`, the format's output validator's."""
    write_file(folder, "%s/%s" % (where, os.path.basename(checker.source)), source_bytes(checker))


def compiler_command():
    """The words of the C++ compiler: $CXX, or the first of COMPILERS found."""
    if os.environ.get("CXX"):
        return shlex.split(os.environ["CXX"])
    for name in COMPILERS:
        found = shutil.which(name)
        if found:
            return [found]
    raise CheckerError(
        "a CMS task's checker is compiled here, and no C++ compiler is found"
        " (%s; or set CXX)" % ", ".join(COMPILERS)
    )


def write_compiled_checker(folder, checker, path):
    """Compiles the checker into `path` of the package."""
    command = compiler_command()
    output = os.path.join(folder, *path.split("/"))
    os.makedirs(os.path.dirname(output), exist_ok=True)
    definitions = (
        []
        if checker.tolerance is None
        else ["-DGEOMBATCH_CHECK_HUNDREDTHS=%d" % checker.tolerance]
    )
    with tempfile.TemporaryDirectory(prefix="geombatch-pack-checker-") as scratch:
        # Compiled from a copy, so that the compiler's own files stay out of the task.
        source = os.path.join(scratch, os.path.basename(checker.source))
        shutil.copyfile(checker.source, source)
        try:
            done = subprocess.run(
                command + COMPILE_FLAGS + definitions + ["-o", output, source],
                cwd=scratch,
                capture_output=True,
                text=True,
            )
        except OSError as error:
            raise CheckerError(
                "cannot run the compiler %s: %s" % (command[0], error.strerror)
            ) from None
    if done.returncode != 0:
        raise CheckerError(
            "%s cannot compile the checker for CMS:\n%s" % (" ".join(command), done.stderr.strip())
        )
