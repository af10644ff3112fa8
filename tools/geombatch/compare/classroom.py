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
import stat
import tempfile

from .. import runs
from . import html_report, text_report
from .groups import compareAll

# The longest a compilation may take.
COMPILE_TIME_LIMIT = 120.0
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
    Language(".c", "C", "CC", ["cc", "-std=c17", "-O2", "-o", "{program}", "{source}", "-lm"], "student",
             ["{program}"]),
    Language(".cpp", "C++", "CXX", ["c++", "-std=c++20", "-O2", "-o", "{program}", "{source}"], "student",
             ["{program}"]),
    Language(".py", "Python", "PYTHON", ["python3", "-m", "py_compile", "{source}"], None,
             ["python3", "{source}"]),
    Language(".java", "Java", "JAVAC", ["javac", "-d", "classes", "{source}"], None, ["java", "{source}"]),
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
        raise ClassError("cannot read the class folder %s: %s" % (folder, error.strerror)) from None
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


def found_command(word):
    return word if os.sep in word and os.access(word, os.X_OK) else shutil.which(word)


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


def build(student, work):
    """Makes the student's command, or says why there is none."""
    if student.language is None:
        student.status = "no: not a source of %s, nor a folder" % ", ".join(
            language.suffix for language in LANGUAGES)
        return
    if student.language == FOLDER:
        command = os.path.join(os.path.abspath(student.path), RUN_COMMAND)
        if not os.path.isfile(command) or not os.access(command, os.X_OK):
            student.status = "no: the folder has no %s command" % RUN_COMMAND
            return
        student.command, student.status = [command], "yes"
        starts(student)
        return
    language = student.language
    try:
        with open(student.path, "rb") as f:
            data = f.read()
    except OSError as error:
        student.status = "no: cannot read it: %s" % error.strerror
        return
    home = tempfile.mkdtemp(prefix="student-", dir=work)
    source = source_name(language, data)
    with open(os.path.join(home, source), "wb") as f:
        f.write(data)
    compiler = first_word(language, language.compile[0])
    compiler_path = found_command(compiler)
    if language.run[0] == "{program}":
        runner = "{program}"
    elif language.run[0] == language.compile[0]:
        runner = compiler_path  # an interpreter that checks the source first
    else:
        runner = found_command(language.run[0])
    if compiler_path is None or runner is None:
        missing = compiler if compiler_path is None else language.run[0]
        student.status = "no: %s is not installed (%s)" % (language.name, missing)
        return
    made = language.made or source
    done = runs.run([compiler_path] + filled(language.compile[1:], source, made), data, source, made,
                    timeLimit=COMPILE_TIME_LIMIT)
    if done.ending != "exit" or done.code != 0 or done.output is None:
        student.status = "no: %s" % ("the compiler made no program" if done.ending == "exit" and done.code == 0
                                     else "the compiler failed, %s" % done.describe())
        student.messages = message_lines(done)
        return
    if language.made is not None and len(done.output) > runs.OUTPUT_LIMIT:
        # a run's result is read up to its cap: a program beyond it is cut
        student.status = "no: the program made is larger than %d bytes" % runs.OUTPUT_LIMIT
        return
    program = os.path.join(home, "student")
    if language.made is not None:
        with open(program, "wb") as f:
            f.write(done.output)
        os.chmod(program, stat.S_IRWXU)
    run = [runner] + language.run[1:] if runner != "{program}" else language.run
    student.command = filled(run, os.path.join(home, source), program)
    student.status = "yes"
    starts(student)


def starts(student):
    """Whether the student's command starts at all (a run on an empty
    input): one that cannot is its row, not a stop of the class."""
    try:
        runs.run(student.command, b"", "input", "output", timeLimit=COMPILE_TIME_LIMIT)
    except runs.CannotStart as error:
        student.command = None
        student.status = "no: %s" % error


