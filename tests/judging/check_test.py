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
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # no cache beside the sources
from judging_paths import SOURCE  # noqa: E402
from geombatch.manifest import readManifest  # noqa: E402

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
    (b"1329227995784915725000000000000000000.00", b"1329227995784915725000000000000000000.01",
     ["hundredths", "1"], ACCEPTED, None),
    # the area's own faults
    (b"12.00", b"24.00", EXACT, WRONG, "twice the area"),
    (b"0.13", b"0.25", EXACT, WRONG, "twice the area"),
    (b"0.13", b"0.26", EXACT, WRONG, "twice the area"),
    (b"12.00", b"-24.00", EXACT, WRONG, "twice the area"),
    (b"12.00", b"-12.00", EXACT, WRONG, "the sign kept"),
    (b"0.00", b"-0.00", EXACT, WRONG, "the sign kept"),
    (b"12.00", b"13.50", EXACT, WRONG, "other value"),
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
    (b"12.00", b"12.00\n\n", EXACT, FORMAT, "line end"),
    (b"12.00", b"12\n.00", EXACT, FORMAT, "line end"),
    (b"12.00", b"Area: 12.00", EXACT, FORMAT, "other text"),
    (b"12.00", b"twelve", EXACT, FORMAT, "other text"),
    (b"12.00", b"1" * (1 << 20) + b".00", EXACT, FORMAT, "other text"),
    (b"12.00", b" " * 100000 + b"12.00", EXACT, FORMAT, "blanks"),
    # the crossing point
    (point(b"0.33", b"0.67"), point(b"0.33", b"0.67"), EXACT, ACCEPTED, None),
    (point(b"0.33", b"0.67"), point(b"0.67", b"0.33"), EXACT, WRONG, "x and y swapped"),
    (point(b"0.33", b"0.67"), point(b"0.67", b"0.33"), ["hundredths", "1"], WRONG, "x and y swapped"),
    (point(b"0.33", b"0.67"), point(b"0.33", b"0.68"), EXACT, WRONG, "one hundredth above"),
    (point(b"0.13", b"0.50"), point(b"0.12", b"0.50"), EXACT, WRONG, "one hundredth below"),
    (point(b"-0.13", b"0.50"), point(b"-0.12", b"0.50"), EXACT, WRONG, "one hundredth below"),
    (point(b"0.13", b"0.50"), point(b"0.12", b"0.51"), ["hundredths", "1"], ACCEPTED, None),
    (point(b"12.00", b"-3.00"), point(b"24.00", b"-3.00"), EXACT, WRONG, "other value"),
    (point(b"0.00", b"0.00"), point(b"-0.00", b"0.00"), EXACT, WRONG, "other sign"),
    (point(b"0.00", b"0.00"), point(b"-0.00", b"0.00"), ["hundredths", "0"], ACCEPTED, None),
    (point(b"0.33", b"0.67"), point(b"0.333", b"0.667"), EXACT, FORMAT, "number of decimals"),
    (point(b"0.33", b"0.67"), b"tochka peretynu x=0.33 y=0.67", EXACT, FORMAT, "letter case"),
    (point(b"0.33", b"0.67"), b"TOCHKA PERETYNU X=0.33 Y=0.67", EXACT, FORMAT, "letter case"),
    (point(b"0.33", b"0.67"), b"Tochka peretynu x = 0.33 y = 0.67", EXACT, FORMAT, "blanks around ="),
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
        manifest = readManifest(os.path.join(build, "programs.txt"))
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
        done = subprocess.run(self.emulator + [program or self.path] + args, input=stdin,
                              capture_output=True, cwd=self.work, timeout=120)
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


def kindOf(message):
    return message.split(":", 1)[0]


