#!/usr/bin/env python3
"""geombatch-compare on three deliberately wrong student programs
(tests/judging/students, built into BUILD/students):

- polyarea_unhalved forgets to halve the shoelace sum;
- segcross_binary64 computes in binary64 and prints with printf("%.2f");
- crossarea_first_line (on the standard streams) reads only the first line.

For each, on generated inputs: the differences that must be found are
there, their count is the number of inputs on which the student's bytes
differ from the reference's (counted here without the tool), and each
group's case files hold a shrunk input of at most four vertices or points
with short numbers, on which the student still differs the same way; the
HTML report draws each case with the page's drawing code (run under Node.js
on a minimal document, where Node.js is there: a drawing and its note for
every case, a figure where the reference read one). A student program that
hangs, crashes, writes nothing or exits with another code is a finding of
its own kind.

    python3 tests/judging/compare_test.py BUILD_DIR

GEOMBATCH_COMPARE_COUNT sets the number of generated inputs (150).
"""

import functools
import html
import os
import re
import resource
import shutil
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no cache beside the sources
from judging_paths import SOURCE, test_arguments  # noqa: E402
from geombatch import generate, inputs, runs  # noqa: E402
from geombatch.model import program_model  # noqa: E402
from geombatch.programs import knowledge_of  # noqa: E402
from geombatch.manifest import read_manifest  # noqa: E402

# (program, student, on the standard streams, kinds that must be found,
# longest number token of a shrunk case)
STUDENTS = [
    (
        "polyarea",
        "polyarea_unhalved",
        False,
        {"twice the area", "result where the reference stops"},
        6,
    ),
    ("segcross", "segcross_binary64", False, {"one hundredth below"}, 6),
    (
        "crossarea",
        "crossarea_first_line",
        True,
        {"other value", "result where the reference stops"},
        11,
    ),
]
MOST_POINTS = {"polyarea": 4, "segcross": 4, "crossarea": 3}
GROUP = re.compile(r"^\[(\d+)\] (.+?): (\d+) inputs?", re.M)
STUDENT_LINE = re.compile(r"^    student:   \S", re.M)
SUMMARY = re.compile(r"^(\d+) inputs: (\d+) the same, (\d+) differ", re.M)

DOM_STUB = r"""
const containers = {};
globalThis.document = {
    getElementById: (id) =>
        (containers[id] = containers[id] || { innerHTML: "", textContent: "" }),
};
"""
DOM_CHECK = r"""
const figures = Object.keys(containers).filter((id) => id.startsWith("figure"));
for (const id of figures) {
    const note = containers["note" + id.slice(6)];
    if (!containers[id].innerHTML.startsWith("<svg") || !note.textContent)
        throw new Error(id + ": no drawing");
}
const drawn = figures.filter((id) => containers[id].innerHTML.includes('class="gb-point"'));
console.log(figures.length + " drawings, " + drawn.length + " with a figure");
"""


@functools.lru_cache(maxsize=None)
def build_manifest(build):
    return read_manifest(os.path.join(build, "programs.txt"))


def student_output(build, program, student, stdio, data):
    manifest = build_manifest(build)
    run = runs.run(
        [os.path.join(build, "students", student)],
        data,
        manifest.programs[program].input_name,
        manifest.result,
        stdio=stdio,
    )
    return run.output or b""


