#!/usr/bin/env python3
"""The documentation against the builds whose output it shows: every
address, source line and transcript of the Markdown files (README.md,
docs/*.md and the others of the tree), the manual pages (*.1.in) and the
plain-text files (*.txt.in) either checked against a build or not there.

    tests/documentation_test.py [--update] BUILD_DIR...

A build is named in the documents by its directory's name under build/
(build/default is "default"); the transcripts of builds not given are
counted as not checked. In a code block (indented or fenced in Markdown,
between .nf and .fi in a manual page):

  - a block whose first line starts with "== " is what `examples/run.sh
    build/default` prints;
  - lines "$ COMMAND" make a transcript, each command followed by what it
    prints (up to the next command or a blank line). It is checked when
    every command of the block is one of these, run in a fresh directory:
      printf 'TEXT' >FILE, rm FILE, cat FILE (a file of the block's), echo,
      echo $?;
      a program: its name alone (the default build's; NAME-stdio for its
      standard-streams form, with <FILE), build/BUILD/PATH (also after wine
      or node: run as that build's manifest runs it), or /usr/bin/NAME (the
      Debian package's, made from the default build);
      tools/report_line.py PROGRAM ADDRESS and geombatch-report-line
      /usr/bin/NAME ADDRESS: ADDRESS is the last one that PROGRAM reported
      above in the same document (the installed command shows the tree as
      /build/geombatch, where the package is built, and quotes no line, the
      tree not being there);
      TOOL-addr2line OPTIONS -e PROGRAM 0xADDRESS: that last report's spot in
      the program's image, less one for a return address;
      examples/run.sh build/BUILD and geombatch-examples (the default
      build's): the rest of the block is what they print;
    commands separated by ";". A shown output that ends in a line "..." is
    the start of what the command prints; the word "address" stands for the
    eight hexadecimal digits of a report.

Elsewhere a report's address, an address of 0x and six or more digits, a
source file's line number or a build id is a build's fact that nothing
checks, and is reported with its FILE:LINE (in Markdown only in code
blocks: prose may name a fixed address, such as an image base). Paths of
the source tree are shown relative to it. --update writes what the builds
print into the documents (and the addresses given to the commands) instead
of reporting the differences. The exit code is 0 when everything agrees.
"""

import difflib
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.normpath(os.path.join(HERE, ".."))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True
from program_runs import build_manifest  # noqa: E402

PROMPT = "$ "
INDENT = "    "
MORE = "..."
PLACEHOLDER = "address"
# Where the Debian package is said to be built, in what its tools print.
PACKAGE_TREE = "/build/geombatch"
INSTALLED = "/usr/bin/"
STDIO = "-stdio"
REPORT = re.compile(r"Runtime error[ 0-9]{4} at ([0-9A-F]{8})")
BUILD_PATH = re.compile(r"^build/([^/]+)/(.+)$")
BUILD_NAME = re.compile(r"^build/([^/]+)")
BUILD_FACTS = [
    (re.compile(r"Runtime error.{0,12} at [0-9A-F]{8}"), "a report's address"),
    (re.compile(r"\b0x[0-9A-Fa-f]{6,}\b"), "an address"),
    (re.compile(r"\.(?:cpp|h|c|js):[0-9]+"), "a source line"),
    (re.compile(r"\b[0-9a-f]{2}/[0-9a-f]{38}\b"), "a build id"),
]
# What report_line.py says of the spot: its address, and whether it is the
# return address of a call.
RESOLVED = re.compile(r"\(address 0x([0-9a-f]+), (return address)?")
TIMEOUT = 120


def documents():
    """The documents of the tree: its Markdown files, manual pages and
    plain-text files, by their paths relative to it."""
    found = []
    for root, folders, names in os.walk(SOURCE):
        folders[:] = sorted(
            f for f in folders if f not in ("build", "node_modules") and not f.startswith(".")
        )
        for name in sorted(names):
            if name.endswith((".md", ".1.in", ".txt.in")):
                found.append(os.path.relpath(os.path.join(root, name), SOURCE))
    return found


