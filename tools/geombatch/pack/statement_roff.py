"""The statement of a Kattis package (statement.py's sections) in roff, for
groff's ms macros: typeset as problem.pdf and problem.html, the forms of a
statement that DOMjudge imports.
"""

from . import manpage
from .statement import statement_sections

FONTS = {"B": "\\fB%s\\fP", "I": "\\fI%s\\fP", "R": "%s", "P": "10^%s"}
# In a display, the fixed-width font's own bold and italic.
DISPLAY_FONTS = dict(FONTS, B="\\f(CB%s\\fP", I="\\f(CI%s\\fP")
SPECIAL_CHARACTERS = {"\u00d7": "\\(mu", "\u2014": "\\(em", "\u2013": "\\(en"}


def escape(text):
    """Text as roff sets it: backslashes escaped. A "-" stays one, which
    groff's HTML keeps the ASCII hyphen-minus that a contestant copies."""
    text = text.replace("\\", "\\e")
    return "".join(SPECIAL_CHARACTERS.get(char, char) for char in text)


def runs_roff(runs, fonts=FONTS):
    """The runs as one line of input; \\& first, so that no text begins
    with a control character."""
    return "\\&" + "".join(fonts[font] % escape(text) for font, text in runs if text)


def block_roff(block):
    if block.kind == "display":
        # Blanks kept one for one, in a fixed-width font.
        return (
            [".DS I", ".ft CR"]
            + [runs_roff(line, DISPLAY_FONTS) for line in block.lines]
            + [".ft", ".DE"]
        )
    if block.kind == "item":
        return ['.IP "%s" 4' % runs_roff(block.tag).replace('"', "\\(dq"), runs_roff(block.text)]
    if block.kind == "bullet":
        return [".IP \\(bu 2", runs_roff(block.text)]
    return [".LP", runs_roff(block.text)]


def statement_roff(page, layout, input_name, result_name, title):
    lines = [".TL", runs_roff([("R", title)])]
    for heading, blocks in statement_sections(page, layout, input_name, result_name):
        if heading is not None:
            lines += [".SH", runs_roff([("R", heading)])]
        for block in blocks:
            lines += block_roff(block)
    return "\n".join(lines) + "\n"


def statement_files(page, layout, input_name, result_name, title):
    """{file name: bytes} of the typeset statement: problem.pdf and problem.html."""
    text = statement_roff(page, layout, input_name, result_name, title)
    return {
        "problem.pdf": manpage.typeset(text, "ms", "pdf"),
        "problem.html": manpage.typeset(text, "ms", "html"),
    }
