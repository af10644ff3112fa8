"""The sandbox of a student's run: bubblewrap (bwrap), never a home-made one.

Inside it the program has
  - a PID namespace of its own: when the program ends, every process it
    started ends with it (a new session or not), and it sees no process of
    the tool;
  - no network, no IPC or host name of the machine's;
  - the system's folders read-only (/usr, /bin, /lib..., /etc), a fresh
    /proc, a minimal /dev, a small /tmp of its own; nothing else of the
    machine but its own command and the files its command line names,
    read-only, and its working directory, /case, the only place it may
    write, which holds that case's input alone; the programs and files of
    the manifest (the reference, the checker, the examples, the manifest
    itself) are hidden where they lie below the system's folders, as an
    installation's do;
  - a clean environment (PATH, HOME=/case, LANG=C), and its arguments
    handed to bwrap through a pipe, so that the command line of the
    sandbox's first process tells nothing;
  - when the tool runs as root, a user of no account, one for each process
    of the tools on the machine (sandbox_users.py): bwrap then makes the
    namespaces as an unprivileged user, the program can read only what any
    user may, and the kernel's limit on a user's processes holds for each
    sandbox alone, whatever other tools run at the same time.

The kernel's limits (limits.py) are set on top of it.
"""

import os
import shutil
import subprocess

from . import sandbox_users

# The folders of the system that a program needs: bound read-only where
# they are folders, made the same links where they are links.
SYSTEM_FOLDERS = ("/usr", "/bin", "/sbin", "/lib", "/lib32", "/lib64", "/libx32", "/etc")
WORKDIR = "/case"
TMP_SIZE = 16 << 20
# The commands a program in the sandbox finds by name.
PATH = "/usr/local/bin:/usr/bin:/bin"
NAMESPACES = [
    "--unshare-user",
    "--unshare-pid",
    "--unshare-net",
    "--unshare-ipc",
    "--unshare-uts",
    "--unshare-cgroup-try",
    "--die-with-parent",
    "--new-session",
]


def bwrap_path():
    """bwrap as the PATH finds it, or None."""
    return shutil.which("bwrap")


def drops_privileges():
    return os.geteuid() == 0


def sandbox_user():
    """The user (and group) of this process's sandboxes under root, of its
    own on the machine (sandbox_users.py)."""
    return sandbox_users.claimed_user()


def privileges_dropper():
    """What the child of a sandbox's run calls before it starts bwrap: the
    user of this process's sandboxes taken on, when the tool runs as root
    (claimed here, in the process that starts the run, never in the child,
    whose claim would end with it)."""
    if not drops_privileges():
        return None
    user = sandbox_user()

    def drop_privileges():
        os.setgroups([])
        os.setgid(user)
        os.setuid(user)

    return drop_privileges


def system_arguments():
    arguments = []
    for folder in SYSTEM_FOLDERS:
        if os.path.islink(folder):
            arguments += ["--symlink", os.readlink(folder), folder]
        elif os.path.isdir(folder):
            arguments += ["--ro-bind", folder, folder]
    return arguments


def below_system(path):
    real = os.path.realpath(path)
    return any(
        real == f or real.startswith(f + "/")
        for f in SYSTEM_FOLDERS
        if os.path.isdir(f) and not os.path.islink(f)
    )


class Sandbox:
    """How each student's run is boxed: `readable` are the paths it may
    read (its command and the files its arguments name); `hidden` the
    paths it must not see even where they lie in the system's folders."""

    def __init__(self, bwrap, readable=(), hidden=()):
        self.bwrap = bwrap
        self.readable = [os.path.abspath(path) for path in readable]
        # /proc, /dev and /tmp first, so that a bind below them (a student
        # in /tmp) is not covered by them.
        fixed = (
            NAMESPACES
            + system_arguments()
            + ["--proc", "/proc", "--dev", "/dev", "--size", str(TMP_SIZE), "--tmpfs", "/tmp"]
        )
        for path in hidden:
            real = os.path.realpath(path)
            if os.path.exists(real) and below_system(real):
                fixed += (
                    ["--tmpfs", real] if os.path.isdir(real) else ["--ro-bind", "/dev/null", real]
                )
        for path in readable:
            real = os.path.realpath(path)
            if below_system(real):
                continue  # there already
            fixed += ["--ro-bind", real, real]
            if real != os.path.abspath(path):
                fixed += ["--symlink", real, os.path.abspath(path)]
        fixed += [
            "--clearenv",
            "--setenv",
            "PATH",
            PATH,
            "--setenv",
            "HOME",
            WORKDIR,
            "--setenv",
            "LANG",
            "C",
        ]
        self.fixed = fixed

    def prepare_workdir(self, workdir):
        """The working directory, writable by the sandbox's user."""
        if drops_privileges():
            os.chown(workdir, sandbox_user(), sandbox_user())

    def command(self, command, workdir):
        """(bwrap's first words, the bytes of the arguments that its --args
        reads from a pipe); the student's command follows "--"."""
        arguments = self.fixed + [
            "--bind",
            workdir,
            WORKDIR,
            "--chdir",
            WORKDIR,
            "--remount-ro",
            "/",
        ]
        data = b"".join(os.fsencode(a) + b"\0" for a in arguments)
        return [self.bwrap, "--args"], data

    def unavailable_reason(self):
        """None where this sandbox can be made here, else why not (in words):
        one run in it, with its binds, that finds the readable paths."""
        arguments = self.fixed + ["--chdir", "/", "--remount-ro", "/"]
        read, write = os.pipe()
        try:
            os.write(write, b"".join(os.fsencode(a) + b"\0" for a in arguments))
            os.close(write)
            write = None
            check = [
                "/bin/sh",
                "-c",
                'for p; do [ -r "$p" ] || { echo "$p"; exit 1; }; done',
                "sh",
            ] + self.readable
            done = subprocess.run(
                [self.bwrap, "--args", str(read), "--"] + check,
                pass_fds=[read],
                stdin=subprocess.DEVNULL,
                stdout=subprocess.PIPE,
                stderr=subprocess.PIPE,
                preexec_fn=privileges_dropper(),
                cwd="/",
                timeout=30,
            )
        except (OSError, subprocess.SubprocessError) as error:
            return "bubblewrap cannot run: %s" % error
        finally:
            os.close(read)
            if write is not None:
                os.close(write)
        missing = done.stdout.decode("utf-8", "replace").strip()
        if done.returncode != 0 and missing:
            return "%s cannot be read in it%s" % (
                missing,
                ", as a user of no account, whom the sandbox runs" " as under root"
                if drops_privileges()
                else "",
            )
        if done.returncode != 0:
            lines = done.stderr.decode("utf-8", "replace").strip().splitlines()
            return "bubblewrap cannot make its sandbox here (%s%s)" % (
                lines[-1] if lines else "exit code %d" % done.returncode,
                ", as a user of no account, whom the sandbox runs as under root"
                if drops_privileges()
                else "",
            )
        return None