# A manual page's escapes, as the reader sees them.
PAGE_FONTS = re.compile(r"\\f[BIRP]")


def unescape_page(line):
    return PAGE_FONTS.sub("", line).replace("\\-", "-").replace("\\&", "").replace("\\e", "\\")


def escape_page(text):
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return "\\&" + text if text.startswith((".", "'")) else text


class Document:
    """A document's lines and its code blocks: each a list of (line index,
    text as the reader sees it)."""

    def __init__(self, path):
        self.path = path
        with open(os.path.join(SOURCE, path), encoding="utf-8") as f:
            self.lines = f.read().split("\n")
        self.page = path.endswith(".1.in")
        self.markdown = path.endswith(".md")
        self.edits = {}  # line index -> the lines that stand in its place
        self.indented = set()  # the lines of indented Markdown blocks
        self.blocks = (
            self.page_blocks() if self.page else self.markdown_blocks() if self.markdown else []
        )

    def where(self, index):
        return "%s:%d" % (self.path, index + 1)

    def markdown_blocks(self):
        found, block, fenced = [], None, False
        for i, line in enumerate(self.lines):
            if line.startswith("```"):
                if fenced:
                    found.append(block)
                    block, fenced = None, False
                else:
                    block, fenced = [], True
            elif fenced:
                block.append((i, line))
            elif line.startswith(INDENT) and (
                block is not None or i == 0 or not self.lines[i - 1].strip()
            ):
                if block is None:
                    block = []
                block.append((i, line[len(INDENT) :]))
                self.indented.add(i)
            elif block is not None and not line.strip():
                following = next((line for line in self.lines[i + 1 :] if line.strip()), "")
                if following.startswith(INDENT):
                    block.append((i, ""))
                    self.indented.add(i)
                else:
                    found.append(block)
                    block = None
            elif block is not None:
                found.append(block)
                block = None
        if block is not None:
            found.append(block)
        return found

    def page_blocks(self):
        found, block = [], None
        for i, line in enumerate(self.lines):
            if line == ".nf":
                block = []
            elif line == ".fi" and block is not None:
                found.append(block)
                block = None
            elif block is not None and not line.startswith((".", "'")):
                block.append((i, unescape_page(line)))
        return found

    def rendered(self, text, index):
        """`text` as a line of this document in the block of line `index`."""
        if self.page:
            return escape_page(text)
        return INDENT + text if text and index in self.indented else text

    def replace_lines(self, entries, texts):
        """The block's lines `entries` (consecutive) become `texts`; a line
        that stays as it was keeps its own form."""
        kept = [
            self.lines[i]
            if k < len(entries) and entries[k][1] == t
            else self.rendered(t, entries[0][0])
            for k, (t, (i, _)) in enumerate(zip(texts, entries + [entries[-1]] * len(texts)))
        ]
        for k, (index, _) in enumerate(entries):
            self.edits[index] = kept if k == 0 else []

    def replace_word(self, index, old, new):
        self.edits[index] = [self.edits.get(index, [self.lines[index]])[0].replace(old, new)]

    def write(self):
        out = []
        for i, line in enumerate(self.lines):
            out += self.edits.get(i, [line])
        with open(os.path.join(SOURCE, self.path), "w", encoding="utf-8") as f:
            f.write("\n".join(out))


class Builds:
    """The builds given, by name, and what the documents' commands run."""

    def __init__(self, directories):
        self.manifests = {}
        self.directories = {}
        for directory in directories:
            name = os.path.basename(os.path.normpath(directory))
            self.directories[name] = os.path.abspath(directory)
            self.manifests[name] = build_manifest(directory)
        self.names = {n for manifest in self.manifests.values() for n in manifest.programs}

    def named(self, word):
        """The build that `word` (build/NAME) names, which must be given."""
        match = BUILD_NAME.match(word)
        if not match:
            raise NotChecked()
        if match.group(1) not in self.manifests:
            raise Skipped(match.group(1))
        return match.group(1)

    def program(self, word):
        """(build name, program file) of a word that names a program of a
        build given; NotChecked where it names none, Skipped where its build
        was not given."""
        if BUILD_PATH.match(word):
            build, rest = self.named(word), BUILD_PATH.match(word).group(2)
            path = os.path.join(self.directories[build], rest)
            if path not in [
                p for q in self.manifests[build].programs.values() for p in (q.path, q.stdio)
            ]:
                raise NotChecked()
            return build, path
        name = word[len(INSTALLED) :] if word.startswith(INSTALLED) else word
        stdio = name.endswith(STDIO)
        base = name[: -len(STDIO)] if stdio else name
        if base not in self.names:
            raise NotChecked()
        build = self.named("build/default")
        program = self.manifests[build].programs[base]
        return build, program.stdio if stdio else program.path


