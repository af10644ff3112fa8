"""geombatch-pack: a folder of prepared inputs, or generated ones, made into
a problem package for one program, every answer the reference's own.

Exit status: 0 when the package was written (inputs may have been left
out: the summary tells), 1 when it could not be made, 2 for a command line
that cannot be carried out. In either failure nothing is left behind.
"""

import argparse
import itertools
import os
import signal

from .. import inputs, manifest as manifests, private_folder, progress, runs, staging, stop_signals
from ..arguments import DEFAULT_JOBS, hundredths, positive, seconds
from ..programs import UnknownProgram, knowledge_of
from . import checker, fates, manpage, metadata, report, triage, verdict_store
from .contents import Contents
from .formats import DEFAULT_FORMAT, FORMATS, is_our_package
from .judge_format import OPTION_GROUPS

USAGE_ERROR = 2
FAILURE = 1


class Failure(Exception):
    def __init__(self, message, status=FAILURE):
        super().__init__(message)
        self.status = status


def parser(version, programs):
    parse = argparse.ArgumentParser(
        prog="geombatch-pack",
        usage="geombatch-pack PROGRAM [INPUT_FOLDER] -o DEST [--format %s]\n"
        "                      [--generate N [--seed S]] [--normalize] [--replace]\n"
        "                      [--checker [--hundredths N] [--team-message]] [--hazards]\n"
        "                      [--license L] [--author NAME]... [--source TEXT]"
        % "|".join(FORMATS),
        description="Makes a problem package for a judging system from a folder of inputs for"
        " PROGRAM (%s), or from generated ones; the program itself gives every"
        " answer. Without INPUT_FOLDER and --generate, the program's examples are the"
        " judged inputs as well as the samples." % ", ".join(programs),
    )
    parse.add_argument("program", metavar="PROGRAM", help="the program the problem is about")
    parse.add_argument(
        "folder",
        metavar="INPUT_FOLDER",
        nargs="?",
        help="a folder of input files (any names; hidden files and folders are passed over)",
    )
    parse.add_argument(
        "-o",
        "--output",
        metavar="DEST",
        required=True,
        help="the package's folder: missing or empty (see --replace)",
    )
    parse.add_argument(
        "--format",
        choices=list(FORMATS),
        default=DEFAULT_FORMAT,
        help="; ".join(judge_format.help for judge_format in FORMATS.values()),
    )
    parse.add_argument(
        "--generate",
        metavar="N",
        type=positive,
        help="add N generated inputs: typical, edges of the number syntax, degenerate",
    )
    parse.add_argument("--seed", metavar="S", type=int, help="the seed of --generate (default 1)")
    parse.add_argument(
        "--normalize",
        action="store_true",
        help="rewrite inputs that a text file of the package cannot hold (CR, no"
        " final line end, control bytes) and tidy their blanks; the answer is"
        " computed from the rewritten bytes",
    )
    parse.add_argument(
        "--follow-symlinks",
        action="store_true",
        help="take the symbolic links in INPUT_FOLDER that lead outside it",
    )
    parse.add_argument(
        "--replace",
        action="store_true",
        help="replace DEST if it is a package that geombatch-pack made",
    )
    parse.add_argument(
        "--checker",
        action="store_true",
        help="judge the answers with geombatch-check, which names the cause of a"
        " difference, in place of the judge's own comparison",
    )
    parse.add_argument(
        "--hundredths",
        metavar="N",
        type=hundredths,
        help="with --checker: compare every number as a whole count of hundredths,"
        " within N (default: the exact bytes)",
    )
    parse.add_argument(
        "--team-message",
        action="store_true",
        help="with --checker, for the Kattis formats: the diagnosis goes to the team too",
    )
    parse.add_argument(
        "--hazards",
        action="store_true",
        help="add to the summary the judged cases whose result a binary64 program"
        " may legitimately print otherwise (rounding hazards)",
    )
    parse.add_argument(
        "--license",
        choices=metadata.LICENSES,
        metavar="L",
        help="the problem's licence, for the Kattis formats: %s (default: %s)"
        % (", ".join(metadata.LICENSES), metadata.DEFAULT_LICENSE),
    )
    parse.add_argument(
        "--author",
        metavar="NAME",
        action="append",
        help="an author of the problem, for the Kattis formats, and its rights owner"
        " (again for more; default: %s)" % metadata.DEFAULT_AUTHOR,
    )
    parse.add_argument(
        "--source",
        metavar="TEXT",
        help="where the problem comes from, a contest or a course, for the Kattis formats"
        " (default: geombatch and its version)",
    )
    parse.add_argument(
        "--jobs",
        metavar="N",
        type=positive,
        default=DEFAULT_JOBS,
        help="runs of the reference at a time (default: the processors, at most 8)",
    )
    parse.add_argument(
        "--time-limit",
        metavar="SECONDS",
        type=seconds,
        help="the time limit of a CMS task (default 1)",
    )
    parse.add_argument(
        "--memory-limit",
        metavar="MIB",
        type=positive,
        help="the memory limit of a CMS task, in MiB (default 256)",
    )
    parse.add_argument(
        "--version", action="version", version="geombatch-pack (geombatch) " + version
    )
    return parse


