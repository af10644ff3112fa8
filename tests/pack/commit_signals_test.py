#!/usr/bin/env python3
"""Stop signals at every step of the tools' writing, injected by strace as
the fault injection of the programs does (-e inject=CALL:signal=SIG:when=N):
after each rename, chmod, write and removal of geombatch-pack --replace (an old
package at the destination) and of geombatch-compare --out --html (nothing
there before), one signal per run, SIGINT, SIGTERM and SIGHUP in turn.

After every run, at its destination there is one whole package: the old
one (or nothing, where there was none) or the new one, byte for byte as a
run without a signal makes it; nothing hidden is left beside it, nor any
folder of the runs; and the message says what is there: "nothing was
written" only where nothing new is, "written whole" where it is.

    python3 tests/pack/commit_signals_test.py BUILD_DIR
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

SIGNALS = ("SIGINT", "SIGTERM", "SIGHUP")
CALLS = (
    "rename",
    "renameat",
    "renameat2",
    "chmod",
    "fchmod",
    "fchmodat",
    "write",
    "unlink",
    "unlinkat",
    "rmdir",
)
TRACE_LINE = re.compile(r"^([a-z0-9_]+)\(")
# The one figure of a comparison's report that changes from run to run.
SECONDS = re.compile(rb"\(\d+\.\d s\)")


def tree_of(path):
    """{relative path: bytes} below a folder, {"": bytes} of a file, None where nothing is."""
    if not os.path.lexists(path):
        return None
    if not os.path.isdir(path):
        with open(path, "rb") as f:
            return {"": SECONDS.sub(b"(seconds)", f.read())}
    files = {}
    for root, folders, names in os.walk(path):
        for name in names + [f for f in folders if not os.listdir(os.path.join(root, f))]:
            full = os.path.join(root, name)
            if os.path.isdir(full):
                files[os.path.relpath(full, path) + "/"] = b""
            else:
                with open(full, "rb") as f:
                    files[os.path.relpath(full, path)] = f.read()
    return files


class Row:
    """A tool's run: `command` (W/ the scratch folder), the destinations it
    writes, and `prepare`, which puts what was there before."""

    def __init__(self, what, command, destinations, prepare):
        self.what = what
        self.command = command
        self.destinations = destinations
        self.prepare = prepare


def rows(build):
    def old_package(work):
        subprocess.run(
            [os.path.join(build, "geombatch-pack"), "crossarea", "-o", os.path.join(work, "out")],
            check=True,
            capture_output=True,
        )

    return [
        Row(
            "geombatch-pack --replace",
            [os.path.join(build, "geombatch-pack"), "polyarea", "-o", "W/out", "--replace"],
            ["out"],
            old_package,
        ),
        Row(
            "geombatch-compare --out --html",
            [
                os.path.join(build, "geombatch-compare"),
                "polyarea",
                "--inputs",
                os.path.join(
                    os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))),
                    "examples",
                ),
                "--shrink-runs",
                "3",
                "--jobs",
                "2",
                "--no-sandbox",
                "--out",
                "W/cases",
                "--html",
                "W/report.html",
                "--",
                os.path.join(build, "students", "polyarea_unhalved"),
            ],
            ["cases", "report.html"],
            lambda work: None,
        ),
    ]


def fresh(row):
    work = tempfile.mkdtemp(prefix="geombatch-commit-signals-")
    os.mkdir(os.path.join(work, "runtime"))
    row.prepare(work)
    return work


def run(row, work, strace):
    command = [word.replace("W/", work + "/") for word in row.command]
    environment = dict(
        os.environ,
        XDG_RUNTIME_DIR=os.path.join(work, "runtime"),
        TMPDIR=os.path.join(work, "runtime"),
    )
    return subprocess.run(
        ["strace", "-qq"] + strace + command,
        env=environment,
        capture_output=True,
        text=True,
        timeout=300,
    )


def counts(row):
    """How often the tool's own process makes each call of CALLS."""
    work = fresh(row)
    try:
        trace = os.path.join(work, "trace")
        done = run(row, work, ["-o", trace, "-e", "trace=" + ",".join(CALLS)])
        if done.returncode not in (0, 1):
            raise RuntimeError("%s: exit %d: %s" % (row.what, done.returncode, done.stderr))
        found = {}
        with open(trace) as lines:
            for line in lines:
                match = TRACE_LINE.match(line)
                if match:
                    found[match.group(1)] = found.get(match.group(1), 0) + 1
        new = {d: tree_of(os.path.join(work, d)) for d in row.destinations}
        return found, new
    finally:
        shutil.rmtree(work, ignore_errors=True)


def check_run(row, call, when, name, new, problems):
    work = fresh(row)
    try:
        old = {d: tree_of(os.path.join(work, d)) for d in row.destinations}
        done = run(
            row,
            work,
            [
                "-o",
                "/dev/null",
                "-e",
                "trace=" + call,
                "-e",
                "inject=%s:signal=%s:when=%d" % (call, name, when),
            ],
        )
        now = {d: tree_of(os.path.join(work, d)) for d in row.destinations}
        where = "%s, %s after %s #%d (exit %d)" % (row.what, name, call, when, done.returncode)
        whole = {d: now[d] in (old[d], new[d]) for d in row.destinations}
        for destination, ok in whole.items():
            if not ok:
                problems.append("%s: %s is neither the old nor the new one" % (where, destination))
        is_new = any(now[d] == new[d] != old[d] for d in row.destinations)
        if done.returncode == 0 and not all(now[d] == new[d] for d in row.destinations):
            problems.append("%s: a success without the new package" % where)
        if done.returncode > 128:
            if is_new and "nothing was written" in done.stderr:
                problems.append(
                    "%s: says nothing was written, the new one is there: %s" % (where, done.stderr)
                )
            if not is_new and "nothing was written" not in done.stderr:
                problems.append(
                    "%s: does not say that nothing was written: %s" % (where, done.stderr)
                )
            if is_new and "written whole" not in done.stderr:
                problems.append("%s: does not say what is there: %s" % (where, done.stderr))
        if "Traceback" in done.stderr:
            problems.append("%s: a traceback: %s" % (where, done.stderr[-400:]))
        hidden = [n for n in os.listdir(work) if n.startswith(".")]
        if hidden:
            problems.append("%s: left %s" % (where, hidden))
        if os.listdir(os.path.join(work, "runtime")):
            problems.append(
                "%s: left runs' folders %s" % (where, os.listdir(os.path.join(work, "runtime")))
            )
        return done.returncode
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    if shutil.which("strace") is None:
        print("strace is not installed: skipped")
        return 0
    build = os.path.abspath(sys.argv[1])
    problems = []
    for row in rows(build):
        found, new = counts(row)
        turn = 0
        stopped = 0
        for call in sorted(found):
            for when in range(1, found[call] + 1):
                code = check_run(row, call, when, SIGNALS[turn % len(SIGNALS)], new, problems)
                stopped += code > 128
                turn += 1
        print(
            "%s: %d runs (%s), %d stopped by the signal"
            % (
                row.what,
                turn,
                ", ".join("%s %d" % item for item in sorted(found.items())),
                stopped,
            )
        )
    for problem in problems:
        print("FAILED: " + problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