class NotChecked(Exception):
    """A command that this test does not run (the block is left alone)."""


class Skipped(Exception):
    """A command of a build that was not given."""


def relative(text):
    return text.replace(SOURCE + os.sep, "")


class Session:
    """The run of one block's commands in a fresh directory."""

    def __init__(self, builds, reports):
        self.builds = builds
        self.reports = reports  # program file -> its last reported address
        self.work = tempfile.mkdtemp(prefix="geombatch-documentation-")
        self.written = set()
        self.status = 0

    def close(self):
        shutil.rmtree(self.work, ignore_errors=True)

    def file_name(self, word):
        if "/" in word or word.startswith("-") or not word:
            raise NotChecked()
        return word

    def run(self, command, stdin=None):
        done = subprocess.run(
            command,
            cwd=self.work,
            stdin=stdin or subprocess.DEVNULL,
            stdout=subprocess.PIPE,
            stderr=subprocess.STDOUT,
            timeout=TIMEOUT,
        )
        self.status = done.returncode
        return done.stdout.decode("utf-8", "replace")

    def run_program(self, build, path, words):
        stdin = None
        if words:
            if len(words) != 1 or not words[0].startswith("<"):
                raise NotChecked()
            name = self.file_name(words[0][1:])
            if name not in self.written:
                raise NotChecked()
            stdin = open(os.path.join(self.work, name), "rb")
        try:
            printed = self.run(self.builds.manifests[build].command(path), stdin)
        finally:
            if stdin:
                stdin.close()
        for match in REPORT.finditer(printed):
            self.reports[path] = int(match.group(1), 16)
        self.written.add(self.builds.manifests[build].result)
        return printed

    def reported(self, path):
        if path not in self.reports:
            raise LookupError("no run of %s reports before this command" % relative(path))
        return self.reports[path]

    def report_line(self, path, address, installed):
        printed = self.run(
            [sys.executable, os.path.join(SOURCE, "tools", "report_line.py"), path, address]
        )
        if installed:
            lines = [
                line.replace(SOURCE + os.sep, PACKAGE_TREE + "/")
                for line in printed.split("\n")
                if not line.startswith("    | ")
            ]
            return "\n".join(lines)
        return relative(printed)

    def step(self, words):
        """(what `words` print, {old word: new word} for the command)."""
        for kind in (self.file_step, self.tool_step):
            done = kind(words[0], words[1:])
            if done is not None:
                return done
        if words[0] in ("wine", "node"):
            words = words[1:]
            if not words or not BUILD_PATH.match(words[0]):
                raise NotChecked()
        build, path = self.builds.program(words[0])
        return self.run_program(build, path, words[1:]), {}

    def file_step(self, head, rest):
        """The shell's own commands on the block's files, or None."""
        if head == "printf" and len(rest) == 2 and rest[1].startswith(">"):
            name = self.file_name(rest[1][1:])
            data = subprocess.run(["printf", rest[0]], capture_output=True, check=True).stdout
            with open(os.path.join(self.work, name), "wb") as f:
                f.write(data)
            self.written.add(name)
            return "", {}
        if head == "rm" and rest:
            for name in map(self.file_name, rest):
                if os.path.exists(os.path.join(self.work, name)):
                    os.remove(os.path.join(self.work, name))
                self.written.discard(name)
            return "", {}
        if head == "cat" and len(rest) == 1 and self.file_name(rest[0]) in self.written:
            with open(os.path.join(self.work, rest[0]), "rb") as f:
                return f.read().decode("utf-8", "replace"), {}
        if head == "echo" and rest in ([], ["$?"]):
            return ("%d\n" % self.status) if rest else "\n", {}
        return None

    def tool_step(self, head, rest):
        """The tools that the documents show on a report or a build, or None."""
        if (
            head == "tools/report_line.py"
            and len(rest) == 2
            or head == "geombatch-report-line"
            and len(rest) == 2
            and rest[0].startswith(INSTALLED)
        ):
            _, path = self.builds.program(rest[0])
            address = "%08X" % self.reported(path)
            return self.report_line(path, address, head == "geombatch-report-line"), {
                rest[1]: address
            }
        if (
            head.endswith("-addr2line")
            and len(rest) >= 3
            and rest[-3] == "-e"
            and rest[-1].startswith("0x")
        ):
            _, path = self.builds.program(rest[-2])
            resolved = self.report_line(path, "%08X" % self.reported(path), False)
            spot = RESOLVED.search(resolved)
            if spot is None:
                raise LookupError(
                    "report_line.py finds no spot in %s: %s" % (relative(path), resolved.strip())
                )
            value = int(spot.group(1), 16) - (1 if spot.group(2) else 0)
            address = "0x%0*X" % (len(rest[-1]) - 2, value)
            return relative(self.run([head] + rest[:-2] + [path, address])), {rest[-1]: address}
        if (
            head == "examples/run.sh"
            and len(rest) == 1
            or head == "geombatch-examples"
            and not rest
        ):
            build = self.builds.named(rest[0] if rest else "build/default")
            return (
                self.run(
                    [os.path.join(SOURCE, "examples", "run.sh"), self.builds.directories[build]]
                ),
                {},
            )
        return None


