#!/usr/bin/env python3
"""The address in a run-time error report names the failing statement.

Runs polyarea of a build on inputs that stop it at five different spots,
each twice, and checks that the two runs of a spot give the same report,
that different spots give different addresses, and that each address has
its exact value, read from the program binary itself: a checkIo stop and
the program's own range check report the return address of their call (the
instruction before it calls checkIo or runErrorAtCaller); an arithmetic
stop of the x87 unit reports the faulting instruction itself (an x87
instruction, not the wait after it); one of the software model reports the
return address of the call of the operation. Each address leads, through
tools/report_line.py, to its statement's line in polyarea/main.cpp.

In a WebAssembly build every stop is a call (the software model raises the
arithmetic ones), and the address is the offset of that call instruction in
the module: it must be a call of the expected function, inside the
function of polyarea/main.cpp that holds the statement (or one it is
inlined into).

    report_address_test.py BUILD_DIR x87|soft
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(SOURCE, "tools"))
sys.dont_write_bytecode = True
import report_line  # noqa: E402

REPORT = re.compile(r"^Error: Runtime error( {0,3}\d{1,3}) at ([0-9A-F]{8})\n$")

# (name, input, code, the statement's text in polyarea/main.cpp, after which
# text it stands, kind): kind "call NAME" for a stop at the return address of
# a call of NAME, "arithmetic OP" for an arithmetic stop whose operation is OP
# (x87: the instruction's mnemonic starts with one of the given prefixes).
SPOTS = [
    ("malformed coordinate", "1\n1,5 0\n", 106, "checkIo();", "vertexY[i] = extToReal(readReal(file));",
     "call checkIo"),
    ("count out of range", "100\n", 201, "runErrorAtCaller(errorRangeCheck);", None,
     "call runErrorAtCaller"),
    ("coordinate beyond Real", "1\n1e400 0\n", 205, "vertexX[i] = extToReal(readReal(file));", None,
     "arithmetic extToReal fst"),
    ("sum beyond Real", "3\n0 0\n1e200 0\n0 1e200\n", 205, "areaSum = extToReal(extAdd(t,", None,
     "arithmetic extToReal fst"),
    ("infinity times zero", "2\n1e5120 0\n0 0\n", 207, "Extended p = extMul(", None,
     "arithmetic extMul fmul"),
]


def manifest(build):
    paths, emulator = {}, []
    with open(os.path.join(build, "programs.txt")) as f:
        for line in f:
            words = line.split()
            if words[:1] == ["emulator"]:
                emulator = words[1:]
            elif words[:1] == ["program"]:
                paths[words[1]] = words[3]
    return paths, emulator


def runOnce(command, data):
    work = tempfile.mkdtemp(prefix="report-address-")
    try:
        with open(os.path.join(work, "input.dat"), "w") as f:
            f.write(data)
        run = subprocess.run(command, cwd=work, capture_output=True, text=True, timeout=60)
        return run.returncode, run.stderr
    finally:
        shutil.rmtree(work, ignore_errors=True)


def sourceLine(text, after):
    with open(os.path.join(SOURCE, "polyarea", "main.cpp")) as f:
        lines = f.read().splitlines()
    start = 0
    if after is not None:
        start = next(i for i, line in enumerate(lines) if after in line) + 1
    return next(i + 1 for i in range(start, len(lines)) if text in lines[i])


def functionsHolding(text, after):
    """The names of the functions of polyarea/main.cpp that hold the
    statement: the one it stands in, and those that call that one."""
    with open(os.path.join(SOURCE, "polyarea", "main.cpp")) as f:
        lines = f.read().splitlines()
    line = sourceLine(text, after) - 1
    header = re.compile(r"^\S.*?\b(\w+)\([^;]*\) \{$")
    own = next(header.match(lines[i]).group(1) for i in range(line, -1, -1)
               if header.match(lines[i]))
    callers, current = set(), None
    for source in lines:
        match = header.match(source)
        if match:
            current = match.group(1)
        elif current and re.search(r"\b%s\(" % own, source):
            callers.add(current)
    return {own} | callers


def checkWasmSpot(name, module, reported, callee, text, after, failures):
    holder, called = report_line.wasmSpot(module, reported)
    if called is None or not called.startswith(callee + "("):
        failures.append("%s: offset 0x%x is %s, not a call of %s" %
                        (name, reported, "a call of " + called if called else "no call", callee))
    holders = functionsHolding(text, after)
    if holder is None or not any(re.search(r"\b%s\(" % f, holder) for f in holders):
        failures.append("%s: offset 0x%x lies in %s, not in %s" %
                        (name, reported, holder, " or ".join(sorted(holders))))
    return "%s, a call of %s" % (holder, called)


def instructionBefore(prefix, path, address):
    """The instruction that ends at `address`, as objdump shows it."""
    start = report_line.enclosingSymbol(prefix, path, address - 1)
    listing = report_line.run(prefix + "objdump", "-d", "-C", "--no-show-raw-insn",
                              "--start-address=0x%x" % start,
                              "--stop-address=0x%x" % (address + 16), path)
    previous = None
    for line in listing.splitlines():
        match = re.match(r"^\s*([0-9a-f]+):\s+(.*)$", line)
        if not match:
            continue
        if int(match.group(1), 16) == address:
            return previous
        previous = match.group(2).strip()
    return None


def instructionAt(prefix, path, address):
    """(first byte, mnemonic) of the instruction that starts at `address`."""
    listing = report_line.run(prefix + "objdump", "-d", "--start-address=0x%x" % address,
                              "--stop-address=0x%x" % (address + 8), path)
    for line in listing.splitlines():
        match = re.match(r"^\s*([0-9a-f]+):\s+((?:[0-9a-f]{2} )+)\s*(\S+)", line)
        if match and int(match.group(1), 16) == address:
            return int(match.group(2).split()[0], 16), match.group(3)
    return None, None


def main():
    build, impl = sys.argv[1], sys.argv[2]
    paths, emulator = manifest(build)
    program = paths["polyarea"]
    module = report_line.wasmModule(program)
    if module is None:
        prefix, peBase, absolute = report_line.binaryKind(program)
        base = report_line.imageStart(prefix, program) if peBase is None else 0 if absolute else peBase
    failures = []
    addresses = {}
    for name, data, code, text, after, kind in SPOTS:
        runs = [runOnce(emulator + [program], data) for _ in range(2)]
        (got, report), second = runs[0], runs[1]
        match = REPORT.match(report)
        if got != code or not match or int(match.group(1)) != code:
            failures.append("%s: exit %s, report %r; expected code %d" % (name, got, report, code))
            continue
        if second != runs[0]:
            failures.append("%s: two runs differ: %r and %r" % (name, report, second[1]))
        reported = int(match.group(2), 16)
        addresses.setdefault(reported, []).append(name)
        words = kind.split()
        if module is not None:
            spot = checkWasmSpot(name, module, reported, words[1], text, after, failures)
            print("%-24s %s -> %s" % (name, report.strip(), spot))
            continue
        address = base + reported
        if words[0] == "call" or impl == "soft":
            callee = words[1]
            before = instructionBefore(prefix, program, address)
            if not (before and report_line.CALL_MNEMONIC.match(before) and
                    re.search(r"<%s\(" % callee, before)):
                failures.append("%s: the instruction before 0x%x is %r, not a call of %s" %
                                (name, address, before, callee))
        else:
            # The faulting x87 instruction itself (escape opcodes D8 to DF),
            # never the wait (9B) that follows it and delivers the trap.
            opcode, mnemonic = instructionAt(prefix, program, address)
            if opcode is None or not 0xD8 <= opcode <= 0xDF or not mnemonic.startswith(words[2]):
                failures.append("%s: the instruction at 0x%x is %s %r, not the x87 %s..." %
                                (name, address, opcode, mnemonic, words[2]))
        expected = sourceLine(text, after)
        located = subprocess.run([sys.executable, os.path.join(SOURCE, "tools", "report_line.py"),
                                  program, report], capture_output=True, text=True)
        head = located.stdout.splitlines()[0] if located.stdout else located.stderr
        if not re.match(r"^\S*polyarea/main\.cpp:%d\s" % expected, head):
            failures.append("%s: report_line.py says %r, expected polyarea/main.cpp:%d" %
                            (name, head, expected))
        print("%-24s %s -> %s" % (name, report.strip(), head))
    for address, names in addresses.items():
        if len(names) > 1:
            failures.append("one address %08X for %s" % (address, ", ".join(names)))
    for failure in failures:
        print("FAILED: " + failure)
    print("%d spots, %d failures" % (len(SPOTS), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
