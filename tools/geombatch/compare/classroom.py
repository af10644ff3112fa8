"""A class at once: every student of a folder compiled, run on the same
inputs as the others and compared with the reference, and the class table
written as text, CSV and an HTML page with the drawings.

A class folder holds one entry per student: a source file in one of the
languages of LANGUAGES, or a folder with a `run` command. Each source is
compiled by a run of its compiler (runs.run, as a student's program runs:
in a fresh directory that holds only the source, the program made taken
back as its result), so that a compiler that is missing, or a source that
does not compile, is that student's row of the table, never a stop of the
class.
"""

import csv
import html
import io
import os
import re
import shutil
import tempfile

from .. import runs, sandbox
from ..limits import MIB, Limits
from . import text_report

# The longest a compilation may take.
COMPILE_TIME_LIMIT = 120.0
# A compiler's limits: as a student's program, what a source makes it do
# is bounded; its time and memory are a compiler's (no address-space limit,
# which a compiler's or a Java machine's reservations exceed).
COMPILE_LIMITS = Limits(cpu_seconds=60, output=16 * MIB, processes=64)
# The first lines of a compiler's messages shown for a student whose
# source does not compile.
COMPILER_LINES = 5
RUN_COMMAND = "run"


class Language:
    """How a source of one language is compiled and run: `compile` the
    compiler's command line (its first word replaced by the environment's
    `variable` where that is set), `made` the file it makes (None: the
    source is run as it is), `run` the command line of a run; in both,
    {source} and {program} stand for the source and the program made."""

    def __init__(self, suffix, name, variable, compile, made, run):
        self.suffix = suffix
        self.name = name
        self.variable = variable
        self.compile = compile
        self.made = made
        self.run = run


# The languages of a class, by the suffix of the source's name. Java runs
# in its source-file mode, after javac has checked that it compiles.
LANGUAGES = [
    Language(
        ".c",
        "C",
        "CC",
        ["cc", "-std=c17", "-O2", "-o", "{program}", "{source}", "-lm"],
        "student",
        ["{program}"],
    ),
    Language(
        ".cpp",
        "C++",
        "CXX",
        ["c++", "-std=c++20", "-O2", "-o", "{program}", "{source}"],
        "student",
        ["{program}"],
    ),
    Language(
        ".py",
        "Python",
        "PYTHON",
        ["python3", "-m", "py_compile", "{source}"],
        None,
        ["python3", "{source}"],
    ),
    Language(
        ".java",
        "Java",
        "JAVAC",
        ["javac", "-d", "classes", "{source}"],
        None,
        ["java", "{source}"],
    ),
]
FOLDER = "run"  # a folder with its run command, in the language column
PUBLIC_CLASS = re.compile(rb"public\s+(?:final\s+)?class\s+([A-Za-z_][A-Za-z0-9_]*)")


class Student:
    """One entry of the class folder and what became of it: `command` to
    run it (None where it could not be built) and `status`, "yes" or why
    not; after the comparison, its groups and their shrunk cases."""

    def __init__(self, name, path, language):
        self.name = name
        self.path = path
        self.language = language  # a Language, or FOLDER, or None for an entry of no known kind
        self.command = None
        self.home = None  # the folder of its command and files, which its sandbox shows
        self.status = None
        self.messages = []
        self.groups = []
        self.shrunk = []

    @property
    def language_name(self):
        if self.language is None:
            return "?"
        return self.language if self.language == FOLDER else self.language.name

    @property
    def compiled(self):
        return self.command is not None

    def differ(self):
        return sum(len(g) for g in self.groups)


def language_of(name):
    for language in LANGUAGES:
        if name.endswith(language.suffix):
            return language
    return None


def class_students(folder):
    """The students of the class folder, in the order of their names."""
    try:
        entries = sorted(os.listdir(folder))
    except OSError as error:
        raise ClassError(
            "cannot read the class folder %s: %s" % (folder, error.strerror)
        ) from None
    students = []
    for entry in entries:
        if entry.startswith("."):
            continue
        path = os.path.join(folder, entry)
        if os.path.isdir(path):
            students.append(Student(entry, path, FOLDER))
        else:
            students.append(Student(entry, path, language_of(entry)))
    if not students:
        raise ClassError("the class folder %s holds no student" % folder)
    return students


