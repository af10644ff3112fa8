"""geombatch-compare: runs a student's program and the reference on the same
inputs and explains every difference.

    geombatch-compare PROGRAM [--inputs FOLDER | --generate N [--seed S]]
                      [--stdio] [--out FOLDER] [--html FILE] [--hazards]
                      [--time-limit SECONDS] [--cpu-limit SECONDS] [--memory-limit MIB]
                      [--output-limit MIB] [--process-limit N] [--no-sandbox]
                      [--jobs N] -- STUDENT_COMMAND...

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

--inputs takes each file of FOLDER as an input; a folder of NAME.in files
(beside their NAME.ans, as a judge's test data and the cases of --out are)
gives those, and a folder laid out as the examples are (folders PROGRAM
and PROGRAM-WHAT holding the input file) gives those. Exit code: 0 when
nothing differs (with --hazards alone: no case is exposed), 1 when
something does, 2 on a misuse or a failure of the tool itself.
"""

import argparse
import os
import shutil
import signal
import sys
import time

from .. import generate, inputs, runs, sandbox, staging, stop_signals
from ..arguments import DEFAULT_JOBS, count, positive, seconds
from ..limits import MIB, STUDENT_DEFAULTS, Limits, processes_of
from ..manifest import ManifestError, readManifest
from .. import private_folder
from ..private_folder import FolderError
from ..programs import UnknownProgram
from . import text_report
from .comparison import Comparison, ToolError

USAGE_ERROR = 2


def note(message):
    print("geombatch-compare: " + message, file=sys.stderr)


def studentCommand(words):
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


