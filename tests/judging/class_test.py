#!/usr/bin/env python3
"""geombatch-compare --class on a class of the test students
(tests/judging/students) for crossarea on the standard streams: the wrong
crossarea_first_line.cpp (C++), the correct crossarea_correct.py (Python),
crossarea_unwrapped.c (C, 64-bit sums), crossarea_typo.c (C that does not
compile), crossarea_int_parse (a folder with its run command, a Python
program that stops with a traceback on a hexadecimal number) and a file
that is no student, a folder without its run command and one whose run
command cannot start.

The class table: each student's row (compiled or not and why, the inputs
on which it does as the reference, counted here without the tool for the
C++ and Python students), the same table as CSV and as a page with a
drawing for each group, each student's cases in a folder of its own, a
compiler's message for the source that does not compile, the traceback of
the folder's student; the same report for the same seed with another
number of jobs; the progress line at a terminal, over students and
inputs; a compiler that is not installed is its students' rows, never a
stop of the class.

    python3 tests/judging/class_test.py BUILD_DIR

GEOMBATCH_CLASS_COUNT sets the number of generated inputs (80).
"""

import csv
import os
import pty
import re
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # no cache beside the sources
from judging_paths import SOURCE, test_arguments  # noqa: E402
from geombatch import generate, inputs, runs  # noqa: E402
from geombatch.model import program_model  # noqa: E402
from geombatch.programs import knowledge_of  # noqa: E402

STUDENTS = os.path.join(SOURCE, "tests", "judging", "students")
CLASS = [
    "crossarea_first_line.cpp",
    "crossarea_correct.py",
    "crossarea_unwrapped.c",
    "crossarea_typo.c",
    "crossarea_int_parse",
]
NOT_A_STUDENT = "notes.txt"
# Entries made here: (name, {file: (content, executable)})
MADE = [
    (NOT_A_STUDENT, None),
    ("no_run_command", {"README": ("a folder without its run command\n", False)}),
    ("cannot_start", {"run": ("echo a run command without its #! line\n", True)}),
    ("run_not_executable", {"run": ("#!/bin/sh\nexit 0\n", False)}),
]
# (student, the start of its "compiled" cell, a text its part of the report holds)
ROWS = [
    ("crossarea_correct.py", "yes", "the same, 0 differ, in 0 groups"),
    ("crossarea_first_line.cpp", "yes", "[1] "),
    (
        "crossarea_int_parse",
        "yes",
        "student's standard error:\n        Traceback (most recent call last):",
    ),
    ("crossarea_typo.c", "no: the compiler failed", "error:"),
    ("crossarea_unwrapped.c", "yes", "[1] "),
    (NOT_A_STUDENT, "no: not a source of .c, .cpp, .py, .java, nor a folder", "not compiled"),
    ("no_run_command", "no: the folder has no run command", "not compiled"),
    ("run_not_executable", "no: the folder has no run command", "not compiled"),
    ("cannot_start", "no: cannot run", "Exec format error"),
]
# The CSV's first line, as a spreadsheet shows its columns.
CSV_HEADER = (
    "student,language,compiled,the same,inputs,group,kind,inputs of the group,shrunk input,"
    "reference,student's result,diagnosis"
)
ROW = re.compile(r"^(\S+)\s+(C\+\+|C|Python|Java|run|\?)\s+(.+?)\s+(\d+ of \d+|-)(?:\s+(.*))?$")


def class_folder(work):
    folder = os.path.join(work, "class")
    os.mkdir(folder)
    for name in CLASS:
        source = os.path.join(STUDENTS, name)
        if os.path.isdir(source):
            shutil.copytree(source, os.path.join(folder, name))
        else:
            shutil.copy(source, folder)
    with open(os.path.join(folder, NOT_A_STUDENT), "w") as f:
        f.write("the class of the test students\n")
    for name, files in MADE[1:]:
        os.mkdir(os.path.join(folder, name))
        for file, (content, executable) in files.items():
            path = os.path.join(folder, name, file)
            with open(path, "w") as f:
                f.write(content)
            os.chmod(path, 0o755 if executable else 0o644)
    return folder


def compare_class(build, folder, count, jobs, out=None, environment=None):
    command = [
        os.path.join(build, "geombatch-compare"),
        "crossarea",
        "--generate",
        str(count),
        "--stdio",
        "--class",
        folder,
        "--jobs",
        str(jobs),
    ]
    if out:
        command += [
            "--csv",
            os.path.join(out, "class.csv"),
            "--html",
            os.path.join(out, "class.html"),
            "--out",
            os.path.join(out, "cases"),
        ]
    return subprocess.run(command, capture_output=True, text=True, env=environment)