class Options:
    def __init__(self, args):
        self.normalize = args.normalize
        self.follows_text_rules = FORMATS[args.format].text_rules
        self.strict_layout = FORMATS[args.format].strict_layout
        self.jobs = args.jobs
        self.time_limit = args.time_limit or 1.0
        self.memory_limit = args.memory_limit or 256
        self.seed = args.seed


def check_arguments(parse, args, known):
    if args.program not in known:
        parse.error(manifests.UNKNOWN_PROGRAM % (args.program, ", ".join(known)))
    if args.seed is not None and args.generate is None:
        parse.error("--seed goes with --generate")
    refuse_options(parse, args, "limits")
    if not args.checker and (args.hundredths is not None or args.team_message):
        parse.error("--hundredths and --team-message go with --checker")
    refuse_options(parse, args, "team message")
    refuse_options(parse, args, "credits")
    for author in args.author or []:
        if not author.strip():
            parse.error("--author %r is no name" % author)


def refuse_options(parse, args, group):
    """An error where the options of `group` are given to a format that refuses them."""
    why = FORMATS[args.format].refusals.get(group)
    if why is not None and any(getattr(args, option) for option in OPTION_GROUPS[group]):
        parse.error(why)


def collect(manifest, program, knowledge, args):
    """(samples, judged, skipped, generated): the cases of the examples and
    of the input folder, the entries passed over, and the count of the
    generated cases (0 for none), made one at a time by the runs."""
    samples, skipped = inputs.example_cases(manifest, program)
    judged = []
    if args.folder is not None:
        try:
            judged, skipped_here = inputs.folder_cases(args.folder, program, args.follow_symlinks)
        except inputs.InputError as error:
            raise Failure(str(error), USAGE_ERROR) from None
        if not judged and args.generate is None:
            raise Failure(inputs.NO_INPUT_FILE % args.folder, USAGE_ERROR)
        skipped += skipped_here
    return samples, judged, skipped, args.generate or 0


def sort_into(contents, store, format):
    """Puts the verdicts into the package's samples, secret and invalid
    inputs, each input once; without other judged inputs the secret cases
    are the samples. Returns the count of the inputs given to be judged."""
    contents.samples = store.placed(fates.SAMPLE)
    contents.secret = store.placed(fates.SECRET)
    contents.invalid = store.placed(fates.INVALID)
    judged_given = store.any_new_after(store.sample_count)
    if not judged_given and FORMATS[format].samples_apart:
        contents.secret = store.placed(fates.SAMPLE)  # the judge runs only these
        contents.secret_is_samples = True
    return len(store) - store.sample_count if judged_given else store.sample_count


def check_judged(contents, format, given):
    if not contents.secret and (FORMATS[format].samples_apart or not contents.samples):
        raise Failure("none of the %d inputs could go into the package" % given)


def write_package(folder, contents, format, options):
    """Writes the package of `format`; [(where, count)] of what it holds."""
    return FORMATS[format].write(folder, contents, options)


def run_inputs(manifest, program, knowledge, cases, generated, options, store):
    """Runs the cases and then `generated` generated ones, their verdicts
    into `store` as they come, in their order."""
    seed = 1 if options.seed is None else options.seed

    def generated_case(index):
        return inputs.generated_case(knowledge, seed, index)

    line = progress.Progress("running %s" % program.name, len(cases) + generated)
    try:
        for packed in triage.triage(
            manifest,
            program,
            knowledge.layout,
            itertools.chain(cases, range(generated)),
            options,
            generated_case,
            store.packer(),
        ):
            store.append(packed)
            line.step()
    finally:
        line.finish()


