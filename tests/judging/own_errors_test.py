#!/usr/bin/env python3
"""The tools' own failures, one row each, for geombatch-pack and
geombatch-compare alike: exit status 2 with one line on standard error,
never 1 (which geombatch-compare gives for differences found) and never a
traceback, and nothing left behind: no destination, no hidden folder
beside it, no folder of the runs.

    python3 tests/judging/own_errors_test.py BUILD_DIR
"""

import os
import re
import resource
import shutil
import subprocess
import sys
import tempfile
import unittest

GOOD = b"3\n0 0\n4 0\n0 3\n"


def full_disk():
    """No file may grow: every write of the tool's files fails, as on a full disk."""
    resource.setrlimit(resource.RLIMIT_FSIZE, (0, 0))


# (what, the change to the tool's world: "full" for no room to write, or a
# manifest line for polyarea's program, a part of the message: a pattern)
FAILURES = [
    (
        "a full temporary folder",
        "full",
        "File too large|in the temporary folder: No usable temporary",
    ),
    ("a reference that is not there", "W/no-such-program", "W/no-such-program"),
    (
        "a reference that is no program",
        "W/inputs/a.txt",
        "cannot run W/inputs/a.txt: Permission denied",
    ),
]


class OwnErrors(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="geombatch-own-errors-")
        for folder in ("inputs", "runtime", "tools"):
            os.mkdir(os.path.join(self.work, folder))
        with open(os.path.join(self.work, "inputs", "a.txt"), "wb") as f:
            f.write(GOOD)

    def tearDown(self):
        shutil.rmtree(self.work, ignore_errors=True)

    def tools(self, program):
        """Copies of the build's commands, their manifest naming `program`
        as polyarea's (None: the build's own)."""
        if program is None:
            return BUILD_DIR
        for name in ("geombatch-pack", "geombatch-compare"):
            shutil.copy(os.path.join(BUILD_DIR, name), os.path.join(self.work, "tools", name))
        with open(os.path.join(BUILD_DIR, "programs.txt")) as manifest:
            lines = [line for line in manifest if not line.startswith("program polyarea ")]
        lines.append("program polyarea input.dat %s\n" % program)
        with open(os.path.join(self.work, "tools", "programs.txt"), "w") as manifest:
            manifest.writelines(lines)
        return os.path.join(self.work, "tools")

    def test_table(self):
        for what, change, message in FAILURES:
            full = change == "full"
            folder = self.tools(None if full else change.replace("W/", self.work + "/"))
            commands = {
                "geombatch-pack": [
                    os.path.join(folder, "geombatch-pack"),
                    "polyarea",
                    os.path.join(self.work, "inputs"),
                    "-o",
                    os.path.join(self.work, "out"),
                ],
                "geombatch-compare": [
                    os.path.join(folder, "geombatch-compare"),
                    "polyarea",
                    "--inputs",
                    os.path.join(self.work, "inputs"),
                    "--no-sandbox",
                    "--out",
                    os.path.join(self.work, "out"),
                    "--",
                    "/bin/true",
                ],
            }
            for tool, command in commands.items():
                with self.subTest(what=what, tool=tool):
                    environment = dict(
                        os.environ,
                        XDG_RUNTIME_DIR=os.path.join(self.work, "runtime"),
                        TMPDIR=os.path.join(self.work, "runtime"),
                    )
                    done = subprocess.run(
                        command,
                        env=environment,
                        capture_output=True,
                        text=True,
                        preexec_fn=full_disk if full else None,
                    )
                    own = [line for line in done.stderr.splitlines() if "--no-sandbox" not in line]
                    print(
                        "  %-32s %-18s exit %d: %s"
                        % (what, tool, done.returncode, " | ".join(own))
                    )
                    self.assertEqual(done.returncode, 2, done.stderr)
                    self.assertEqual(len(own), 1, done.stderr)
                    self.assertRegex(own[0], message.replace("W/", re.escape(self.work + "/")))
                    self.assertEqual(done.stdout, "")
                    self.assertEqual(sorted(os.listdir(self.work)), ["inputs", "runtime", "tools"])
                    self.assertEqual(os.listdir(os.path.join(self.work, "runtime")), [])

    def test_unknown_program(self):
        """A manifest that names a program the tools know nothing of: one
        line that says so, no traceback, nothing left (geombatch-pack gives
        the exit status of its failures, 1)."""
        folder = os.path.join(self.work, "tools")
        for name in ("geombatch-pack", "geombatch-compare"):
            shutil.copy(os.path.join(BUILD_DIR, name), os.path.join(folder, name))
        with open(os.path.join(BUILD_DIR, "programs.txt")) as manifest:
            lines = manifest.readlines()
        program = [line for line in lines if line.startswith("program polyarea ")][0]
        lines.append(program.replace("polyarea", "hexarea", 1))
        with open(os.path.join(folder, "programs.txt"), "w") as manifest:
            manifest.writelines(lines)
        inputs = os.path.join(self.work, "inputs")
        out = os.path.join(self.work, "out")
        message = (
            "the tools know nothing of the program hexarea: tools/geombatch/programs/hexarea.py "
            "is missing"
        )
        for command, status, line in (
            (
                ["geombatch-pack", "hexarea", inputs, "-o", out],
                1,
                "geombatch-pack: error: " + message,
            ),
            (
                [
                    "geombatch-compare",
                    "hexarea",
                    "--inputs",
                    inputs,
                    "--out",
                    out,
                    "--",
                    "/bin/true",
                ],
                2,
                "geombatch-compare: " + message,
            ),
        ):
            with self.subTest(tool=command[0]):
                done = subprocess.run(
                    [os.path.join(folder, command[0])] + command[1:],
                    capture_output=True,
                    text=True,
                )
                print("  %-18s exit %d: %s" % (command[0], done.returncode, done.stderr.strip()))
                self.assertEqual(
                    (done.returncode, done.stderr, done.stdout), (status, line + "\n", "")
                )
                self.assertEqual(sorted(os.listdir(self.work)), ["inputs", "runtime", "tools"])

    def test_no_drawing_code(self):
        """geombatch-compare --html where the manifest names no drawing code
        for the page: one line that says so, no page, nothing left."""
        folder = os.path.join(self.work, "tools")
        shutil.copy(
            os.path.join(BUILD_DIR, "geombatch-compare"), os.path.join(folder, "geombatch-compare")
        )
        with open(os.path.join(BUILD_DIR, "programs.txt")) as manifest:
            lines = [line for line in manifest if not line.startswith("drawing ")]
        with open(os.path.join(folder, "programs.txt"), "w") as manifest:
            manifest.writelines(lines)
        done = subprocess.run(
            [
                os.path.join(folder, "geombatch-compare"),
                "polyarea",
                "--inputs",
                os.path.join(self.work, "inputs"),
                "--html",
                os.path.join(self.work, "report.html"),
                "--",
                "/bin/true",
            ],
            capture_output=True,
            text=True,
        )
        print("  no drawing code: exit %d: %s" % (done.returncode, done.stderr.strip()))
        self.assertEqual(
            (done.returncode, done.stderr, done.stdout),
            (
                2,
                "geombatch-compare: the manifest %s names no drawing code\n"
                % os.path.join(folder, "programs.txt"),
                "",
            ),
        )
        self.assertEqual(sorted(os.listdir(self.work)), ["inputs", "runtime", "tools"])


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit("usage: own_errors_test.py BUILD_DIR")
    BUILD_DIR = os.path.abspath(sys.argv.pop(1))
    unittest.main()