def check_case(build, program, student, stdio, folder, name, kind, longest, problems):
    with open(os.path.join(folder, name + ".in"), "rb") as f:
        data = f.read()
    with open(os.path.join(folder, name + ".ans"), "rb") as f:
        answer = f.read()
    with open(os.path.join(folder, name + ".desc")) as f:
        description = f.read()
    code, output = program_model.run(program, data)
    expected = (output if code == 0 else b"Runtime error %d" % code) + b"\n"
    if answer != expected:
        problems.append("%s.ans is %r, the reference gives %r" % (name, answer, expected))
    if not description.startswith(kind + ": "):
        problems.append("%s.desc does not begin with the diagnosis %r" % (name, kind))
    values, stop = program_model.read_values(program, data)
    # polyarea's points: the count, or those read before a stop
    points = values[0] if program == "polyarea" and values and not stop else len(values) // 2
    numbers = [t for t in re.split(rb"[\x00-\x20]+", data) if re.search(rb"\d", t)]
    if points > MOST_POINTS[program] or any(len(t) > longest for t in numbers):
        problems.append("%s is not small: %r" % (name, data))
    # The student still differs the same way on the shrunk input.
    paths = {}
    work = tempfile.mkdtemp(prefix="compare-test-")
    try:
        for what, content in (
            ("output", student_output(build, program, student, stdio, data)),
            ("answer", answer),
            ("input", data),
        ):
            paths[what] = os.path.join(work, what)
            with open(paths[what], "wb") as f:
                f.write(content)
        check = subprocess.run(
            [
                os.path.join(build, "geombatch-check"),
                "--testlib",
                paths["input"],
                paths["output"],
                paths["answer"],
            ],
            capture_output=True,
            text=True,
        )
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if kind not in check.stderr:
        problems.append("%s: the checker now says %r" % (name, check.stderr))
    print("    %s: %d points, %r" % (name, points, data))


def check_html(path, groups, answers, problems):
    """The report of `groups` groups, `answers` the reference's result of
    each shrunk case (None where it stops)."""
    with open(path, encoding="utf-8") as f:
        page = f.read()
    for answer in filter(None, answers):
        cell = "<td>reference</td><td><code>%s (exit code 0)</code></td>" % html.escape(answer)
        if cell not in page:
            problems.append("the report does not show the reference's result %r" % answer)
    cells = page.count("<td>student</td><td><code>")
    if cells != groups:
        problems.append("the report shows %d student's results for %d groups" % (cells, groups))
    with open(os.path.join(SOURCE, "web", "drawing.js"), encoding="utf-8") as f:
        if f.read() not in page:
            problems.append("the report does not hold the page's drawing code")
    calls = page.count("geombatchDrawing.draw(\"")
    if calls != groups:
        problems.append("the report draws %d figures for %d groups" % (calls, groups))
    node = shutil.which("node") or shutil.which("nodejs")
    if node is None:
        print("    (no Node.js: the report's figures are not drawn here)")
        return
    scripts = re.findall(r"<script>(.*?)</script>", page, re.S)
    done = subprocess.run(
        [node, "-e", DOM_STUB + "\n".join(scripts) + DOM_CHECK], capture_output=True, text=True
    )
    if done.returncode != 0:
        problems.append("the report's scripts fail: %s" % done.stderr[-500:])
    else:
        print("    HTML report: " + done.stdout.strip())


# Student programs that hang, crash, write nothing or exit with a code of
# their own, or write a '#' (which the checker once took for a number's
# place): findings of their own kind, not errors of the tool; each with
# a line the report must hold (the student's standard error where its run
# failed, the hint where it wrote its result in the other convention). A
# command named without a path is found on PATH.
FINDINGS = [
    (
        ["--time-limit", "0.3"],
        ["/bin/sh", "-c", "echo still thinking >&2; sleep 10"],
        "time limit",
        "        still thinking",
    ),
    (["--stdio"], ["/bin/sh", "-c", "cat >/dev/null; printf '#'"], "other text", "other text"),
    (
        [],
        ["/bin/sh", "-c", "echo 'index 7 out of range' >&2; kill -SEGV $$"],
        "crash",
        "    student's standard error:\n        index 7 out of range",
    ),
    ([], ["sh", "-c", "exit 0"], "no result", "no result: nothing written"),
    (
        ["--stdio"],
        ["/bin/sh", "-c", "cat >/dev/null; printf 8.00; exit 3"],
        "exit code",
        "    reference: '8.00', exit code 0\n    student:   '8.00', exit code 3\n"
        "    exit code: 3 where the reference exits with 0\n    student's standard error: "
        "(nothing)",
    ),
    (
        [],
        ["sh", "-c", "printf 8.00"],
        "no result",
        "wrote no output.sol but '8.00' to standard output: it works on the standard streams, "
        "with --stdio",
    ),
    (
        ["--stdio"],
        ["sh", "-c", "printf 8.00 >output.sol"],
        "no result",
        "wrote nothing to standard output but '8.00' to output.sol: it works on the files, "
        "without --stdio",
    ),
]