def compare_class(students, make_comparison, cases, jobs, shrink_runs):
    """Runs every student that has a command on `cases`, the reference run
    once per input for the whole class."""
    references = {}
    ready = [s for s in students if s.compiled]
    for number, student in enumerate(ready, 1):
        comparison = make_comparison(student.command, references)
        label = "student %d of %d (%s): compared" % (number, len(ready), student.name)
        student.groups, student.shrunk = compareAll(comparison, cases, jobs, shrink_runs, label)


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
    return ["  ".join([cell.ljust(w) for cell, w in zip(row, widths)] + [row[-1]]).rstrip() for row in rows]


def student_lines(student, total, exposed, case_names):
    """The report of one student: its groups, as for a single student."""
    head = "== %s (%s)" % (student.name, student.language_name)
    if not student.compiled:
        return [head + ": not compiled: " + student.status[len("no: "):]] + [
            "    " + line for line in student.messages]
    differ = student.differ()
    lines = ["%s: %d of %d the same, %d differ, in %d %s" % (
        head, total - differ, total, differ, len(student.groups),
        "group" if len(student.groups) == 1 else "groups")]
    for index, (group, small) in enumerate(zip(student.groups, student.shrunk), 1):
        lines.append("")
        lines += text_report.groupLines(index, group, small, exposed)
        if case_names:
            lines.append("    case: %s.in .ans .desc" % case_names[index - 1])
    return lines


def report_lines(title, students, total, exposed=None, case_names=None):
    """The class report: the title, the table, then each student."""
    lines = [title, ""] + table_lines(students, total)
    for student in students:
        lines += [""] + student_lines(student, total, exposed, (case_names or {}).get(student.name))
    return lines


CSV_COLUMNS = ["student", "language", "compiled", "the same", "inputs", "group", "kind", "inputs of the group",
               "shrunk input", "reference", "student's result", "diagnosis"]


def csv_text(students, total):
    """The class table as CSV: a row per group of each student, one row for
    a student without any."""
    out = io.StringIO()
    writer = csv.writer(out, lineterminator="\n")
    writer.writerow(CSV_COLUMNS)
    for s in students:
        first = [s.name, s.language_name, s.status, total - s.differ() if s.compiled else "", total]
        if not s.groups:
            writer.writerow(first + [""] * 7)
        for index, (group, small) in enumerate(zip(s.groups, s.shrunk), 1):
            o = small.outcome
            writer.writerow(first + [index, o.kind, len(group), o.case.data.decode("latin-1"),
                                     text_report.runLine(o.reference), text_report.runLine(o.student),
                                     o.message])
    return out.getvalue()


def write_html(path, drawing, program, title, students, total):
    """The class page: the table, then each student's groups with the
    drawing of each shrunk case."""
    rows = "".join(
        "<tr><td><a href=\"#%s\">%s</a></td><td>%s</td><td>%s</td><td>%s</td><td>%s</td></tr>" % (
            html.escape(anchor(s)), html.escape(s.name), html.escape(s.language_name), html.escape(s.status),
            "%d of %d" % (total - s.differ(), total) if s.compiled else "-", html.escape(group_summary(s)))
        for s in students)
    head = ("<table><tr><th>student</th><th>language</th><th>compiled</th><th>the same</th><th>groups</th></tr>"
            "%s</table>" % rows)
    body = []
    ident = 0
    for s in students:
        body.append("<h2 class=\"student\" id=\"%s\">%s (%s)</h2>" % (html.escape(anchor(s)), html.escape(s.name),
                                                   html.escape(s.language_name)))
        if not s.compiled:
            body.append("<p>Not compiled: %s</p>" % html.escape(s.status[len("no: "):]))
            if s.messages:
                body.append("<pre>%s</pre>" % html.escape("\n".join(s.messages)))
            continue
        if not s.groups:
            body.append("<p>No differences.</p>")
        for index, (group, small) in enumerate(zip(s.groups, s.shrunk), 1):
            ident += 1
            body.append(html_report.section(program, index, len(group), small, ident))
    html_report.writePage(path, drawing, title, head, "".join(body))


def anchor(student):
    return "student-" + re.sub(r"[^A-Za-z0-9_-]+", "-", student.name)