def table_rows(report):
    """{student: (language, compiled, the same, groups)} of the report's table."""
    lines = report.split("\n")
    table = lines[lines.index("") + 2 :]
    rows = {}
    for line in table[: table.index("")]:
        match = ROW.match(line)
        if match:
            rows[match.group(1)] = match.groups()[1:]
    return rows


def section(report, student):
    start = report.index("== %s " % student)
    end = report.find("\n== ", start + 1)
    return report[start:] if end < 0 else report[start:end]


def expected_same(build, count):
    """{student: inputs on which it writes the reference's bytes}, by running
    the built C++ student and the Python one here, each input alone."""
    commands = {
        "crossarea_first_line.cpp": [os.path.join(build, "students", "crossarea_first_line")],
        "crossarea_correct.py": [sys.executable, os.path.join(STUDENTS, "crossarea_correct.py")],
    }
    same = dict.fromkeys(commands, 0)
    for case in inputs.generated_cases(knowledge_of("crossarea"), count, 1, generate.COMPARISON):
        code, output = program_model.run("crossarea", case.data)
        expected = output if code == 0 else b""
        for name, command in commands.items():
            done = runs.run(command, case.data, "input.dat", "output.sol", stdio=True)
            same[name] += (done.output or b"") == expected
    return same


def check_table(report, count, same, problems):
    rows = table_rows(report)
    for student, compiled, text in ROWS:
        row = rows.get(student)
        if row is None:
            problems.append("no row for %s in the table:\n%s" % (student, report))
            continue
        if not row[1].startswith(compiled):
            problems.append("%s: compiled %r, expected %r" % (student, row[1], compiled))
        if text not in section(report, student):
            problems.append(
                "%s: its report lacks %r:\n%s" % (student, text, section(report, student))
            )
        if student in same and row[2] != "%d of %d" % (same[student], count):
            problems.append(
                "%s: the same on %s, counted here %d" % (student, row[2], same[student])
            )
        groups = re.findall(r"^\[\d+\] (.+?): (\d+) inputs?", section(report, student), re.M)
        if row[2] != "-" and sum(int(n) for _, n in groups) != count - int(row[2].split()[0]):
            problems.append("%s: its groups do not add up to the inputs that differ" % student)
        print("  %-26s %-8s %-40s %s" % (student, row[0], row[1][:40], row[2]))
    return rows


def check_files(out, report, problems):
    with open(os.path.join(out, "class.csv"), newline="") as f:
        header = f.readline().rstrip("\r\n")
        f.seek(0)
        table = list(csv.DictReader(f))
    if header != CSV_HEADER:
        problems.append("the CSV's columns: %r" % header)
    rows = table_rows(report)
    for student, (language, compiled, same, groups) in rows.items():
        mine = [r for r in table if r["student"] == student]
        kinds = [r["kind"] for r in mine if r["kind"]]
        listed = [g.rsplit(": ", 1)[0] for g in groups.split(", ")] if groups else []
        if not mine or mine[0]["compiled"] != compiled or kinds != listed:
            problems.append(
                "%s: the CSV rows %s do not match the table's row %s"
                % (student, mine, rows[student])
            )
        folder = os.path.join(out, "cases", student)
        written = (
            sorted(n for n in os.listdir(folder) if n.endswith(".in"))
            if os.path.isdir(folder)
            else []
        )
        if len(written) != len(kinds):
            problems.append(
                "%s: %d cases written for %d groups" % (student, len(written), len(kinds))
            )
    with open(os.path.join(out, "class.html"), encoding="utf-8") as f:
        page = f.read()
    groups = sum(1 for r in table if r["kind"])
    calls = page.count('geombatchDrawing.draw("crossarea"')
    ids = re.findall(r'id="(figure\d+)"', page)
    print("  CSV: %d rows; page: %d drawings for %d groups" % (len(table), calls, groups))
    if calls != groups or len(set(ids)) != len(ids):
        problems.append(
            "the page draws %d figures (%d distinct) for %d groups"
            % (calls, len(set(ids)), groups)
        )
    for student in rows:
        if ">%s</a>" % student not in page:
            problems.append("the page's table has no row for %s" % student)
    # the compiler's message under the student that does not compile
    typo = page[page.find(">crossarea_typo.c (C)</h2>") + len(">crossarea_typo.c (C)</h2>") :]
    if not re.match(r"\s*<p>Not compiled: the compiler failed[^<]*</p>\s*<pre>[^<]*error:", typo):
        problems.append(
            "the page shows no compiler's message for crossarea_typo.c: %r" % typo[:300]
        )


