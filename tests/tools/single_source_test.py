#!/usr/bin/env python3
"""Tests of tools/single_source.py on small trees of its own: the includes it
cannot place and the macros that would leak are refused with the file and
the line, and nothing is written; a tree it can place comes out in
dependency order, each header once before its first use in every
configuration, and compiles alone."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

TOOL = os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "single_source.py"
)

# A tree that the tool can place: lib/low.h stands under lib/high.h; a
# header that high.cpp includes only under a condition, and main.cpp
# afterwards without one.
GOOD_TREE = {
    "lib/low.h": "#pragma once\nint low();\n",
    "lib/low.cpp": '#include "lib/low.h"\nint low() { return 1; }\n',
    "lib/high.h": '#pragma once\n#include "lib/low.h"\nint high();\n',
    "lib/high.cpp": '#include "lib/high.h"\n#if defined(EXTRA)\n#include "lib/extra.h"\n#endif\n'
    "int high() { return low() + 1; }\n",
    "lib/extra.h": "#pragma once\ninline int extra() { return 3; }\n",
    "main.cpp": '#include "lib/extra.h"\n#include "lib/high.h"\n'
    "int main() { return high() + extra() == 5 ? 0 : 1; }\n",
}

# Trees the tool refuses: (what, the files besides main.cpp's includes, main.cpp, message).
REFUSED = [
    (
        "a header that is not there",
        {},
        '#include "lib/missing.h"\n',
        'main.cpp:1: cannot place #include "lib/missing.h": no such file of the tree',
    ),
    (
        "a source file",
        {"lib/part.cpp": "int part;\n"},
        '#include "lib/part.cpp"\n',
        'main.cpp:1: cannot place #include "lib/part.cpp": not a header',
    ),
    (
        "a computed include",
        {},
        "#define HEADER <cstdio>\n#include HEADER\n#undef HEADER\n",
        "main.cpp:2: cannot place #include HEADER: a computed include",
    ),
    (
        "a file of the tree as a system header",
        {"lib/low.h": "int low();\n"},
        "#include <lib/low.h>\n",
        "main.cpp:1: cannot place #include <lib/low.h>: a file of the tree as a system header",
    ),
    (
        "a macro that reaches the next source",
        {},
        "#define LEAKS 1\nint main() {}\n",
        "main.cpp:1: the macro LEAKS is not undefined by the end of the file",
    ),
    (
        "an #if without its #endif",
        {},
        "#if 1\nint main() {}\n",
        "main.cpp: its #if and #endif do not pair",
    ),
]


def make_tree(root, files):
    for name, text in files.items():
        path = os.path.join(root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)


def run_tool(root, output, program, library):
    return subprocess.run(
        [
            sys.executable,
            TOOL,
            "--root",
            root,
            "--output",
            output,
            "--note",
            "a note",
            "--define",
            "ANSWER=42",
            program,
            *library,
        ],
        capture_output=True,
        text=True,
    )


class SingleSourceTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="single-source-test-")
        self.output = os.path.join(self.root, "out", "program.cpp")

    def tearDown(self):
        shutil.rmtree(self.root, ignore_errors=True)

    def test_refuses_what_it_cannot_place(self):
        for what, files, main, message in REFUSED:
            with self.subTest(what):
                shutil.rmtree(self.root)
                make_tree(self.root, dict(files, **{"main.cpp": main}))
                done = run_tool(self.root, self.output, "main.cpp", [])
                self.assertEqual(done.returncode, 1)
                self.assertIn(message, done.stderr)
                self.assertFalse(os.path.exists(self.output))

    def test_places_a_tree_in_dependency_order(self):
        make_tree(self.root, GOOD_TREE)
        # Given in the wrong order: the low layer still comes first.
        done = run_tool(self.root, self.output, "main.cpp", ["lib/high.cpp", "lib/low.cpp"])
        self.assertEqual(done.returncode, 0, done.stderr)
        with open(self.output) as f:
            text = f.read()
        self.assertTrue(text.startswith("// a note\n#define ANSWER 42\n"))
        banners = [
            line[len("// ==== ") :] for line in text.splitlines() if line.startswith("// ==== ")
        ]
        self.assertEqual(
            banners,
            [
                "lib/low.cpp",
                "lib/low.h",
                "lib/high.cpp",
                "lib/high.h",
                "lib/extra.h",
                "main.cpp",
                "lib/extra.h",
            ],
        )
        self.assertNotIn("#pragma once", text)
        # It compiles alone, elsewhere, with no include path, whether the
        # conditional include is taken or not.
        elsewhere = tempfile.mkdtemp(prefix="single-source-build-")
        try:
            source = shutil.copy(self.output, elsewhere)
            for flags in ([], ["-DEXTRA"]):
                binary = os.path.join(elsewhere, "program")
                built = subprocess.run(
                    [
                        "g++",
                        "-std=c++17",
                        "-Wall",
                        "-Wextra",
                        "-Werror",
                        *flags,
                        "-o",
                        binary,
                        source,
                    ],
                    capture_output=True,
                    text=True,
                )
                self.assertEqual(built.returncode, 0, built.stderr)
                self.assertEqual(subprocess.run([binary]).returncode, 0)
        finally:
            shutil.rmtree(elsewhere)


if __name__ == "__main__":
    unittest.main()
