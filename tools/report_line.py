#!/usr/bin/env python3
"""Turns a run-time error report and the program that printed it into the
source line of the failing statement.

    tools/report_line.py build/default/polyarea/polyarea "Error: Runtime error 205 at 00001578"

The report's address is the failing spot in the program image: on Linux
(and 64-bit Windows) the offset from the image's start, on 32-bit Windows
the absolute address in an image linked at its fixed base. It is one of
two kinds:
  - the return address of a call that stops the program (checkIo after a
    failed file statement, the programs' own checks, and the operations of
    the software model of the extended format): the statement is the call
    just before it, so the line is looked up one byte back;
  - a faulting instruction (an x87 trap, a memory fault): its own line.
The script tells them apart by disassembling the function around the
address. It prints the chain of inlined calls and, first, the line of the
innermost frame outside the shared library (common/): the program's
statement. Needs binutils for the program's target (objdump, nm, addr2line,
readelf; the cross binutils for a cross build).

A stripped Linux program, such as one installed from the Debian package,
has its symbols and line table in a file of their own, named by the build
id that the program carries: .build-id/XX/YYYY.debug under a debug folder,
which the package geombatch-dbgsym installs under /usr/lib/debug. The
script looks in the folders given with --debug-dir, then in lib/debug
beside the program's bin/ folder, then in /usr/lib/debug.

A WebAssembly program (the .js file of the build, which holds its module)
reports the offset of the spot in the module, as the engine's stack trace
gives it: for a stopping call the call instruction itself. The module has
the functions' names but no line table, so the script prints the function
that holds the spot and the function it calls there; it needs no tools.
"""

import argparse
import base64
import os
import re
import struct
import subprocess
import sys

# ELF machine numbers and the binutils prefix for their programs.
ELF_TOOLS = {
    62: "",
    3: "",
    183: "aarch64-linux-gnu-",
    40: "arm-linux-gnueabihf-",
    22: "s390x-linux-gnu-",
}
# PE machine numbers: prefix, and whether the report shows absolute addresses.
PE_TOOLS = {0x8664: ("x86_64-w64-mingw32-", False), 0x14C: ("i686-w64-mingw32-", True)}
# The Debian package of the binutils of each prefix.
BINUTILS_PACKAGES = {
    "": "binutils",
    "x86_64-w64-mingw32-": "binutils-mingw-w64-x86-64",
    "i686-w64-mingw32-": "binutils-mingw-w64-i686",
}
# The package that installs the symbols of the Debian package's programs.
DEBUG_PACKAGE = "geombatch-dbgsym"
SYSTEM_DEBUG_FOLDER = "/usr/lib/debug"

# Calls whose return address a stop reports, by the called function's name:
# the library's functions that report their caller's address
# (tests/tools/stop_calls_test.py holds the two to each other).
STOP_CALL = re.compile(r"^(checkIo|runErrorAtCaller|ext[A-Za-z0-9]+)\(")
CALL_MNEMONIC = re.compile(r"^(call|callq|bl|blx|brasl|basr|bras)\b")
# The target of a direct call: its address, and its name where objdump has
# the program's symbols.
CALL_TARGET = re.compile(r"(?:0x)?([0-9a-f]+)(?:\s*<([^>+]*)(?:\+0x[0-9a-f]+)?>)?\s*$")


def fail(message, status=1):
    """Ends the command with `message`: status 1 where the line cannot be
    found, 2 where the arguments are wrong."""
    print("%s: %s" % (os.path.basename(sys.argv[0]), message), file=sys.stderr)
    raise SystemExit(status)