def compare_run(build, arguments):
    return subprocess.run(
        [os.path.join(build, "geombatch-compare")] + arguments, capture_output=True, text=True
    )


# The findings of a run that failed, whose report shows the student's
# standard error (on the page too).
FAILED_RUNS = {"time limit", "crash", "exit code"}


def check_findings(build, problems):
    work = tempfile.mkdtemp(prefix="compare-test-")
    try:
        for finding in FINDINGS:
            check_finding(build, finding, os.path.join(work, "report.html"), problems)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def check_finding(build, finding, page_path, problems):
    options, student, kind, line = finding
    done = compare_run(
        build,
        [
            "crossarea",
            "--inputs",
            os.path.join(SOURCE, "examples"),
            "--shrink-runs",
            "5",
            "--html",
            page_path,
        ]
        + options
        + ["--"]
        + student,
    )
    page = ""
    if os.path.exists(page_path):
        with open(page_path, encoding="utf-8") as f:
            page = f.read()
        os.remove(page_path)
    if (kind in FAILED_RUNS) != ("<p>Student's standard error:</p><pre>" in page):
        problems.append(
            "%s: the page %s the student's standard error"
            % (student, "lacks" if kind in FAILED_RUNS else "shows")
        )
    groups = GROUP.findall(done.stdout)
    print(
        "  %-45s exit %d, %s"
        % (" ".join(student), done.returncode, ", ".join(k for _, k, _ in groups))
    )
    if done.returncode != 1 or [k for _, k, _ in groups] != [kind]:
        problems.append(
            "%s: exit %d, groups %s, expected only %r: %s"
            % (student, done.returncode, groups, kind, done.stderr)
        )
    if line not in done.stdout:
        problems.append("%s: the report lacks %r:\n%s" % (student, line, done.stdout))


# The command line at its bounds and its misuses: (arguments, exit code,
# text that standard output or error holds).
OPTIONS = [
    (
        ["crossarea", "--generate", "1", "--jobs", "1", "--stdio", "--", "sh", "-c", "printf x"],
        1,
        "1 inputs: 0 the same, 1 differ",
    ),
    (["crossarea", "--generate", "0", "--hazards"], 2, "'0' is not a whole number above 0"),
    (
        ["crossarea", "--generate", "1", "--jobs", "0", "--hazards"],
        2,
        "'0' is not a whole number above 0",
    ),
    (
        ["crossarea", "--generate", "2", "--shrink-runs", "-1", "--hazards"],
        2,
        "'-1' is not a whole number",
    ),
    (
        [
            "crossarea",
            "--generate",
            "1",
            "--time-limit",
            "1000000",
            "--cpu-limit",
            "1000000",
            "--stdio",
            "--",
            "sh",
            "-c",
            "printf x",
        ],
        1,
        "1 inputs: 0 the same, 1 differ",
    ),
    (
        ["crossarea", "--generate", "1", "--time-limit", "1e10", "--hazards"],
        2,
        "'1e10' is not a number of seconds above 0, at most 1000000",
    ),
    (
        ["crossarea", "--generate", "1", "--cpu-limit", "inf", "--hazards"],
        2,
        "'inf' is not a number of seconds above 0, at most 1000000",
    ),
    (
        ["crossarea", "--generate", "1", "--time-limit", "0", "--hazards"],
        2,
        "'0' is not a number of seconds above 0, at most 1000000",
    ),
    (
        ["polyarea", "--generate", "3", "--category", "ties,bogus", "--hazards"],
        2,
        "polyarea has no category bogus: its categories are typical, ties, degenerate, syntax, "
        "layout, invalid",
    ),
    (
        ["crossarea", "--generate", "3", "--category", "ties", "--hazards"],
        2,
        "crossarea has no category ties: its categories are typical, degenerate, syntax, layout, "
        "invalid",
    ),
    (
        ["segcross", "--generate", "3", "--strict", "--category", "layout", "--hazards"],
        2,
        "--strict: the inputs of layout are not in the strict layout",
    ),
    (
        ["segcross", "--inputs", os.path.join(SOURCE, "examples"), "--strict", "--hazards"],
        2,
        "--strict and --category choose among generated inputs",
    ),
    (
        [
            "segcross",
            "--generate",
            "4",
            "--category",
            "ties",
            "--category",
            "typical",
            "--hazards",
        ],
        1,
        "segcross on 4 generated inputs, typical, ties (seed 1)",
    ),
    (
        ["segcross", "--generate", "4", "--strict", "--category", "degenerate", "--hazards"],
        0,
        "segcross on 4 generated inputs in the strict layout, degenerate (seed 1)",
    ),
    (
        ["crossarea", "--generate", "1", "--", "no-such-student-command"],
        2,
        "the student's command no-such-student-command is not found",
    ),
    (
        ["crossarea", "--generate", "1", "--", os.path.join(SOURCE, "README.md")],
        2,
        "the student's command %s is not an executable file" % os.path.join(SOURCE, "README.md"),
    ),
    (
        ["crossarea", "--generate", "1", "--", SOURCE],
        2,
        "the student's command %s is not an executable file" % SOURCE,
    ),
    (
        ["crossarea", "--generate", "1", "--class", SOURCE, "--", "sh"],
        2,
        "--class compares the students of a folder: give no student's command",
    ),
    (
        ["crossarea", "--generate", "1", "--csv", "table.csv", "--", "sh"],
        2,
        "--csv writes the table of a class: give --class DIR",
    ),
    (
        ["crossarea", "--generate", "1", "--class", os.path.join(SOURCE, "no-such-class")],
        2,
        "cannot read the class folder",
    ),
]


