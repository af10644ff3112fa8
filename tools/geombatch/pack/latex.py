"""The statement of a Kattis package in LaTeX (statement.py's sections),
as problem.en.tex: the judges' tools typeset it and add the samples.
"""

from .statement import statement_sections

SPECIALS = {
    "\\": r"\textbackslash{}",
    "{": r"\{",
    "}": r"\}",
    "$": r"\$",
    "&": r"\&",
    "#": r"\#",
    "%": r"\%",
    "_": r"\_",
    "^": r"\^{}",
    "~": r"\~{}",
    "<": r"\textless{}",
    ">": r"\textgreater{}",
    "|": r"\textbar{}",
    "\u00d7": r"$\times$",
    "\u2014": "---",
    "\u2013": "--",
}
FONTS = {"B": r"\textbf{%s}", "I": r"\emph{%s}", "R": "%s", "P": "$10^{%s}$"}


def escape(text):
    # A "-" before another would make a dash of the two.
    return "".join(SPECIALS.get(char, char) for char in text).replace("--", "-{}-")


def runs_tex(runs):
    return "".join(FONTS[font] % escape(text) for font, text in runs if text)


def display_tex(lines):
    # Blanks of a display are kept one for one (the report line aligns its number).
    rows = [runs_tex(line).replace(" ", "~") or "~" for line in lines]
    return "\\begin{quote}\\ttfamily\n" + "\\\\\n".join(rows) + "\n\\end{quote}"


# A list of the blocks of a kind, each block an entry: (its environment, its entry).
LISTS = {
    "item": (
        "description",
        lambda block: "\\item[%s] %s" % (runs_tex(block.tag), runs_tex(block.text)),
    ),
    "bullet": ("itemize", lambda block: "\\item %s" % runs_tex(block.text)),
}


def blocks_tex(blocks):
    parts, items, kind = [], [], None

    def close_items():
        if items:
            environment = LISTS[kind][0]
            parts.append(
                "\\begin{%s}\n%s\n\\end{%s}" % (environment, "\n".join(items), environment)
            )
            items.clear()

    for block in blocks:
        if block.kind in LISTS:
            if block.kind != kind:
                close_items()
                kind = block.kind
            items.append(LISTS[kind][1](block))
            continue
        close_items()
        parts.append(display_tex(block.lines) if block.kind == "display" else runs_tex(block.text))
    close_items()
    return "\n\n".join(part for part in parts if part)


def statement_tex(page, layout, input_name, result_name, title):
    """The statement: the title, then each section with its heading."""
    parts = ["\\problemname{%s}" % escape(title)]
    for heading, blocks in statement_sections(page, layout, input_name, result_name):
        if heading is not None:
            parts.append("\\section*{%s}" % heading)
        parts.append(blocks_tex(blocks))
    return "\n\n".join(parts) + "\n"