def checkTable(checker, failures):
    print("%-40s %-40s %-15s %-20s %s" % ("answer", "output", "flags", "verdict", "diagnosis"))
    for answer, output, flags, verdict, kind in TABLE:
        f = checker.files(input=b"", answer=answer, output=output)
        options = ["--testlib"] + (["--hundredths", flags[1]] if flags else [])
        code, _, err = checker.run(options + [f["input"], f["output"], f["answer"]])
        prefix = {0: "ok ", 1: "wrong answer ", 2: "wrong output format "}.get(code, "?")
        message = err.strip()[len(prefix):]
        print("%-40s %-40s %-15s %-20s %s" % (shortly(answer), shortly(output),
                                               " ".join(flags) or "exact", verdict, message))
        problems = []
        if code != TESTLIB_CODES[verdict] or not err.startswith(prefix) or err.count("\n") != 1:
            problems.append("testlib exit %d, %r" % (code, err))
        elif kind is not None and kindOf(message) != kind:
            problems.append("diagnosis %r, expected %r" % (message, kind))
        kattis = checker.feedback()
        code, _, _ = checker.run([f["input"], f["answer"], kattis] + flags, stdin=output)
        if code != (42 if verdict == ACCEPTED else 43):
            problems.append("Kattis exit %d" % code)
        elif read(kattis + "judgemessage.txt").decode("latin-1").strip() != message:
            problems.append("Kattis judgemessage %r" % read(kattis + "judgemessage.txt"))
        for p in problems:
            failures.append("%s against %s (%s): %s" % (shortly(output), shortly(answer), flags, p))


def checkConventions(checker, failures):
    def expect(what, condition):
        print("  %-70s %s" % (what, "ok" if condition else "FAILED"))
        if not condition:
            failures.append(what)

    f = checker.files(input=b"3\n0 0\n1 0\n0 1\n", answer=b"0.50\n", good=b"0.50", bad=b"1.00",
                      garbage=b"no result\n")
    missing = os.path.join(checker.work, "missing")

    print("Kattis and DOMjudge: check INPUT ANSWER FEEDBACK_DIR [flags] < OUTPUT")
    fb = checker.feedback()
    code, out, _ = checker.run([f["input"], f["answer"], fb], stdin=b"0.50")
    expect("accepted: exit 42, judgemessage.txt, no teammessage.txt",
           code == 42 and read(fb + "judgemessage.txt").startswith(b"accepted")
           and not os.path.exists(fb + "teammessage.txt") and out == b"")
    fb = checker.feedback()
    code, _, _ = checker.run([f["input"], f["answer"], fb, "teammessage"], stdin=b"1.00")
    message = read(fb + "judgemessage.txt")
    expect("wrong: exit 43, the diagnosis in judgemessage.txt and teammessage.txt",
           code == 43 and message.startswith(b"twice the area: ")
           and message.endswith(b"\n") and message.count(b"\n") == 1
           and read(fb + "teammessage.txt") == message)
    fb = checker.feedback()
    code, _, _ = checker.run([f["input"], f["answer"], fb, "hundredths", "1", "case_sensitive",
                              "space_change_sensitive"], stdin=b"0.51")
    expect("flags hundredths 1, case_sensitive, space_change_sensitive: exit 42", code == 42)
    for what, args in (("missing answer", [f["input"], missing]),
                       ("missing input", [missing, f["answer"]]),
                       ("answer that is no result", [f["input"], f["garbage"]]),
                       ("unknown flag", [f["input"], f["answer"], "bogus"]),
                       ("bad hundredths", [f["input"], f["answer"], "hundredths", "x"])):
        fb = checker.feedback()
        code, _, err = checker.run(args[:2] + [fb] + args[2:], stdin=b"0.50")
        expect("judge error on a %s: exit 1, judgeerror.txt, no verdict file" % what,
               code == 1 and err.startswith("geombatch-check: ")
               and os.path.exists(fb + "judgeerror.txt")
               and not os.path.exists(fb + "judgemessage.txt"))

    print("CMS: checker INPUT CORRECT CONTESTANT")
    cms = checker.named("checker")
    # One line each (a CR before the LF on Windows, where the streams are text).
    for name, output, score in (("good", f["good"], b"1.0"), ("bad", f["bad"], b"0.0")):
        code, out, err = checker.run([f["input"], f["answer"], output], program=cms)
        expect("%s output: exit 0, %r on standard output, the message on standard error" % (
            name, score), code == 0 and out.rstrip(b"\r\n") == score and err.count("\n") == 1
            and (err.rstrip() == "translate:success" if name == "good"
                 else err.startswith("twice the area")))
    code, out, err = checker.run(["--cms", f["input"], f["answer"], f["bad"]])
    expect("--cms under another name: the same", code == 0 and out.rstrip() == b"0.0")
    code, out, err = checker.run(["--hundredths", "1", f["input"], f["answer"], f["bad"]], program=cms)
    expect("--hundredths 1: twice the area still 0.0", code == 0 and out.rstrip() == b"0.0")
    for what, args in (("missing contestant file", [f["input"], f["answer"], missing]),
                       ("missing answer", [f["input"], missing, f["good"]]),
                       ("answer that is no result", [f["input"], f["garbage"], f["good"]])):
        code, out, err = checker.run(args, program=cms)
        expect("judge error on a %s: exit 1, nothing on standard output" % what,
               code == 1 and out == b"" and err.startswith("geombatch-check: "))

    print("testlib: check INPUT OUTPUT ANSWER")
    check = checker.named("check")
    for name, output, expected in (("good", f["good"], (0, "ok ")),
                                   ("bad", f["bad"], (1, "wrong answer twice the area"))):
        code, out, err = checker.run([f["input"], output, f["answer"]], program=check)
        expect("%s output: exit %d, %r on standard error" % (name, expected[0], expected[1]),
               code == expected[0] and err.startswith(expected[1]) and out == b"")
    g = checker.files(spaced=b" 0.50")
    code, _, err = checker.run([f["input"], g["spaced"], f["answer"]], program=check)
    expect("a leading blank: exit 2, wrong output format", code == 2 and
           err.startswith("wrong output format blanks"))
    for what, args in (("missing output file", [f["input"], missing, f["answer"]]),
                       ("missing answer", [f["input"], f["good"], missing]),
                       ("answer that is no result", [f["input"], f["good"], f["garbage"]]),
                       ("wrong number of files", [f["input"], f["good"]])):
        code, out, err = checker.run(args, program=check)
        expected = 2 if what == "wrong number of files" else 3
        expect("%s: exit %d%s" % (what, expected, ", FAIL on standard error" if expected == 3 else ""),
               code == expected and (expected != 3 or err.startswith("FAIL ")))

    print("no convention")
    code, _, err = checker.run([f["input"], f["good"], f["answer"]])
    expect("three files and no convention: exit 2 with the usage", code == 2 and "usage:" in err)
    code, out, _ = checker.run(["--help"])
    expect("--help: exit 0, the usage on standard output", code == 0 and b"usage:" in out)