def wasm_module(path):
    """The bytes of the WebAssembly module of a program: a .wasm file, or
    the .js file that embeds its module as a data URL; None for any other
    file."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] == b"\0asm":
        return data
    embedded = re.search(rb"data:application/octet-stream;base64,([A-Za-z0-9+/=]+)", data)
    return base64.b64decode(embedded.group(1)) if embedded else None


def leb128(data, at):
    """(value, offset after it) of the unsigned LEB128 number at `at`."""
    value, shift = 0, 0
    while True:
        byte = data[at]
        at += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if byte < 0x80:
            return value, at


def wasm_name(data, at):
    length, at = leb128(data, at)
    return data[at : at + length].decode("utf-8", "replace"), at + length


def skip_import_description(data, kind, at):
    if kind == 0:  # a function: its type
        return leb128(data, at)[1]
    if kind == 1:  # a table: its element type, then its limits
        at += 1
    if kind in (1, 2):  # limits: a flag, the minimum and the maximum if flagged
        flags = data[at]
        at = leb128(data, at + 1)[1]
        return leb128(data, at)[1] if flags & 1 else at
    return at + 2  # a global: its type and whether it changes


def wasm_functions(data):
    """[(start, end, name)] of each function body of the module, in file
    offsets, and {index: name} of every function, imports first."""
    imports, bodies, names = 0, [], {}
    at = 8
    while at < len(data):
        section, size_at = data[at], at + 1
        size, at = leb128(data, size_at)
        end = at + size
        if section == 2:
            count, here = leb128(data, at)
            for _ in range(count):
                _, here = wasm_name(data, here)
                _, here = wasm_name(data, here)
                kind = data[here]
                here = skip_import_description(data, kind, here + 1)
                imports += kind == 0
        elif section == 10:
            count, here = leb128(data, at)
            for _ in range(count):
                length, here = leb128(data, here)
                bodies.append((here, here + length))
                here += length
        elif section == 0:
            title, here = wasm_name(data, at)
            while title == "name" and here < end:
                kind, size, here = data[here], *leb128(data, here + 1)
                if kind == 1:
                    count, entry = leb128(data, here)
                    for _ in range(count):
                        index, entry = leb128(data, entry)
                        names[index], entry = wasm_name(data, entry)
                here += size
        at = end
    functions = [
        (start, stop, names.get(imports + i, "function %d" % (imports + i)))
        for i, (start, stop) in enumerate(bodies)
    ]
    return functions, names


def wasm_spot(data, offset):
    """(the function that holds `offset`, the function called there or
    None when the instruction there is not a call)."""
    functions, names = wasm_functions(data)
    holder = next((name for start, end, name in functions if start <= offset < end), None)
    if holder is None or data[offset] != 0x10:
        return holder, None
    callee = leb128(data, offset + 1)[0]
    return holder, names.get(callee, "function %d" % callee)


def binary_kind(path):
    """(tool prefix, image base or None for ELF, report is absolute)."""
    with open(path, "rb") as f:
        head = f.read(4096)
    if head[:4] == b"\x7fELF":
        big = head[5] == 2
        machine = struct.unpack(">H" if big else "<H", head[18:20])[0]
        if machine not in ELF_TOOLS:
            fail(
                "%s is a program for ELF machine %d, which this command does not know"
                % (path, machine),
                2,
            )
        return ELF_TOOLS[machine], None, False
    if head[:2] == b"MZ":
        pe = struct.unpack("<I", head[0x3C:0x40])[0]
        machine = struct.unpack("<H", head[pe + 4 : pe + 6])[0]
        optional = pe + 24
        magic = struct.unpack("<H", head[optional : optional + 2])[0]
        if magic == 0x20B:
            base = struct.unpack("<Q", head[optional + 24 : optional + 32])[0]
        else:
            base = struct.unpack("<I", head[optional + 28 : optional + 32])[0]
        prefix, absolute = PE_TOOLS[machine]
        return prefix, base, absolute
    fail("%s is neither an ELF nor a PE program" % path, 2)


def run(tool, *args):
    try:
        return subprocess.run([tool, *args], check=True, capture_output=True, text=True).stdout
    except FileNotFoundError:
        prefix = tool[: len(tool) - len(os.path.basename(tool).split("-")[-1])]
        package = BINUTILS_PACKAGES.get(prefix, "binutils-" + prefix.rstrip("-"))
        fail("%s is not installed: it comes with the package %s" % (tool, package))
    except subprocess.CalledProcessError as failed:
        fail("%s %s: %s" % (tool, " ".join(args), failed.stderr.strip()))


def function_symbols(prefix, path):
    """[(address, name)] of the functions in the symbol table, in order."""
    symbols = []
    for line in run(prefix + "nm", "-n", "-C", path).splitlines():
        words = line.split(None, 2)
        # Mapping symbols ($x, $d, $a, $t) mark code and data inside a
        # function on ARM targets; they start no function.
        if len(words) == 3 and words[1] in "tTwW" and not words[2].startswith("$"):
            symbols.append((int(words[0], 16), words[2]))
    return symbols


def image_start(prefix, path):
    for line in run(prefix + "nm", path).splitlines():
        words = line.split()
        if len(words) == 3 and words[2] == "__executable_start":
            return int(words[0], 16)
    fail("no __executable_start in %s" % path)


def enclosing_symbol(prefix, path, address):
    best = None
    for start, _ in function_symbols(prefix, path):
        if start <= address:
            best = start
        else:
            break
    return best if best is not None else address


def build_id(prefix, path):
    """The build id that an ELF program carries, in hexadecimal, or None."""
    match = re.search(r"Build ID: ([0-9a-f]+)", run(prefix + "readelf", "-n", path))
    return match.group(1) if match else None


def symbol_file(prefix, program, debug_folders):
    """The file with the symbols and the line table of `program`: the
    program itself, unless it is stripped; then the debug file of its build
    id in the first of `debug_folders` that holds one."""
    if run(prefix + "nm", program).strip():
        return program
    name = os.path.basename(program)
    identity = build_id(prefix, program)
    if identity is None:
        fail(
            "%s is stripped of its symbols: give the program as the build made it, whose"
            " reports are the same" % name
        )
    debug = os.path.join(".build-id", identity[:2], identity[2:] + ".debug")
    for folder in debug_folders:
        if os.path.isfile(os.path.join(folder, debug)):
            return os.path.join(folder, debug)
    fail(
        "%s is stripped, and the debug file of its build id is in none of the debug folders:\n"
        "%s\ninstall the package %s, of the same version as the program's package, or give the"
        " program as the build made it"
        % (name, "\n".join("    " + os.path.join(f, debug) for f in debug_folders), DEBUG_PACKAGE)
    )


def is_return_address(prefix, path, address, symbols=None):
    """Whether the instruction before `address` is a call that stops.
    `symbols` is the file with the program's symbols, where it is not the
    program itself."""
    symbols = symbols or path
    # A call to a stop that never returns may end its function: its return
    # address is then the start of the next one.
    start = enclosing_symbol(prefix, symbols, address - 1)
    listing = run(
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
        at, text = int(match.group(1), 16), match.group(2).strip()
        if at == address:
            return (
                previous is not None
                and bool(CALL_MNEMONIC.match(previous))
                and bool(STOP_CALL.match(called_name(prefix, symbols, previous)))
            )
        previous = text
    return False


def called_name(prefix, symbols, instruction):
    """The name of the function a direct call calls, as objdump names it or,
    for a program without symbols, as the symbol file does; "" if none."""
    match = CALL_TARGET.search(instruction)
    if not match:
        return ""
    if match.group(2):
        return match.group(2)
    target = int(match.group(1), 16)
    return next((name for start, name in function_symbols(prefix, symbols) if start == target), "")


def source_frames(prefix, path, address):
    """[(function, file, line)] from the innermost inlined frame outwards."""
    out = run(prefix + "addr2line", "-f", "-C", "-i", "-e", path, "0x%x" % address).splitlines()
    frames = []
    for function, place in zip(out[0::2], out[1::2]):
        file, _, line = place.rpartition(":")
        line = line.split()[0] if line else "?"
        frames.append((function, file, line))
    return frames


def debug_folders(program, given):
    """Where the debug file of a stripped program is looked for: the folders
    `given`, then lib/debug beside the program's bin/ folder, then the
    system's."""
    beside = os.path.join(
        os.path.dirname(os.path.dirname(os.path.realpath(program))), "lib", "debug"
    )
    folders = []
    for folder in given + [beside, SYSTEM_DEBUG_FOLDER]:
        if folder not in folders:
            folders.append(folder)
    return folders