def check_options(build, problems):
    for arguments, code, text in OPTIONS:
        done = compare_run(build, arguments)
        shown = " ".join(arguments)
        print("  %-70s exit %d" % (shown[:70], done.returncode))
        if done.returncode != code or text not in done.stdout + done.stderr:
            problems.append(
                "%s: exit %d, expected %d and %r:\n%s%s"
                % (shown, done.returncode, code, text, done.stdout, done.stderr)
            )


def check_nothing_left(build, problems):
    """A run that fails after its report and case folder were begun leaves
    neither, nor their hidden temporaries."""
    work = tempfile.mkdtemp(prefix="compare-test-")
    try:
        done = compare_run(
            build,
            [
                "crossarea",
                "--inputs",
                os.path.join(work, "missing"),
                "--html",
                os.path.join(work, "report.html"),
                "--out",
                os.path.join(work, "cases"),
                "--",
                "sh",
                "-c",
                "exit 0",
            ],
        )
        left = os.listdir(work)
        print("  a failed run: exit %d, left %s" % (done.returncode, left or "nothing"))
        if done.returncode != 2 or left:
            problems.append(
                "a failed --html/--out run: exit %d, left %s" % (done.returncode, left)
            )
    finally:
        shutil.rmtree(work, ignore_errors=True)


def check_strict(build, problems):
    """--strict gives the student only inputs that the input validator
    accepts (the student keeps a copy of each input it is given)."""
    from geombatch.pack.validator import problem_with

    work = tempfile.mkdtemp(prefix="compare-test-")
    try:
        # The copies go outside the student's folder: no sandbox for it.
        keep = 'cp input.dat "$0/$$.in"'
        compare_run(
            build,
            [
                "polyarea",
                "--generate",
                "60",
                "--strict",
                "--shrink-runs",
                "0",
                "--no-sandbox",
                "--",
                "sh",
                "-c",
                keep,
                work,
            ],
        )
        given = sorted(os.listdir(work))
        invalid = []
        for name in given:
            with open(os.path.join(work, name), "rb") as f:
                data = f.read()
            if problem_with(knowledge_of("polyarea").layout, data) is not None:
                invalid.append(data)
        print(
            "  --strict: %d inputs given, %d not in the strict layout" % (len(given), len(invalid))
        )
        if len(given) < 60 or invalid:
            problems.append(
                "--strict: %d inputs given, not in the strict layout: %r"
                % (len(given), invalid[:3])
            )
    finally:
        shutil.rmtree(work, ignore_errors=True)