def check_terminal(build, folder, problems):
    """At a terminal (a pseudo-terminal for standard error) the progress line
    names the student and counts its inputs, and is cleared at the end."""
    master, slave = pty.openpty()
    process = subprocess.Popen(
        [
            os.path.join(build, "geombatch-compare"),
            "crossarea",
            "--generate",
            "80",
            "--stdio",
            "--class",
            folder,
            "--jobs",
            "2",
        ],
        stdout=subprocess.PIPE,
        stderr=slave,
        stdin=subprocess.DEVNULL,
    )
    os.close(slave)
    seen = b""
    while True:
        try:
            chunk = os.read(master, 4096)
        except OSError:  # the other end closed
            break
        if not chunk:
            break
        seen += chunk
    os.close(master)
    process.stdout.read()
    process.stdout.close()
    code = process.wait()
    text = seen.decode("utf-8", "replace")
    lines = re.findall(
        r"\rstudent (\d+) of (\d+) \((.+?)\): compared: (\d+) of 80, (\d+) differ", text
    )
    print(
        "  at a terminal: exit %d, %d progress lines, students %s"
        % (code, len(lines), sorted({line[2] for line in lines}))
    )
    cleared = "\r\033[K" in text and "students compared in" in text.split("\r\033[K")[-1]
    if code != 1 or not lines or "Traceback" in text or not cleared:
        problems.append("at a terminal: exit %d, %r" % (code, text[-300:]))


def check_all_the_same(build, work, problems):
    """A class whose every student writes the reference's results: exit 0."""
    folder = os.path.join(work, "all-the-same")
    os.mkdir(folder)
    shutil.copy(os.path.join(STUDENTS, "crossarea_correct.py"), folder)
    done = compare_class(build, folder, 5, 2)
    print("== a class that does as the reference: exit %d" % done.returncode)
    if done.returncode != 0:
        problems.append(
            "a class that does as the reference: exit %d: %s%s"
            % (done.returncode, done.stdout[-300:], done.stderr)
        )


def main():
    given = test_arguments(__doc__, "GEOMBATCH_CLASS_COUNT", 80)
    if given is None:
        return 2
    build, count = given
    problems = []
    work = tempfile.mkdtemp(prefix="class-test-")
    try:
        folder = class_folder(work)
        first, second = os.path.join(work, "first"), os.path.join(work, "second")
        os.mkdir(first)
        os.mkdir(second)
        done = compare_class(build, folder, count, 4, first)
        print(
            "== a class of %d entries on %d inputs: exit %d"
            % (len(CLASS) + len(MADE), count, done.returncode)
        )
        if done.returncode != 1:
            problems.append("exit %d: %s" % (done.returncode, done.stderr))
        check_table(done.stdout, count, expected_same(build, count), problems)
        check_files(first, done.stdout, problems)

        again = compare_class(build, folder, count, 1, second)
        same = again.stdout.replace(second, first) == done.stdout and all(
            open(os.path.join(first, n), "rb").read() == open(os.path.join(second, n), "rb").read()
            for n in ("class.csv", "class.html")
        )
        print("== again with one job: the same report, CSV and page: %s" % same)
        if not same:
            problems.append("another number of jobs gives another report")

        print("== at a terminal")
        check_terminal(build, folder, problems)

        check_all_the_same(build, work, problems)

        environment = dict(os.environ, CC=os.path.join(work, "no-such-compiler"))
        missing = compare_class(build, folder, 3, 2, environment=environment)
        rows = table_rows(missing.stdout)
        print("== without a C compiler: exit %d" % missing.returncode)
        for student, row in sorted(rows.items()):
            c = student.endswith(".c")
            print("  %-26s %s" % (student, row[1]))
            others = not c and student in CLASS and row[1] != "yes"
            if c != row[1].startswith("no: C is not installed") or others:
                problems.append("without a C compiler, %s: %s" % (student, row[1]))
        if missing.returncode != 1 or len(rows) != len(CLASS) + len(MADE):
            problems.append(
                "without a C compiler: exit %d, %d rows" % (missing.returncode, len(rows))
            )
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for p in problems:
        print("FAILED: " + p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
