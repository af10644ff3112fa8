#!/usr/bin/env python3
"""The statement of a Kattis package from a manual page, as a contestant
reads it: in LaTeX (problem.en.tex) and in roff (typeset by groff as
problem.pdf and problem.html), on a small page with each kind of block
and on the programs' own pages.

    python3 tests/pack/statement_test.py
"""

import os
import re
import shutil
import subprocess
import sys
import unittest

sys.dont_write_bytecode = True
SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
sys.path.insert(0, os.path.join(SOURCE, "tools"))
from geombatch import programs  # noqa: E402
from geombatch.pack import latex, manpage, statement_roff  # noqa: E402
from geombatch.programs import knowledge_of  # noqa: E402

PAGE = r""".TH DEMO 1
.SH NAME
demo \- a page with each kind of block
.SH DESCRIPTION
First paragraph, with
.B two words
in bold and
.BR alternating ,
bold and roman.
.PP
\&.Second paragraph's line that begins with a point, and a backslash \e.
.SH "INPUT FILE"
Reads numbers.
.SH "RESULT FILE"
Writes
.B Tochka peretynu x=1.00 y=1.00
or nothing.
.SH "EXIT STATUS"
It prints
.PP
.RS
.nf
.B "Error: Runtime error  106 at 0040A1B2"
.fi
.RE
.PP
and stops.
.TP
.B 106
a malformed number.
"""
LAYOUT = [
    {
        "count": 1,
        "what": "the count",
        "fields": [{"name": "n", "kind": "integer", "min": 0, "max": 99}],
    }
]


def statement_of(page, layout=LAYOUT):
    return (page, layout, "input.dat", "output.sol", "Demo")


class Latex(unittest.TestCase):
    def setUp(self):
        self.tex = latex.statement_tex(*statement_of(manpage.parse_page(PAGE)))

    def test_paragraphs_and_displays(self):
        """A paragraph is a paragraph of text, a display a quote in a fixed
        font with its blanks kept, a tagged paragraph an item."""
        paragraphs = self.tex.split("\n\n")
        self.assertIn(
            "First paragraph, with \\textbf{two words} in bold and \\textbf{alternating}, "
            "bold and roman.",
            paragraphs,
        )
        self.assertIn(
            "\\begin{quote}\\ttfamily\n"
            "\\textbf{Error:~Runtime~error~~106~at~0040A1B2}\n"
            "\\end{quote}",
            paragraphs,
        )
        quotes = re.findall(r"\\begin\{quote\}(.*?)\\end\{quote\}", self.tex, re.S)
        self.assertEqual(len(quotes), 1, quotes)
        self.assertIn(
            "\\begin{description}\n\\item[\\textbf{106}] a malformed number.\n\\end{description}",
            self.tex,
        )
        self.assertIn("and stops.", paragraphs)

    def test_sections(self):
        self.assertEqual(
            re.findall(r"\\section\*\{(\w+)\}", self.tex), ["Input", "Output", "Errors"]
        )
        self.assertIn("\\textbf{Tochka peretynu x=1.00 y=1.00}", self.tex)
        self.assertIn(
            "\\begin{itemize}\n\\item A line with the count: n, an integer from 0 to 99.\n"
            "\\item The numbers of a line are separated by one blank, "
            "with no + before a number and no 0"
            " before its first digit;",
            self.tex,
        )


@unittest.skipIf(shutil.which("groff") is None, "groff is not installed")
class Roff(unittest.TestCase):
    def typeset_text(self, text):
        """What a reader reads of the roff: groff's plain text."""
        # No hyphenation, long lines, overstrikes for the fonts.
        run = subprocess.run(
            ["groff", "-ms", "-Tascii", "-ww", "-rHY=0", "-rLL=300n"],
            input=text.encode(),
            capture_output=True,
            env=dict(os.environ, GROFF_NO_SGR="1"),
        )
        self.assertEqual(run.returncode, 0)
        self.assertEqual(run.stderr, b"")
        return re.sub(r".\x08", "", run.stdout.decode("ascii"))

    def test_demo(self):
        """Every word of the page is read, no line of text is taken for a
        request, and a display keeps its line."""
        text = self.typeset_text(
            statement_roff.statement_roff(*statement_of(manpage.parse_page(PAGE)))
        )
        words = " ".join(text.split())
        for expected in (
            "First paragraph, with two words in bold and alternating, bold and roman.",
            ".Second paragraph's line that begins with a point, and a backslash \\.",
            "Writes Tochka peretynu x=1.00 y=1.00 or nothing.",
            "106 a malformed number.",
            "A line with the count: n, an integer from 0 to 99.",
        ):
            self.assertIn(expected, words)
        self.assertRegex(text, r"\n +Error: Runtime error  106 at 0040A1B2\n")

    def test_programs_pages(self):
        """The programs' own pages typeset with no warning, as PDF and HTML."""
        for program in programs.known_programs():
            with self.subTest(program=program):
                page = manpage.read_page(os.path.join(SOURCE, program, program + ".1.in"))
                files = statement_roff.statement_files(
                    *statement_of(page, knowledge_of(program).layout)
                )
                self.assertTrue(files["problem.pdf"].startswith(b"%PDF-"))
                # Dated as the package's archives are, so that a package built
                # again has the same bytes.
                self.assertEqual(
                    re.findall(rb"/(?:CreationDate|ModDate) \(D:(\d+)", files["problem.pdf"]),
                    [b"19800101000000"] * 2,
                )
                self.assertIn(
                    b"<!-- CreationDate: Tue Jan  1 00:00:00 1980 -->", files["problem.html"]
                )
                self.assertIn(b"<h1 align=\"center\">Demo</h1>", files["problem.html"])
                roff = statement_roff.statement_roff(
                    *statement_of(page, knowledge_of(program).layout)
                )
                self.typeset_text(roff)
                for device in ("pdf", "html"):
                    run = subprocess.run(
                        ["groff", "-ms", "-T" + device, "-ww"],
                        input=roff.encode(),
                        capture_output=True,
                    )
                    self.assertEqual((run.returncode, run.stderr), (0, b""), device)


if __name__ == "__main__":
    unittest.main()