class ClassError(Exception):
    """A class folder that cannot be read."""


def first_word(language, default):
    """The command that the environment names for `language`, or `default`."""
    return os.environ.get(language.variable) or default


class Runner:
    """How the class's own commands run (a compiler, a student's first run):
    each under its limits and in a sandbox of its own (`box_for(command)`,
    None where the students run without one), so that what a source makes
    its compiler do is kept in as the student's program is. Commands named
    without a path are found where the sandbox finds them."""

    def __init__(self, box_for, sandboxed, compile_limits, run_limits):
        self.box_for = box_for
        self.path = sandbox.PATH if sandboxed else None
        self.compile_limits = compile_limits
        self.run_limits = run_limits

    def which(self, word):
        return (
            word
            if os.sep in word and os.access(word, os.X_OK)
            else shutil.which(word, path=self.path)
        )

    def run(self, command, data, input_name, result_name, limits, home=None):
        return runs.run(
            command,
            data,
            input_name,
            result_name,
            time_limit=COMPILE_TIME_LIMIT,
            limits=limits,
            box=self.box_for(command, home),
        )


def executable_form(path):
    """Whether the file begins as the system runs it: a #! line or a program
    (ELF)."""
    try:
        with open(path, "rb") as f:
            start = f.read(4)
    except OSError:
        return False
    return start[:2] == b"#!" or start == b"\x7fELF"


def open_to_the_sandbox(path, mode):
    """Makes a file of the class's work readable (and a folder passable) by
    the sandbox's user, a user of no account under root."""
    os.chmod(path, mode)


def open_tree_to_the_sandbox(top):
    """open_to_the_sandbox for a copied folder: every folder passable, every
    file readable, its executables still executable."""
    for folder, _, files in os.walk(top):
        os.chmod(folder, 0o755)
        for name in files:
            path = os.path.join(folder, name)
            if not os.path.islink(path):
                os.chmod(path, 0o755 if os.access(path, os.X_OK) else 0o644)


def source_name(language, data):
    """The name the source is compiled under: Java's public class names its
    file."""
    if language.name == "Java":
        match = PUBLIC_CLASS.search(data)
        return (match.group(1).decode("ascii") if match else "Main") + language.suffix
    return "student" + language.suffix


def filled(words, source, program):
    return [w.replace("{source}", source).replace("{program}", program) for w in words]


def message_lines(run):
    """The first lines of a compiler's messages."""
    text = (run.stderr or b"").decode("utf-8", "replace")
    lines = [line.rstrip() for line in text.replace("\r", "").split("\n") if line.strip()]
    return lines[:COMPILER_LINES]


