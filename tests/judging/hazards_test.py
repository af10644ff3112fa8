#!/usr/bin/env python3
"""The rounding-hazard report:

- a table of cases, each exposed or not, with the reason it must give;
- a table of sets of cases with the report's lines as a user reads them:
  the count of each kind of hazard, each exposed case with its result and
  its reasons;
- the report of geombatch-compare --hazards on the examples and on
  generated inputs of each program, with the share of exposed cases;
- the flags cover the real differences: on generated inputs of plain
  decimals, every case where the binary64 student program
  (BUILD/students/segcross_binary64) prints another result than the
  reference is flagged; the share of flagged cases that really differ is
  printed.

    python3 tests/judging/hazards_test.py BUILD_DIR

GEOMBATCH_HAZARD_COUNT sets the number of generated inputs (400).
"""

import concurrent.futures
import os
import re
import subprocess
import sys

sys.dont_write_bytecode = True  # no cache beside the sources
from judging_paths import SOURCE, test_arguments  # noqa: E402
from geombatch import generate, hazards, inputs, runs  # noqa: E402
from geombatch.manifest import read_manifest  # noqa: E402
from geombatch.programs import knowledge_of  # noqa: E402

# A token that the reader, rounding to 64 bits and then to a double, stores
# one unit away from its nearest double.
DOUBLE_ROUNDED = b"62.66726779408049097241928394"

# (program, input, the start of the reason, or None when not exposed)
TABLE = [
    ("polyarea", b"4\n0 0\n4 0\n4 3\n0 3\n", None),
    ("polyarea", b"3\n0 0\n0.5 0\n0 0.5\n", "the area = 0.125 exactly"),
    ("polyarea", b"3\n0 0\n1.5 0\n0 1.5\n", "the area = 1.125 exactly"),
    ("polyarea", b"3\n0 0\n0.1 0\n0 0.3\n", "the area = 0.01500000000000000027..."),
    # on a half, though printf rounds this one to the same even digit
    ("polyarea", b"3\n0 0\n1 0\n0 0.75\n", "the area = 0.375 exactly"),
    ("polyarea", b"3\n0 0\n1 0\n0 0.25\n", "the area = 0.125 exactly"),
    ("polyarea", b"3\n0 0\n1 0\n0 0.3333\n", None),
    ("polyarea", b"3\n0 0\n10000000 0\n0 20000000\n", "the area = 100000000000000"),
    ("polyarea", b"3\n0 0\n" + DOUBLE_ROUNDED + b" 0\n0 1\n", "the token 62.667"),
    ("polyarea", b"3.0\n0 0\n", None),  # the reference stops
    ("segcross", b"0 0\n1 2\n0 1\n1 0\n", None),
    ("segcross", b"0 0\n0.25 0.25\n0 0.25\n0.25 0\n", "x = 0.125 exactly"),
    ("segcross", b"0 0\n2 2\n0 2\n2 0\n", None),
    ("segcross", b"0 0\n1 1\n1 1\n2 0\n", None),  # touching ends, computed exactly
    ("segcross", b"0 2\n0 -2\n-1 0\n1 0\n", None),  # a negative zero, computed exactly
    ("segcross", b"0 0\n0.3 0.1\n0.3 0.1\n0.6 0\n", "the crossing ("),
    # collinear, an end shared: the determinant may not come out as 0
    ("segcross", b"2.3 -1.8\n-0.5 -2.2\n2.3 -1.8\n5.1 -1.4\n", "the determinant 0 may round"),
    # parallel in decimals, nearly so in binary, the lines far apart
    ("segcross", b"0 0\n0.1 0.3\n0.2 0\n0.3 0.3\n", None),
    # parallel, an end shared, printed at a half hundredth
    ("segcross", b"0 0\n0.125 0\n0.125 0\n1 0\n", "x = 0.125 exactly"),
    ("segcross", b"0 0\n2 0\n1 0\n4 0\n", None),  # collinear, exact
    ("segcross", b"0 0\n2 0\n0 1\n2 1\n", None),  # parallel
    ("crossarea", b"1 1 4 1 1 5", None),
    ("crossarea", b"65536 0 0 65536 0 0", "the sum of the cross products, 4294967296, wraps"),
    # the sums at the ends of the 32-bit range, which do not wrap
    ("crossarea", b"0 0 65536 0 0 -32768", None),
    ("crossarea", b"0 0 2147483647 0 0 1", None),
    ("crossarea", b"0 0 65536 0 0 32768", "the sum of the cross products, 2147483648, wraps"),
]