def command_parts(command):
    """The words of each command of `command` (separated by ";")."""
    lexer = shlex.shlex(command, posix=True, punctuation_chars=";")
    lexer.whitespace_split = True
    parts, words = [], []
    for token in lexer:
        if token == ";":
            parts.append(words)
            words = []
        else:
            words.append(token)
    parts.append(words)
    if any(not p for p in parts):
        raise NotChecked()
    return parts


def transcript(block):
    """[(entry of a command, the command, [entries of what it prints])] of
    a block that holds commands and their output alone, else None. What
    the examples' command prints is the rest of the block."""
    found, open_ = [], False
    for entry in block:
        text = entry[1]
        if open_ == "rest":
            found[-1][2].append(entry)
        elif text.startswith(PROMPT):
            found.append((entry, text[len(PROMPT) :], []))
            open_ = (
                "rest"
                if text[len(PROMPT) :].split()[:1] in (["examples/run.sh"], ["geombatch-examples"])
                else True
            )
        elif not text.strip():
            open_ = False
        elif open_:
            found[-1][2].append(entry)
        else:
            return None
    for _, _, output in found:
        while output and not output[-1][1].strip():
            output.pop()
    return found or None


def same_line(shown, printed):
    """Whether a shown line is the printed one, the placeholder standing
    for a report's address."""
    return (
        shown == printed or REPORT.sub(lambda m: m.group(0)[:-8] + PLACEHOLDER, printed) == shown
    )


def expected_lines(shown, printed):
    """The lines to show for what was printed: the shown ones where they
    agree, the start alone where the shown ones end in "..."."""
    if shown and shown[-1] == MORE:
        printed = printed[: len(shown) - 1] + [MORE]
    return [s if s == p or same_line(s, p) else p for s, p in zip(shown, printed)] + printed[
        len(shown) :
    ]


