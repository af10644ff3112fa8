"""The statement of a Kattis package, made from the program's manual page
(its description, input file, result file and exit status) and from the
strict layout that the judged inputs follow: its title and sections, each
a list of the page's blocks (manpage.Block), which latex.py writes as the
format's LaTeX and statement_roff.py as roff for groff's PDF and HTML.

Beside the page's own kinds of block (a paragraph, a tagged paragraph, a
display) a statement has bullets ("bullet", a list item); beside its fonts,
a run may be a power of ten ("P", the exponent as its text).
"""

import re

from .manpage import Block

# (the page's section, the statement's heading; None: under the title)
SECTIONS = [
    ("DESCRIPTION", None),
    ("INPUT FILE", "Input"),
    ("RESULT FILE", "Output"),
    ("EXIT STATUS", "Errors"),
]


def paragraph(*runs):
    block = Block("text")
    block.text = list(runs)
    return block


def bullet(*runs):
    block = Block("bullet")
    block.text = list(runs)
    return block


def power_runs(text):
    """A bound such as 1e9 as a power of ten."""
    match = re.fullmatch(r"1e(-?\d+)", text)
    return [("P", match[1])] if match else [("R", text)]


def field_runs(fields):
    names = [field["name"] for field in fields]
    listed = names[0] if len(names) == 1 else ", ".join(names[:-1]) + " and " + names[-1]
    kind = fields[0]["kind"]
    one = len(fields) == 1
    if kind == "integer":
        return [
            (
                "R",
                "%s, %s from %d to %d"
                % (
                    listed,
                    "an integer" if one else "integers",
                    fields[0]["min"],
                    fields[0]["max"],
                ),
            )
        ]
    runs = [("R", "%s, %s at most " % (listed, "a real" if one else "reals"))] + power_runs(
        fields[0]["bound"]
    )
    runs.append(("R", " in size"))
    if "smallest" in fields[0]:
        runs += (
            [("R", ", and 0 or at least ")]
            + power_runs(fields[0]["smallest"])
            + [("R", " in size")]
        )
    return runs


def layout_blocks(layout):
    """The layout that the judged inputs follow, as bullets."""
    items = []
    for record in layout:
        count, what = record["count"], record["what"]
        if count == 1:
            lead = "A line with %s: " % what
        elif isinstance(count, str):
            lead = "Then %s lines, one for each %s: " % (count, what.replace("{}", "").strip())
        else:
            lead = "%d lines, for %s to %s: " % (count, what.format(1), what.format(count))
        items.append(bullet(("R", lead), *field_runs(record["fields"]), ("R", ".")))
    items.append(
        bullet(
            (
                "R",
                "The numbers of a line are separated by one blank, with no + before a number"
                " and no 0 before its first digit; every line ends with a line end, and"
                " nothing follows the last one.",
            )
        )
    )
    return items


def input_blocks(layout, input_name, result_name):
    """What the judged inputs are and where the input and the result go,
    before the page's text of its input file."""
    return (
        [
            paragraph(
                (
                    "R",
                    "The input comes on standard input, and the result goes to standard output:"
                    " they stand for the files ",
                ),
                ("I", input_name),
                ("R", " and "),
                ("I", result_name),
                (
                    "R",
                    " of the program's description below. A line end after the result does not"
                    " matter.",
                ),
            ),
            paragraph(("R", "The judged inputs follow this layout strictly:")),
        ]
        + layout_blocks(layout)
        + [paragraph(("R", "The program itself reads its input in this way:"))]
    )


def statement_sections(page, layout, input_name, result_name):
    """[(heading or None, [Block])] of the statement."""
    sections = []
    for page_section, heading in SECTIONS:
        blocks = (
            input_blocks(layout, input_name, result_name) if page_section == "INPUT FILE" else []
        )
        sections.append((heading, blocks + list(page.section(page_section))))
    return sections


def title_of(page):
    """The problem's title: the manual page's summary, capitalised."""
    summary = page.summary or page.name
    return summary[:1].upper() + summary[1:]
