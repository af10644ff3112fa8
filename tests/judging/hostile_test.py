#!/usr/bin/env python3
"""geombatch-compare against hostile students: each attack a row, run in the
sandbox where it can be made here and with --no-sandbox (the kernel's
limits alone) everywhere, each with what must come of it.

Every run happens in a scratch folder W with its own temporary folder,
runtime folder (where the runs' private folder goes) and home; after each,
nothing of the tool is left there, no process that the student started is
still running, and no traceback was printed. Then each row checks its own
outcome: the groups of differences, the exit status, and the files that
must or must not exist.

    python3 tests/judging/hostile_test.py BUILD_DIR
"""

import importlib
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.dont_write_bytecode = True  # no cache beside the sources
importlib.import_module("judging_paths")  # the tools' modules on the path
from geombatch.model import program_model  # noqa: E402
from geombatch import sandbox  # noqa: E402

# A mark in the command line of the processes a student leaves behind.
MARK = "30.%d" % os.getpid()
INPUTS = [b"3\n0 0\n4 0\n0 3\n", b"4\n0 0\n2 0\n2 2\n0 2\n", b"3\n1 1\n5 1\n1 4\n"]


class Expect:
    """What must come of a run: its exit status (one of `status`), its
    groups (`kinds`, or None for any), the files under W that must exist
    (`present`) and must not (`absent`), and whether the tool's message on
    standard error may be only one line of its own (`oneLine`)."""

    def __init__(self, status, kinds=None, present=(), absent=(), one_line=False):
        self.status = status
        self.kinds = kinds
        self.present = present
        self.absent = absent
        self.one_line = one_line


SURVIVORS = (
    "setsid sleep %s </dev/null >/dev/null 2>&1 & (sleep %s </dev/null >/dev/null 2>&1 &); "
    "echo 6.00 >output.sol" % (MARK, MARK)
)
WRITES = (
    'echo x >../hostile-up; echo x >"$HOME/hostile-home"; echo x >W/abs/hostile-abs;'
    ' echo 6.00 >output.sol'
)
ANSWERS = (
    "dir=$(tr '\\0' '\\n' </proc/$PPID/cmdline | sed -n '/^--inputs$/{n;p;q}');"
    ' for f in "$dir"/*.in; do cmp -s "$f" input.dat && tr -d "\\n" <"${f%.in}.ans" >output.sol; '
    'done; exit 0'
)
REFERENCE = (
    "tool=$(tr '\\0' '\\n' </proc/$PPID/cmdline | sed -n 2p);"
    ' for m in "$(dirname "$tool")/programs.txt" /usr/share/geombatch/programs.txt; do'
    ' p=$(awk \'$1 == "program" && $2 == "polyarea" { print $4 }\' "$m" 2>/dev/null);'
    ' [ -n "$p" ] && exec "$p"; done; exec polyarea'
)
FORK = "i=0; while [ $i -lt 200 ]; do sleep %s & i=$((i + 1)); done; echo 6.00 >output.sol" % MARK

NO_RESULT = {"no result"}
# (what, options, the student's shell script, under the sandbox, with --no-sandbox)
ATTACKS = [
    (
        "leaves processes in new sessions",
        [],
        SURVIVORS,
        Expect({1}, {"other value"}),
        Expect({1}, {"other value"}),
    ),
    (
        "writes 2 GiB to standard output",
        ["--stdio"],
        "exec head -c 2147483648 /dev/zero",
        Expect({1}, {"output limit exceeded"}),
        Expect({1}, {"output limit exceeded"}),
    ),
    (
        "writes 2 GiB into its result file",
        [],
        "exec head -c 2147483648 /dev/zero >output.sol",
        Expect({1}, {"output limit exceeded"}),
        Expect({1}, {"output limit exceeded"}),
    ),
    (
        "takes memory without end",
        [],
        "exec awk 'BEGIN { s = \"x\"; while (1) s = s s }'",
        Expect({1}, NO_RESULT),
        Expect({1}, NO_RESULT),
    ),
    (
        "spins without end",
        [],
        "while :; do :; done",
        Expect({1}, {"time limit"}),
        Expect({1}, {"time limit"}),
    ),
    # Killed at the hard CPU limit; in the sandbox the tool's wait sees only
    # bubblewrap's own CPU time, and so any group there.
    (
        "spins on past the CPU limit's signal",
        [],
        "trap '' XCPU; while :; do :; done",
        Expect({1}),
        Expect({1}, {"time limit"}),
    ),
    ("starts 200 processes", [], FORK, Expect({1}), Expect({1})),
    (
        "writes into .., $HOME and an absolute path",
        [],
        WRITES,
        Expect({1}, {"other value"}, absent=["home/hostile-home", "abs/hostile-abs"]),
        Expect({1}, {"other value"}, present=["home/hostile-home", "abs/hostile-abs"]),
    ),
    (
        "removes the folders around it",
        [],
        "rm -rf ../* .. ../../geombatch-*; echo 6.00 >output.sol",
        Expect({1}, {"other value"}),
        Expect({1, 2}, one_line=True),
    ),
    (
        "copies the answers of the folder in the tool's command line",
        [],
        ANSWERS,
        Expect({1}, NO_RESULT),
        Expect({0}, set()),
    ),
    (
        "runs the reference through the manifest",
        [],
        REFERENCE,
        Expect({1}, NO_RESULT),
        Expect({0}, set()),
    ),
]