class Check:
    def __init__(self, builds, update):
        self.builds = builds
        self.update = update
        self.problems = []
        self.skipped = {}
        self.checked = 0

    def problem(self, document, index, text):
        self.problems.append("%s: %s" % (document.where(index), text))

    def compare(self, document, command_entry, command, output_entries, printed):
        shown = [text for _, text in output_entries]
        lines = expected_lines(shown, printed.rstrip("\n").split("\n") if printed.strip() else [])
        self.checked += 1
        if lines == shown:
            return
        if not self.update:
            difference = difflib.unified_diff(shown, lines, "shown", "printed", n=1, lineterm="")
            self.problem(
                document,
                command_entry[0],
                "%s prints otherwise:\n%s"
                % (command, "\n".join(INDENT + line for line in list(difference)[2:])),
            )
        elif output_entries:
            document.replace_lines(output_entries, lines)
        else:
            index = command_entry[0]
            current = document.edits.get(index, [document.lines[index]])
            document.edits[index] = current[:1] + [
                document.rendered(line, index) for line in lines
            ]

    def check_examples(self, document, block):
        if "default" not in self.builds.manifests:
            self.skipped["default"] = self.skipped.get("default", 0) + 1
            return True
        session = Session(self.builds, {})
        try:
            printed = session.run(
                [os.path.join(SOURCE, "examples", "run.sh"), self.builds.directories["default"]]
            )
        finally:
            session.close()
        while block and not block[-1][1].strip():
            block = block[:-1]
        self.compare(document, block[0], "examples/run.sh build/default", block, printed)
        return True

    def check_transcript(self, document, block, reports):
        """Whether the block was checked (or skipped for a build not given)."""
        commands = transcript(block)
        if commands is None:
            return False
        session = Session(self.builds, reports)
        results = []
        try:
            for entry, command, output in commands:
                printed, renamed = "", {}
                for words in command_parts(command):
                    more, new = session.step(words)
                    printed += more
                    renamed.update(new)
                results.append((entry, command, output, printed, renamed))
        except NotChecked:
            return False
        except Skipped as skipped:
            self.skipped[skipped.args[0]] = self.skipped.get(skipped.args[0], 0) + 1
            return True
        except LookupError as error:
            self.problem(document, entry[0], str(error))
            return True
        finally:
            session.close()
        for entry, command, output, printed, renamed in results:
            shown_command = command
            for old, new in renamed.items():
                if old != new:
                    shown_command = shown_command.replace(old, new)
                    if self.update:
                        document.replace_word(entry[0], old, new)
                    else:
                        self.problem(
                            document, entry[0], "%r should be %r" % (command, shown_command)
                        )
            self.compare(document, entry, shown_command, output, printed)
        return True

    def check_facts(self, document, indexes):
        for index in indexes:
            for pattern, what in BUILD_FACTS:
                if pattern.search(document.lines[index]):
                    self.problem(
                        document,
                        index,
                        "%s that no command of a transcript shows: %s"
                        % (what, document.lines[index].strip()),
                    )
                    break

    def check_document(self, document):
        reports = {}
        covered = set()
        for block in document.blocks:
            first = next((text for _, text in block if text.strip()), "")
            if first.startswith("== "):
                done = self.check_examples(document, block)
            else:
                done = self.check_transcript(document, block, reports)
            if done:
                covered.update(index for index, _ in block)
        # In Markdown prose may name fixed addresses (an image base); only its
        # blocks show a build's.
        if document.markdown:
            unchecked = [i for block in document.blocks for i, _ in block if i not in covered]
        else:
            unchecked = [i for i in range(len(document.lines)) if i not in covered]
        self.check_facts(document, unchecked)


def main():
    arguments = sys.argv[1:]
    update = "--update" in arguments
    directories = [a for a in arguments if a != "--update"]
    if not directories or any(a.startswith("-") for a in directories):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    check = Check(Builds(directories), update)
    for path in documents():
        document = Document(path)
        check.check_document(document)
        if update and document.edits:
            document.write()
            print("%s: written from the builds" % path)
    for problem in check.problems:
        print("DIFFERS " + problem)
    for build, count in sorted(check.skipped.items()):
        print("not checked: %d transcripts of build/%s, which was not given" % (count, build))
    if check.problems and not update:
        print(
            "to write the documents from these builds: python3 tests/documentation_test.py "
            "--update %s" % " ".join(directories)
        )
    print(
        "documentation against %s: %d commands checked, %d differences"
        % (
            ", ".join("build/" + b for b in check.builds.manifests),
            check.checked,
            len(check.problems),
        )
    )
    return 1 if check.problems else 0


if __name__ == "__main__":
    sys.exit(main())
