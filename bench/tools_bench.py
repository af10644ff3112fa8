#!/usr/bin/env python3
"""The judging tools against the bare cost of their runs, as Markdown rows
for bench/README.md:

  - geombatch-pack on N generated inputs against a bare loop that does only
    what each input needs (a fresh folder, the input written, the reference
    run, its result read, the folder removed), in worker processes as many
    as the tool's jobs; at 1 job and at all processors;
  - geombatch-compare (the student in its sandbox) against a bare loop that
    runs the reference and the student in the same sandbox and compares
    the bytes; at 1 job and at all processors;
  - the scaling of geombatch-pack over 1, 2, 4, 8 and all processors;
  - geombatch-pack on each count of --sizes, with its time and the peak
    memory of its largest process, at all processors and, with
    --two-processors, with 2 jobs on processors 0 and 1.

Each pair is run alternately, --repeat times, and the medians are given;
the scaling series runs its counts of jobs in turn, --repeat times.

    python3 bench/tools_bench.py BUILD_DIR [--count N] [--compare-count N] [--repeat R]
                                 [--scaling-count N] [--sizes 10000,1000000]
                                 [--two-processors] [--launchers DIR]

BUILD_DIR is a build with the tools and the test students (the default
preset's); without a student or bubblewrap the comparison's rows are left out.

--launchers takes the tools' commands from another folder (as another
version of them, for a before-and-after table), the programs from BUILD_DIR.
"""

import argparse
import multiprocessing
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True
SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path[:0] = [os.path.join(SOURCE, "tools")]
from geombatch import generate, inputs, sandbox  # noqa: E402
from geombatch.manifest import read_manifest  # noqa: E402
from geombatch.programs import knowledge_of  # noqa: E402

ALL = os.cpu_count() or 1


def timed(command, environment):
    """(seconds, peak resident memory in MiB of its largest process, exit code)."""
    started = time.monotonic()
    process = subprocess.Popen(
        command, env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE
    )
    errors = process.stderr.read()
    _, status, usage = os.wait4(process.pid, 0)
    process.stderr.close()
    code = os.waitstatus_to_exitcode(status)
    if code not in (0, 1):
        sys.exit("%s: exit %d: %s" % (" ".join(command), code, errors.decode("utf-8", "replace")))
    return time.monotonic() - started, usage.ru_maxrss / 1024.0, code


class Bare:
    """What each input needs, and no more."""

    def __init__(self, manifest, program, student, box):
        self.reference = manifest.command(manifest.programs[program].path)
        self.input_name = manifest.programs[program].input_name
        self.result = manifest.result
        self.student = student
        self.box = box
        self.folder = None

    def once(self, command, data, boxed=False):
        work = tempfile.mkdtemp(dir=self.folder)
        try:
            with open(os.path.join(work, self.input_name), "wb") as f:
                f.write(data)
            if boxed:
                self.box.prepare_workdir(work)
                first, arguments = self.box.command(command, work)
                read, write = os.pipe()
                os.write(write, arguments)
                os.close(write)
                subprocess.run(
                    first + [str(read), "--"] + command,
                    pass_fds=[read],
                    cwd="/",
                    stdin=subprocess.DEVNULL,
                    capture_output=True,
                    preexec_fn=sandbox.privileges_dropper(),
                )
                os.close(read)
            else:
                subprocess.run(command, cwd=work, stdin=subprocess.DEVNULL, capture_output=True)
            try:
                with open(os.path.join(work, self.result), "rb") as f:
                    return f.read()
            except OSError:
                return None
        finally:
            shutil.rmtree(work, ignore_errors=True)

    def pack(self, data):
        return self.once(self.reference, data)

    def compare(self, data):
        return self.once(self.reference, data) == self.once(self.student, data, boxed=True)


BARE = None


def bare_job(item):
    kind, data = item
    return getattr(BARE, kind)(data)


def bare_run(bare, kind, datas, jobs):
    global BARE
    BARE = bare
    bare.folder = tempfile.mkdtemp(dir="/dev/shm" if os.path.isdir("/dev/shm") else None)
    os.chmod(bare.folder, 0o711)
    started = time.monotonic()
    try:
        with multiprocessing.get_context("fork").Pool(jobs) as pool:
            list(pool.imap(bare_job, [(kind, d) for d in datas], chunksize=4))
    finally:
        shutil.rmtree(bare.folder, ignore_errors=True)
    return time.monotonic() - started


def jobs_text(jobs):
    return "1 job" if jobs == 1 else "%d jobs" % jobs


def pack_command(launchers, count, jobs, out, processors=None):
    pinned = [] if processors is None else ["taskset", "-c", processors]
    return pinned + [
        os.path.join(launchers, "geombatch-pack"),
        "polyarea",
        "--generate",
        str(count),
        "--jobs",
        str(jobs),
        "-o",
        out,
    ]


