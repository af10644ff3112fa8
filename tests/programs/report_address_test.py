#!/usr/bin/env python3
"""The address in a run-time error report names the failing statement.

Runs each program of a build on inputs that stop it at every statement
that can stop it (each file statement's checkIo, the program's own range
check, the arithmetic that overflows or is invalid), each twice, and checks
that the two runs of a spot give the same report, that different spots of
a program give different addresses, and that each address has its exact
value, read from the program binary itself: a checkIo stop and the
program's own range check report the return address of their call (the
instruction before it calls checkIo or runErrorAtCaller); an arithmetic
stop of the x87 unit reports the faulting instruction itself (an x87
instruction, not the wait after it); one of the software model reports the
return address of the call of the operation. Each address must lead,
through tools/report_line.py, to the line of the statement that failed,
found in the program's source by its text: a checkIo that follows another
statement, or the next statement would, was reported in its place.

In a WebAssembly build every stop is a call (the software model raises the
arithmetic ones), and the address is the offset of that call instruction in
the module: it must be a call of the expected function, inside the function
of the program's main.cpp that holds the statement (or one it is inlined
into).

    report_address_test.py BUILD_DIR x87|soft
"""

import importlib
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path[:0] = [HERE, os.path.join(SOURCE, "tests"), os.path.join(SOURCE, "tools")]
sys.dont_write_bytecode = True
import report_line  # noqa: E402
from program_runs import build_manifest  # noqa: E402

REPORT = re.compile(r"^Error: Runtime error( {0,3}\d{1,3}) at ([0-9A-F]{8})\n$")


def file_spots(program, data):
    """The stops of the file statements that every program makes alike:
    the opening of the input, the creation of the result file and the
    write-out, on an input `data` that reads well."""
    return [
        ("missing input", None, "no input", 2, "checkIo();", "resetFile(file);", "call checkIo"),
        (
            "result is a directory",
            data,
            "result directory",
            5,
            "checkIo();",
            "rewriteFile(file);",
            "call checkIo",
        ),
        (
            "result on a full device",
            data,
            "full device",
            112,
            "checkIo();",
            "flushFile(file);",
            "call checkIo",
        ),
    ]


def spots_of(program):
    """The spots of `program`: (name, input, set-up, code, the statement's text
    in the program's main.cpp, after which text it stands (None: its first
    occurrence), kind). The kind is "call NAME" for a stop at the return
    address of a call of NAME, "arithmetic OP PREFIX" for an arithmetic stop
    whose operation is OP (x87: the instruction's mnemonic starts with
    PREFIX). The set-up: "no input" (none is written), "result directory" (a
    directory stands under the result file's name), "full device" (the
    result file is a link to a device that is always full, whose write-out
    is the flush of the write statement). The program's own spots are in
    tests/programs/NAME_stops.py."""
    try:
        own = importlib.import_module(program + "_stops")
    except ModuleNotFoundError as error:
        if error.name != program + "_stops":
            raise
        raise SystemExit(
            "no stopping statements of the program %s: tests/programs/%s_stops.py is missing"
            % (program, program)
        ) from None
    return file_spots(program, own.READS_WELL) + own.STOPS


def run_once(manifest, command, input_name, data, setup):
    work = tempfile.mkdtemp(prefix="report-address-")
    try:
        if setup != "no input":
            with open(os.path.join(work, input_name), "w") as f:
                f.write(data)
        result = os.path.join(work, manifest.result)
        if setup == "result directory":
            os.mkdir(result)
        elif setup == "full device":
            os.symlink("/dev/full", result)
        # Standard error goes to a file, not a pipe: under Wine a report box
        # without a display starts a desktop process that would keep a
        # pipe open for seconds after the program ended.
        with tempfile.TemporaryFile() as standard_error:
            run = subprocess.run(
                command,
                cwd=work,
                stdin=subprocess.DEVNULL,
                stdout=subprocess.DEVNULL,
                stderr=standard_error,
                timeout=60,
            )
            standard_error.seek(0)
            return run.returncode, standard_error.read().decode(errors="replace")
    finally:
        shutil.rmtree(work, ignore_errors=True)


def source_lines(program):
    with open(os.path.join(SOURCE, program, "main.cpp")) as f:
        return f.read().splitlines()


def source_line(program, text, after):
    """The line of `text` in the program's source, the first one after the
    line that holds `after` (or the first one at all)."""
    lines = source_lines(program)
    start = 0
    if after is not None:
        start = next(i for i, line in enumerate(lines) if after in line) + 1
    return next(i + 1 for i in range(start, len(lines)) if text in lines[i])


def functions_holding(program, text, after):
    """The names of the functions of the program's main.cpp that hold the
    statement: the one it stands in, and those that call that one."""
    lines = source_lines(program)
    line = source_line(program, text, after) - 1
    header = re.compile(r"^\S.*?\b(\w+)\([^;]*\) \{$")
    own = next(
        header.match(lines[i]).group(1) for i in range(line, -1, -1) if header.match(lines[i])
    )
    callers, current = set(), None
    for source in lines:
        match = header.match(source)
        if match:
            current = match.group(1)
        elif current and re.search(r"\b%s\(" % own, source):
            callers.add(current)
    return {own} | callers