def compileAlone(checker, compiler, failures):
    """The source compiled alone, as a judge compiles it, in place of the
    build's checker; and once more with hundredths as its default mode."""
    source = os.path.join(SOURCE, "tools", "geombatch_check.cpp")
    for name, definitions in (("alone", []), ("hundredths", ["-DGEOMBATCH_CHECK_HUNDREDTHS=1"])):
        path = os.path.join(checker.work, "geombatch-check-" + name)
        done = subprocess.run([compiler, "-std=c++17", "-O2"] + definitions + ["-o", path, source],
                              capture_output=True, text=True)
        if done.returncode != 0:
            raise SystemExit("%s cannot compile %s alone:\n%s" % (compiler, source, done.stderr))
        print("compiled alone: %s -std=c++17 -O2 %s" % (compiler, " ".join(definitions)))
        if not definitions:
            checker.path = path
            continue
        f = checker.files(input=b"", answer=b"0.13\n", output=b"0.12")
        code, _, err = checker.run(["--testlib", f["input"], f["output"], f["answer"]], program=path)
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
            compileAlone(checker, sys.argv[3], failures)
        checkTable(checker, failures)
        checkConventions(checker, failures)
    finally:
        shutil.rmtree(checker.work, ignore_errors=True)
    for f in failures:
        print("FAILED: " + f)
    print("%d table cases, %d failures" % (len(TABLE), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