def ratio_rows(args, launchers, bare, box, student, environment, scratch):
    """(what, tool's seconds, bare loop's seconds) of each pair, run alternately."""
    packed = [c.data for c in inputs.generated_cases(knowledge_of("polyarea"), args.count, 1)]
    compared = [
        c.data
        for c in inputs.generated_cases(
            knowledge_of("polyarea"), args.compare_count, 1, generate.COMPARISON
        )
    ]
    rows = []
    for jobs in sorted({1, ALL}):
        tool, floor = [], []
        for _ in range(args.repeat):
            out = os.path.join(scratch, "package")
            tool.append(timed(pack_command(launchers, args.count, jobs, out), environment)[0])
            shutil.rmtree(out, ignore_errors=True)
            floor.append(bare_run(bare, "pack", packed, jobs))
        rows.append(("geombatch-pack, %d inputs, %s" % (args.count, jobs_text(jobs)), tool, floor))
    if box is not None:
        for jobs in sorted({1, ALL}):
            tool, floor = [], []
            for _ in range(args.repeat):
                command = [
                    os.path.join(launchers, "geombatch-compare"),
                    "polyarea",
                    "--generate",
                    str(args.compare_count),
                    "--jobs",
                    str(jobs),
                    "--shrink-runs",
                    "0",
                    "--",
                ] + student
                tool.append(timed(command, environment)[0])
                floor.append(bare_run(bare, "compare", compared, jobs))
            rows.append(
                (
                    "geombatch-compare, %d inputs, %s" % (args.compare_count, jobs_text(jobs)),
                    tool,
                    floor,
                )
            )
    return rows


def print_ratios(rows):
    print("| run | tool | bare loop | ratio |")
    print("|---|---:|---:|---:|")
    for what, tool, floor in rows:
        t, f = statistics.median(tool), statistics.median(floor)
        print("| %s | %.2f s | %.2f s | %.2f |" % (what, t, f, t / f))
    print()


def print_scaling(args, launchers, environment, scratch):
    """The package's time by jobs, each count of jobs run in turn --repeat times (medians)."""
    series = sorted({1, 2, 4, 8, ALL})
    times = {jobs: [] for jobs in series}
    for _ in range(args.repeat):
        for jobs in series:
            out = os.path.join(scratch, "package")
            times[jobs].append(
                timed(pack_command(launchers, args.scaling_count, jobs, out), environment)[0]
            )
            shutil.rmtree(out, ignore_errors=True)
    first = statistics.median(times[1])
    print("`geombatch-pack` of %d inputs by jobs (speed-up over 1 job):" % args.scaling_count)
    print()
    print("| jobs | %s |" % " | ".join(str(jobs) for jobs in series))
    print("|---|" + "---:|" * len(series))
    print(
        "| time | %s |"
        % " | ".join(
            "%.2f s (%.1f)"
            % (statistics.median(times[jobs]), first / statistics.median(times[jobs]))
            for jobs in series
        )
    )
    print()


def print_sizes(args, launchers, environment, scratch):
    """The package of each size, its time and the peak memory of its largest process; with
    --two-processors on processors 0 and 1 as well."""
    print("Generated inputs packed, time and peak memory of the largest process:")
    print()
    print("| inputs, jobs | time | peak memory |")
    print("|---|---:|---:|")
    for size in [int(s) for s in args.sizes.split(",") if s]:
        places = [(ALL, None, jobs_text(ALL))]
        if args.two_processors:
            places.append((2, "0,1", "2 jobs on 2 processors (`taskset -c 0,1`)"))
        for jobs, processors, what in places:
            out = os.path.join(scratch, "package")
            seconds, peak, code = timed(
                pack_command(launchers, size, jobs, out, processors), environment
            )
            shutil.rmtree(out, ignore_errors=True)
            print("| %s, %s | %.1f s | %.0f MiB |" % ("{:,}".format(size), what, seconds, peak))
    print()


def main():
    parser = argparse.ArgumentParser(
        description="The judging tools against the bare cost of their runs."
    )
    parser.add_argument("build")
    parser.add_argument(
        "--count", type=int, default=10000, help="inputs of each pair of package runs"
    )
    parser.add_argument(
        "--compare-count", type=int, default=1000, help="inputs of each pair of comparisons"
    )
    parser.add_argument("--repeat", type=int, default=3)
    parser.add_argument(
        "--scaling-count", type=int, default=10000, help="inputs of the scaling series"
    )
    parser.add_argument(
        "--sizes", default="10000", help="counts of inputs packed with their peak memory"
    )
    parser.add_argument(
        "--two-processors", action="store_true", help="the sizes on 2 processors as well"
    )
    parser.add_argument("--launchers")
    parser.add_argument("--skip-pairs", action="store_true", help="only the sizes")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    launchers = os.path.abspath(args.launchers or build)
    manifest = read_manifest(os.path.join(build, "programs.txt"))
    student = [os.path.join(build, "students", "polyarea_unhalved")]
    bwrap = sandbox.bwrap_path()
    box = sandbox.Sandbox(bwrap, student) if bwrap and os.path.exists(student[0]) else None
    bare = Bare(manifest, "polyarea", student, box)
    environment = dict(os.environ)
    scratch = tempfile.mkdtemp(prefix="geombatch-tools-bench-")
    try:
        if not args.skip_pairs:
            print_ratios(ratio_rows(args, launchers, bare, box, student, environment, scratch))
            print_scaling(args, launchers, environment, scratch)
        print_sizes(args, launchers, environment, scratch)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
