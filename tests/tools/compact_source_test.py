#!/usr/bin/env python3
"""Tests of tools/compact_source.py: the compact form of a program whose
every line is a trap for a naive compactor (literals that hold comment
marks, continuations, tokens that would run together, a macro whose body
starts with a parenthesis, names of the standard library beside the
program's own) prints what the program prints, compiles with no warning,
holds no comment, blank line or indentation, and shortens the program's own
names only; what it cannot take is refused."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import compact_source  # noqa: E402

# Each line prints one value; the comment says what could go wrong.
PROGRAM = r'''// A program of traps.
#include <cstdio>
#include <cstring>
#include <string_view>

using namespace std::literals;

#define PAIR (1 + 2) /* an object-like macro: its body starts with "(" */
#define TWICE(x) \
    ((x) + (x))
#define GREETING "line one, \
line two"

namespace {

struct Counter {
    int size; // a member named as std::string_view's size()
    int pastEnd;
};

enum class Colour { deepRed = 3, paleBlue };

template <typename T>
struct Holder {
    T heldValue;
};

[[gnu::noinline]] int addedTogether(int first, int second) {
    return first + second;
}

__attribute__((noinline)) int negatedTwice(int value) {
    return - -value;
}

int pointedQuotient(int numerator, const int* divisorPointer) {
    return numerator / *divisorPointer; /* "/ *" must not become a comment */
}

} // namespace

int main() {
    Counter counter{7, 8};
    std::string_view text = "a//b/*c*/d"sv;
    Holder<Holder<int>> nested{{41}};
    int plusPlus = 5;
    int incremented = 1;
    int divisor = 3;
    int total = 0;
    // Guarded statements one after another, which the compact form puts on
    // long lines: no warning of misleading indentation.
    if (counter.size > 0)
        total += 1;
    if (counter.pastEnd > 0)
        total += 2;
    if (total > 0)
        total += 4;
    if (total > 6)
        total += 8;
    else
        total -= 1;
    for (int step = 0; step < 3; ++step)
        total += step;
    while (total > 100)
        total -= 100;
    std::printf("%zu %s\n", text.size(), text.data());
    std::printf("%d %d\n", counter.size, counter.pastEnd);
    std::printf("%c%c%c\n", '/', '\'', '"');
    std::printf("%d %d\n", PAIR, TWICE(4));
    std::printf("%s\n", GREETING);
    std::printf("%d %d\n", 0x1e + 1, 1'000 - 0x1E);
    std::printf("%d\n", plusPlus + ++incremented - -divisor);
    std::printf("%d %d\n", negatedTwice(9), pointedQuotient(12, &divisor));
    std::printf("%d %d\n", static_cast<int>(Colour::paleBlue), nested.heldValue.heldValue);
    std::printf("%d %d\n", addedTogether(2, 3), total);
    std::printf("%.2f %.2f\n", 1. + .5, 2.5e+1 - 1e-1);
    std::printf("%zu\n", std::strlen(u8"\u00e9"));
    return 0;
}
'''

# Inputs that the compactor refuses: (what, text, the message's start).
REFUSED = [
    ("a raw string literal", 'const char* text = R"(a\\\nb)";\n', "a raw string literal"),
    ("a stray byte", "int a = 1; @\n", "a byte the tool does not take apart"),
]


def build(source, directory, name):
    path = os.path.join(directory, name + ".cpp")
    with open(path, "w") as f:
        f.write(source)
    binary = os.path.join(directory, name)
    done = subprocess.run(
        ["g++", "-std=c++17", "-O2", "-Wall", "-Wextra", "-Werror", "-o", binary, path],
        capture_output=True,
        text=True,
    )
    return done, binary


class CompactSourceTest(unittest.TestCase):
    def setUp(self):
        self.directory = tempfile.mkdtemp(prefix="compact-source-test-")

    def tearDown(self):
        shutil.rmtree(self.directory, ignore_errors=True)

    def test_the_compact_program_prints_what_the_program_prints(self):
        compact, mapping = compact_source.compact(PROGRAM)
        outputs = []
        for name, source in (("readable", PROGRAM), ("compact", compact)):
            done, binary = build(source, self.directory, name)
            self.assertEqual(done.returncode, 0, "%s:\n%s\n%s" % (name, done.stderr, source))
            outputs.append(subprocess.run([binary], capture_output=True, check=True).stdout)
        self.assertEqual(outputs[0], outputs[1])
        self.assertIn(b"10 a//b/*c*/d\n", outputs[0])

    def test_no_comment_blank_line_or_indentation_is_left(self):
        compact, _ = compact_source.compact(PROGRAM)
        for line in compact.splitlines():
            self.assertTrue(line.strip(), "a blank line")
            self.assertEqual(line, line.lstrip(), "an indented line: " + line)
        found = [m.lastgroup for m in compact_source.TOKEN.finditer(compact)]
        self.assertNotIn("comment", found)
        # The comment marks inside literals are still there.
        self.assertIn('"a//b/*c*/d"sv', compact)
        self.assertIn("#define PAIR (1+2)", compact.replace("(1 + 2)", "(1+2)"))

    def test_shortens_only_the_programs_own_names(self):
        _, mapping = compact_source.compact(PROGRAM)
        for own in (
            "addedTogether",
            "negatedTwice",
            "pointedQuotient",
            "Counter",
            "pastEnd",
            "heldValue",
            "Holder",
            "deepRed",
            "paleBlue",
            "numerator",
            "counter",
        ):
            self.assertIn(own, mapping)
        # The library's names, a member of one word that std::string_view
        # has too, macros, attributes and main stay.
        for kept in (
            "size",
            "data",
            "printf",
            "string_view",
            "strlen",
            "PAIR",
            "TWICE",
            "noinline",
            "gnu",
            "main",
            "literals",
        ):
            self.assertNotIn(kept, mapping)
        self.assertEqual(len(set(mapping.values())), len(mapping))

    def test_refuses_what_it_cannot_take(self):
        for what, text, message in REFUSED:
            with self.subTest(what):
                with self.assertRaises(compact_source.Refusal) as caught:
                    compact_source.compact(text)
                self.assertTrue(str(caught.exception).startswith(message), str(caught.exception))


if __name__ == "__main__":
    unittest.main()