def main():
    parser = argparse.ArgumentParser(description=" ".join(__doc__.split("\n\n")[0].split()))
    parser.add_argument("program", help="the program binary that printed the report")
    parser.add_argument("report", help='the report line, or just its eight hexadecimal digits')
    parser.add_argument(
        "--debug-dir",
        action="append",
        default=[],
        metavar="FOLDER",
        help="a folder of debug files (.build-id/XX/YYYY.debug) of stripped"
        " programs, looked in first (default: lib/debug beside the program's"
        " bin/, then %s)" % SYSTEM_DEBUG_FOLDER,
    )
    args = parser.parse_args()

    match = re.search(r"([0-9A-Fa-f]{8})\s*$", args.report.strip())
    if not match:
        fail(
            "no address in %r: give the report line or its eight hexadecimal digits" % args.report,
            2,
        )
    reported = int(match.group(1), 16)
    if not os.path.isfile(args.program):
        fail("no program file %s" % args.program, 2)
    module = wasm_module(args.program)
    if module is not None:
        holder, callee = wasm_spot(module, reported)
        if holder is None:
            fail("offset 0x%x is in no function of the module" % reported)
        spot = "a call of %s" % callee if callee else "a trapping instruction"
        print("%s  (offset 0x%x in the module, %s)" % (holder, reported, spot))
        return 0
    prefix, pe_base, absolute = binary_kind(args.program)
    symbols = symbol_file(prefix, args.program, debug_folders(args.program, args.debug_dir))
    if pe_base is None:
        address = image_start(prefix, symbols) + reported
    else:
        address = reported if absolute else pe_base + reported
    return_address = is_return_address(prefix, args.program, address, symbols)
    lookup = address - 1 if return_address else address
    frames = source_frames(prefix, symbols, lookup)
    statement = next((f for f in frames if "/common/" not in f[1]), frames[-1])
    kind = "return address of a stopping call" if return_address else "faulting instruction"
    print("%s:%s  (address 0x%x, %s)" % (statement[1], statement[2], address, kind))
    if os.path.exists(statement[1]) and statement[2].isdigit():
        with open(statement[1], errors="replace") as f:
            text = f.read().splitlines()[int(statement[2]) - 1]
        print("    | " + text.strip())
    print("  inlined calls, innermost first:")
    for function, file, line in frames:
        print("    %s:%s  %s" % (file, line, function))
    return 0


if __name__ == "__main__":
    sys.exit(main())
