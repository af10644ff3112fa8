#!/usr/bin/env python3
"""geombatch-pack and geombatch-compare at a terminal (a pseudo-terminal), as
a user runs them, with each of their standard output and standard error at
the terminal, in a file or closed.

Each run is long enough to show the progress line, whatever the machine's
speed: the pack's reference and the compared student sleep a little before
each run. Where standard error is a terminal the progress line must be on
it, redrawn in place (a carriage return, the line, an erase to its end),
naming what it counts ("N of M", and the differences), with nothing else
written while it shows, and cleared at the end; the lines the user is left
with are those of a run without a terminal. Where standard error is not a
terminal, no progress byte is written anywhere.

    python3 tests/judging/terminal_test.py BUILD_DIR

Exit code 77 (a skip) where this machine has no pseudo-terminals.
"""

import collections
import importlib
import os
import pty
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.dont_write_bytecode = True  # no cache beside the sources
importlib.import_module("judging_paths")  # the tools' modules on the path
from geombatch import progress  # noqa: E402

SKIP = 77
# Longer than any run here takes; a run still going then has hung.
RUN_BOUND = 240.0
SLEEP = "0.05"  # before each run of the slowed program
GENERATED = 30

GOOD = b"3\n0 0\n4 0\n0 3\n"
STOPS = b"3\n0 0\n4 x\n0 3\n"

# One draw of the progress line; with no text, the line cleared.
DRAW = re.compile(rb"\r([^\r\n\033]*)\033\[K")
FRAME = re.compile(r"(.+): (\d+) of (\d+)(?:, (\d+) (.+))?")
Frame = collections.namedtuple("Frame", "label done total count counted")
# Every time the tools report (a run's length, the reference's slowest run).
SECONDS = re.compile(r"\d+\.\d+ s\b")

# (what, standard output, standard error): each "terminal", "file" (no
# terminal) or "closed". Where both are at the terminal, it is the same terminal. The
# first, without a terminal, is what the others are held to.
ARRANGEMENTS = [
    ("neither at a terminal", "file", "file"),
    ("standard output at the terminal", "terminal", "file"),
    ("standard error at the terminal", "file", "terminal"),
    ("both at the terminal", "terminal", "terminal"),
    ("standard error closed", "terminal", "closed"),
]


def write_file(path, data, mode=0o644):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(data)
    os.chmod(path, mode)


def slow_pack(work):
    """A geombatch-pack whose manifest names a polyarea that sleeps before
    each run, and as the examples one good input and one on which it stops."""
    folder = os.path.join(work, "tool")
    os.makedirs(folder)
    shutil.copy(os.path.join(BUILD_DIR, "geombatch-pack"), os.path.join(folder, "geombatch-pack"))
    with open(os.path.join(BUILD_DIR, "programs.txt")) as manifest:
        lines = manifest.read().splitlines()
    examples = os.path.join(work, "examples")
    write_file(os.path.join(examples, "polyarea", "input.dat"), GOOD)
    write_file(os.path.join(examples, "polyarea-stops", "input.dat"), STOPS)
    slowed = os.path.join(work, "polyarea.sh")
    for index, line in enumerate(lines):
        if line.startswith("program polyarea "):
            words = line.split(" ", 3)
            write_file(
                slowed,
                b'#!/bin/sh\nsleep %s\nexec %s "$@"\n' % (SLEEP.encode(), words[3].encode()),
                0o755,
            )
            lines[index] = " ".join(words[:3] + [slowed])
        elif line.startswith("examples "):
            lines[index] = "examples " + examples
    write_file(
        os.path.join(folder, "programs.txt"), "".join(line + "\n" for line in lines).encode()
    )
    destination = os.path.join(work, "package")
    return [
        os.path.join(folder, "geombatch-pack"),
        "polyarea",
        "--generate",
        str(GENERATED),
        "--jobs",
        "1",
        "-o",
        destination,
    ], destination


def slow_compare(work):
    """geombatch-compare on a student that sleeps before each run."""
    student = os.path.join(BUILD_DIR, "students", "polyarea_unhalved")
    return [
        os.path.join(BUILD_DIR, "geombatch-compare"),
        "polyarea",
        "--generate",
        str(GENERATED),
        "--jobs",
        "1",
        "--shrink-runs",
        "5",
        "--",
        "/bin/sh",
        "-c",
        'sleep %s; exec "$0"' % SLEEP,
        student,
    ], None