def package_checker(args, manifest):
    """The Checker of --checker, or None; where the format compiles it, the
    compiler is there."""
    if not args.checker:
        return None
    if manifest.checker_source is None or not os.path.isfile(manifest.checker_source):
        raise Failure(
            "the checker's source is not there: %s"
            % (manifest.checker_source or "the manifest names none")
        )
    if FORMATS[args.format].compiles_checker:
        checker.compiler_command()
    return checker.Checker(manifest.checker_source, args.hundredths, args.team_message)


def hazard_lines(contents, knowledge, format):
    """The rounding-hazard report of the package's judged cases."""
    from .. import hazards  # the exact model, only where it is asked for

    named = [(name, verdict.data) for name, verdict in FORMATS[format].judged_cases(contents)]
    lines, _ = hazards.report(knowledge, named)
    return lines


def build(args, manifest, program, knowledge, version):
    layout = knowledge.layout
    options = Options(args)
    keeps_invalid = FORMATS[args.format].keeps_invalid
    page = manpage.read_page(program.page)
    if not manpage.groff_available():
        raise Failure("a package's statement is typeset by groff, which is not installed")
    judge = package_checker(args, manifest)
    samples, judged, skipped, generated = collect(manifest, program, knowledge, args)
    if not samples and not judged and not generated:
        raise Failure(
            "no input: %s has no examples; give INPUT_FOLDER or --generate" % program.name,
            USAGE_ERROR,
        )
    stage = staging.prepare(
        args.output,
        replacement=staging.Replacement(
            args.replace, is_our_package, "a package that geombatch-pack made", "--replace"
        ),
    )
    try:
        store = verdict_store.VerdictStore(len(samples), keeps_invalid)
        run_inputs(manifest, program, knowledge, samples + judged, generated, options, store)
        contents = Contents(
            manifest,
            program,
            page,
            layout,
            version,
            judge,
            os.path.basename(os.path.normpath(os.path.abspath(args.output))),
            metadata.Credits(
                args.license or metadata.DEFAULT_LICENSE,
                args.author or [metadata.DEFAULT_AUTHOR],
                args.source or metadata.default_source(version),
            ),
        )
        given = sort_into(contents, store, args.format)
        for entry in skipped:
            report.note("passed over %s: %s" % (entry.origin, entry.reason))
        for line in store.notes:
            report.note(line)
        check_judged(contents, args.format, given)
        contents.slowest = max(
            itertools.chain(contents.samples.seconds(), contents.secret.seconds()), default=0.0
        )
        contents.time_limit = metadata.time_limit([contents.slowest])
        written = write_package(stage.temporary, contents, args.format, options)
        staging.commit(stage)
    except BaseException:
        staging.discard(stage)
        raise
    codes = store.exit_codes()
    notes = [] if judge is None else ["checker: " + judge.describe()]
    notes += FORMATS[args.format].summary_notes(contents)
    if args.hazards:
        notes += hazard_lines(contents, knowledge, args.format)
    report.summary(
        "%s: %s, in %s" % (program.name, FORMATS[args.format].title, args.output),
        written,
        fates.summary_sections(store.outcomes, skipped, program.name, keeps_invalid),
        codes,
        notes,
    )


def main(argv, manifest_path, version):
    runs.stop_on_signals()
    try:
        manifest = manifests.read_manifest(manifest_path)
    except manifests.ManifestError as error:
        report.note("error: %s" % error)
        return FAILURE
    parse = parser(version, list(manifest.programs))
    args = parse.parse_args(argv)
    check_arguments(parse, args, list(manifest.programs))
    program = manifest.programs[args.program]
    try:
        build(args, manifest, program, knowledge_of(program.name), version)
    except UnknownProgram as error:
        report.note("error: %s" % error)
        return FAILURE
    except Failure as error:
        report.note("error: %s" % error)
        return error.status
    except staging.DestinationError as error:
        report.note("error: %s" % error)
        return USAGE_ERROR
    except runs.RunError as error:  # the tool's own: its runs could not be made
        report.note("error: %s" % error)
        return USAGE_ERROR
    except (manpage.PageError, triage.InternalError, checker.CheckerError) as error:
        report.note("error: %s" % error)
        return FAILURE
    except OSError as error:
        report.note(
            "error: %s%s" % (error.filename + ": " if error.filename else "", error.strerror)
        )
        return FAILURE
    except KeyboardInterrupt:
        report.note("interrupted: " + staging.written())
        return 128 + signal.SIGINT
    except runs.Stopped as stop:
        report.note(stop_signals.stopped_note(stop, staging.written()))
        return 128 + stop.number
    finally:
        stop_signals.ignore_from_now_on()
        staging.discard_all()  # a stage that a signal left before its try
        private_folder.remove()
    return 0