def build(student, work, runner):
    """Makes the student's command, or says why there is none."""
    if student.language is None:
        student.status = "no: not a source of %s, nor a folder" % ", ".join(
            language.suffix for language in LANGUAGES
        )
        return
    if student.language == FOLDER:
        if not os.path.isfile(os.path.join(student.path, RUN_COMMAND)) or not os.access(
            os.path.join(student.path, RUN_COMMAND), os.X_OK
        ):
            student.status = "no: the folder has no %s command" % RUN_COMMAND
            return
        if not executable_form(os.path.join(student.path, RUN_COMMAND)):
            # The sandbox would start it with sh, as execvp does, where
            # the system does not: it runs in neither.
            student.status = (
                "no: cannot run %s: Exec format error (neither a #! line nor a program)"
                % (os.path.join(student.path, RUN_COMMAND))
            )
            return
        # A copy that the sandbox's user can read, whatever the class
        # folder's own permissions, with the files its command may use.
        home = tempfile.mkdtemp(prefix="student-", dir=work)
        student.home = os.path.join(home, student.name)
        try:
            shutil.copytree(student.path, student.home, symlinks=True)
        except (OSError, shutil.Error) as error:
            student.status = "no: cannot read it: %s" % error
            return
        open_to_the_sandbox(home, 0o755)
        open_tree_to_the_sandbox(student.home)
        student.command, student.status = [os.path.join(student.home, RUN_COMMAND)], "yes"
        starts(student, runner)
        return
    language = student.language
    try:
        with open(student.path, "rb") as f:
            data = f.read()
    except OSError as error:
        student.status = "no: cannot read it: %s" % error.strerror
        return
    home = student.home = tempfile.mkdtemp(prefix="student-", dir=work)
    open_to_the_sandbox(home, 0o755)
    source = source_name(language, data)
    with open(os.path.join(home, source), "wb") as f:
        f.write(data)
    open_to_the_sandbox(os.path.join(home, source), 0o644)
    compiler = first_word(language, language.compile[0])
    compiler_path = runner.which(compiler)
    if language.run[0] == "{program}":
        run_with = "{program}"
    elif language.run[0] == language.compile[0]:
        run_with = compiler_path  # an interpreter that checks the source first
    else:
        run_with = runner.which(language.run[0])
    if compiler_path is None or run_with is None:
        missing = compiler if compiler_path is None else language.run[0]
        student.status = "no: %s is not installed (%s)" % (language.name, missing)
        return
    made = language.made or source
    done = runner.run(
        [compiler_path] + filled(language.compile[1:], source, made),
        data,
        source,
        made,
        runner.compile_limits,
    )
    if done.ending != "exit" or done.code != 0 or done.output is None:
        student.status = "no: %s" % (
            "the compiler made no program"
            if done.ending == "exit" and done.code == 0
            else "the compiler failed, %s" % done.describe()
        )
        student.messages = message_lines(done)
        return
    if language.made is not None and len(done.output) > runner.compile_limits.output:
        # a run's result is read up to its cap: a program beyond it is cut
        student.status = (
            "no: the program made is larger than %d bytes" % runner.compile_limits.output
        )
        return
    program = os.path.join(home, "student")
    if language.made is not None:
        with open(program, "wb") as f:
            f.write(done.output)
        open_to_the_sandbox(program, 0o755)
    run = [run_with] + language.run[1:] if run_with != "{program}" else language.run
    student.command = filled(run, os.path.join(home, source), program)
    student.status = "yes"
    starts(student, runner)


def starts(student, runner):
    """Whether the student's command starts at all (a run on an empty
    input): one that cannot is its row, not a stop of the class."""
    try:
        runner.run(student.command, b"", "input", "output", runner.run_limits, student.home)
    except runs.CannotStart as error:
        student.command = None
        student.status = "no: %s" % error


def compare_class(students, make_comparison, cases, jobs, shrink_runs):
    """Runs every student that has a command on `cases`, the reference run
    once per input for the whole class."""
    from .groups import compare_all  # the exact model, only for a comparison

    references = {}
    ready = [s for s in students if s.compiled]
    for number, student in enumerate(ready, 1):
        comparison = make_comparison(student.command, student.home, references)
        label = "student %d of %d (%s): compared" % (number, len(ready), student.name)
        student.groups, student.shrunk = compare_all(comparison, cases, jobs, shrink_runs, label)
        if student.language == FOLDER:
            name_paths_in_class(student)


def name_paths_in_class(student):
    """A folder student runs from its copy: its messages name its files where
    they are in the class folder, so that the report is the same each time."""
    copy = os.fsencode(student.home)
    original = os.fsencode(os.path.abspath(student.path))
    runs_shown = [o.student for group in student.groups for o in group] + [
        s.outcome.student for s in student.shrunk
    ]
    for run in runs_shown:
        if run.stderr:
            run.stderr = run.stderr.replace(copy, original)


# ------------------------------------------------------------------ reports


def group_summary(student):
    return ", ".join("%s: %d" % (g[0].kind, len(g)) for g in student.groups)


def table_lines(students, total):
    """The class table, a student a line."""
    rows = [("student", "language", "compiled", "the same", "groups")]
    for s in students:
        same = "%d of %d" % (total - s.differ(), total) if s.compiled else "-"
        rows.append((s.name, s.language_name, s.status, same, group_summary(s)))
    widths = [max(len(row[k]) for row in rows) for k in range(len(rows[0]) - 1)]
    return [
        "  ".join([cell.ljust(w) for cell, w in zip(row, widths)] + [row[-1]]).rstrip()
        for row in rows
    ]


