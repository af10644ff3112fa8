"""The statement of a Kattis package in LaTeX (statement.py's sections),
as problem.en.tex: the judges' tools typeset it and add the samples.
"""

from .statement import statementSections

SPECIALS = {"\\": r"\textbackslash{}", "{": r"\{", "}": r"\}", "$": r"\$", "&": r"\&", "#": r"\#",
            "%": r"\%", "_": r"\_", "^": r"\^{}", "~": r"\~{}", "<": r"\textless{}",
            ">": r"\textgreater{}", "|": r"\textbar{}", "\u00d7": r"$\times$", "\u2014": "---",
            "\u2013": "--"}
FONTS = {"B": r"\textbf{%s}", "I": r"\emph{%s}", "R": "%s", "P": "$10^{%s}$"}


def escape(text):
    # A "-" before another would make a dash of the two.
    return "".join(SPECIALS.get(char, char) for char in text).replace("--", "-{}-")


def runsTex(runs):
    return "".join(FONTS[font] % escape(text) for font, text in runs if text)


def displayTex(lines):
    # Blanks of a display are kept one for one (the report line aligns its number).
    rows = [runsTex(line).replace(" ", "~") or "~" for line in lines]
    return "\\begin{quote}\\ttfamily\n" + "\\\\\n".join(rows) + "\n\\end{quote}"


# A list of the blocks of a kind, each block an entry: (its environment, its entry).
LISTS = {"item": ("description", lambda block: "\\item[%s] %s" % (runsTex(block.tag), runsTex(block.text))),
         "bullet": ("itemize", lambda block: "\\item %s" % runsTex(block.text))}


def blocksTex(blocks):
    parts, items, kind = [], [], None

    def closeItems():
        if items:
            environment = LISTS[kind][0]
            parts.append("\\begin{%s}\n%s\n\\end{%s}" % (environment, "\n".join(items), environment))
            items.clear()

    for block in blocks:
        if block.kind in LISTS:
            if block.kind != kind:
                closeItems()
                kind = block.kind
            items.append(LISTS[kind][1](block))
            continue
        closeItems()
        parts.append(displayTex(block.lines) if block.kind == "display" else runsTex(block.text))
    closeItems()
    return "\n\n".join(part for part in parts if part)


def statementTex(page, layout, inputName, resultName, title):
    """The statement: the title, then each section with its heading."""
    parts = ["\\problemname{%s}" % escape(title)]
    for heading, blocks in statementSections(page, layout, inputName, resultName):
        if heading is not None:
            parts.append("\\section*{%s}" % heading)
        parts.append(blocksTex(blocks))
    return "\n\n".join(parts) + "\n"