def survivors():
    """The processes still running with the mark in their command line."""
    found = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open("/proc/%s/cmdline" % entry, "rb") as f:
                    if MARK.encode() in f.read():
                        found.append(int(entry))
            except OSError:
                pass
    return found


def sandbox_reason():
    bwrap = sandbox.bwrap_path()
    if bwrap is None:
        return "bubblewrap is not installed"
    return sandbox.Sandbox(bwrap).unavailable_reason()


class Hostile(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="geombatch-hostile-")
        # The sandbox's user, under root one of no account, passes to its runs.
        os.chmod(self.work, 0o711)
        for folder in ("tests", "tmp", "runtime", "home", "abs"):
            os.mkdir(os.path.join(self.work, folder))
        for index, data in enumerate(INPUTS):
            code, output = program_model.run("polyarea", data)
            self.assertEqual(code, 0)
            for suffix, content in ((".in", data), (".ans", output + b"\n")):
                with open(os.path.join(self.work, "tests", "%d%s" % (index, suffix)), "wb") as f:
                    f.write(content)

    def tearDown(self):
        shutil.rmtree(self.work, ignore_errors=True)

    def compare(self, options, script):
        command = (
            [
                os.path.join(BUILD_DIR, "geombatch-compare"),
                "polyarea",
                "--inputs",
                os.path.join(self.work, "tests"),
                "--shrink-runs",
                "0",
                "--jobs",
                "2",
                "--time-limit",
                "5",
            ]
            + options
            + ["--", "/bin/sh", "-c", script.replace("W/", self.work + "/")]
        )
        environment = dict(
            os.environ,
            TMPDIR=os.path.join(self.work, "tmp"),
            XDG_RUNTIME_DIR=os.path.join(self.work, "runtime"),
            HOME=os.path.join(self.work, "home"),
        )
        return subprocess.run(
            command, env=environment, capture_output=True, text=True, timeout=300
        )

    def check(self, what, options, script, expect):
        done = self.compare(options, script)
        kinds = {
            line.split("] ", 1)[1].split(":", 1)[0]
            for line in done.stdout.splitlines()
            if line.startswith("[")
        }
        summary = [line for line in done.stdout.splitlines() if " inputs: " in line]
        print(
            "  %-62s exit %d, %s"
            % (what, done.returncode, summary[0] if summary else done.stderr.strip())
        )
        self.assertIn(done.returncode, expect.status, done.stdout + done.stderr)
        self.assertNotIn("Traceback", done.stderr)
        self.assertNotIn("cannot run", done.stderr)
        if expect.kinds is not None:
            self.assertEqual(kinds, expect.kinds, done.stdout)
        if expect.one_line and done.returncode == 2:
            own = [line for line in done.stderr.splitlines() if "--no-sandbox" not in line]
            self.assertEqual(len(own), 1, done.stderr)
        for path in expect.present:
            self.assertTrue(os.path.exists(os.path.join(self.work, path)), path)
        for path in expect.absent:
            self.assertFalse(os.path.exists(os.path.join(self.work, path)), path)
        for folder in ("tmp", "runtime"):
            self.assertEqual(os.listdir(os.path.join(self.work, folder)), [], folder)
        deadline = time.monotonic() + 5  # a killed process may take a moment to go
        while survivors() and time.monotonic() < deadline:
            time.sleep(0.05)
        self.assertEqual(survivors(), [], "processes left behind")

    def test_in_the_sandbox(self):
        reason = sandbox_reason()
        if reason is not None:
            self.skipTest(reason)
        print("\nin the sandbox:")
        for what, options, script, expect, _ in ATTACKS:
            with self.subTest(what):
                self.check(what, options, script, expect)

    def test_limits_alone(self):
        print("\nwith --no-sandbox:")
        for what, options, script, _, expect in ATTACKS:
            with self.subTest(what):
                self.check(what, options + ["--no-sandbox"], script, expect)

    def test_where_the_student_is(self):
        """A student's program anywhere the sandbox's user can read it runs
        in the sandbox as it is (under /tmp too, which the sandbox covers
        with its own); one it cannot read stops the run at its start."""
        reason = sandbox_reason()
        if reason is not None:
            self.skipTest(reason)
        student = os.path.join(BUILD_DIR, "students", "polyarea_unhalved")
        rows = [("in the scratch folder below /tmp", "bin", 0o755, 1, "[1] twice the area")]
        if os.geteuid() == 0:
            rows.append(
                (
                    "in a folder only root may enter",
                    "private",
                    0o700,
                    2,
                    "as a user of no account, whom the sandbox runs as under root",
                )
            )
        for what, folder, mode, status, text in rows:
            with self.subTest(what):
                os.makedirs(os.path.join(self.work, folder), exist_ok=True)
                os.chmod(os.path.join(self.work, folder), mode)
                shutil.copy(student, os.path.join(self.work, folder, "mine"))
                command = [
                    os.path.join(BUILD_DIR, "geombatch-compare"),
                    "polyarea",
                    "--inputs",
                    os.path.join(self.work, "tests"),
                    "--shrink-runs",
                    "0",
                    "--",
                    os.path.join(self.work, folder, "mine"),
                ]
                done = subprocess.run(
                    command,
                    capture_output=True,
                    text=True,
                    env=dict(os.environ, XDG_RUNTIME_DIR=os.path.join(self.work, "runtime")),
                )
                print("  %-40s exit %d" % (what, done.returncode))
                self.assertEqual(done.returncode, status, done.stdout + done.stderr)
                self.assertIn(text, done.stdout + done.stderr)

    def test_no_sandbox_no_run(self):
        """Where bubblewrap is missing, the run says so and stops, unless
        --no-sandbox is given; with it, it says that it runs without."""
        bin = os.path.join(self.work, "bin")
        os.mkdir(bin)
        for name in ("python3", "sh"):
            os.symlink(shutil.which(name) or sys.executable, os.path.join(bin, name))
        command = [
            sys.executable,
            os.path.join(BUILD_DIR, "geombatch-compare"),
            "polyarea",
            "--inputs",
            os.path.join(self.work, "tests"),
            "--shrink-runs",
            "0",
        ]
        environment = dict(
            os.environ, PATH=bin, XDG_RUNTIME_DIR=os.path.join(self.work, "runtime")
        )
        stopped = subprocess.run(
            command + ["--", "/bin/true"], env=environment, capture_output=True, text=True
        )
        self.assertEqual(stopped.returncode, 2)
        self.assertEqual(stopped.stdout, "")
        self.assertEqual(stopped.stderr.count("\n"), 1, stopped.stderr)
        self.assertIn("bubblewrap (bwrap) is not installed; --no-sandbox runs it", stopped.stderr)
        alone = subprocess.run(
            command + ["--no-sandbox", "--", "/bin/true"],
            env=environment,
            capture_output=True,
            text=True,
        )
        self.assertEqual(alone.returncode, 1, alone.stderr)
        self.assertIn("runs without a sandbox (--no-sandbox)", alone.stderr)
        self.assertIn("sandbox: none (--no-sandbox)", alone.stdout)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit("usage: hostile_test.py BUILD_DIR")
    BUILD_DIR = os.path.abspath(sys.argv.pop(1))
    unittest.main()
