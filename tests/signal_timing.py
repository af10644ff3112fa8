#!/usr/bin/env python3
"""Requests to stop at random moments: SIGINT, SIGTERM and SIGHUP sent to the running programs.

Each program of a build, in both its forms, runs COUNT times on its own
example (examples/NAME), which gives a normal result, each time in a fresh
directory that holds an older result file (the standard-streams form reads
the input from standard input, and its result is what it writes to
standard output), and is sent one of the three signals (in turn) after a
random delay from its start. The delays are drawn evenly from zero to twice
the last moment at which a signal still ended the program in a pilot series
(its delays drawn up to the whole time a run takes, the end of the process
included; at least a quarter of that time), so that the runs meet every
moment of the program's work, its last steps included, and not mostly the
process's end; a signal that comes after the end finds nothing to stop.
Every run must keep the rule:
  - after exit code 0, the result (the result file, or standard output) is the
    whole result and nothing was reported;
  - otherwise the run was stopped by the signal: by SIGINT with run-time
    error 217 and its one report line (or, before the start-up installed
    the handler, by the signal itself), by SIGTERM or SIGHUP by the signal
    itself; and the result file holds its old content or nothing (the
    standard-streams form wrote nothing to standard output, and left the
    result file as it was).
The counts of the ways the runs ended are printed; the exit code is 0 when
no run broke the rule.

    python3 tests/signal_timing.py build/default --count 1000

A cross build runs its programs under the emulator of its manifest, which
passes the signals on. Windows builds are refused: the signal would reach
Wine's launcher, not the program.
"""

import argparse
import concurrent.futures
import os
import random
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
from geombatch.model.error_numbers import NUMBERS  # noqa: E402
from program_runs import (
    FORMS,
    OLD_OUTPUT,
    build_manifest,
    form_path,
    main_example,
    run_directory,
)  # noqa: E402

SIGNALS = [signal.SIGINT, signal.SIGTERM, signal.SIGHUP]
INTERRUPT_CODE = NUMBERS["errorControlC"]
REPORT = re.compile(rb"^Error: Runtime error %d at [0-9A-F]{8}\n$" % INTERRUPT_CODE)
TIMING_RUNS = 20
PILOT_RUNS = 200
# The delays reach this far beyond the last moment a signal took effect.
REACH = 2.0


def run_once(manifest, command, form, input_name, data, signal_number=None, delay=0.0):
    """(exit code, the result, standard error, seconds from the start to the
    end). The result is the bytes of the result file (None: no such file) in
    the file form, those of standard output in the standard-streams form
    (None when the result file did not stay as it was). A negative exit code
    is a death by that signal; the delay of the signal counts from the start."""
    streams = form == "stdio"
    work = run_directory("geombatch-signal-", manifest, None if streams else input_name, data)
    try:
        with (
            tempfile.TemporaryFile() as standard_input,
            tempfile.TemporaryFile() as standard_output,
            tempfile.TemporaryFile() as standard_error,
        ):
            standard_input.write(data if streams else b"")
            standard_input.seek(0)
            process = subprocess.Popen(
                command,
                cwd=work,
                stdin=standard_input,
                stdout=standard_output,
                stderr=standard_error,
            )
            # The program runs from here on: Popen returns once it is started.
            start = time.perf_counter()
            if signal_number is not None:
                time.sleep(delay)
                try:
                    process.send_signal(signal_number)
                except ProcessLookupError:
                    pass
            code = process.wait(timeout=60)
            seconds = time.perf_counter() - start
            standard_error.seek(0)
            report = standard_error.read()
            standard_output.seek(0)
            written = standard_output.read()
        output = None
        path = os.path.join(work, manifest.result)
        if os.path.isfile(path):
            with open(path, "rb") as f:
                output = f.read()
        if streams:
            output = written if output == OLD_OUTPUT else None
        return code, output, report, seconds
    finally:
        shutil.rmtree(work, ignore_errors=True)


