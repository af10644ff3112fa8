#!/usr/bin/env python3
"""The tools' runs spread over worker processes: the package of
geombatch-pack and the report, case files and HTML page of
geombatch-compare are the same, byte for byte, at --jobs 1 and --jobs 8
(the seconds of the run aside); and SIGINT in the middle of a run of many
inputs, streamed through the workers, leaves nothing behind: no
destination, no hidden folder, no folder of the runs, no process.

    python3 tests/judging/jobs_test.py BUILD_DIR
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

# The times the tools report (a run's length, the reference's slowest run),
# and the time limit in whole seconds that follows from the slowest run (on a
# loaded machine a run may take 0.2 s, and the limit is then 2 s), as the
# summary and the package's files write it.
SECONDS = re.compile(rb"\d+\.\d+ s\b")
TIME_LIMIT = re.compile(rb"(time limit: |time_limit: )\d+")
TIME_LIMIT_FILE = ".timelimit"


def without_times(text):
    """`text` without the seconds of runs and the time limit."""
    return TIME_LIMIT.sub(rb"\1(limit)", SECONDS.sub(b"", text))


def tree_of(path):
    """{relative path: bytes} below a folder or of a file, the seconds of a
    run and the time limit aside."""
    if not os.path.isdir(path):
        with open(path, "rb") as f:
            return {"": without_times(f.read())}
    files = {}
    for root, _, names in os.walk(path):
        for name in names:
            with open(os.path.join(root, name), "rb") as f:
                data = f.read()
            data = b"(limit)" if name == TIME_LIMIT_FILE else TIME_LIMIT.sub(rb"\1(limit)", data)
            files[os.path.relpath(os.path.join(root, name), path)] = data
    return files


def descendants(pid):
    """The processes below `pid`, from /proc."""
    parents = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open("/proc/%s/stat" % entry) as f:
                    parents[int(entry)] = int(f.read().rsplit(")", 1)[1].split()[1])
            except (OSError, IndexError, ValueError):
                pass
    found, frontier = set(), {pid}
    while frontier:
        frontier = {child for child, parent in parents.items() if parent in frontier} - found
        found |= frontier
    return found


class Jobs(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="geombatch-jobs-")
        # The sandbox's user, under root one of no account, passes to its runs.
        os.chmod(self.work, 0o711)
        self.runtime = os.path.join(self.work, "runtime")
        os.mkdir(self.runtime)
        self.environment = dict(os.environ, XDG_RUNTIME_DIR=self.runtime, TMPDIR=self.runtime)

    def tearDown(self):
        shutil.rmtree(self.work, ignore_errors=True)

    def tool(self, words, wait=True):
        command = [word.replace("W/", self.work + "/") for word in words]
        if not wait:
            return subprocess.Popen(
                command,
                env=self.environment,
                stdout=subprocess.PIPE,
                stderr=subprocess.PIPE,
                text=True,
            )
        return subprocess.run(command, env=self.environment, capture_output=True, timeout=600)

    def compare_command(self, count, jobs, tag):
        return [
            os.path.join(BUILD_DIR, "geombatch-compare"),
            "polyarea",
            "--generate",
            str(count),
            "--jobs",
            str(jobs),
            "--out",
            "W/cases-" + tag,
            "--html",
            "W/report-%s.html" % tag,
            "--",
            os.path.join(BUILD_DIR, "students", "polyarea_unhalved"),
        ]

    def pack_command(self, count, jobs, tag):
        # Packages of one name (the name gives the package's uuid), each in
        # a folder of its own.
        os.makedirs(os.path.join(self.work, "packages-" + tag), exist_ok=True)
        return [
            os.path.join(BUILD_DIR, "geombatch-pack"),
            "segcross",
            "--generate",
            str(count),
            "--format",
            "2025-09",
            "--jobs",
            str(jobs),
            "-o",
            "W/packages-%s/segcross" % tag,
        ]

    def pack_given_command(self, count, jobs, tag):
        """A folder of inputs given again and again (each one's note names
        the first of its bytes), some rewritten by --normalize, then
        generated ones."""
        folder = os.path.join(self.work, "given")
        if not os.path.isdir(folder):
            os.mkdir(folder)
            for index in range(count // 4):
                vertices = 3 + index % 5
                text = "%d\n" % vertices + "".join(
                    "%d %d\n" % (i, (i * i + index % 7) % 11) for i in range(vertices)
                )
                ending = "\r\n" if index % 3 == 0 else "\n"
                with open(os.path.join(folder, "in%03d.txt" % index), "wb") as f:
                    f.write(text.replace("\n", ending).encode())
        os.makedirs(os.path.join(self.work, "given-" + tag), exist_ok=True)
        return [
            os.path.join(BUILD_DIR, "geombatch-pack"),
            "polyarea",
            folder,
            "--normalize",
            "--generate",
            str(count // 2),
            "--format",
            "2025-09",
            "--jobs",
            str(jobs),
            "-o",
            "W/given-%s/polyarea" % tag,
        ]

    def test_same_at_any_jobs(self):
        for what, command, outputs in (
            ("geombatch-pack", self.pack_command, ["packages-{}/segcross"]),
            ("geombatch-pack, inputs given", self.pack_given_command, ["given-{}/polyarea"]),
            ("geombatch-compare", self.compare_command, ["cases-{}", "report-{}.html"]),
        ):
            with self.subTest(what):
                done = {jobs: self.tool(command(400, jobs, str(jobs))) for jobs in (1, 8)}
                for jobs, run in done.items():
                    self.assertIn(run.returncode, (0, 1), run.stderr)
                first = without_times(done[1].stdout)
                for output in outputs:
                    first = first.replace(output.format(1).encode(), output.format(8).encode())
                self.assertEqual(first, without_times(done[8].stdout))
                # The notes on each input, in order.
                self.assertEqual(without_times(done[1].stderr), without_times(done[8].stderr))
                for output in outputs:
                    self.assertEqual(
                        tree_of(os.path.join(self.work, output.format(1))),
                        tree_of(os.path.join(self.work, output.format(8))),
                        output,
                    )
                print("  %s: the same at 1 and 8 jobs" % what)

    def test_stop_in_the_middle(self):
        for what, command, outputs in (
            ("geombatch-pack", self.pack_command, ["packages-{}/segcross"]),
            ("geombatch-compare", self.compare_command, ["cases-{}", "report-{}.html"]),
        ):
            with self.subTest(what):
                process = self.tool(command(20000, 8, "s"), wait=False)
                deadline = time.monotonic() + 60
                while not os.listdir(self.runtime) and time.monotonic() < deadline:
                    time.sleep(0.02)
                time.sleep(0.5)  # well into the runs
                below = descendants(process.pid)
                process.send_signal(signal.SIGINT)
                _, errors = process.communicate(timeout=120)
                self.assertEqual(process.returncode, 128 + signal.SIGINT, errors)
                self.assertIn("interrupted: nothing was written", errors)
                self.assertNotIn("Traceback", errors)
                for output in outputs:
                    path = os.path.join(self.work, output.format("s"))
                    self.assertFalse(os.path.lexists(path))
                    self.assertEqual(
                        [n for n in os.listdir(os.path.dirname(path)) if n.startswith(".")], []
                    )
                self.assertEqual(os.listdir(self.runtime), [])
                self.assertTrue(below, "no worker seen")
                left = [pid for pid in below if os.path.exists("/proc/%d" % pid)]
                self.assertEqual(left, [], "processes left behind")
                print(
                    "  %s: stopped after %d processes were seen, nothing left" % (what, len(below))
                )


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit("usage: jobs_test.py BUILD_DIR")
    BUILD_DIR = os.path.abspath(sys.argv.pop(1))
    unittest.main()