# Ten vertices, five of them (0, 0) lines, around an area of 0.125: an
# exact half hundredth, which binary64's printf rounds to even.
TEN_VERTICES = b"10\n0 0\n0.25 0\n0.5 0\n0.25 0.25\n0 0.5\n0 0\n0 0\n0 0\n0 0\n0 0\n"


def check_ten_vertices(build, problems):
    """The group's case shrinks to the vertices that carry the hundredth, the
    count lowered with each vertex dropped, and says why it differs."""
    work = tempfile.mkdtemp(prefix="compare-test-")
    try:
        folder = os.path.join(work, "inputs")
        os.mkdir(folder)
        with open(os.path.join(folder, "ten.in"), "wb") as f:
            f.write(TEN_VERTICES)
        # The tests' own Python, which need not be one the sandbox shows.
        done = compare_run(
            build,
            [
                "polyarea",
                "--inputs",
                folder,
                "--out",
                os.path.join(work, "cases"),
                "--no-sandbox",
                "--",
                sys.executable,
                os.path.join(SOURCE, "tests", "judging", "students", "polyarea_binary64.py"),
            ],
        )
        with open(os.path.join(work, "cases", "01-one-hundredth-below.in"), "rb") as f:
            data = f.read()
        values, _ = program_model.read_values("polyarea", data)
        lines = [line for line in data.split(b"\n") if line]
        print("  ten vertices: shrunk to %r" % data)
        if (
            values[0] > 4
            or len(lines) != values[0] + 1
            or "exactly, a half hundredth" not in done.stdout
            or "at an exact half" not in done.stdout
        ):
            problems.append("ten vertices: shrunk to %r:\n%s" % (data, done.stdout))
    except OSError as error:
        problems.append("ten vertices: no case written (%s)" % error)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def check_shrink_budget(build, problems):
    """--shrink-runs holds, and the report gives the runs spent: the student
    counts its own runs (the input's run and the shrinking's)."""
    for limit in (0, 1, 7, 300):
        work = tempfile.mkdtemp(prefix="compare-test-")
        try:
            folder = os.path.join(work, "inputs")
            os.mkdir(folder)
            with open(os.path.join(folder, "ten.in"), "wb") as f:
                f.write(b"10\n0 0\n4 0\n4 3\n0 3\n1 1\n2 2\n0 0\n0 0\n0 0\n0 0\n")
            counter = os.path.join(work, "runs")
            student = 'echo >>"$0"; printf 1.00 >output.sol'
            # The student counts its runs in a file outside its folder,
            # which only a run without the sandbox can write.
            done = compare_run(
                build,
                [
                    "polyarea",
                    "--inputs",
                    folder,
                    "--shrink-runs",
                    str(limit),
                    "--jobs",
                    "3",
                    "--no-sandbox",
                    "--",
                    "sh",
                    "-c",
                    student,
                    counter,
                ],
            )
            with open(counter) as f:
                ran = len(f.read().splitlines())
            reported = re.search(r"in (\d+) runs", done.stdout)
            said = int(reported.group(1)) if reported else None
            print(
                "  --shrink-runs %d: the report says %s runs, the student ran %d times"
                % (limit, said, ran)
            )
            if said is None or said > limit or ran != 1 + said:
                problems.append(
                    "--shrink-runs %d: reported %s, the student ran %d times:\n%s"
                    % (limit, said, ran, done.stdout)
                )
        finally:
            shutil.rmtree(work, ignore_errors=True)


