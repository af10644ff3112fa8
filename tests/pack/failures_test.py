#!/usr/bin/env python3
"""The errors of geombatch-pack, one row each: the exit status, the message,
and that nothing is left behind: no package, no half-built folder beside
it, no run folder in the temporary folder, an existing destination as it
was.

    python3 tests/pack/failures_test.py BUILD_DIR
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from geombatch.pack.formats import FORMATS  # noqa: E402
from geombatch.pack.judge_format import OPTION_GROUPS  # noqa: E402

# The options of each group that a format may refuse, as a user gives them.
GROUP_ARGUMENTS = {
    "limits": ["--time-limit", "2", "--memory-limit", "64"],
    "team message": ["--checker", "--team-message"],
    "credits": ["--license", "cc0", "--author", "Ann", "--source", "a course"],
}

GOOD = b"3\n0 0\n4 0\n0 3\n"
CRLF = b"3\r\n0 0\r\n4 0\r\n0 3\r\n"


def write_bytes(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(data)


def tree_of(folder):
    """{relative path: bytes} of the files below `folder`."""
    files = {}
    for root, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(root, name)
            with open(path, "rb") as data:
                files[os.path.relpath(path, folder)] = data.read()
    return files


# (what, arguments, status, a part of the message). In the arguments, W/ is
# the scratch folder; the destination is always W/out unless another is
# named. Inputs: W/good/a.txt, W/crlf/b.txt, W/mixed/ (both), W/empty/,
# W/taken/ (a folder of the user's), W/linked/ (a link to W/private.txt
# and one to a file beside it).
CASES = [
    ("a missing input folder", ["polyarea", "W/none", "-o", "W/out"], 2, "no input folder W/none"),
    (
        "an input folder that is a file",
        ["polyarea", "W/good/a.txt", "-o", "W/out"],
        2,
        "is not a folder",
    ),
    ("an empty input folder", ["polyarea", "W/empty", "-o", "W/out"], 2, "holds no input file"),
    (
        "an unknown program",
        ["nosuch", "W/good", "-o", "W/out"],
        2,
        "unknown program 'nosuch': this build has polyarea, segcross, crossarea",
    ),
    (
        "a destination in a missing folder",
        ["polyarea", "W/good", "-o", "W/none/out"],
        2,
        "there is no folder",
    ),
    (
        "a destination in a file",
        ["polyarea", "W/good", "-o", "W/good/a.txt/out"],
        2,
        "is not a folder",
    ),
    (
        "a destination that is a file",
        ["polyarea", "W/good", "-o", "W/good/a.txt"],
        2,
        "geombatch-pack: error: W/good/a.txt exists and is not a folder",
    ),
    (
        "an unwritable destination",
        ["polyarea", "W/good", "-o", "/sys/geombatch-pack-test"],
        2,
        "cannot write in /sys",
    ),
    (
        "a destination that holds files",
        ["polyarea", "W/good", "-o", "W/taken"],
        2,
        "W/taken exists and is not empty",
    ),
    (
        "--replace of a folder that is no package of ours",
        ["polyarea", "W/good", "-o", "W/taken", "--replace"],
        2,
        "is not a package that geombatch-pack made",
    ),
    (
        "an input the format cannot hold",
        ["polyarea", "W/crlf", "-o", "W/out"],
        1,
        "left out W/crlf/b.txt: line 1 ends with CR LF",
    ),
    (
        "an input the format cannot hold, beside a good one",
        ["polyarea", "W/mixed", "-o", "W/out"],
        0,
        "left out W/mixed/b.txt: line 1 ends with CR LF: a line end is LF alone (--normalize "
        "rewrites it)",
    ),
    (
        "an input that --normalize rewrites",
        ["polyarea", "W/mixed", "-o", "W/out", "--normalize"],
        0,
        "rewrote W/mixed/b.txt: CR line ends made LF",
    ),
    (
        "a link that leads outside the input folder",
        ["polyarea", "W/linked", "-o", "W/out"],
        2,
        "geombatch-pack: error: W/linked/a.txt is a symbolic link to W/private.txt, "
        "outside the input folder W/linked:"
        " --follow-symlinks takes it",
    ),
    ("no destination", ["polyarea", "W/good"], 2, "the following arguments are required: -o"),
    (
        "an unknown format",
        ["polyarea", "-o", "W/out", "--format", "kattis"],
        2,
        "invalid choice: 'kattis'",
    ),
    (
        "no cases to generate",
        ["polyarea", "-o", "W/out", "--generate", "0"],
        2,
        "'0' is not a whole number above 0",
    ),
    (
        "a seed without --generate",
        ["polyarea", "-o", "W/out", "--seed", "3"],
        2,
        "--seed goes with --generate",
    ),
    (
        "limits outside CMS",
        ["polyarea", "-o", "W/out", "--time-limit", "2"],
        2,
        "--time-limit and --memory-limit are for --format cms",
    ),
    (
        "hundredths without the checker",
        ["polyarea", "-o", "W/out", "--hundredths", "1"],
        2,
        "--hundredths and --team-message go with --checker",
    ),
    (
        "hundredths that are no count",
        ["polyarea", "-o", "W/out", "--checker", "--hundredths", "-1"],
        2,
        "'-1' is not a whole number of hundredths",
    ),
    (
        "credits for CMS",
        ["polyarea", "-o", "W/out", "--format", "cms", "--author", "Ann"],
        2,
        "--license, --author and --source are for the Kattis formats",
    ),
    (
        "an author with no name",
        ["polyarea", "-o", "W/out", "--author", " "],
        2,
        "--author ' ' is no name",
    ),
    (
        "a licence the formats do not know",
        ["polyarea", "-o", "W/out", "--license", "mit"],
        2,
        "argument --license: invalid choice: 'mit'",
    ),
    (
        "a team message for CMS",
        ["polyarea", "-o", "W/out", "--format", "cms", "--checker", "--team-message"],
        2,
        "--team-message is for the Kattis formats",
    ),
]


class Failures(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="geombatch-pack-failures-")
        self.temporary = os.path.join(self.work, "tmp")
        os.mkdir(self.temporary)
        write_bytes(os.path.join(self.work, "good/a.txt"), GOOD)
        write_bytes(os.path.join(self.work, "crlf/b.txt"), CRLF)
        write_bytes(os.path.join(self.work, "mixed/a.txt"), GOOD)
        write_bytes(os.path.join(self.work, "mixed/b.txt"), CRLF)
        write_bytes(os.path.join(self.work, "taken/notes.txt"), b"the user's own\n")
        os.mkdir(os.path.join(self.work, "empty"))
        write_bytes(os.path.join(self.work, "private.txt"), GOOD.replace(b"4 0", b"5 0"))
        write_bytes(os.path.join(self.work, "linked/c.txt"), GOOD)
        os.symlink(os.path.join(self.work, "private.txt"), os.path.join(self.work, "linked/a.txt"))
        os.symlink("c.txt", os.path.join(self.work, "linked/b.txt"))

    def tearDown(self):
        shutil.rmtree(self.work, ignore_errors=True)

    def tool(self, arguments, launcher=None, path=None, wait=True, compiler=None):
        command = [launcher or os.path.join(BUILD_DIR, "geombatch-pack")]
        command += [argument.replace("W/", self.work + "/") for argument in arguments]
        # The runs' private folder goes there too, so that it is seen to be removed.
        environment = dict(os.environ, TMPDIR=self.temporary, XDG_RUNTIME_DIR=self.temporary)
        if path is not None:
            environment["PATH"] = path
        environment.pop("CXX", None)
        if compiler is not None:
            environment["CXX"] = compiler
        if not wait:
            return subprocess.Popen(
                command, env=environment, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True
            )
        return subprocess.run(command, env=environment, capture_output=True, text=True)

    def check_nothing_left(self, destination, before=None):
        parent = os.path.dirname(destination)
        if before is None:
            self.assertFalse(os.path.lexists(destination), "%s was made" % destination)
        elif os.path.isfile(destination):
            with open(destination, "rb") as data:
                self.assertEqual({"": data.read()}, before)
        else:
            self.assertEqual(tree_of(destination), before)
        if os.path.isdir(parent):
            self.assertEqual(
                [
                    name
                    for name in os.listdir(parent)
                    if name.startswith(".%s." % os.path.basename(destination))
                ],
                [],
            )
        self.assertEqual(os.listdir(self.temporary), [])

    def test_table(self):
        for what, arguments, status, message in CASES:
            with self.subTest(what):
                destination = (
                    arguments[arguments.index("-o") + 1] if "-o" in arguments else "W/out"
                )
                destination = destination.replace("W/", self.work + "/")
                before = tree_of(destination) if os.path.isdir(destination) else None
                if os.path.isfile(destination):  # a file in the way is left as it is
                    with open(destination, "rb") as data:
                        before = {"": data.read()}
                run = self.tool(arguments)
                self.assertEqual(run.returncode, status, run.stderr)
                self.assertIn(message.replace("W/", self.work + "/"), run.stderr)
                if status != 0:
                    self.check_nothing_left(destination, before)
                    self.assertEqual(run.stdout, "")
                else:
                    # The input it could not hold has left nothing in the package.
                    written = tree_of(destination)
                    self.assertNotIn(CRLF, written.values())
                    self.assertEqual(
                        [path for path in written if "secret" in path],
                        ["data/secret/001-a.ans", "data/secret/001-a.in"],
                    )
                    shutil.rmtree(destination)

    def test_read_only_folder(self):
        if os.geteuid() == 0:
            self.skipTest("root writes in a read-only folder")
        folder = os.path.join(self.work, "read-only")
        os.mkdir(folder, 0o555)
        run = self.tool(["polyarea", "W/good", "-o", "W/read-only/out"])
        self.assertEqual(run.returncode, 2)
        self.assertIn("cannot write in %s: Permission denied" % folder, run.stderr)
        self.check_nothing_left(os.path.join(folder, "out"))

    def test_replace(self):
        """A package of ours is replaced whole; an empty folder is filled."""
        destination = os.path.join(self.work, "out")
        os.mkdir(destination)
        self.assertEqual(self.tool(["polyarea", "W/good", "-o", "W/out"]).returncode, 0)
        self.assertEqual(self.tool(["polyarea", "W/good", "-o", "W/out"]).returncode, 2)
        run = self.tool(["crossarea", "-o", "W/out", "--replace", "--format", "cms"])
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertIn("task.yaml", os.listdir(destination))
        self.assertNotIn("problem.yaml", os.listdir(destination))
        self.assertEqual([name for name in os.listdir(self.work) if name.startswith(".out.")], [])

    def test_follow_symlinks(self):
        """--follow-symlinks takes a link that leads outside the input
        folder; a link inside it is taken without (b.txt, a link to c.txt,
        which is then left out as the same input)."""
        run = self.tool(["polyarea", "W/linked", "-o", "W/out", "--follow-symlinks"])
        self.assertEqual(run.returncode, 0, run.stderr)
        secret = tree_of(os.path.join(self.work, "out", "data", "secret"))
        self.assertEqual(sorted(secret), ["001-a.ans", "001-a.in", "002-b.ans", "002-b.in"])
        self.assertIn(
            "left out {0}/linked/c.txt: the same input as {0}/linked/b.txt".format(self.work),
            run.stderr,
        )
        self.assertEqual(secret["001-a.in"], GOOD.replace(b"4 0", b"5 0"))

    def test_option_groups(self):
        """Every format in the table, given the options of each group: a
        format that refuses them stops with its reason and leaves nothing,
        one that takes them makes its package."""
        self.assertEqual(set(GROUP_ARGUMENTS), set(OPTION_GROUPS))
        for name, judge_format in FORMATS.items():
            for group, arguments in GROUP_ARGUMENTS.items():
                with self.subTest(format=name, group=group):
                    shutil.rmtree(os.path.join(self.work, "out"), ignore_errors=True)
                    run = self.tool(
                        ["polyarea", "W/good", "-o", "W/out", "--format", name] + arguments
                    )
                    why = judge_format.refusals.get(group)
                    if why is None:
                        self.assertEqual(run.returncode, 0, run.stderr)
                    else:
                        self.assertEqual(run.returncode, 2, run.stderr)
                        self.assertIn("geombatch-pack: error: " + why, run.stderr)
                        self.check_nothing_left(os.path.join(self.work, "out"))

    def test_replace_every_format(self):
        """A package of each format in the table is known again as ours and
        replaced by one of each format; without --replace it is left."""
        for made in FORMATS:
            for replacing in FORMATS:
                with self.subTest(made=made, replacing=replacing):
                    shutil.rmtree(os.path.join(self.work, "out"), ignore_errors=True)
                    run = self.tool(["polyarea", "W/good", "-o", "W/out", "--format", made])
                    self.assertEqual(run.returncode, 0, run.stderr)
                    before = tree_of(os.path.join(self.work, "out"))
                    run = self.tool(["polyarea", "W/good", "-o", "W/out", "--format", replacing])
                    self.assertEqual(run.returncode, 2, run.stderr)
                    self.check_nothing_left(os.path.join(self.work, "out"), before)
                    run = self.tool(
                        ["polyarea", "W/good", "-o", "W/out", "--format", replacing, "--replace"]
                    )
                    self.assertEqual(run.returncode, 0, run.stderr)
                    self.assertEqual(
                        run.stdout.splitlines()[0],
                        "polyarea: %s, in %s/out" % (FORMATS[replacing].title, self.work),
                    )
                    self.assertIn(
                        FORMATS[replacing].mark_file, os.listdir(os.path.join(self.work, "out"))
                    )
                    if FORMATS[made].mark_file != FORMATS[replacing].mark_file:
                        self.assertNotIn(
                            FORMATS[made].mark_file, os.listdir(os.path.join(self.work, "out"))
                        )

    def custom_tool(self, program, extra=""):
        """A copy of the build's command whose manifest names `program` as
        polyarea's program file."""
        folder = os.path.join(self.work, "custom")
        os.mkdir(folder)
        launcher = os.path.join(folder, "geombatch-pack")
        shutil.copy(os.path.join(BUILD_DIR, "geombatch-pack"), launcher)
        with open(os.path.join(BUILD_DIR, "programs.txt")) as manifest:
            lines = [line for line in manifest if not line.startswith("program polyarea ")]
        lines.append("program polyarea input.dat %s\n" % program)
        write_bytes(os.path.join(folder, "programs.txt"), "".join(lines).encode())
        return launcher

    def test_reference_fails(self):
        launcher = self.custom_tool(os.path.join(self.work, "no-such-program"))
        run = self.tool(["polyarea", "W/good", "-o", "W/out"], launcher)
        self.assertEqual(run.returncode, 2)  # the tool's own failure, in one line
        self.assertEqual(
            run.stderr,
            "geombatch-pack: error: cannot run %s/no-such-program:"
            " No such file or directory\n" % self.work,
        )
        self.check_nothing_left(os.path.join(self.work, "out"))

    def test_stopped(self):
        """A run stopped by a signal ends the program's runs and removes
        what it built."""
        slow = os.path.join(self.work, "slow.sh")
        write_bytes(slow, b"#!/bin/sh\nsleep 60\n")
        os.chmod(slow, 0o755)
        launcher = self.custom_tool(slow)
        process = self.tool(["polyarea", "W/good", "-o", "W/out"], launcher, wait=False)
        deadline = time.monotonic() + 20
        while not os.listdir(self.temporary) and time.monotonic() < deadline:
            time.sleep(0.05)
        process.send_signal(signal.SIGTERM)
        _, errors = process.communicate(timeout=20)
        self.assertEqual(process.returncode, 128 + signal.SIGTERM)
        self.assertIn("stopped by signal 15: nothing was written", errors)
        self.check_nothing_left(os.path.join(self.work, "out"))

    def test_no_groff(self):
        """A statement is typeset by groff (CMS's PDF, a Kattis package's PDF
        and HTML): without it, the run stops before it has made anything."""
        bin = os.path.join(self.work, "bin")
        os.mkdir(bin)
        os.symlink(sys.executable, os.path.join(bin, "python3"))
        for form in FORMATS:
            with self.subTest(form):
                run = self.tool(["polyarea", "W/good", "-o", "W/out", "--format", form], path=bin)
                self.assertEqual(run.returncode, 1)
                self.assertIn(
                    "a package's statement is typeset by groff, which is not installed", run.stderr
                )
                self.check_nothing_left(os.path.join(self.work, "out"))

    def test_cms_checker_compiler(self):
        """A CMS checker is compiled: without a compiler, or where it fails,
        the run stops with the reason and nothing is left."""
        bin = os.path.join(self.work, "bin")
        os.mkdir(bin)
        for name in ("python3", "groff"):
            found = shutil.which(name) if name == "groff" else sys.executable
            if found is None:
                self.skipTest("no groff here")
            os.symlink(found, os.path.join(bin, name))
        missing = "a CMS task's checker is compiled here, and no C++ compiler is found"
        for path, compiler, message in (
            (bin, None, missing),
            (None, "false", "false cannot compile the checker for CMS"),
        ):
            with self.subTest(message):
                run = self.tool(
                    ["polyarea", "W/good", "-o", "W/out", "--format", "cms", "--checker"],
                    path=path,
                    compiler=compiler,
                )
                self.assertEqual(run.returncode, 1, run.stderr)
                self.assertIn(message, run.stderr)
                self.check_nothing_left(os.path.join(self.work, "out"))


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit("usage: failures_test.py BUILD_DIR")
    BUILD_DIR = os.path.abspath(sys.argv.pop(1))
    unittest.main()