def check_wasm_spot(module, reported, callee, program, text, after):
    """(what is wrong with the spot at offset `reported` of the module, or
    None; what the spot is)."""
    holder, called = report_line.wasm_spot(module, reported)
    holders = functions_holding(program, text, after)
    spot = "%s, a call of %s" % (holder, called)
    if called is None or not called.startswith(callee + "("):
        return (
            "offset 0x%x is %s, not a call of %s"
            % (reported, "a call of " + called if called else "no call", callee),
            spot,
        )
    if holder is None or not any(re.search(r"\b%s\(" % f, holder) for f in holders):
        return (
            "offset 0x%x lies in %s, not in %s" % (reported, holder, " or ".join(sorted(holders))),
            spot,
        )
    return None, spot


def instruction_before(prefix, path, address):
    """The instruction that ends at `address`, as objdump shows it."""
    start = report_line.enclosing_symbol(prefix, path, address - 1)
    listing = report_line.run(
        prefix + "objdump",
        "-d",
        "-C",
        "--no-show-raw-insn",
        "--start-address=0x%x" % start,
        "--stop-address=0x%x" % (address + 16),
        path,
    )
    previous = None
    for line in listing.splitlines():
        match = re.match(r"^\s*([0-9a-f]+):\s+(.*)$", line)
        if not match:
            continue
        if int(match.group(1), 16) == address:
            return previous
        previous = match.group(2).strip()
    return None


def instruction_at(prefix, path, address):
    """(first byte, mnemonic) of the instruction that starts at `address`."""
    listing = report_line.run(
        prefix + "objdump",
        "-d",
        "--start-address=0x%x" % address,
        "--stop-address=0x%x" % (address + 8),
        path,
    )
    for line in listing.splitlines():
        match = re.match(r"^\s*([0-9a-f]+):\s+((?:[0-9a-f]{2} )+)\s*(\S+)", line)
        if match and int(match.group(1), 16) == address:
            return int(match.group(2).split()[0], 16), match.group(3)
    return None, None


def image_base(path):
    """(binutils prefix, the address the report's addresses count from)."""
    prefix, pe_base, absolute = report_line.binary_kind(path)
    if pe_base is None:
        return prefix, report_line.image_start(prefix, path)
    return prefix, 0 if absolute else pe_base


def check_kind(prefix, path, address, kind, impl):
    """What is wrong with the spot at `address` for a stop of `kind`, or None."""
    words = kind.split()
    if words[0] == "call" or impl == "soft":
        callee = words[1]
        before = instruction_before(prefix, path, address)
        if (
            before
            and report_line.CALL_MNEMONIC.match(before)
            and re.search(r"<%s\(" % callee, before)
        ):
            return None
        return "the instruction before 0x%x is %r, not a call of %s" % (address, before, callee)
    # The faulting x87 instruction itself (escape opcodes D8 to DF), never
    # the wait (9B) that follows it and delivers the trap.
    opcode, mnemonic = instruction_at(prefix, path, address)
    if opcode is not None and 0xD8 <= opcode <= 0xDF and mnemonic.startswith(words[2]):
        return None
    return "the instruction at 0x%x is %s %r, not the x87 %s..." % (
        address,
        opcode,
        mnemonic,
        words[2],
    )


def main():
    build, impl = sys.argv[1], sys.argv[2]
    manifest = build_manifest(build)
    failures = []
    addresses = {}
    spots = [(program,) + spot for program in manifest.programs for spot in spots_of(program)]
    for program, name, data, setup, code, text, after, kind in spots:
        input_name, path = manifest.programs[program].input_name, manifest.programs[program].path
        module = report_line.wasm_module(path)
        spot = "%s, %s" % (program, name)
        runs = [
            run_once(manifest, manifest.emulator + [path], input_name, data, setup)
            for _ in range(2)
        ]
        (got, report), second = runs[0], runs[1]
        match = REPORT.match(report)
        if got != code or not match or int(match.group(1)) != code:
            failures.append("%s: exit %s, report %r; expected code %d" % (spot, got, report, code))
            continue
        if second != runs[0]:
            failures.append("%s: two runs differ: %r and %r" % (spot, report, second[1]))
        reported = int(match.group(2), 16)
        addresses.setdefault((program, reported), []).append(name)
        if module is not None:
            problem, where = check_wasm_spot(
                module, reported, kind.split()[1], program, text, after
            )
            if problem:
                failures.append("%s: %s" % (spot, problem))
            print("%-36s %s -> %s" % (spot, report.strip(), where))
            continue
        prefix, base = image_base(path)
        problem = check_kind(prefix, path, base + reported, kind, impl)
        if problem:
            failures.append("%s: %s" % (spot, problem))
        expected = "%s/main.cpp:%d" % (program, source_line(program, text, after))
        located = subprocess.run(
            [sys.executable, os.path.join(SOURCE, "tools", "report_line.py"), path, report],
            capture_output=True,
            text=True,
        )
        head = located.stdout.splitlines()[0] if located.stdout else located.stderr
        if not re.match(r"^\S*%s\s" % re.escape(expected), head):
            failures.append("%s: report_line.py says %r, expected %s" % (spot, head, expected))
        print("%-36s %s -> %s" % (spot, report.strip(), head))
    for (program, address), names in addresses.items():
        if len(names) > 1:
            failures.append("%s: one address %08X for %s" % (program, address, ", ".join(names)))
    for failure in failures:
        print("FAILED: " + failure)
    print("%d spots, %d failures" % (len(spots), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