def check_descriptors_of_runs(build, problems):
    """Each run gives back the descriptors it opens: under a limit of 40
    open files, 60 runs one after another all run."""

    def few_files():
        resource.setrlimit(resource.RLIMIT_NOFILE, (40, 40))

    done = subprocess.run(
        [
            os.path.join(build, "geombatch-compare"),
            "crossarea",
            "--generate",
            "60",
            "--jobs",
            "1",
            "--shrink-runs",
            "0",
            "--stdio",
            "--",
            os.path.join(build, "students", "crossarea_first_line"),
        ],
        capture_output=True,
        text=True,
        preexec_fn=few_files,
    )
    print(
        "  60 runs under a limit of 40 open files: exit %d, %s"
        % (
            done.returncode,
            SUMMARY.search(done.stdout).group(0)
            if SUMMARY.search(done.stdout)
            else done.stderr.strip(),
        )
    )
    if done.returncode != 1 or not SUMMARY.search(done.stdout):
        problems.append(
            "60 runs under a limit of 40 open files: exit %d: %s" % (done.returncode, done.stderr)
        )


def main():
    given = test_arguments(__doc__, "GEOMBATCH_COMPARE_COUNT", 150)
    if given is None:
        return 2
    build, count = given
    problems = []
    for program, student, stdio, kinds, longest in STUDENTS:
        work = tempfile.mkdtemp(prefix="compare-test-")
        try:
            folder = os.path.join(work, "cases")
            report = os.path.join(work, "report.html")
            command = [
                os.path.join(build, "geombatch-compare"),
                program,
                "--generate",
                str(count),
                "--out",
                folder,
                "--html",
                report,
            ] + (["--stdio"] if stdio else [])
            started = time.monotonic()
            done = subprocess.run(
                command + ["--", os.path.join(build, "students", student)],
                capture_output=True,
                text=True,
            )
            seconds = time.monotonic() - started
            print(
                "== %s: %s (%.1f s)"
                % (
                    student,
                    SUMMARY.search(done.stdout).group(0) if SUMMARY.search(done.stdout) else "?",
                    seconds,
                )
            )
            if done.returncode != 1:
                problems.append("%s: exit %d, %s" % (student, done.returncode, done.stderr))
                continue
            groups = GROUP.findall(done.stdout)
            found = {kind for _, kind, _ in groups}
            for kind in sorted(kinds - found):
                problems.append("%s: no group %r among %s" % (student, kind, sorted(found)))
            differ = sum(int(n) for _, _, n in groups)
            reported = int(SUMMARY.search(done.stdout).group(3))
            # The differing inputs, counted here from the bytes alone.
            expected = 0
            for case in inputs.generated_cases(
                knowledge_of(program), count, 1, generate.COMPARISON
            ):
                code, output = program_model.run(program, case.data)
                expected += (output if code == 0 else b"") != student_output(
                    build, program, student, stdio, case.data
                )
            if not differ == reported == expected:
                problems.append(
                    "%s: %d in groups, %d reported, %d inputs differ"
                    % (student, differ, reported, expected)
                )
            names = sorted(n[:-3] for n in os.listdir(folder) if n.endswith(".in"))
            if len(names) != len(groups):
                problems.append("%s: %d cases for %d groups" % (student, len(names), len(groups)))
            answers = []
            for (index, kind, n), name in zip(groups, names):
                print("  [%s] %s: %s inputs" % (index, kind, n))
                check_case(build, program, student, stdio, folder, name, kind, longest, problems)
                with open(os.path.join(folder, name + ".ans"), encoding="latin-1") as f:
                    answer = f.read()[:-1]
                answers.append(None if answer.startswith("Runtime error") else answer)
            if len(STUDENT_LINE.findall(done.stdout)) != len(groups):
                problems.append(
                    "%s: %d groups, %d student's lines"
                    % (student, len(groups), len(STUDENT_LINE.findall(done.stdout)))
                )
            check_html(report, len(groups), answers, problems)
        finally:
            shutil.rmtree(work, ignore_errors=True)
    print("== hangs, crashes, nothing written, another exit code")
    check_findings(build, problems)
    print("== the command line")
    check_options(build, problems)
    check_nothing_left(build, problems)
    check_strict(build, problems)
    check_shrink_budget(build, problems)
    check_ten_vertices(build, problems)
    check_descriptors_of_runs(build, problems)
    for p in problems:
        print("FAILED: " + p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
