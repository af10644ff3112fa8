"""geombatch-compare: runs a student's program and the reference on the same
inputs and explains every difference.

    geombatch-compare PROGRAM [--inputs FOLDER | --generate N [--seed S]
                      [--strict] [--category NAME,...]]
                      [--stdio] [--out FOLDER] [--html FILE] [--hazards]
                      [--time-limit SECONDS] [--cpu-limit SECONDS] [--memory-limit MIB]
                      [--output-limit MIB] [--process-limit N] [--no-sandbox]
                      [--jobs N] -- STUDENT_COMMAND...
    geombatch-compare PROGRAM (--inputs FOLDER | --generate N ...)
                      --class DIR [--csv FILE] [options]

Each input runs in a fresh directory, for the reference (its file form) and
for the student's command (the program's input file and "output.sol" in
its working directory, or with --stdio the input on standard input and the
result on standard output), the student within the time limit. The results
are compared by geombatch-check, and the differences are grouped by its
diagnosis; a run that ends at the time limit, is killed by a signal, or
exits with a non-zero code where the reference exits with 0 is a difference
of its own kind. The first input of each group is shrunk to a small one
that still differs the same way, and written as a test case into --out
(NAME.in, NAME.ans as a judge's answer file, NAME.desc). --html writes a
report with each shrunk case, both results and the drawing of the figure.

The student's program is untrusted code: it runs in a sandbox made by
bubblewrap (its own PID namespace, no network, the system read-only, only
its own directory writable, no view of the tool, the inputs, the answers or
the reference), under the kernel's limits of CPU time, memory, file size
and processes, its output read up to a cap. Where the sandbox cannot be
made, the run stops, unless --no-sandbox asks for the limits alone.

--hazards adds the rounding-hazard report: each case whose exact result,
from the inputs as the reader stores them, lies on or within 10^-9 of a
point where the last printed digit changes, or on the edge of a decision,
where a binary64 program may legitimately print it otherwise. Without a
student command it is the whole run.

--generate draws by weight from the generator's categories:
    %s.
--category names those to draw from (a list, or the option again), and
--strict keeps only the inputs in the strict layout (those that the input
validator of a package accepts), as a course's tests would be, from the
categories in it:
    %s.

--class DIR compares a whole class: DIR holds one entry per student, a
source file (%s) or a folder with a "run" command. Each source is
compiled, by these commands (the environment's CC, CXX, PYTHON and JAVAC
name other compilers):
%s
Every student runs on the same inputs, and the class table (each student,
compiled or not, the inputs on which it does the same as the reference, its
groups with their shrunk cases) is printed, written as CSV by --csv and as
a page with the drawings by --html; --out writes each student's cases into
a folder of its own. A student whose source does not compile, or whose
language has no compiler installed, is a row of the table.

--inputs takes each file of FOLDER as an input; a folder of NAME.in files
(beside their NAME.ans, as a judge's test data and the cases of --out are)
gives those, and a folder laid out as the examples are (folders PROGRAM
and PROGRAM-WHAT holding the input file) gives those. Exit code: 0 when
nothing differs (with --hazards alone: no case is exposed), 1 when
something does, 2 on a misuse or a failure of the tool itself.
"""

import argparse
import functools
import os
import shutil
import signal
import sys
import tempfile
import time

from .. import generate, inputs, runs, sandbox, staging, stop_signals
from ..arguments import DEFAULT_JOBS, count, positive, seconds
from ..limits import MIB, STUDENT_DEFAULTS, Limits, processes_of
from ..manifest import ManifestError, read_manifest
from .. import private_folder
from ..pack.validator import problem_with
from ..private_folder import FolderError
from ..programs import UnknownProgram, knowledge_of
from . import classroom, text_report
from .comparison import Comparison, ToolError

USAGE_ERROR = 2


def note(message):
    print("geombatch-compare: " + message, file=sys.stderr)