# (tool, its slowed command and the folder it writes, the label of its
# progress line, the number of inputs it counts, what else it counts, the
# exit code)
TOOLS = [
    ("geombatch-pack", slow_pack, "running polyarea", GENERATED + 2, None, 0),
    ("geombatch-compare", slow_compare, "compared", GENERATED, "differ", 1),
]


def read_terminal(master, process):
    """All that `process` writes to the terminal whose other end is `master`."""
    data = b""
    deadline = time.monotonic() + RUN_BOUND
    while time.monotonic() < deadline:
        ready, _, _ = select.select([master], [], [], 0.1)
        if not ready:
            if process.poll() is not None:
                break
            continue
        try:
            chunk = os.read(master, 65536)
        except OSError:  # EIO: every writer has closed it
            break
        if not chunk:
            break
        data += chunk
    return data


def run(command, stdout, stderr):
    """(exit code, {"stdout", "stderr", "terminal": bytes written there})."""
    master, slave = pty.openpty() if "terminal" in (stdout, stderr) else (None, None)
    files = {
        name: tempfile.TemporaryFile()
        for name, where in (("stdout", stdout), ("stderr", stderr))
        if where == "file"
    }
    ends = {
        name: files.get(name, slave if where == "terminal" else None)
        for name, where in (("stdout", stdout), ("stderr", stderr))
    }
    if stderr == "closed":
        command = ["/bin/sh", "-c", 'exec "$@" 2>&-', "sh"] + command
    process = None
    streams = {}
    try:
        process = subprocess.Popen(
            command, stdin=subprocess.DEVNULL, start_new_session=True, **ends
        )
        if slave is not None:
            os.close(slave)
            slave = None
            streams["terminal"] = read_terminal(master, process)
        code = process.wait(timeout=RUN_BOUND)
        for name, handle in files.items():
            handle.seek(0)
            streams[name] = handle.read()
    finally:
        if process is not None and process.poll() is None:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()
        for handle in files.values():
            handle.close()
        for fd in (master, slave):
            if fd is not None:
                os.close(fd)
    return code, streams


def screen(data):
    """The lines a terminal shows after `data`: text, carriage returns, line
    feeds and the erase to the end of the line."""
    rows = [[]]
    row = column = 0
    text = data.decode("utf-8")
    at = 0
    while at < len(text):
        if text.startswith("\033[K", at):
            del rows[row][column:]
            at += 3
            continue
        char = text[at]
        at += 1
        if char == "\r":
            column = 0
        elif char == "\n":
            row += 1
            if row == len(rows):
                rows.append([])
        elif char < " " or char == "\x7f":
            raise AssertionError("a control character %r on the terminal: %r" % (char, data))
        else:
            line = rows[row]
            line.extend(" " * (column - len(line)))
            line[column : column + 1] = [char]
            column += 1
    lines = ["".join(r) for r in rows]
    if lines and lines[-1] == "":
        lines.pop()
    return lines


def seen_lines(streams):
    """What the user reads: the terminal's lines, then those of the files;
    the times in them made alike."""
    lines = []
    for name in ("terminal", "stdout", "stderr"):
        if name in streams:
            lines += (
                screen(streams[name])
                if name == "terminal"
                else streams[name].decode().splitlines()
            )
    return [SECONDS.sub("T s", line) for line in lines]


def progress_episodes(data):
    """[[frame text...]] of the progress lines drawn in `data`, each to its
    clearing; an AssertionError where anything is written while a line shows
    or where one is left standing."""
    episodes, frames, end = [], [], None
    for draw in DRAW.finditer(data):
        if frames and draw.start() != end:
            raise AssertionError(
                "%r written while the progress line %r shows"
                % (data[end : draw.start()], frames[-1])
            )
        text = draw.group(1).decode()
        if text:
            frames.append(text)
        elif frames:
            episodes.append(frames)
            frames = []
        end = draw.end()
    if frames:
        raise AssertionError("the progress line %r is not cleared: %r" % (frames[-1], data[end:]))
    return episodes


class HeldBackStream:
    """A terminal's stream whose text shows only once it is flushed."""

    def __init__(self):
        self.pending = ""
        self.shown = ""

    def isatty(self):
        return True

    def write(self, text):
        self.pending += text

    def flush(self):
        self.shown += self.pending
        self.pending = ""


