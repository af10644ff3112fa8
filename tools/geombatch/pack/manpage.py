"""A program's manual page, read from its roff source: the one text that the
statements of a package are made from.

Only the requests and escapes that the programs' pages use are known
(.SH, .PP, .TP, .RS/.RE, .nf/.fi, the font requests, \\f, \\-, \\e, \\(mu);
anything else is an error, so that a page that grows a new one cannot give
a statement with a piece missing. The PDF of a page is groff's.
"""

import gzip
import os
import re
import shutil
import signal
import subprocess
import tempfile


class PageError(Exception):
    pass


class Block:
    """A paragraph (`kind` "text"), a tagged paragraph ("item", with its tag)
    or lines kept as they are ("display"); text is a list of (font, text)
    runs, font "R", "B" or "I"; a display's lines are lists of runs."""

    def __init__(self, kind):
        self.kind = kind
        self.tag = []
        self.text = []
        self.lines = []


class Page:
    def __init__(self, source):
        self.source = source  # the roff text
        self.name = None
        self.summary = None  # the NAME line's words after the dash
        self.sections = []  # (title, [Block])

    def section(self, title):
        for heading, blocks in self.sections:
            if heading == title:
                return blocks
        raise PageError("the manual page of %s has no section %s" % (self.name, title))


SPECIAL_CHARACTERS = {"mu": "\u00d7", "em": "\u2014", "en": "\u2013"}
# An argument of a request: a word, or a quoted text in which "" is a quote.
REQUEST_ARGUMENT = re.compile(r'"((?:[^"]|"")*)"|(\S+)')
FONT_REQUESTS = {
    "B": "B",
    "I": "I",
    "BR": "BR",
    "RB": "RB",
    "IR": "IR",
    "RI": "RI",
    "BI": "BI",
    "IB": "IB",
}


def read_page_text(path):
    if path is None:
        raise PageError("the manifest names no manual page")
    try:
        opener = gzip.open if path.endswith(".gz") else open
        with opener(path, "rb") as page:
            return page.read().decode("utf-8")
    except OSError as error:
        raise PageError(
            "cannot read the manual page %s: %s" % (path, error.strerror or error)
        ) from None


def text_runs(text, font):
    """(runs, font after the text) of a line of text with its escapes."""
    runs, previous, plain = [], font, []

    def close():
        if plain:
            runs.append((font, "".join(plain)))
            plain.clear()

    index = 0
    while index < len(text):
        char = text[index]
        if char != "\\":
            plain.append(char)
            index += 1
            continue
        code = text[index + 1 : index + 2]
        if code == "f":
            close()
            wanted = text[index + 2 : index + 3]
            if wanted == "P":
                font, previous = previous, font
            elif wanted in ("B", "I", "R"):
                font, previous = wanted, font
            else:
                raise PageError("unknown font \\f%s" % wanted)
            index += 3
        elif code == "(":
            name = text[index + 2 : index + 4]
            if name not in SPECIAL_CHARACTERS:
                raise PageError("unknown character \\(%s" % name)
            plain.append(SPECIAL_CHARACTERS[name])
            index += 4
        elif code in ("-", "e", "&", " "):
            plain.append({"-": "-", "e": "\\", "&": "", " ": " "}[code])
            index += 2
        else:
            raise PageError("unknown escape \\%s" % code)
    close()
    return runs, font


def font_request_runs(request, arguments):
    """The runs of a font request: its arguments in alternating fonts, or,
    for a request of one font (.B, .I), in that font with a blank between
    them, as roff sets them."""
    fonts = FONT_REQUESTS[request]
    words = [
        match[1].replace('""', '"') if match[1] is not None else match[2]
        for match in REQUEST_ARGUMENT.finditer(arguments)
    ]
    if len(fonts) == 1:
        words = [" ".join(words)] if words else []
    runs = []
    for index, word in enumerate(words):
        font = fonts[index % len(fonts)]
        runs += text_runs(word, font)[0]
    return runs


