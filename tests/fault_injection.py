#!/usr/bin/env python3
"""Fault injection over the built programs: every system call of their own, failed once.

For each program and each of its examples (examples/NAME and NAME-*: a
normal run, and runs that stop before and after the result file was
created or without an input file), a first run under strace
lists the system calls that the program's own code makes: those from the
first check of the standard descriptors (the platform layer's start-up) to
the exit; the C library's start-up before the main procedure is left out.
Then, for every such call (the n-th call of its name), one run per error
fails exactly that call: EIO, ENOSPC, EACCES, EMFILE, EINTR, EAGAIN. Apart
from that, every write is made to report no progress (a count of 0), the
result file is given every file-size limit below the result's length, so
that the write-out is cut short for real, and right after every such call
the tracer sends SIGINT, SIGTERM and SIGHUP in turn, one per run.

Every run must end as follows:
  - the input file is unchanged;
  - an EINTR is retried: exit code, report and the result file as without it;
  - otherwise either the failure is one the programs ignore by design (the
    signal set-up and the hold of the stop signals, which are tried again,
    the check of a standard descriptor, the close of the
    second descriptor of the result file after its first close succeeded)
    and the run is as without it, or the run stops with the number the
    platform layer reports for that error (105 for a file type that cannot
    be told), with one well-formed report line;
  - after a non-zero exit the result file holds its old content or nothing.
A write that makes no progress stops with 112, a file-size limit with 223,
both leaving the result file empty. A signal either ends the run as without it
(it came once the stop signals were held: before the write-out of the
result, or at a stop) or came before: SIGINT then stops the run with 217 and
its report, SIGTERM and SIGHUP end the process, and the result file holds its
old content or nothing.

    python3 tests/fault_injection.py build/default

Cross builds (an emulator in the build's manifest) are skipped: the tracer
would see the emulator's calls. The exit code is 0 when every run keeps the
rules; each broken rule is printed with its injection.
"""

import argparse
import concurrent.futures
import os
import re
import resource
import shutil
import subprocess
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
from geombatch.model.error_numbers import NUMBERS  # noqa: E402
from program_runs import OLD_OUTPUT, build_manifest, examples_of, run_directory  # noqa: E402

# The errors injected and the numbers the platform layer reports them as.
ERRORS = {
    "EIO": NUMBERS["systemGeneralFailure"],
    "ENOSPC": NUMBERS["systemDiskFull"],
    "EACCES": NUMBERS["systemAccessDenied"],
    "EMFILE": NUMBERS["systemTooManyOpenFiles"],
    "EAGAIN": NUMBERS["systemSharingViolation"],
    "EINTR": None,
}
# The signals sent after a call, and how a program stopped by each ends: by
# the signal itself (minus its number), or, for SIGINT once the start-up
# installed its handler, with the interrupt's run-time error.
SIGNALS = {"SIGINT": (-2, NUMBERS["errorControlC"]), "SIGTERM": (-15,), "SIGHUP": (-1,)}
NO_PROGRESS_CODE = NUMBERS["systemDiskFull"]
FILE_TOO_LARGE_CODE = NUMBERS["systemFileTooLarge"]
UNKNOWN_FILE_TYPE_CODE = NUMBERS["errorNotOpenForOutput"]
# Never failed: the process is already leaving.
NOT_INJECTED = {"exit", "exit_group"}
# Failures the programs ignore by design.
IGNORED_CALLS = {"rt_sigaction", "sigaltstack", "rt_sigprocmask"}

TRACE_LINE = re.compile(r"^(?:\d+ +)?([a-z0-9_]+)\((.*)\)\s+= (.*)$")
REPORT = re.compile(rb"^Error: Runtime error([ 0-9]{4}) at [0-9A-F]{8}\n$")
RUN_TIMEOUT = 30


class Run:
    """One run of a program in a fresh directory with an old result file."""

    def __init__(self, code, output, report, input_intact, trace):
        self.code = code
        self.output = output  # None: no regular file there
        self.report = report
        self.input_intact = input_intact
        self.trace = trace

    def outcome(self):
        return (self.code, self.output, self.report)