class ProgressLine(unittest.TestCase):
    def test_each_draw_shows_at_once(self):
        """Each draw reaches the terminal when it is made, not with the next
        line feed or at the end of the run."""
        stream = HeldBackStream()
        line = progress.Progress("compared", 3, "differ", stream=stream)
        line.started -= progress.DELAY
        line.step(True)
        self.assertEqual(stream.shown, "\rcompared: 1 of 3, 1 differ\033[K")
        line.drawn -= progress.INTERVAL
        line.step()
        self.assertTrue(stream.shown.endswith("\rcompared: 2 of 3, 1 differ\033[K"), stream.shown)
        line.finish()
        self.assertTrue(stream.shown.endswith("\r\033[K"), stream.shown)
        self.assertEqual(stream.pending, "")


class Terminal(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="geombatch-terminal-")

    def tearDown(self):
        shutil.rmtree(self.work, ignore_errors=True)

    def frames_of(self, texts):
        """[Frame] of one progress line's draws, each "LABEL: N of M[, K WHAT]"."""
        frames = []
        for text in texts:
            match = FRAME.fullmatch(text)
            self.assertIsNotNone(match, "a progress line %r" % text)
            label, done, total, count, counted = match.groups()
            frames.append(Frame(label, int(done), int(total), int(count or 0), counted))
        return frames

    def check_episode(self, frames):
        """One label, total and thing counted throughout; N rising to at most
        M; K rising or staying, at most N."""
        self.assertEqual(len({(f.label, f.total, f.counted) for f in frames}), 1, frames)
        done = [f.done for f in frames]
        self.assertEqual(done, sorted(set(done)), frames)
        self.assertLessEqual(done[-1], frames[0].total, frames)
        counts = [f.count for f in frames]
        self.assertEqual(counts, sorted(counts), frames)
        self.assertTrue(all(f.count <= f.done for f in frames), frames)

    def check_progress(self, stderr, streams, label, total, counted):
        for name, data in streams.items():
            if name != "terminal" or stderr != "terminal":
                self.assertNotIn(b"\033", data, name)
                self.assertNotIn(b"\r", data.replace(b"\r\n", b"\n"), name)
                continue
            episodes = [self.frames_of(texts) for texts in progress_episodes(data)]
            for frames in episodes:
                self.check_episode(frames)
            ours = [frames for frames in episodes if frames[0].total == total]
            self.assertTrue(ours, "no progress line over the %d inputs: %r" % (total, data))
            self.assertGreaterEqual(len(ours[0]), 2, "drawn once, never redrawn: %s" % ours[0])
            self.assertEqual(ours[0][0].label, label, ours[0])
            self.assertEqual(ours[0][0].counted, counted, ours[0])
            if counted:
                self.assertGreater(ours[0][-1].count, 0, ours[0])

    def test_tools(self):
        for tool, slowed, label, total, counted, status in TOOLS:
            command, destination = slowed(os.path.join(self.work, tool))
            plain = None
            for what, stdout, stderr in ARRANGEMENTS:
                with self.subTest(tool=tool, arrangement=what):
                    if destination:
                        shutil.rmtree(destination, ignore_errors=True)
                    code, streams = run(command, stdout, stderr)
                    self.assertEqual(
                        code, status, {name: data[-2000:] for name, data in streams.items()}
                    )
                    self.check_progress(stderr, streams, label, total, counted)
                    if plain is None:
                        plain = {name: seen_lines({name: data}) for name, data in streams.items()}
                        self.assertTrue(plain["stdout"], "no report")
                        continue
                    # What the user is left with: the report and the tool's
                    # notes, as without a terminal, notes and report told apart
                    # by the notes' "TOOL: " (with standard error closed, a
                    # note goes to standard output).
                    lines = seen_lines(streams)
                    notes = [line for line in lines if line.startswith(tool + ": ")]
                    self.assertEqual(
                        [line for line in lines if line not in notes], plain["stdout"]
                    )
                    if stderr != "closed" or notes:
                        self.assertEqual(notes, plain["stderr"])
                if plain is None:
                    break  # no run without a terminal to hold the others to


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: terminal_test.py BUILD_DIR")
    BUILD_DIR = os.path.abspath(sys.argv.pop(1))
    try:
        for fd in os.openpty():
            os.close(fd)
    except OSError as error:
        print("no pseudo-terminal here (%s): not tested" % error)
        sys.exit(SKIP)
    unittest.main()