def parse_page(source):
    page = Page(source)
    blocks = None
    block = None
    expect_tag = False
    font = "R"

    def new_block(kind):
        nonlocal block
        block = Block(kind)
        blocks.append(block)
        return block

    def add_runs(runs):
        nonlocal expect_tag
        if blocks is None:
            raise PageError("text before the first section")
        if block is not None and block.kind == "display":
            block.lines.append(runs)
            return
        if expect_tag:
            block.tag = runs
            expect_tag = False
            return
        current = block if block is not None else new_block("text")
        if current.text:
            current.text.append(("R", " "))
        current.text.extend(runs)

    for line in source.splitlines():
        if line.startswith('.\\"'):
            continue
        if not line.startswith("."):
            runs, font = text_runs(line, font)
            add_runs(runs)
            continue
        request, _, arguments = line[1:].partition(" ")
        if request == "TH":
            continue
        if request == "SH":
            blocks, block, expect_tag = [], None, False
            page.sections.append((arguments.strip().strip('"'), blocks))
        elif request == "PP":
            block, expect_tag = None, False
        elif request == "TP":
            new_block("item")
            expect_tag = True
        elif request in ("RS", "RE"):
            if block is not None and block.kind != "display":
                block = None
        elif request == "nf":
            new_block("display")
        elif request == "fi":
            block = None
        elif request in FONT_REQUESTS:
            add_runs(font_request_runs(request, arguments))
        else:
            raise PageError("unknown request .%s" % request)
    for title, content in page.sections:
        if title == "NAME":
            name, _, summary = plain_text(content[0].text).partition(" - ")
            page.name, page.summary = name.strip(), summary.strip()
    if page.name is None:
        raise PageError("a manual page without a NAME section")
    return page


def plain_text(runs):
    return "".join(text for _, text in runs)


def read_page(path):
    try:
        return parse_page(read_page_text(path))
    except PageError as error:
        raise PageError("%s: %s" % (path, error)) from None


def error_causes(page):
    """{error number: its cause}, from the items of the page's EXIT STATUS
    section; the first item that names a number gives its cause."""
    causes = {}
    for block in page.section("EXIT STATUS"):
        if block.kind != "item":
            continue
        for number in re.findall(r"\d+", plain_text(block.tag)):
            causes.setdefault(int(number), plain_text(block.text).strip().rstrip("."))
    return causes


def groff_available():
    return shutil.which("groff") is not None


# The date that a typeset document carries, as the archives of a package do
# (1980-01-01, in seconds since 1970, read by groff's PDF and HTML output):
# the same document has the same bytes on every run.
FIXED_EPOCH = "315532800"


def end_group(process):
    """Ends groff's process group, whatever is left of it, and waits for groff."""
    try:
        os.killpg(process.pid, signal.SIGKILL)
    except (ProcessLookupError, PermissionError):
        pass
    process.wait()


def typeset(text, macros="man", device="pdf"):
    """roff `text` typeset by groff with `macros` for `device` (pdf, html),
    dated FIXED_EPOCH."""
    # groff's own temporary files in a folder of ours, removed even where a
    # stop of the tool ends groff (and the programs it started, its process
    # group) before it removes them itself.
    with tempfile.TemporaryDirectory(
        prefix="geombatch-groff-", ignore_cleanup_errors=True
    ) as scratch:
        environment = dict(os.environ, SOURCE_DATE_EPOCH=FIXED_EPOCH, TZ="UTC", TMPDIR=scratch)
        try:
            process = subprocess.Popen(
                ["groff", "-" + macros, "-T" + device],
                stdin=subprocess.PIPE,
                stdout=subprocess.PIPE,
                stderr=subprocess.PIPE,
                env=environment,
                cwd=scratch,
                start_new_session=True,
            )
        except OSError as error:
            raise PageError("cannot run groff: %s" % error.strerror) from None
        try:
            stdout, stderr = process.communicate(text.encode("utf-8"), timeout=120)
        finally:
            end_group(process)
        run = subprocess.CompletedProcess(process.args, process.returncode, stdout, stderr)
    made = run.stdout.startswith(b"%PDF") if device == "pdf" else bool(run.stdout.strip())
    if run.returncode != 0 or not made:
        message = run.stderr.decode("utf-8", "replace").strip().splitlines()
        raise PageError(
            "groff could not make %s: %s"
            % (
                "a PDF" if device == "pdf" else "the " + device.upper(),
                message[-1] if message else "exit code %d" % run.returncode,
            )
        )
    return run.stdout


def render_pdf(page_text):
    """The page typeset by groff as a PDF document."""
    return typeset(page_text)