def run_once(manifest, path, input_name, data, strace=None, file_size_limit=None):
    """The Run of the program `path` on the input `data` (None: no input file)."""
    work = run_directory("geombatch-fault-", manifest, input_name, data)
    try:
        trace_path = os.path.join(work, ".trace")
        command = [path]
        if strace is not None:
            command = ["strace", "-f", "-qq", "-o", trace_path] + strace + command

        def limit():
            if file_size_limit is not None:
                resource.setrlimit(resource.RLIMIT_FSIZE, (file_size_limit, file_size_limit))

        # Standard error is a pipe, so that a file-size limit cannot reach it.
        done = subprocess.run(
            command,
            cwd=work,
            stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL,
            stderr=subprocess.PIPE,
            preexec_fn=limit,
            timeout=RUN_TIMEOUT,
        )
        intact = read_input(os.path.join(work, input_name)) == data
        output = None
        result_path = os.path.join(work, manifest.result)
        if os.path.isfile(result_path):
            with open(result_path, "rb") as f:
                output = f.read()
        trace = ""
        if os.path.exists(trace_path):
            with open(trace_path) as f:
                trace = f.read()
        return Run(done.returncode, output, done.stderr, intact, trace)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def read_input(path):
    """The bytes of the input file at `path`, None where there is none."""
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return None


def parse_trace(trace):
    """[(name, arguments, result)] of every completed call, in order."""
    calls = []
    for line in trace.splitlines():
        m = TRACE_LINE.match(line)
        if m:
            calls.append(m.groups())
    return calls


def own_calls(trace):
    """[(name, n, arguments)] for the calls from the start-up check of the
    standard descriptors on: n counts the calls of that name from the start
    of the process, as the tracer's injection does."""
    counts = {}
    own = []
    started = False
    for name, arguments, _ in parse_trace(trace):
        counts[name] = counts.get(name, 0) + 1
        if not started and name == "fcntl" and arguments.startswith("0, F_GETFD"):
            started = True
        if started and name not in NOT_INJECTED:
            own.append((name, counts[name], arguments))
    return own


def second_descriptor(trace):
    """The descriptor number of the result file's second descriptor, or None."""
    for name, arguments, result in parse_trace(trace):
        if name == "fcntl" and "F_DUPFD_CLOEXEC" in arguments:
            return result.split()[0]
    return None


def injected_call(trace):
    for line in trace.splitlines():
        if "(INJECTED)" in line:
            m = TRACE_LINE.match(line.replace(" (INJECTED)", ""))
            if m:
                return m.group(1), m.group(2)
    return None


def report_code(report):
    m = REPORT.match(report)
    return int(m.group(1)) if m else None


def ignored_by_design(name, arguments, baseline):
    if name in IGNORED_CALLS:
        return True
    if name == "fcntl" and "F_GETFD" in arguments and arguments.split(",")[0] in ("0", "1", "2"):
        return True
    # The second descriptor of the result file, closed after the first.
    spare = second_descriptor(baseline.trace)
    if name == "close" and spare is not None and arguments == spare:
        return True
    return False


def keeps_result_rule(run):
    return run.code == 0 or run.output in (None, b"", OLD_OUTPUT)


def check_injected(manifest, run, baseline, error, what):
    """The broken rules of one run with one failed call, as texts."""
    problems = []
    if not run.input_intact:
        problems.append("input file changed")
    if not keeps_result_rule(run):
        problems.append("%s holds %r after exit %d" % (manifest.result, run.output, run.code))
    injected = injected_call(run.trace)
    if injected is None:
        return problems + ["nothing was injected"]
    name, arguments = injected
    expected = ERRORS[error]
    if expected is None or ignored_by_design(name, arguments, baseline):
        if run.outcome() != baseline.outcome():
            problems.append(
                "%s(%s) failed with %s changed the run: exit %d, %r, %r"
                % (name, arguments, error, run.code, run.output, run.report)
            )
        return problems
    codes = {expected}
    if name in ("fstat", "newfstatat"):
        codes.add(UNKNOWN_FILE_TYPE_CODE)  # the file type of the new result file
    if baseline.code != 0:
        codes.add(baseline.code)  # a failure after the stop's cause
    if run.code not in codes:
        problems.append(
            "%s(%s) failed with %s: exit %d, expected one of %s"
            % (name, arguments, error, run.code, sorted(codes))
        )
    if (
        run.code == baseline.code
        and run.code != 0
        and name == "write"
        and arguments.startswith("2,")
    ):
        return problems  # the report itself was lost; the exit code still tells
    if run.code != 0 and report_code(run.report) != run.code:
        problems.append("%s(%s) failed with %s: report %r" % (name, arguments, error, run.report))
    return problems


