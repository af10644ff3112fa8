"""The statement of a judge's problem package in LaTeX, made from the
program's manual page (its description, input file, result file and exit
status) and from the strict layout that the judged inputs follow.
"""

import re

SPECIALS = {"\\": r"\textbackslash{}", "{": r"\{", "}": r"\}", "$": r"\$", "&": r"\&", "#": r"\#",
            "%": r"\%", "_": r"\_", "^": r"\^{}", "~": r"\~{}", "<": r"\textless{}",
            ">": r"\textgreater{}", "|": r"\textbar{}", "\u00d7": r"$\times$", "\u2014": "---",
            "\u2013": "--"}
FONTS = {"B": r"\textbf{%s}", "I": r"\emph{%s}", "R": "%s"}
SECTIONS = [("DESCRIPTION", None), ("INPUT FILE", "Input"), ("RESULT FILE", "Output"),
            ("EXIT STATUS", "Errors")]


def escape(text):
    # A "-" before another would make a dash of the two.
    return "".join(SPECIALS.get(char, char) for char in text).replace("--", "-{}-")


def runsTex(runs):
    return "".join(FONTS[font] % escape(text) for font, text in runs if text)


def displayTex(lines):
    # Blanks of a display are kept one for one (the report line aligns its number).
    rows = [runsTex(line).replace(" ", "~") or "~" for line in lines]
    return "\\begin{quote}\\ttfamily\n" + "\\\\\n".join(rows) + "\n\\end{quote}"


def blocksTex(blocks):
    parts, items = [], []

    def closeItems():
        if items:
            parts.append("\\begin{description}\n" + "\n".join(items) + "\n\\end{description}")
            items.clear()

    for block in blocks:
        if block.kind == "item":
            items.append("\\item[%s] %s" % (runsTex(block.tag), runsTex(block.text)))
            continue
        closeItems()
        parts.append(displayTex(block.lines) if block.kind == "display" else runsTex(block.text))
    closeItems()
    return "\n\n".join(part for part in parts if part)


def powerTex(text):
    """A bound such as 1e9 as $10^{9}$."""
    match = re.fullmatch(r"1e(-?\d+)", text)
    return "$10^{%s}$" % match[1] if match else escape(text)


def fieldsTex(fields):
    names = [field["name"] for field in fields]
    listed = names[0] if len(names) == 1 else ", ".join(names[:-1]) + " and " + names[-1]
    kind = fields[0]["kind"]
    one = len(fields) == 1
    if kind == "integer":
        return "%s, %s from $%d$ to $%d$" % (listed, "an integer" if one else "integers",
                                             fields[0]["min"], fields[0]["max"])
    text = "%s, %s at most %s in size" % (listed, "a real" if one else "reals", powerTex(fields[0]["bound"]))
    if "smallest" in fields[0]:
        text += ", and 0 or at least %s in size" % powerTex(fields[0]["smallest"])
    return text


def layoutTex(layout):
    """The layout that the judged inputs follow, as a list."""
    items = []
    for record in layout:
        count, what = record["count"], record["what"]
        if count == 1:
            lead = "A line with %s:" % what
        elif isinstance(count, str):
            lead = "Then %s lines, one for each %s:" % (count, what.replace("{}", "").strip())
        else:
            lead = "%d lines, for %s to %s:" % (count, what.format(1), what.format(count))
        items.append("\\item %s %s." % (lead, fieldsTex(record["fields"])))
    items.append("\\item The numbers of a line are separated by one blank; every line ends"
                 " with a line end, and nothing follows the last one.")
    return "\\begin{itemize}\n" + "\n".join(items) + "\n\\end{itemize}"


def statementTex(page, layout, inputName, resultName, title):
    """The statement: the page's sections, and before the input file's text
    what the judged inputs are and where the input and the result go."""
    parts = ["\\problemname{%s}" % escape(title)]
    for heading, section in SECTIONS:
        if section is not None:
            parts.append("\\section*{%s}" % section)
        if heading == "INPUT FILE":
            parts.append(
                "The input comes on standard input, and the result goes to standard output:"
                " they stand for the files \\emph{%s} and \\emph{%s} of the program's"
                " description below. A line end after the result does not matter.\n\n"
                "The judged inputs follow this layout strictly:\n%s\n\n"
                "The program itself reads its input in this way:"
                % (escape(inputName), escape(resultName), layoutTex(layout)))
        parts.append(blocksTex(page.section(heading)))
    return "\n\n".join(parts) + "\n"


def titleOf(page):
    """The problem's title: the manual page's summary, capitalised."""
    summary = page.summary or page.name
    return summary[:1].upper() + summary[1:]