def student_command(words):
    """The student's command with its program and the files it names made
    absolute, since each run happens in a directory of its own."""
    if not words:
        return []
    first = words[0]
    if os.sep in first:
        first = os.path.abspath(first)
    else:
        found = shutil.which(first)
        if found is None:
            raise ToolError("the student's command %s is not found" % first)
        first = found
    if not os.access(first, os.X_OK) or os.path.isdir(first):
        raise ToolError("the student's command %s is not an executable file" % words[0])
    rest = [os.path.abspath(w) if os.path.isfile(w) else w for w in words[1:]]
    return [first] + rest


def parse_arguments(argv, version):
    if "--" in argv:
        at = argv.index("--")
        options, student = argv[:at], argv[at + 1 :]
    else:
        options, student = argv, []
    paragraphs = (
        __doc__
        % (
            ", ".join(generate.CATEGORIES),
            ", ".join(generate.STRICT_CATEGORIES),
            ", ".join(language.suffix for language in classroom.LANGUAGES),
            "\n".join(
                "    %-6s %s" % (language.name, " ".join(language.compile))
                for language in classroom.LANGUAGES
            ),
        )
    ).split("\n\n")
    parser = argparse.ArgumentParser(
        prog="geombatch-compare",
        formatter_class=argparse.RawDescriptionHelpFormatter,
        description="Runs a student's program and the reference on the same inputs and "
        "explains every difference.",
        epilog="\n\n".join(paragraphs[2:]),
        usage="geombatch-compare PROGRAM [--inputs FOLDER | --generate N [--seed S]] "
        "[options] (-- STUDENT_COMMAND... | --class DIR)",
    )
    parser.add_argument("program", help="one of the programs of the build or the installation")
    source = parser.add_mutually_exclusive_group(required=True)
    source.add_argument(
        "--inputs", metavar="FOLDER", help="the inputs: the files of FOLDER (below)"
    )
    source.add_argument("--generate", metavar="N", type=positive, help="N generated inputs")
    parser.add_argument(
        "--follow-symlinks",
        action="store_true",
        help="take the symbolic links in the input folder that lead outside it",
    )
    parser.add_argument(
        "--seed", metavar="S", type=int, default=1, help="the seed of --generate (1)"
    )
    parser.add_argument(
        "--strict",
        action="store_true",
        help="generated inputs in the strict input layout only (categories %s)"
        % ", ".join(generate.STRICT_CATEGORIES),
    )
    parser.add_argument(
        "--category",
        metavar="NAME,...",
        action="append",
        default=[],
        help="the categories of --generate to draw from: %s" % ", ".join(generate.CATEGORIES),
    )
    parser.add_argument(
        "--stdio",
        action="store_true",
        help="the student reads standard input and writes standard output",
    )
    parser.add_argument(
        "--class",
        dest="class_folder",
        metavar="DIR",
        help="compare the class of students in DIR (below)",
    )
    parser.add_argument("--csv", metavar="FILE", help="with --class: write the class table as CSV")
    parser.add_argument("--out", metavar="FOLDER", help="write each group's shrunk case here")
    parser.add_argument("--html", metavar="FILE", help="write an HTML report")
    parser.add_argument("--hazards", action="store_true", help="report the rounding hazards")
    parser.add_argument(
        "--time-limit",
        metavar="SECONDS",
        type=seconds,
        default=10.0,
        help="wall time of each run of the student's program (10)",
    )
    parser.add_argument(
        "--cpu-limit",
        metavar="SECONDS",
        type=seconds,
        default=STUDENT_DEFAULTS.cpu_seconds,
        help="CPU time of each run of the student's program (%g)" % STUDENT_DEFAULTS.cpu_seconds,
    )
    parser.add_argument(
        "--memory-limit",
        metavar="MIB",
        type=positive,
        default=STUDENT_DEFAULTS.memory // MIB,
        help="address space of the student's program, in MiB (%d)"
        % (STUDENT_DEFAULTS.memory // MIB),
    )
    parser.add_argument(
        "--output-limit",
        metavar="MIB",
        type=positive,
        default=STUDENT_DEFAULTS.output // MIB,
        help="the most it may write to a file or a standard stream, in MiB (%d)"
        % (STUDENT_DEFAULTS.output // MIB),
    )
    parser.add_argument(
        "--process-limit",
        metavar="N",
        type=positive,
        default=STUDENT_DEFAULTS.processes,
        help="processes of the student's user at once (%d)" % STUDENT_DEFAULTS.processes,
    )
    parser.add_argument(
        "--no-sandbox",
        action="store_true",
        help="run the student with the kernel's limits alone, where the sandbox cannot be made",
    )
    parser.add_argument(
        "--jobs", metavar="N", type=positive, default=DEFAULT_JOBS, help="runs at once"
    )
    parser.add_argument(
        "--shrink-runs",
        metavar="N",
        type=count,
        default=300,
        help="comparisons at most to shrink one group's input (300)",
    )
    parser.add_argument(
        "--version", action="version", version="geombatch-compare (geombatch) " + version
    )
    args = parser.parse_args(options)
    args.student = student
    args.category = [name for names in args.category for name in names.split(",") if name]
    if (args.strict or args.category) and args.generate is None:
        parser.error("--strict and --category choose among generated inputs: give --generate N")
    if args.class_folder is not None:
        if student:
            parser.error("--class compares the students of a folder: give no student's command")
        return args
    if args.csv:
        parser.error("--csv writes the table of a class: give --class DIR")
    if not student and not args.hazards:
        parser.error("give the student's command after --, --class DIR, or --hazards")
    if not student and (args.out or args.html or args.stdio):
        parser.error("--out, --html and --stdio need the student's command after --")
    return args


def main(argv, manifest_path, version):
    runs.stop_on_signals()
    args = parse_arguments(argv, version)
    stages = []
    try:
        return run(args, manifest_path, stages)
    except (
        ToolError,
        ManifestError,
        UnknownProgram,
        runs.RunError,
        staging.DestinationError,
        inputs.InputError,
        classroom.ClassError,
        FolderError,
    ) as error:
        note(str(error))
        return USAGE_ERROR
    except OSError as error:
        note("%s%s" % (error.filename + ": " if error.filename else "", error.strerror or error))
        return USAGE_ERROR
    except KeyboardInterrupt:
        note("interrupted: " + staging.written())
        return 128 + signal.SIGINT
    except runs.Stopped as stop:
        note(stop_signals.stopped_note(stop, staging.written()))
        return 128 + stop.number
    finally:
        stop_signals.ignore_from_now_on()
        staging.discard_all()
        private_folder.remove()


def fits_layout(layout, data):
    """Whether `data` is in `layout`, the strict input layout (--strict)."""
    return problem_with(layout, data) is None


def collect(args, program, knowledge):
    """(cases, what they are) of the run."""
    if args.inputs is not None:
        cases, _ = inputs.folder_cases(args.inputs, program, args.follow_symlinks)
        if not cases:
            raise inputs.InputError(inputs.NO_INPUT_FILE % args.inputs)
        return cases, "the %d inputs of %s" % (len(cases), args.inputs)
    categories = chosen_categories(knowledge, args.category, args.strict)
    mix = generate.COMPARISON.only(categories)
    accepts = functools.partial(fits_layout, knowledge.layout) if args.strict else None
    cases = inputs.generated_cases(knowledge, args.generate, args.seed, mix, accepts)
    chosen = "" if not args.category else ", %s" % ", ".join(categories)
    return cases, "%d generated inputs%s%s (seed %d)" % (
        args.generate,
        " in the strict layout" if args.strict else "",
        chosen,
        args.seed,
    )


def chosen_categories(knowledge, names, strict):
    """The categories to draw from: those named (each one of the program's),
    or all of the program's; with `strict`, those in the strict layout."""
    known = generate.categories_of(knowledge)
    unknown = [name for name in names if name not in known]
    if unknown:
        raise ToolError(
            "%s has no category %s: its categories are %s"
            % (knowledge.name, ", ".join(unknown), ", ".join(known))
        )
    if strict:
        outside = [name for name in names if name not in generate.STRICT_CATEGORIES]
        if outside:
            raise ToolError(
                "--strict: the inputs of %s are not in the strict layout; the categories in it "
                "are %s"
                % (
                    ", ".join(outside),
                    ", ".join(c for c in known if c in generate.STRICT_CATEGORIES),
                )
            )
    chosen = names or known
    if strict:
        chosen = [c for c in chosen if c in generate.STRICT_CATEGORIES]
    return [c for c in known if c in chosen]


def hidden_paths(manifest, args):
    """What the student's sandbox must not show, where it lies in the
    system's folders (an installation's programs and files)."""
    paths = [
        os.path.dirname(os.path.abspath(manifest.path)),
        manifest.examples,
        manifest.checker,
        manifest.checker_source,
        manifest.drawing,
        args.inputs,
    ]
    for program in manifest.programs.values():
        paths += [program.path, program.stdio, program.page]
    return [path for path in paths + list(manifest.sources.values()) if path]


def sandbox_of(manifest, args, student, home=None):
    """(the Sandbox in which the command `student` can run, showing it the
    folder `home` too where given, or None; why not, or None)."""
    bwrap = sandbox.bwrap_path()
    if bwrap is None:
        return None, "bubblewrap (bwrap) is not installed"
    readable = [student[0]] + [
        word for word in student[1:] if os.path.isabs(word) and os.path.exists(word)
    ]
    if home is not None:
        readable.append(home)
    box = sandbox.Sandbox(bwrap, readable, hidden_paths(manifest, args))
    return box, box.unavailable_reason()


def no_sandbox_note(reason):
    note(
        "the student's program runs without a sandbox (--no-sandbox), "
        "under the kernel's limits alone" + (": %s" % reason if reason else "")
    )


def cannot_sandbox(reason):
    return ToolError(
        "cannot run the student's program in a sandbox: %s; --no-sandbox runs it under"
        " the kernel's limits alone" % reason
    )


def student_box(manifest, args, student):
    """(the Sandbox of the student's runs or None, the line that says how
    the student runs); a sandbox that cannot be made stops the run, unless
    --no-sandbox is given."""
    box, reason = sandbox_of(manifest, args, student)
    if args.no_sandbox:
        no_sandbox_note(reason)
        return None, NO_SANDBOX
    if reason is not None:
        raise cannot_sandbox(reason)
    return box, IN_SANDBOX


IN_SANDBOX = "sandbox: bubblewrap"
NO_SANDBOX = "sandbox: none (--no-sandbox)"


def student_limits(args):
    """The kernel's limits on each run of a student's program."""
    limits = Limits(
        args.cpu_limit, args.memory_limit * MIB, args.output_limit * MIB, args.process_limit
    )
    if os.geteuid() != 0:
        limits.processes_before = processes_of(os.getuid())
    return limits


def run(args, manifest_path, stages):
    manifest = read_manifest(manifest_path)
    program = manifest.built_program(args.program)
    knowledge = knowledge_of(program.name)
    if args.class_folder is not None:
        return run_class(args, manifest, program, knowledge, stages)
    student = student_command(args.student)
    if args.html:
        from . import html_report
    drawing = html_report.read_drawing(manifest) if args.html else None
    out = html = None
    if args.out:
        out = staging.prepare(args.out)
        stages.append(out)
    if args.html:
        html = staging.prepare(args.html, folder=False)
        stages.append(html)
    cases, source = collect(args, program, knowledge)
    hazard_lines, exposed = [], set()
    if args.hazards:
        from .. import hazards

        hazard_lines, exposed = hazards.report(
            knowledge, [(case.name, case.data) for case in cases]
        )
    if not student:
        print("%s on %s" % (program.name, source))
        print("\n".join(hazard_lines))
        return 1 if exposed else 0

    limits = student_limits(args)
    box, box_line = student_box(manifest, args, student)
    private_folder.make(open_to_others=box is not None)
    from .groups import compare_all

    started = time.monotonic()
    comparison = Comparison(
        manifest, program, knowledge, student, args.stdio, args.time_limit, limits, box
    )
    groups, shrunk = compare_all(comparison, cases, args.jobs, args.shrink_runs)
    seconds = time.monotonic() - started

    differ = sum(len(g) for g in groups)
    lines = [
        "%s: %s against the reference on %s" % (program.name, " ".join(args.student), source),
        "%d inputs: %d the same, %d differ, in %d %s (%.1f s)"
        % (
            len(cases),
            len(cases) - differ,
            differ,
            len(groups),
            "group" if len(groups) == 1 else "groups",
            seconds,
        ),
        "limits of the student's runs: %s; %s" % (limits.describe(args.time_limit), box_line),
    ]
    for index, (group, small) in enumerate(zip(groups, shrunk), 1):
        lines.append("")
        lines += text_report.group_lines(index, group, small, exposed if args.hazards else None)
        if out:
            path = os.path.join(args.out, text_report.case_files(out.temporary, index, small))
            lines.append(text_report.case_line(path))
    if args.hazards:
        lines += [""] + hazard_lines
    if html:
        html_report.write(
            html.temporary,
            drawing,
            program.name,
            lines[0],
            lines[1],
            [(len(g), small) for g, small in zip(groups, shrunk)],
        )
    staging.commit_all(stages)
    del stages[:]
    if html:
        lines += ["", "HTML report: %s" % args.html]
    print("\n".join(lines))
    return 1 if groups else 0


def run_class(args, manifest, program, knowledge, stages):
    """The comparison of a class: each student built, compared, and the
    class table printed and written."""
    students = classroom.class_students(args.class_folder)
    if args.html:
        from . import html_report
    drawing = html_report.read_drawing(manifest) if args.html else None
    staged = {}
    for option, folder in (("out", True), ("html", False), ("csv", False)):
        if getattr(args, option):
            staged[option] = staging.prepare(getattr(args, option), folder=folder)
            stages.append(staged[option])
    cases, source = collect(args, program, knowledge)
    hazard_lines, exposed = [], set()
    if args.hazards:
        from .. import hazards

        hazard_lines, exposed = hazards.report(
            knowledge, [(case.name, case.data) for case in cases]
        )
    limits = student_limits(args)
    sandboxed = not args.no_sandbox
    if not sandboxed:
        no_sandbox_note(None)
    private_folder.make(open_to_others=sandboxed)

    def box_for(command, home=None):
        """The sandbox of a command of a student's, or its compiler's."""
        if not sandboxed:
            return None
        box, reason = sandbox_of(manifest, args, command, home)
        if reason is not None:
            raise cannot_sandbox(reason)
        return box

    runner = classroom.Runner(box_for, sandboxed, classroom.COMPILE_LIMITS, limits)
    started = time.monotonic()
    work = tempfile.mkdtemp(prefix="geombatch-class-")
    try:
        classroom.open_to_the_sandbox(work, 0o755)
        for student in students:
            classroom.build(student, work, runner)

        def comparison(command, home, references):
            return Comparison(
                manifest,
                program,
                knowledge,
                command,
                args.stdio,
                args.time_limit,
                limits,
                box_for(command, home),
                references=references,
            )

        classroom.compare_class(students, comparison, cases, args.jobs, args.shrink_runs)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    case_names = {}
    if "out" in staged:
        for student in students:
            if not student.groups:
                continue
            folder = os.path.join(staged["out"].temporary, student.name)
            os.mkdir(folder)
            case_names[student.name] = [
                os.path.join(args.out, student.name, text_report.case_files(folder, index, small))
                for index, small in enumerate(student.shrunk, 1)
            ]
    title = "%s: a class of %d %s in %s against the reference on %s" % (
        program.name,
        len(students),
        "student" if len(students) == 1 else "students",
        args.class_folder,
        source,
    )
    lines = classroom.report_lines(
        title, students, len(cases), exposed if args.hazards else None, case_names
    )
    if args.hazards:
        lines += [""] + hazard_lines
    if "csv" in staged:
        with open(staged["csv"].temporary, "w", encoding="utf-8", newline="") as f:
            f.write(classroom.csv_text(students, len(cases)))
    if "html" in staged:
        classroom.write_html(
            staged["html"].temporary, drawing, program.name, title, students, len(cases)
        )
    for stage in stages:
        staging.commit(stage)
    del stages[:]
    print("\n".join(lines))
    note("%d students compared in %.1f s" % (len(students), time.monotonic() - started))
    differing = any(not s.compiled or s.groups for s in students)
    return 1 if differing else 0
