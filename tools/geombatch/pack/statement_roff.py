"""The statement of a Kattis package (statement.py's sections) in roff, for
groff's ms macros: typeset as problem.pdf and problem.html, the forms of a
statement that DOMjudge imports.
"""

from . import manpage
from .statement import statementSections

FONTS = {"B": "\\fB%s\\fP", "I": "\\fI%s\\fP", "R": "%s", "P": "10^%s"}
# In a display, the fixed-width font's own bold and italic.
DISPLAY_FONTS = dict(FONTS, B="\\f(CB%s\\fP", I="\\f(CI%s\\fP")
SPECIAL_CHARACTERS = {"\u00d7": "\\(mu", "\u2014": "\\(em", "\u2013": "\\(en"}


def escape(text):
    """Text as roff sets it: backslashes escaped. A "-" stays one, which
    groff's HTML keeps the ASCII hyphen-minus that a contestant copies."""
    text = text.replace("\\", "\\e")
    return "".join(SPECIAL_CHARACTERS.get(char, char) for char in text)


def runsRoff(runs, fonts=FONTS):
    """The runs as one line of input; \\& first, so that no text begins
    with a control character."""
    return "\\&" + "".join(fonts[font] % escape(text) for font, text in runs if text)


def blockRoff(block):
    if block.kind == "display":
        # Blanks kept one for one, in a fixed-width font.
        return [".DS I", ".ft CR"] + [runsRoff(line, DISPLAY_FONTS) for line in block.lines] + [".ft", ".DE"]
    if block.kind == "item":
        return ['.IP "%s" 4' % runsRoff(block.tag).replace('"', "\\(dq"), runsRoff(block.text)]
    if block.kind == "bullet":
        return [".IP \\(bu 2", runsRoff(block.text)]
    return [".LP", runsRoff(block.text)]


def statementRoff(page, layout, inputName, resultName, title):
    lines = [".TL", runsRoff([("R", title)])]
    for heading, blocks in statementSections(page, layout, inputName, resultName):
        if heading is not None:
            lines += [".SH", runsRoff([("R", heading)])]
        for block in blocks:
            lines += blockRoff(block)
    return "\n".join(lines) + "\n"


def statementFiles(page, layout, inputName, resultName, title):
    """{file name: bytes} of the typeset statement: problem.pdf and problem.html."""
    text = statementRoff(page, layout, inputName, resultName, title)
    return {"problem.pdf": manpage.typeset(text, "ms", "pdf"),
            "problem.html": manpage.typeset(text, "ms", "html")}