# (program, the set's (name, input) pairs, the report's lines)
REPORT_TABLE = [
    (
        "segcross",
        [
            ("a", b"-0.1 0.3\n0.2 -0.6\n-1 0\n1 0\n"),
            ("b", b"-0.1 -0.1\n0.3 0.3\n-1 1\n1 -1\n"),
            ("c", b"0 0\n0.25 0.25\n0 0.25\n0.25 0\n"),
            ("d", b"0 0\n1 2\n0 1\n1 0\n"),
        ],
        [
            "rounding hazards: 3 of 4 cases exposed (75.00%)",
            "       2 next to zero",
            "       1 on or next to a half hundredth",
            "  a: 'Tochka peretynu x=0.00 y=0.00'",
            "      x = 0, within the rounding error of 0 (\"-0.00\" or \"0.00\")",
            "  b: 'Tochka peretynu x=0.00 y=0.00'",
            "      x = 0, within the rounding error of 0 (\"-0.00\" or \"0.00\")",
            "      y = 0, within the rounding error of 0 (\"-0.00\" or \"0.00\")",
            "  c: 'Tochka peretynu x=0.13 y=0.13'",
            "      x = 0.125 exactly, a half hundredth",
            "      y = 0.125 exactly, a half hundredth",
        ],
    ),
    # a case where the reference stops is not exposed
    (
        "polyarea",
        [
            ("square", b"4\n0 0\n4 0\n4 3\n0 3\n"),
            ("half", b"3\n0 0\n0.5 0\n0 0.5\n"),
            ("stops", b"3.0\n0 0\n"),
        ],
        [
            "rounding hazards: 1 of 3 cases exposed (33.33%)",
            "       1 on or next to a half hundredth",
            "  half: '0.13'",
            "      the area = 0.125 exactly, a half hundredth",
        ],
    ),
    ("crossarea", [], ["rounding hazards: 0 of 0 cases exposed (0.00%)"]),
]

SUMMARY = re.compile(r"rounding hazards: (\d+) of (\d+) cases exposed \(([\d.]+)%\)")


def check_table(problems):
    for program, data, reason in TABLE:
        assessment = hazards.assess(knowledge_of(program), data)
        got = assessment.reasons
        print("  %-9s %-50r %s" % (program, data[:50], "; ".join(got) or "not exposed"))
        if reason is None and got:
            problems.append("%s %r is flagged: %s" % (program, data, got))
        if reason is not None and not any(r.startswith(reason) for r in got):
            problems.append("%s %r: expected a reason %r, got %s" % (program, data, reason, got))


def check_report_lines(problems):
    for program, named, expected in REPORT_TABLE:
        lines, _ = hazards.report(knowledge_of(program), named)
        print("  %-9s %d cases: %s" % (program, len(named), lines[0]))
        if lines != expected:
            problems.append(
                "%s, the report of %s:\n%s\n  expected:\n%s"
                % (program, [name for name, _ in named], "\n".join(lines), "\n".join(expected))
            )


def report(build, program, options):
    done = subprocess.run(
        [os.path.join(build, "geombatch-compare"), program, "--hazards"] + options,
        capture_output=True,
        text=True,
    )
    match = SUMMARY.search(done.stdout)
    exposed = int(match.group(1)) if match else -1
    if done.returncode != (1 if exposed > 0 else 0) or match is None:
        return None, "exit %d: %s%s" % (done.returncode, done.stdout[-300:], done.stderr)
    return match.group(0), None


def check_reports(build, count, problems):
    for program in ("polyarea", "segcross", "crossarea"):
        for what, options in (
            ("examples", ["--inputs", os.path.join(SOURCE, "examples")]),
            ("generated", ["--generate", str(count), "--seed", "1"]),
        ):
            summary, problem = report(build, program, options)
            print("  %-9s %-9s %s" % (program, what, summary or problem))
            if problem:
                problems.append("%s on the %s: %s" % (program, what, problem))


def check_coverage(build, count, problems):
    manifest = read_manifest(os.path.join(build, "programs.txt"))
    program = manifest.built_program("segcross")
    reference = manifest.command(program.path)
    input_name = program.input_name
    student = [os.path.join(build, "students", "segcross_binary64")]
    plain = inputs.generated_cases(
        knowledge_of("segcross"), count, 2, generate.COMPARISON.only(generate.PLAIN_CATEGORIES)
    )

    def one(case):
        a = runs.run(reference, case.data, input_name, manifest.result)
        b = runs.run(student, case.data, input_name, manifest.result)
        return case, a.output != b.output, hazards.assess(knowledge_of("segcross"), case.data)

    differ = flagged = both = 0
    with concurrent.futures.ThreadPoolExecutor(8) as pool:
        for case, differs, assessment in pool.map(one, plain):
            differ += differs
            flagged += assessment.exposed
            both += differs and assessment.exposed
            if differs and not assessment.exposed:
                problems.append("not flagged, yet the binary64 program differs: %r" % case.data)
    share = 100.0 * both / flagged if flagged else 0.0
    print(
        "  %d plain-decimal inputs: %d differ, %d flagged, all differing ones flagged: %s; "
        "%.1f%% of the flagged ones differ" % (count, differ, flagged, differ == both, share)
    )


def main():
    given = test_arguments(__doc__, "GEOMBATCH_HAZARD_COUNT", 400)
    if given is None:
        return 2
    build, count = given
    problems = []
    print("the table of cases")
    check_table(problems)
    print("the report of a set of cases")
    check_report_lines(problems)
    print("geombatch-compare --hazards")
    check_reports(build, count, problems)
    print("the binary64 student program against the reference")
    check_coverage(build, count, problems)
    for p in problems:
        print("FAILED: " + p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