def student_lines(student, total, exposed, case_names):
    """The report of one student: its groups, as for a single student."""
    head = "== %s (%s)" % (student.name, student.language_name)
    if not student.compiled:
        return [head + ": not compiled: " + student.status[len("no: ") :]] + [
            "    " + line for line in student.messages
        ]
    differ = student.differ()
    lines = [
        "%s: %d of %d the same, %d differ, in %d %s"
        % (
            head,
            total - differ,
            total,
            differ,
            len(student.groups),
            "group" if len(student.groups) == 1 else "groups",
        )
    ]
    for index, (group, small) in enumerate(zip(student.groups, student.shrunk), 1):
        lines.append("")
        lines += text_report.group_lines(index, group, small, exposed)
        if case_names:
            lines.append(text_report.case_line(case_names[index - 1]))
    return lines


def report_lines(title, students, total, exposed=None, case_names=None):
    """The class report: the title, the table, then each student."""
    lines = [title, ""] + table_lines(students, total)
    for student in students:
        lines += [""] + student_lines(
            student, total, exposed, (case_names or {}).get(student.name)
        )
    return lines


CSV_COLUMNS = [
    "student",
    "language",
    "compiled",
    "the same",
    "inputs",
    "group",
    "kind",
    "inputs of the group",
    "shrunk input",
    "reference",
    "student's result",
    "diagnosis",
]


def csv_text(students, total):
    """The class table as CSV: a row per group of each student, one row for
    a student without any."""
    out = io.StringIO()
    writer = csv.writer(out, lineterminator="\n")
    writer.writerow(CSV_COLUMNS)
    for s in students:
        first = [
            s.name,
            s.language_name,
            s.status,
            total - s.differ() if s.compiled else "",
            total,
        ]
        if not s.groups:
            writer.writerow(first + [""] * 7)
        for index, (group, small) in enumerate(zip(s.groups, s.shrunk), 1):
            o = small.outcome
            writer.writerow(
                first
                + [
                    index,
                    o.kind,
                    len(group),
                    o.case.data.decode("latin-1"),
                    text_report.run_line(o.reference),
                    text_report.run_line(o.student),
                    o.message,
                ]
            )
    return out.getvalue()


def write_html(path, drawing, program, title, students, total):
    """The class page: the table, then each student's groups with the
    drawing of each shrunk case."""
    from . import html_report

    rows = "".join(
        "<tr><td><a href=\"#%s\">%s</a></td><td>%s</td><td>%s</td><td>%s</td><td>%s</td></tr>"
        % (
            html.escape(anchor(s)),
            html.escape(s.name),
            html.escape(s.language_name),
            html.escape(s.status),
            "%d of %d" % (total - s.differ(), total) if s.compiled else "-",
            html.escape(group_summary(s)),
        )
        for s in students
    )
    head = (
        "<table><tr><th>student</th><th>language</th><th>compiled</th><th>the "
        "same</th><th>groups</th></tr>"
        "%s</table>" % rows
    )
    body = []
    ident = 0
    for s in students:
        body.append(
            "<h2 class=\"student\" id=\"%s\">%s (%s)</h2>"
            % (html.escape(anchor(s)), html.escape(s.name), html.escape(s.language_name))
        )
        if not s.compiled:
            body.append("<p>Not compiled: %s</p>" % html.escape(s.status[len("no: ") :]))
            if s.messages:
                body.append("<pre>%s</pre>" % html.escape("\n".join(s.messages)))
            continue
        if not s.groups:
            body.append(html_report.NO_DIFFERENCES)
        for index, (group, small) in enumerate(zip(s.groups, s.shrunk), 1):
            ident += 1
            body.append(html_report.section(program, index, len(group), small, ident))
    html_report.write_page(path, drawing, title, head, "".join(body))


def anchor(student):
    return "student-" + re.sub(r"[^A-Za-z0-9_-]+", "-", student.name)
