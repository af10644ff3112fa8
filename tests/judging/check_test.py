#!/usr/bin/env python3
"""geombatch-check as the judges call it: the table of cases (answer, output,
mode, verdict, diagnosis), each run in the testlib and in the Kattis
convention; then each convention with its exit codes and files, and each
misuse as that convention's judge error.

    python3 tests/judging/check_test.py BUILD_DIR [--compile CXX]

The checker and the emulator of a cross build come from BUILD_DIR's
programs.txt; with --compile, the checker is its source compiled alone by
CXX as a judge compiles it (and compiled once more with hundredths as its
default mode). Exit code 0 when every case holds.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # no cache beside the sources
from judging_paths import SOURCE  # noqa: E402
from geombatch.manifest import read_manifest  # noqa: E402

P = b"Tochka peretynu x="
NONE = b"Vidrizki ne peretynayutsia"


def point(x, y):
    return P + x + b" y=" + y


EXACT = []
ACCEPTED, WRONG, FORMAT = "accepted", "wrong answer", "wrong output format"

# (answer file, contestant's output, flags, verdict, diagnosis kind)
TABLE = [
    (b"12.00", b"12.00", EXACT, ACCEPTED, None),
    (b"12.00\n", b"12.00\n", EXACT, ACCEPTED, None),
    (b"12.00\n", b"12.00\r\n", EXACT, ACCEPTED, None),
    # the boundaries of a hundredth
    (b"12.00", b"12.01", EXACT, WRONG, "one hundredth above"),
    (b"12.01", b"12.00", EXACT, WRONG, "one hundredth below"),
    (b"0.13", b"0.12", EXACT, WRONG, "one hundredth below"),
    (b"0.12", b"0.13", EXACT, WRONG, "one hundredth above"),
    (b"0.13", b"0.12", ["hundredths", "1"], ACCEPTED, None),
    (b"0.12", b"0.13", ["hundredths", "1"], ACCEPTED, None),
    (b"12.00", b"12.01", ["hundredths", "1"], ACCEPTED, None),
    (b"12.01", b"12.00", ["hundredths", "1"], ACCEPTED, None),
    (b"12.00", b"12.02", ["hundredths", "1"], WRONG, "other value"),
    (b"0.13", b"0.12", ["hundredths", "0"], WRONG, "one hundredth below"),
    (b"-0.01", b"0.01", ["hundredths", "2"], ACCEPTED, None),
    (b"-0.01", b"0.01", ["hundredths", "1"], WRONG, "other sign"),
    (b"1073741823.50", b"1073741823.49", ["hundredths", "1"], ACCEPTED, None),
    (
        b"1329227995784915725000000000000000000.00",
        b"1329227995784915725000000000000000000.01",
        ["hundredths", "1"],
        ACCEPTED,
        None,
    ),
    # the area's own faults
    (b"12.00", b"24.00", EXACT, WRONG, "twice the area"),
    (b"0.13", b"0.25", EXACT, WRONG, "twice the area"),
    (b"0.13", b"0.26", EXACT, WRONG, "twice the area"),
    (b"12.00", b"-24.00", EXACT, WRONG, "twice the area"),
    (b"12.00", b"-12.00", EXACT, WRONG, "the sign kept"),
    (b"0.00", b"-0.00", EXACT, WRONG, "the sign kept"),
    (b"12.00", b"13.50", EXACT, WRONG, "other value"),
    # a number's value whatever its form: another value is another value
    (b" 4.3E+0037", b"0.00", EXACT, WRONG, "other value"),
    (b"12.00", b"9.9E+0001", EXACT, WRONG, "other value"),
    (b"12.00", b"12.5", EXACT, WRONG, "other value"),
    (b"12.00", b"13", ["hundredths", "40"], WRONG, "other value"),
    (b"12.00", b"13", ["hundredths", "50"], FORMAT, "number of decimals"),
    (b"0.33", b"0.3", EXACT, FORMAT, "number of decimals"),
    (b"12.00", b"12.005", EXACT, FORMAT, "number of decimals"),
    (b"12.00", b"12.006", EXACT, WRONG, "other value"),
    (b"12.00", b"12.1", ["hundredths", "4"], WRONG, "other value"),
    (b"12.00", b"12.1", ["hundredths", "5"], FORMAT, "number of decimals"),
    (b" 4.3E+0037", b"-4.3E+0037", EXACT, WRONG, "the sign kept"),
    (b" 4.3E+0037", b"4.3E+37", EXACT, FORMAT, "number form"),
    (b" 4.3E+0037", b"+4.3E+0037", EXACT, FORMAT, "number form"),
    (b" 4.3E+0037", b"43000000000000000000000000000000000000.00", EXACT, FORMAT, "number form"),
    (b" 4.3E+0037", b"4.3E+99999999999999999999", EXACT, WRONG, "other value"),
    # the form of the number
    (b"12.00", b"12.0", EXACT, FORMAT, "number of decimals"),
    (b"12.00", b"12", EXACT, FORMAT, "number of decimals"),
    (b"0.33", b"0.333", ["hundredths", "1"], FORMAT, "number of decimals"),
    (b"12.00", b"+12.00", EXACT, FORMAT, "number form"),
    (b"12.00", b"012.00", ["hundredths", "5"], FORMAT, "number form"),
    (b"12.00", b"1.2E+0001", EXACT, FORMAT, "number form"),
    (b" 1.3E+0036", b" 1.3E+0036", EXACT, ACCEPTED, None),
    (b" 1.3E+0036", b" 1.3E+0036", ["hundredths", "1"], ACCEPTED, None),
    (b" 1.3E+0036", b" 1.4E+0036", ["hundredths", "1"], WRONG, "other value"),
    (b" 1.3E+0036", b"1300000000000000000000000000000000000.00", EXACT, FORMAT, "number form"),
    (b"+Inf", b"+inf", EXACT, FORMAT, "letter case"),
    (b"+Inf", b"12.00", EXACT, WRONG, "other value"),
    (b"Nan", b"NaN", EXACT, FORMAT, "letter case"),
    # blanks, line ends, other text
    (b"12.00", b" 12.00", EXACT, FORMAT, "blanks"),
    (b"12.00", b"12.00 ", EXACT, FORMAT, "blanks"),
    (b" 4.3E+0037", b"4.3E+0037", EXACT, FORMAT, "blanks"),
    (b" 4.3E+0037", b"4.3E+0037", ["hundredths", "1"], FORMAT, "blanks"),
    (b" 4.3E+0037", b"  4.3E+0037", EXACT, FORMAT, "blanks"),
    (b"12.00", b"12.00\n\n", EXACT, FORMAT, "line end"),
    (b"12.00", b"12\n.00", EXACT, FORMAT, "line end"),
    (b"12.00", b"Area: 12.00", EXACT, FORMAT, "other text"),
    (b"12.00", b"twelve", EXACT, FORMAT, "other text"),
    (b"12.00", b"1" * (1 << 20) + b".00", EXACT, FORMAT, "other text"),
    (b"12.00", b" " * 100000 + b"12.00", EXACT, FORMAT, "blanks"),
    # the crossing point
    (point(b"0.33", b"0.67"), point(b"0.33", b"0.67"), EXACT, ACCEPTED, None),
    (point(b"0.33", b"0.67"), point(b"0.67", b"0.33"), EXACT, WRONG, "x and y swapped"),
    (
        point(b"0.33", b"0.67"),
        point(b"0.67", b"0.33"),
        ["hundredths", "1"],
        WRONG,
        "x and y swapped",
    ),
    (point(b"0.33", b"0.67"), point(b"0.33", b"0.68"), EXACT, WRONG, "one hundredth above"),
    (point(b"0.13", b"0.50"), point(b"0.12", b"0.50"), EXACT, WRONG, "one hundredth below"),
    (point(b"-0.13", b"0.50"), point(b"-0.12", b"0.50"), EXACT, WRONG, "one hundredth below"),
    (point(b"0.13", b"0.50"), point(b"0.12", b"0.51"), ["hundredths", "1"], ACCEPTED, None),
    (point(b"12.00", b"-3.00"), point(b"24.00", b"-3.00"), EXACT, WRONG, "other value"),
    (point(b"0.00", b"0.00"), point(b"-0.00", b"0.00"), EXACT, WRONG, "other sign"),
    (point(b"0.00", b"0.00"), point(b"-0.00", b"0.00"), ["hundredths", "0"], ACCEPTED, None),
    (point(b"0.33", b"0.67"), point(b"0.333", b"0.667"), EXACT, FORMAT, "number of decimals"),
    (point(b" 1.3E+0036", b"-0.50"), point(b"1.3E+0036", b"-0.50"), EXACT, FORMAT, "blanks"),
    (point(b"-1.3E+0036", b"0.00"), point(b" 1.3E+0036", b"0.00"), EXACT, WRONG, "other sign"),
    (
        point(b" 1.3E+0036", b"0.00"),
        point(b"0.00", b" 1.3E+0036"),
        EXACT,
        WRONG,
        "x and y swapped",
    ),
    # a '#' of the text is never taken for a number
    (b"12.00", b"#", EXACT, FORMAT, "other text"),
    (b"12.00", b"#12.00", ["hundredths", "1"], FORMAT, "other text"),
    (point(b"0.33", b"0.67"), b"x=# y=0.67", EXACT, FORMAT, "other text"),
    (point(b"0.33", b"0.67"), point(b"#", b"0.67"), ["hundredths", "1"], FORMAT, "other text"),
    (point(b"0.33", b"0.67"), point(b"#0.33", b"0.67"), EXACT, FORMAT, "other text"),
    (NONE, NONE + b"#", EXACT, FORMAT, "other text"),
    (b"Runtime error 106", b"#", EXACT, WRONG, "result where the reference stops"),
    (point(b"0.33", b"0.67"), b"tochka peretynu x=0.33 y=0.67", EXACT, FORMAT, "letter case"),
    (point(b"0.33", b"0.67"), b"TOCHKA PERETYNU X=0.33 Y=0.67", EXACT, FORMAT, "letter case"),
    (
        point(b"0.33", b"0.67"),
        b"Tochka peretynu x = 0.33 y = 0.67",
        EXACT,
        FORMAT,
        "blanks around =",
    ),
    (point(b"0.33", b"0.67"), b"Tochka peretynu x= 0.33 y=0.67", EXACT, FORMAT, "blanks around ="),
    (point(b"0.33", b"0.67"), b"Tochka peretynu x=0.33  y=0.67", EXACT, FORMAT, "blanks"),
    (point(b"0.33", b"0.67"), b"Tochka peretynu x=0.33\ny=0.67", EXACT, FORMAT, "line end"),
    (point(b"0.33", b"0.67"), b"Tochka peretynu (0.33, 0.67)", EXACT, FORMAT, "other text"),
    (point(b"0.33", b"0.67"), NONE, EXACT, WRONG, "other result text"),
    (point(b"0.33", b"0.67"), b"vidrizki ne peretynayutsia", EXACT, WRONG, "other result text"),
    (NONE, point(b"1.00", b"1.00"), EXACT, WRONG, "other result text"),
    (NONE, NONE + b"\r\n", EXACT, ACCEPTED, None),
    (NONE, b"vidrizki ne peretynayutsia", EXACT, FORMAT, "letter case"),
    (NONE, b"VIDRIZKI NE PERETYNAYUTSIA", ["hundredths", "1"], FORMAT, "letter case"),
    (NONE, b"Vidrizki ne  peretynayutsia", EXACT, FORMAT, "blanks"),
    # a stop against a result
    (b"Runtime error 106", b"12.00", EXACT, WRONG, "result where the reference stops"),
    (b"Runtime error 106\n", b"", EXACT, ACCEPTED, None),
    (b"Runtime error   2 at 00001522", b"", EXACT, ACCEPTED, None),
    (b"Runtime error 201", NONE, ["hundredths", "1"], WRONG, "result where the reference stops"),
    (b"", b"0.00", EXACT, WRONG, "result where the reference stops"),
    (b"", b"\n", EXACT, ACCEPTED, None),
    (b"12.00", b"", EXACT, WRONG, "no result"),
    (point(b"1.00", b"1.00"), b"\r\n", EXACT, WRONG, "no result"),
]

TESTLIB_CODES = {ACCEPTED: 0, WRONG: 1, FORMAT: 2}


class Checker:
    def __init__(self, build):
        manifest = read_manifest(os.path.join(build, "programs.txt"))
        self.emulator = manifest.emulator
        self.path = manifest.checker
        if self.path is None:
            raise SystemExit("no checker in %s/programs.txt" % build)
        self.work = tempfile.mkdtemp(prefix="check-test-")

    def named(self, name):
        """The checker under another name, as a judge installs it."""
        suffix = ".exe" if self.path.endswith(".exe") else ""
        path = os.path.join(self.work, name + suffix)
        if not os.path.exists(path):
            shutil.copy(self.path, path)
        return path

    def run(self, args, stdin=b"", program=None):
        """(exit code, standard output, standard error)."""
        done = subprocess.run(
            self.emulator + [program or self.path] + args,
            input=stdin,
            capture_output=True,
            cwd=self.work,
            timeout=120,
        )
        return done.returncode, done.stdout, done.stderr.decode("latin-1")

    def files(self, **contents):
        paths = {}
        for name, data in contents.items():
            paths[name] = os.path.join(self.work, name)
            with open(paths[name], "wb") as f:
                f.write(data)
        return paths

    def feedback(self):
        """A fresh, empty feedback directory, named as DOMjudge names it."""
        path = os.path.join(self.work, "feedback")
        shutil.rmtree(path, ignore_errors=True)
        os.mkdir(path)
        return path + "/"


def read(path):
    with open(path, "rb") as f:
        return f.read()


def shortly(data):
    text = repr(data[:32])
    return text + "..." if len(data) > 32 else text


def kind_of(message):
    return message.split(":", 1)[0]


def check_table(checker, failures):
    print("%-40s %-40s %-15s %-20s %s" % ("answer", "output", "flags", "verdict", "diagnosis"))
    for answer, output, flags, verdict, kind in TABLE:
        f = checker.files(input=b"", answer=answer, output=output)
        options = ["--testlib"] + (["--hundredths", flags[1]] if flags else [])
        code, _, err = checker.run(options + [f["input"], f["output"], f["answer"]])
        prefix = {0: "ok ", 1: "wrong answer ", 2: "wrong output format "}.get(code, "?")
        message = err.strip()[len(prefix) :]
        print(
            "%-40s %-40s %-15s %-20s %s"
            % (shortly(answer), shortly(output), " ".join(flags) or "exact", verdict, message)
        )
        problems = []
        if code != TESTLIB_CODES[verdict] or not err.startswith(prefix) or err.count("\n") != 1:
            problems.append("testlib exit %d, %r" % (code, err))
        elif kind is not None and kind_of(message) != kind:
            problems.append("diagnosis %r, expected %r" % (message, kind))
        kattis = checker.feedback()
        code, _, _ = checker.run([f["input"], f["answer"], kattis] + flags, stdin=output)
        if code != (42 if verdict == ACCEPTED else 43):
            problems.append("Kattis exit %d" % code)
        elif read(kattis + "judgemessage.txt").decode("latin-1").strip() != message:
            problems.append("Kattis judgemessage %r" % read(kattis + "judgemessage.txt"))
        for p in problems:
            failures.append(
                "%s against %s (%s): %s" % (shortly(output), shortly(answer), flags, p)
            )


# The calls of the conventions, as each judge makes them. A word of the
# call names a file: IN the input, ANS the answer (0.50), GOOD and BAD
# outputs (0.50, 1.00), SPACED (" 0.50"), GARBAGE no result, STOP the answer
# of a reference that stopped, MISSING no file,
# FB a fresh feedback directory, RESULT testlib's result file (none before
# the call), NODIR/result one in a missing directory. PROGRAM: the name the
# checker is installed under (None: the build's own name). What is expected:
# the exit code, standard output exactly, standard error and the files as
# regular expressions (bytes: exactly; None: the file is absent).
WRONG_ANSWER = 'twice the area: the sum not halved: "1.00" where the reference writes "0.50"'
SAME_BYTES = "accepted: the same bytes as the reference's result"
SPACED_FORMAT = 'blanks: other blanks: " 0.50" where the reference writes "0.50"'
XML = '<?xml version="1.0" encoding="windows-1251"?><result outcome = "%s">%s</result>\n'
USAGE = "\nusage:\n"
TESTLIB_COUNT = (
    r"FAIL expected INPUT OUTPUT ANSWER \[RESULT \[-appes\]\], got %d arguments" + USAGE
)
CMS_COUNT = r"geombatch-check: expected three files \(INPUT CORRECT CONTESTANT\), got %d" + USAGE
KATTIS_ERROR = {"FB/judgeerror.txt": ".+\n", "FB/judgemessage.txt": None}

# (what, program, call, standard input, exit code, standard output,
#  standard error, files)
CONVENTIONS = [
    # Kattis and DOMjudge: check INPUT ANSWER FEEDBACK_DIR [flags] < OUTPUT
    # (DOMjudge names a validator it builds run)
    (
        "DOMjudge accepted",
        "run",
        ["IN", "ANS", "FB"],
        b"0.50",
        42,
        b"",
        "",
        {"FB/judgemessage.txt": (SAME_BYTES + "\n").encode(), "FB/teammessage.txt": None},
    ),
    (
        "Kattis wrong, teammessage",
        None,
        ["IN", "ANS", "FB", "teammessage"],
        b"1.00",
        43,
        b"",
        "",
        {
            "FB/judgemessage.txt": (WRONG_ANSWER + "\n").encode(),
            "FB/teammessage.txt": (WRONG_ANSWER + "\n").encode(),
        },
    ),
    (
        "Kattis flags",
        None,
        ["IN", "ANS", "FB", "hundredths", "1", "case_sensitive", "space_change_sensitive"],
        b"0.51",
        42,
        b"",
        "",
        {"FB/judgemessage.txt": "accepted: within 1 hundredth .*"},
    ),
    (
        "Kattis missing answer",
        None,
        ["IN", "MISSING", "FB"],
        b"0.50",
        1,
        b"",
        "geombatch-check: cannot read the answer file",
        KATTIS_ERROR,
    ),
    (
        "Kattis missing input",
        None,
        ["MISSING", "ANS", "FB"],
        b"0.50",
        1,
        b"",
        "geombatch-check: cannot read the input file",
        KATTIS_ERROR,
    ),
    (
        "Kattis answer that is no result",
        None,
        ["IN", "GARBAGE", "FB"],
        b"0.50",
        1,
        b"",
        "geombatch-check: the answer file .* holds no result",
        KATTIS_ERROR,
    ),
    (
        "Kattis unknown flag",
        None,
        ["IN", "ANS", "FB", "bogus"],
        b"0.50",
        1,
        b"",
        "geombatch-check: unknown flag",
        KATTIS_ERROR,
    ),
    (
        "Kattis bad hundredths",
        None,
        ["IN", "ANS", "FB", "hundredths", "x"],
        b"0.50",
        1,
        b"",
        "geombatch-check: unknown flag",
        KATTIS_ERROR,
    ),
    # CMS: checker INPUT CORRECT CONTESTANT, one line each (a CR before the
    # LF on Windows, where the streams are text)
    (
        "CMS good output",
        "checker",
        ["IN", "ANS", "GOOD"],
        b"",
        0,
        b"1.0\n",
        "translate:success\n$",
        {},
    ),
    (
        "CMS bad output",
        "checker",
        ["IN", "ANS", "BAD"],
        b"",
        0,
        b"0.0\n",
        WRONG_ANSWER + "\n$",
        {},
    ),
    ("CMS named correttore", "correttore", ["IN", "ANS", "BAD"], b"", 0, b"0.0\n", "twice", {}),
    (
        "--cms under another name",
        None,
        ["--cms", "IN", "ANS", "BAD"],
        b"",
        0,
        b"0.0\n",
        "twice",
        {},
    ),
    (
        "CMS --hundredths 1: twice the area",
        "checker",
        ["--hundredths", "1", "IN", "ANS", "BAD"],
        b"",
        0,
        b"0.0\n",
        "twice",
        {},
    ),
    (
        "CMS missing contestant file",
        "checker",
        ["IN", "ANS", "MISSING"],
        b"",
        1,
        b"",
        "geombatch-check: cannot read the contestant's output",
        {},
    ),
    (
        "CMS missing answer",
        "checker",
        ["IN", "MISSING", "GOOD"],
        b"",
        1,
        b"",
        "geombatch-check: cannot read the answer file",
        {},
    ),
    (
        "CMS answer that is no result",
        "checker",
        ["IN", "GARBAGE", "GOOD"],
        b"",
        1,
        b"",
        "geombatch-check: the answer file",
        {},
    ),
    ("CMS four files", "checker", ["IN", "ANS", "GOOD", "BAD"], b"", 1, b"", CMS_COUNT % 4, {}),
    ("CMS two files", "checker", ["IN", "ANS"], b"", 1, b"", CMS_COUNT % 2, {}),
    ("--cms, two files", None, ["--cms", "IN", "ANS"], b"", 1, b"", CMS_COUNT % 2, {}),
    # testlib: check INPUT OUTPUT ANSWER [RESULT [-appes]], as Polygon and
    # Codeforces call it
    (
        "testlib good output",
        "check",
        ["IN", "GOOD", "ANS"],
        b"",
        0,
        b"",
        "ok " + SAME_BYTES + "\n$",
        {},
    ),
    (
        "testlib bad output",
        "check",
        ["IN", "BAD", "ANS"],
        b"",
        1,
        b"",
        "wrong answer " + WRONG_ANSWER + "\n$",
        {},
    ),
    (
        "testlib leading blank",
        "check",
        ["IN", "SPACED", "ANS"],
        b"",
        2,
        b"",
        "wrong output format blanks",
        {},
    ),
    (
        "testlib missing output: no result",
        "check",
        ["IN", "MISSING", "ANS"],
        b"",
        1,
        b"",
        'wrong answer no result: nothing written where the reference writes "0.50"\n$',
        {},
    ),
    (
        "testlib missing output where the reference stops",
        "check",
        ["IN", "MISSING", "STOP"],
        b"",
        0,
        b"",
        "ok accepted: no result",
        {},
    ),
    (
        "testlib unreadable output",
        "check",
        ["IN", "FB", "ANS"],
        b"",
        3,
        b"",
        "FAIL cannot read the contestant's output",
        {},
    ),
    (
        "testlib missing answer",
        "check",
        ["IN", "GOOD", "MISSING"],
        b"",
        3,
        b"",
        "FAIL cannot read the answer file",
        {},
    ),
    (
        "testlib answer that is no result",
        "check",
        ["IN", "GOOD", "GARBAGE"],
        b"",
        3,
        b"",
        "FAIL the answer file",
        {},
    ),
    (
        "testlib result file",
        "check",
        ["IN", "BAD", "ANS", "RESULT"],
        b"",
        1,
        b"",
        "wrong answer " + WRONG_ANSWER + "\n$",
        {"RESULT": WRONG_ANSWER.encode()},
    ),
    (
        "testlib -appes accepted",
        "check",
        ["IN", "GOOD", "ANS", "RESULT", "-appes"],
        b"",
        0,
        b"",
        "ok ",
        {"RESULT": (XML % ("accepted", SAME_BYTES)).encode()},
    ),
    (
        "testlib -appes wrong answer",
        "check",
        ["IN", "BAD", "ANS", "RESULT", "-appes"],
        b"",
        1,
        b"",
        "wrong answer ",
        {"RESULT": (XML % ("wrong-answer", WRONG_ANSWER.replace('"', "&quot;"))).encode()},
    ),
    (
        "testlib -APPES wrong format",
        "check",
        ["IN", "SPACED", "ANS", "RESULT", "-APPES"],
        b"",
        2,
        b"",
        "wrong output format ",
        {"RESULT": (XML % ("presentation-error", SPACED_FORMAT.replace('"', "&quot;"))).encode()},
    ),
    (
        "testlib -appes failure",
        "check",
        ["IN", "GOOD", "MISSING", "RESULT", "-appes"],
        b"",
        3,
        b"",
        "FAIL ",
        {
            "RESULT": re.escape(XML.split("%s</")[0] % "fail")
            + "cannot read the answer file &quot;.*missing&quot;</result>\n$"
        },
    ),
    (
        "--testlib with a result file",
        None,
        ["--testlib", "IN", "BAD", "ANS", "RESULT"],
        b"",
        1,
        b"",
        "wrong answer ",
        {"RESULT": WRONG_ANSWER.encode()},
    ),
    (
        "testlib --testset and --group",
        "check",
        ["--testset", "tests", "IN", "BAD", "ANS", "--group", "1", "RESULT", "-appes"],
        b"",
        1,
        b"",
        "wrong answer ",
        {"RESULT": re.escape(XML.split("%s</")[0] % "wrong-answer") + "twice"},
    ),
    (
        "testlib unwritable result file",
        "check",
        ["IN", "GOOD", "ANS", "NODIR/result"],
        b"",
        3,
        b"",
        "FAIL cannot write the result file",
        {},
    ),
    (
        "testlib five, not -appes",
        "check",
        ["IN", "GOOD", "ANS", "RESULT", "-xml"],
        b"",
        3,
        b"",
        'FAIL expected -appes after the result file, got "-xml"' + USAGE,
        {"RESULT": None},
    ),
    (
        "testlib six",
        "check",
        ["IN", "GOOD", "ANS", "RESULT", "-appes", "IN"],
        b"",
        3,
        b"",
        TESTLIB_COUNT % 6,
        {"RESULT": None},
    ),
    ("testlib two files", "check", ["IN", "GOOD"], b"", 3, b"", TESTLIB_COUNT % 2, {}),
    (
        "--testlib, two files",
        None,
        ["--testlib", "IN", "GOOD"],
        b"",
        3,
        b"",
        TESTLIB_COUNT % 2,
        {},
    ),
    # no convention
    (
        "three files, no convention",
        None,
        ["IN", "GOOD", "ANS"],
        b"",
        2,
        b"",
        "geombatch-check: which judge calls\\?.*" + USAGE,
        {},
    ),
    (
        "two files, no convention",
        None,
        ["IN", "GOOD"],
        b"",
        2,
        b"",
        "geombatch-check: expected three files, got 2" + USAGE,
        {},
    ),
    ("--help", None, ["--help"], b"", 0, re.compile(b"usage:\n"), "$", {}),
]


def check_conventions(checker, failures):
    f = checker.files(
        input=b"3\n0 0\n1 0\n0 1\n",
        answer=b"0.50\n",
        good=b"0.50",
        bad=b"1.00",
        spaced=b" 0.50",
        garbage=b"no result\n",
        stop=b"Runtime error 106\n",
    )
    words = {
        "IN": f["input"],
        "ANS": f["answer"],
        "GOOD": f["good"],
        "BAD": f["bad"],
        "SPACED": f["spaced"],
        "GARBAGE": f["garbage"],
        "STOP": f["stop"],
        "MISSING": os.path.join(checker.work, "missing"),
        "RESULT": os.path.join(checker.work, "result"),
        "NODIR/result": os.path.join(checker.work, "missing", "result"),
    }
    print("%-40s %-4s %s" % ("call", "exit", "standard error"))
    for what, program, call, stdin, code, stdout, stderr, files in CONVENTIONS:
        words["FB"] = checker.feedback()
        if os.path.exists(words["RESULT"]):
            os.remove(words["RESULT"])
        args = [words.get(word, word) for word in call]
        got, out, err = checker.run(
            args, stdin=stdin, program=checker.named(program) if program else None
        )
        out = out.replace(b"\r\n", b"\n")
        err = err.replace("\r\n", "\n")
        print("%-40s %-4d %s" % (what, got, err.split("\n", 1)[0]))
        problems = []
        if got != code:
            problems.append("exit %d, expected %d" % (got, code))
        if not (stdout.match(out) if isinstance(stdout, re.Pattern) else out == stdout):
            problems.append("standard output %r" % out)
        if not re.match(stderr, err, re.DOTALL):
            problems.append("standard error %r, expected %r" % (err, stderr))
        for name, expected in files.items():
            path = os.path.join(words["FB"], name[3:]) if name.startswith("FB/") else words[name]
            content = read(path) if os.path.exists(path) else None
            if expected is None or isinstance(expected, bytes):
                held = content == expected
            else:
                held = content is not None and re.match(
                    expected, content.decode("latin-1"), re.DOTALL
                )
            if not held:
                problems.append("%s holds %r, expected %r" % (name, content, expected))
        for p in problems:
            failures.append("%s: %s" % (what, p))


def compile_alone(checker, compiler, failures):
    """The source compiled alone, as a judge compiles it, in place of the
    build's checker; and once more with hundredths as its default mode."""
    source = os.path.join(SOURCE, "tools", "geombatch_check.cpp")
    for name, definitions in (("alone", []), ("hundredths", ["-DGEOMBATCH_CHECK_HUNDREDTHS=1"])):
        path = os.path.join(checker.work, "geombatch-check-" + name)
        done = subprocess.run(
            [compiler, "-std=c++17", "-O2"] + definitions + ["-o", path, source],
            capture_output=True,
            text=True,
        )
        if done.returncode != 0:
            raise SystemExit("%s cannot compile %s alone:\n%s" % (compiler, source, done.stderr))
        print("compiled alone: %s -std=c++17 -O2 %s" % (compiler, " ".join(definitions)))
        if not definitions:
            checker.path = path
            continue
        f = checker.files(input=b"", answer=b"0.13\n", output=b"0.12")
        code, _, err = checker.run(
            ["--testlib", f["input"], f["output"], f["answer"]], program=path
        )
        print("  0.12 against 0.13 without flags: exit %d, %s" % (code, err.strip()))
        if code != 0:
            failures.append("compiled with hundredths 1 by default, 0.12 against 0.13 fails")


def main():
    if len(sys.argv) not in (2, 4) or len(sys.argv) == 4 and sys.argv[2] != "--compile":
        print(__doc__)
        return 2
    checker = Checker(sys.argv[1])
    failures = []
    try:
        if len(sys.argv) == 4:
            compile_alone(checker, sys.argv[3], failures)
        check_table(checker, failures)
        check_conventions(checker, failures)
    finally:
        shutil.rmtree(checker.work, ignore_errors=True)
    for f in failures:
        print("FAILED: " + f)
    print("%d table cases, %d failures" % (len(TABLE), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