def parseArguments(argv, version):
    if "--" in argv:
        at = argv.index("--")
        options, student = argv[:at], argv[at + 1:]
    else:
        options, student = argv, []
    paragraphs = __doc__.split("\n\n")
    parser = argparse.ArgumentParser(
        prog="geombatch-compare", formatter_class=argparse.RawDescriptionHelpFormatter,
        description="Runs a student's program and the reference on the same inputs and "
                    "explains every difference.",
        epilog="\n\n".join(paragraphs[2:]),
        usage="geombatch-compare PROGRAM [--inputs FOLDER | --generate N [--seed S]] "
              "[options] -- STUDENT_COMMAND...")
    parser.add_argument("program", help="one of the programs of the build or the installation")
    source = parser.add_mutually_exclusive_group(required=True)
    source.add_argument("--inputs", metavar="FOLDER", help="the inputs: the files of FOLDER (below)")
    source.add_argument("--generate", metavar="N", type=positive, help="N generated inputs")
    parser.add_argument("--follow-symlinks", action="store_true",
                        help="take the symbolic links in the input folder that lead outside it")
    parser.add_argument("--seed", metavar="S", type=int, default=1,
                        help="the seed of --generate (1)")
    parser.add_argument("--stdio", action="store_true",
                        help="the student reads standard input and writes standard output")
    parser.add_argument("--out", metavar="FOLDER", help="write each group's shrunk case here")
    parser.add_argument("--html", metavar="FILE", help="write an HTML report")
    parser.add_argument("--hazards", action="store_true", help="report the rounding hazards")
    parser.add_argument("--time-limit", metavar="SECONDS", type=seconds, default=10.0,
                        help="wall time of each run of the student's program (10)")
    parser.add_argument("--cpu-limit", metavar="SECONDS", type=seconds, default=STUDENT_DEFAULTS.cpu_seconds,
                        help="CPU time of each run of the student's program (%g)" % STUDENT_DEFAULTS.cpu_seconds)
    parser.add_argument("--memory-limit", metavar="MIB", type=positive, default=STUDENT_DEFAULTS.memory // MIB,
                        help="address space of the student's program, in MiB (%d)" % (STUDENT_DEFAULTS.memory // MIB))
    parser.add_argument("--output-limit", metavar="MIB", type=positive, default=STUDENT_DEFAULTS.output // MIB,
                        help="the most it may write to a file or a standard stream, in MiB (%d)"
                             % (STUDENT_DEFAULTS.output // MIB))
    parser.add_argument("--process-limit", metavar="N", type=positive, default=STUDENT_DEFAULTS.processes,
                        help="processes of the student's user at once (%d)" % STUDENT_DEFAULTS.processes)
    parser.add_argument("--no-sandbox", action="store_true",
                        help="run the student with the kernel's limits alone, where the sandbox cannot be made")
    parser.add_argument("--jobs", metavar="N", type=positive, default=DEFAULT_JOBS,
                        help="runs at once")
    parser.add_argument("--shrink-runs", metavar="N", type=count, default=300,
                        help="comparisons at most to shrink one group's input (300)")
    parser.add_argument("--version", action="version", version="geombatch-compare (geombatch) " + version)
    args = parser.parse_args(options)
    args.student = student
    if not student and not args.hazards:
        parser.error("give the student's command after --, or --hazards")
    if not student and (args.out or args.html or args.stdio):
        parser.error("--out, --html and --stdio need the student's command after --")
    return args


def main(argv, manifestPath, version):
    runs.stopOnSignals()
    args = parseArguments(argv, version)
    stages = []
    try:
        return run(args, manifestPath, stages)
    except (ToolError, ManifestError, UnknownProgram, runs.RunError, staging.DestinationError,
            inputs.InputError, FolderError) as error:
        note(str(error))
        return USAGE_ERROR
    except OSError as error:
        note("%s%s" % (error.filename + ": " if error.filename else "", error.strerror or error))
        return USAGE_ERROR
    except KeyboardInterrupt:
        note("interrupted: " + staging.written())
        return 128 + signal.SIGINT
    except runs.Stopped as stop:
        note("stopped by signal %d: %s" % (stop.number, staging.written()))
        return 128 + stop.number
    finally:
        stop_signals.ignore_from_now_on()
        staging.discardAll()
        private_folder.remove()


def collect(args, program):
    """(cases, what they are) of the run."""
    if args.inputs is not None:
        cases, _ = inputs.folderCases(args.inputs, program, args.follow_symlinks)
        if not cases:
            raise inputs.InputError("the input folder %s holds no input file" % args.inputs)
        return cases, "the %d inputs of %s" % (len(cases), args.inputs)
    cases = inputs.generatedCases(program.name, args.generate, args.seed, generate.COMPARISON)
    return cases, "%d generated inputs (seed %d)" % (args.generate, args.seed)


def hiddenPaths(manifest, args):
    """What the student's sandbox must not show, where it lies in the
    system's folders (an installation's programs and files)."""
    paths = [os.path.dirname(os.path.abspath(manifest.path)), manifest.examples, manifest.checker,
             manifest.checkerSource, manifest.drawing, args.inputs]
    for program in manifest.programs.values():
        paths += [program.path, program.stdio, program.page]
    return [path for path in paths + list(manifest.sources.values()) if path]


def studentBox(manifest, args, student):
    """(the Sandbox of the student's runs or None, the line that says how
    the student runs); a sandbox that cannot be made stops the run, unless
    --no-sandbox is given."""
    bwrap = sandbox.bwrap_path()
    reason = "bubblewrap (bwrap) is not installed" if bwrap is None else None
    box = None
    if bwrap is not None:
        readable = [student[0]] + [word for word in student[1:] if os.path.isabs(word) and os.path.exists(word)]
        box = sandbox.Sandbox(bwrap, readable, hiddenPaths(manifest, args))
        reason = box.unavailable_reason()
    if args.no_sandbox:
        note("the student's program runs without a sandbox (--no-sandbox), under the kernel's limits alone"
             + (": %s" % reason if reason else ""))
        return None, "sandbox: none (--no-sandbox)"
    if reason is not None:
        raise ToolError("cannot run the student's program in a sandbox: %s; --no-sandbox runs it under"
                        " the kernel's limits alone" % reason)
    return box, "sandbox: bubblewrap"


def run(args, manifestPath, stages):
    manifest = readManifest(manifestPath)
    program = manifest.builtProgram(args.program)
    student = studentCommand(args.student)
    if args.html:
        from . import html_report
    drawing = html_report.readDrawing(manifest) if args.html else None
    out = html = None
    if args.out:
        out = staging.prepare(args.out)
        stages.append(out)
    if args.html:
        html = staging.prepare(args.html, folder=False)
        stages.append(html)
    cases, source = collect(args, program)
    hazardLines, exposed = [], set()
    if args.hazards:
        from .. import hazards
        hazardLines, exposed = hazards.report(program.name, [(case.name, case.data) for case in cases])
    if not student:
        print("%s on %s" % (program.name, source))
        print("\n".join(hazardLines))
        return 1 if exposed else 0

    limits = Limits(args.cpu_limit, args.memory_limit * MIB, args.output_limit * MIB, args.process_limit)
    if os.geteuid() != 0:
        limits.processes_before = processes_of(os.getuid())
    box, boxLine = studentBox(manifest, args, student)
    private_folder.make(open_to_others=box is not None)
    from .groups import compareAll
    started = time.monotonic()
    comparison = Comparison(manifest, program, student, args.stdio, args.time_limit, limits, box)
    groups, shrunk = compareAll(comparison, cases, args.jobs, args.shrink_runs)
    seconds = time.monotonic() - started

    differ = sum(len(g) for g in groups)
    lines = ["%s: %s against the reference on %s" % (program.name, " ".join(args.student), source),
             "%d inputs: %d the same, %d differ, in %d %s (%.1f s)" % (
                 len(cases), len(cases) - differ, differ, len(groups),
                 "group" if len(groups) == 1 else "groups", seconds),
             "limits of the student's runs: %s; %s" % (limits.describe(args.time_limit), boxLine)]
    for index, (group, small) in enumerate(zip(groups, shrunk), 1):
        lines.append("")
        lines += text_report.groupLines(index, group, small, exposed if args.hazards else None)
        if out:
            lines.append("    case: %s.in .ans .desc" % os.path.join(
                args.out, text_report.caseFiles(out.temporary, index, small)))
    if args.hazards:
        lines += [""] + hazardLines
    if html:
        html_report.write(html.temporary, drawing, program.name, lines[0], lines[1],
                          [(len(g), small) for g, small in zip(groups, shrunk)])
    staging.commitAll(stages)
    del stages[:]
    if html:
        lines += ["", "HTML report: %s" % args.html]
    print("\n".join(lines))
    return 1 if groups else 0