def check_signalled(manifest, run, baseline, signal):
    """The broken rules of one run with a signal after one call."""
    problems = []
    if not run.input_intact:
        problems.append("input file changed")
    if run.outcome() == baseline.outcome():
        return problems  # held, or too late to matter
    if run.code not in SIGNALS[signal]:
        problems.append(
            "exit %d, %r; expected the run as without %s or one of %s"
            % (run.code, run.output, signal, SIGNALS[signal])
        )
    if run.output not in (None, b"", OLD_OUTPUT):
        problems.append("%s holds %r after %s" % (manifest.result, run.output, signal))
    if (run.code > 0 and report_code(run.report) != run.code) or (
        run.code < 0 and run.report != b""
    ):
        problems.append("report %r after %s" % (run.report, signal))
    return problems


def check_stopped(manifest, run, code, what):
    problems = []
    if not run.input_intact:
        problems.append("input file changed")
    if run.code != code or report_code(run.report) != code:
        problems.append("exit %d, report %r, expected %d" % (run.code, run.report, code))
    if run.output != b"":
        problems.append("%s holds %r" % (manifest.result, run.output))
    return problems


def jobs_for(manifest):
    """(description, program, function returning its broken rules)."""
    jobs = []
    for program in manifest.programs.values():
        for example, data in examples_of(manifest, program):
            jobs += example_jobs(manifest, program, example, data)
    return jobs


def example_jobs(manifest, program, example, data):
    """The jobs of one example of `program`: every call of its run failed in
    each way, followed by each signal, and the file-size limits."""
    path, input_name = program.path, program.input_name

    def run_with(**options):
        return run_once(manifest, path, input_name, data, **options)

    baseline = run_with(strace=[])
    if not baseline.input_intact or not keeps_result_rule(baseline):
        raise SystemExit("%s: the uninjected run breaks the rules" % example)
    # A traced run must end as an untraced one does.
    if run_with().outcome() != baseline.outcome():
        raise SystemExit("%s: a traced run differs from an untraced one" % example)
    calls = own_calls(baseline.trace)
    if not calls:
        raise SystemExit(
            "%s: no start-up check of the standard descriptors in the trace" % example
        )
    jobs = []
    for name, n, arguments in calls:
        for error in ERRORS:
            injection = [
                "-e",
                "trace=%s" % name,
                "-e",
                "inject=%s:error=%s:when=%d" % (name, error, n),
            ]
            what = "%s: %s #%d (%s) fails with %s" % (example, name, n, arguments, error)

            def check(injection=injection, error=error, what=what):
                return check_injected(manifest, run_with(strace=injection), baseline, error, what)

            jobs.append((what, program.name, check))
        for signal in SIGNALS:
            injection = [
                "-e",
                "trace=%s" % name,
                "-e",
                "inject=%s:signal=%s:when=%d" % (name, signal, n),
            ]
            what = "%s: %s after %s #%d (%s)" % (example, signal, name, n, arguments)

            def signalled(injection=injection, signal=signal):
                return check_signalled(manifest, run_with(strace=injection), baseline, signal)

            jobs.append((what, program.name, signalled))
        if name == "write" and not arguments.startswith("2,"):
            injection = ["-e", "trace=write", "-e", "inject=write:retval=0:when=%d" % n]
            what = "%s: write #%d makes no progress" % (example, n)

            def stall(injection=injection):
                return check_stopped(manifest, run_with(strace=injection), NO_PROGRESS_CODE, "")

            jobs.append((what, program.name, stall))
    if baseline.code == 0:
        for size in range(len(baseline.output)):
            what = "%s: file-size limit %d" % (example, size)

            def short(size=size):
                return check_stopped(
                    manifest, run_with(file_size_limit=size), FILE_TOO_LARGE_CODE, ""
                )

            jobs.append((what, program.name, short))
    return jobs


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", help="build directory with its manifest programs.txt")
    parser.add_argument("--jobs", type=int, default=min(len(os.sched_getaffinity(0)), 8))
    args = parser.parse_args()
    manifest = build_manifest(args.build)
    if manifest.emulator:
        print("fault injection: skipped for a build run under an emulator")
        return 0
    probe = subprocess.run(["strace", "-qq", "-o", os.devnull, "true"], capture_output=True)
    if probe.returncode != 0:
        print(
            "fault injection: strace cannot trace here: %s"
            % probe.stderr.decode(errors="replace").strip()
        )
        return 1
    jobs = jobs_for(manifest)
    runs = {}
    failures = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        futures = {pool.submit(check): (what, program) for what, program, check in jobs}
        for future in concurrent.futures.as_completed(futures):
            what, program = futures[future]
            runs[program] = runs.get(program, 0) + 1
            for problem in future.result():
                failures += 1
                print("BROKEN %s: %s" % (what, problem))
    for program in sorted(runs):
        print("  %-10s %5d injected runs" % (program, runs[program]))
    print("%d injected runs, %d broken rules" % (sum(runs.values()), failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