def outcome_name(code):
    if code < 0:
        return "ended by %s" % signal.Signals(-code).name
    return "exit %d" % code


def broken_rule(code, output, report, sent, whole, form):
    """What is wrong with one run that was sent `sent`, or None."""
    left = (b"", OLD_OUTPUT) if form == "file" else (b"",)
    if code == 0:
        if output != whole or report != b"":
            return "exit 0 with the result %r and report %r" % (output, report)
        return None
    if output not in left:
        return "%s with the result %r" % (outcome_name(code), output)
    if code == -sent:
        return None if report == b"" else "ended by the signal after the report %r" % report
    if sent == signal.SIGINT and code == INTERRUPT_CODE:
        return None if REPORT.match(report) else "exit %d with the report %r" % (code, report)
    return "%s after %s" % (outcome_name(code), signal.Signals(sent).name)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", help="build directory with its manifest programs.txt")
    parser.add_argument("--count", type=int, default=1000, help="runs per program and form")
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--jobs", type=int, default=min(len(os.sched_getaffinity(0)), 6))
    args = parser.parse_args()
    manifest = build_manifest(args.build)
    emulator = manifest.emulator
    if any(os.path.basename(word).startswith("wine") for word in emulator):
        print(
            "signal timing: skipped for a Windows build (the signal would reach Wine's launcher)"
        )
        return 0
    seed = args.seed if args.seed is not None else random.randrange(1 << 32)
    draw = random.Random(seed)
    print(
        "signal timing: %s, %d runs per program and form, seed %d" % (args.build, args.count, seed)
    )
    broken = total = 0
    chosen = [
        (manifest.programs[name], form)
        for form in FORMS
        for name in sorted(manifest.programs)
        if form_path(manifest.programs[name], form) is not None
    ]
    for program, form in chosen:
        input_name = program.input_name
        name = program.name if form == "file" else program.name + "-stdio"
        command = emulator + [form_path(program, form)]
        data = main_example(manifest, program)
        baselines = [
            run_once(manifest, command, form, input_name, data) for _ in range(TIMING_RUNS)
        ]
        if any(b[:3] != (0, baselines[0][1], b"") for b in baselines):
            raise SystemExit("%s: the runs without a signal differ or fail" % name)
        whole = baselines[0][1]
        usual = statistics.median(b[3] for b in baselines)
        counts = {}

        def series(runs):
            """Runs (signal, delay) in parallel; returns the delays of those
            that the signal ended."""
            nonlocal broken, total
            ended = []
            total += len(runs)
            with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
                futures = {
                    pool.submit(
                        run_once, manifest, command, form, input_name, data, sent, delay
                    ): (sent, delay)
                    for sent, delay in runs
                }
                for future in concurrent.futures.as_completed(futures):
                    sent, delay = futures[future]
                    code, output, report, _ = future.result()
                    if code != 0:
                        ended.append(delay)
                    problem = broken_rule(code, output, report, sent, whole, form)
                    key = (signal.Signals(sent).name, outcome_name(code))
                    counts[key] = counts.get(key, 0) + 1
                    if problem:
                        broken += 1
                        print(
                            "BROKEN %s, %s after %.0f us: %s"
                            % (name, signal.Signals(sent).name, delay * 1e6, problem)
                        )
            return ended

        def draws(count, reach):
            return [(SIGNALS[k % len(SIGNALS)], draw.uniform(0, reach)) for k in range(count)]

        pilot = min(PILOT_RUNS, args.count)
        last_effect = max(series(draws(pilot, usual)), default=usual)
        series(draws(args.count - pilot, REACH * max(last_effect, usual / 4)))
        print(
            "  %-16s whole run %.0f us, last effect in the pilot %.0f us; %s"
            % (
                name,
                usual * 1e6,
                last_effect * 1e6,
                ", ".join(
                    "%s: %s %d" % (sent, outcome, n)
                    for (sent, outcome), n in sorted(counts.items())
                ),
            )
        )
    print("%d runs, %d broke the rule" % (total, broken))
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main())
