"""The compact form of a one-file source: the same tokens with no comments,
no blank lines and no indentation, the code's lines joined, and the names
that the sources themselves declare shortened, so that the file stays
within a judge's limit on the size of a submission.

The steps are those of the compiler's own first phases, so nothing changes
what the compiler sees but the spelling of names:

- line continuations are joined first, as the compiler does before it
  takes the text apart (a raw string literal, in which that joining is
  undone, is refused);
- comments go; a string or character literal keeps every byte, whatever it
  holds ("//", "/*", a backslash);
- each preprocessor directive keeps a line of its own, with a blank
  wherever the directive had one (the blank after a macro's name decides
  whether it takes arguments); every other line is joined to the next, with
  a blank only between two tokens that would otherwise run together;
- a name is shortened when the sources declare it (a type, a function, a
  variable, a parameter, a member, an enumerator, a namespace) and it is
  no name of the system's: not a keyword, not a macro's name in capitals,
  no name that begins with "_" or follows "std::", none in an attribute or
  a conditional directive, and one that follows "." or "->" only where it
  is a member that the sources declare and has a capital in it (a member
  of one word may be one of the standard library's types too: size,
  data). The short names are a small letter, a capital and at most one
  more letter or digit, which no identifier of the file spells and the
  system's headers do not use, so a shortened name takes no other's place;
  a name of the system shortened by mistake leaves an undeclared name,
  which stops the compiler.

The result is taken apart once more and must give the same tokens, names
aside, or the tool fails.
"""

import re

# The tokens of C++, as the compiler's first phases take them apart. A
# number is a preprocessing number (digits, letters, "'" and exponent signs);
# a literal keeps its prefix and its suffix.
TOKEN = re.compile(
    r"""
    (?P<space>[ \t\f\v]+)
  | (?P<newline>\n)
  | (?P<comment>//[^\n]*|/\*.*?\*/)
  | (?P<raw>(?:u8|u|U|L)?R")
  | (?P<string>(?:u8|u|U|L)?"(?:\\.|[^"\\\n])*"[A-Za-z_0-9]*)
  | (?P<char>(?:u8|u|U|L)?'(?:\\.|[^'\\\n])+'[A-Za-z_0-9]*)
  | (?P<number>\.?[0-9](?:[eEpP][+-]|'[0-9A-Za-z_]|[0-9A-Za-z_.])*)
  | (?P<name>[A-Za-z_][A-Za-z0-9_]*)
  | (?P<punct>%:%:|\.\.\.|<=>|<<=|>>=|->\*|::|->|\+\+|--|<<|>>|<=|>=|==|!=|&&|\|\||
       \+=|-=|\*=|/=|%=|&=|\|=|\^=|\#\#|\.\*|<:|:>|<%|%>|%:|[-+*/%^&|~!=<>?:;,.()\[\]{}\#])
  | (?P<other>.)
""",
    re.S | re.X,
)

KEYWORDS = frozenset(
    """
    alignas alignof and and_eq asm auto bitand bitor bool break case catch char char8_t
    char16_t char32_t class compl concept const consteval constexpr constinit const_cast
    continue co_await co_return co_yield decltype default delete do double dynamic_cast else
    enum explicit export extern false final float for friend goto if import inline int long
    module mutable namespace new noexcept not not_eq nullptr operator or or_eq override private
    protected public register reinterpret_cast requires return short signed sizeof static
    static_assert static_cast struct switch template this thread_local throw true try typedef
    typeid typename union unsigned using virtual void volatile wchar_t while xor xor_eq
    main defined std
""".split()
)

# The keywords that name a type, after which a name is declared.
TYPE_KEYWORDS = frozenset(
    "bool char char8_t char16_t char32_t double float int long short "
    "signed unsigned void wchar_t auto".split()
)
RECORD_KEYWORDS = frozenset(["struct", "class", "union"])
# The tokens after which a name that follows a type is declared.
DECLARATION_ENDS = frozenset(["(", ")", ";", "=", "{", "[", ",", ":"])
MACRO_NAME = re.compile(r"^[A-Z0-9_]+$")
SHORTEST = 3
MAX_LINE = 100
NO_LINE_START = frozenset(["if", "else", "for", "while", "do", "switch", ";", ",", ")", "]", "}"])


class Refusal(Exception):
    pass


class Token:
    __slots__ = ("kind", "text", "spaced")

    def __init__(self, kind, text, spaced):
        self.kind = kind
        self.text = text
        # Whether blanks or a comment stood before it on its line.
        self.spaced = spaced


def tokenize(text):
    """The tokens of `text`, line continuations joined first; each line a list."""
    text = text.replace("\\\n", "")
    lines, current, spaced = [], [], False
    for match in TOKEN.finditer(text):
        kind, value = match.lastgroup, match.group()
        if kind == "raw":
            raise Refusal("a raw string literal (%s...) is not taken" % value)
        if kind == "other" and not value.isspace():
            raise Refusal("a byte the tool does not take apart: %r" % value)
        if kind in ("space", "comment", "other"):
            # A comment is a blank, even one over several lines.
            spaced = True
            continue
        if kind == "newline":
            lines.append(current)
            current, spaced = [], False
            continue
        current.append(Token(kind, value, spaced))
        spaced = False
    lines.append(current)
    return [line for line in lines if line]


def is_directive(line):
    return line[0].text == "#"


def directive_name(line):
    return line[1].text if len(line) > 1 and line[1].kind == "name" else ""


class Declarations:
    """The names that the code declares, and the names that must stay."""

    def __init__(self, lines):
        self.declared = set()
        self.members = set()
        self.kept = set()
        self.after_member = set()
        code = []
        for line in lines:
            if is_directive(line):
                if directive_name(line) != "define":
                    self.kept.update(t.text for t in line if t.kind == "name")
            else:
                code.extend(line)
        self.scan(code)

    def scan(self, code):
        """Each name's declarations and uses, with the kind of brace around it."""
        braces = []  # "record", "enum" or "other" for each open brace
        pending = None  # the kind of the brace that the next "{" opens
        for i, token in enumerate(code):
            text = token.text
            before = code[i - 1].text if i > 0 else ""
            if text in RECORD_KEYWORDS and before != "enum":
                pending = "record"
            elif text == "enum":
                pending = "enum"
            elif text == "{":
                braces.append(pending or "other")
                pending = None
            elif text == "}":
                if braces:
                    braces.pop()
            elif text in (";", "(", ")", "=", ","):
                pending = None
            if token.kind != "name":
                continue
            if before in (".", "->"):
                self.after_member.add(text)
            if before == "::" and (
                i < 2 or code[i - 2].text == "std" or code[i - 2].kind != "name"
            ):
                self.kept.add(text)
            if self.declares(code, i, braces):
                self.declared.add(text)
                if braces and braces[-1] == "record":
                    self.members.add(text)
        self.scan_attributes(code)

    def scan_attributes(self, code):
        """The names in attributes, [[...]] and __attribute__((...)), stay."""
        for i, token in enumerate(code):
            if token.text == "__attribute__":
                depth = 0
                j = i + 1
                while j < len(code):
                    if code[j].text == "(":
                        depth += 1
                    elif code[j].text == ")":
                        depth -= 1
                        if depth == 0:
                            break
                    elif code[j].kind == "name":
                        self.kept.add(code[j].text)
                    j += 1
            if token.text == "[" and i + 1 < len(code) and code[i + 1].text == "[":
                j = i + 2
                while j + 1 < len(code) and not (code[j].text == "]" and code[j + 1].text == "]"):
                    if code[j].kind == "name":
                        self.kept.add(code[j].text)
                    j += 1

    @staticmethod
    def declares(code, i, braces):
        before = code[i - 1] if i > 0 else None
        after = code[i + 1].text if i + 1 < len(code) else ""
        if before is None:
            return False
        if before.text == "namespace":
            return after == "{"
        if before.text in RECORD_KEYWORDS or before.text == "enum":
            return after in ("{", ";", ":")
        if before.text == "class" and i > 1 and code[i - 2].text == "enum":
            return True
        if before.text == "using":
            return after == "="
        if before.text == "typename" or (before.text == "class" and after in (",", ">", "=")):
            return after in (",", ">", "=")
        if braces and braces[-1] == "enum" and before.text in ("{", ","):
            return after in (",", "=", "}")
        if after not in DECLARATION_ENDS:
            return False
        if before.kind == "name":
            return (
                before.text not in KEYWORDS
                or before.text in TYPE_KEYWORDS
                or before.text in ("const", "volatile", "constexpr", "static", "inline", "extern")
            )
        if before.text in ("*", "&", "&&") and i > 1:
            # A pointer or a reference after a type, not an operator.
            ahead = code[i - 2]
            return (
                ahead.kind == "name"
                and (
                    ahead.text not in KEYWORDS
                    or ahead.text in TYPE_KEYWORDS
                    or ahead.text == "const"
                )
            ) or ahead.text in (">", "*")
        return before.text in (">", ">>")

    def shortened(self):
        """The names to shorten."""
        names = set()
        for name in self.declared:
            if len(name) < SHORTEST or name in KEYWORDS or name.startswith("_"):
                continue
            if MACRO_NAME.match(name) or name in self.kept:
                continue
            # A member's name of one word may be that of a member of the
            # standard library's types too (size, data, value).
            if name in self.after_member and (name not in self.members or name.islower()):
                continue
            names.add(name)
        return names


def fresh_names(taken):
    """Short names that nothing spells: a small letter, a capital, then any letter or digit."""
    small = "abcdefghijklmnopqrstuvwxyz"
    capital = small.upper()
    rest = small + capital + "0123456789"
    for a in small:
        for b in capital:
            if a + b not in taken:
                yield a + b
    for a in small:
        for b in capital:
            for c in rest:
                if a + b + c not in taken:
                    yield a + b + c


def renaming(lines):
    """{name: its short name}, the names used most given the shortest."""
    declarations = Declarations(lines)
    uses = {}
    spelled = set()
    for line in lines:
        for token in line:
            if token.kind == "name":
                spelled.add(token.text)
                uses[token.text] = uses.get(token.text, 0) + 1
    names = sorted(declarations.shortened(), key=lambda name: (-uses[name] * len(name), name))
    fresh = fresh_names(spelled | KEYWORDS)
    mapping = {}
    for name in names:
        short = next(fresh)
        if len(short) >= len(name):
            break
        mapping[name] = short
    return mapping


def joinable(left, right):
    """Whether two tokens may stand with no blank between them."""
    if left[-1:] + right[:1] in ("//", "/*"):
        return False
    found = [m for m in TOKEN.finditer(left + right)]
    return len(found) == 2 and found[0].group() == left and found[1].group() == right


def spelling(token, mapping, line):
    if token.kind == "name" and not (is_directive(line) and directive_name(line) == "include"):
        return mapping.get(token.text, token.text)
    return token.text


def compact_lines(lines, mapping):
    """The lines of the compact form."""
    out = []
    current = ""
    previous = ""
    depth = 0
    for line in lines:
        if is_directive(line):
            if current:
                out.append(current)
                current = ""
            words = ""
            for token in line:
                words += (" " if words and token.spaced else "") + spelling(token, mapping, line)
            out.append(words)
            continue
        for token in line:
            text = spelling(token, mapping, line)
            # A line ends only after a statement or a block outside any
            # parentheses, and never before a statement that guards another
            # or before what ends a statement: the compilers' check of
            # misleading indentation looks at where lines and guarded
            # statements start.
            if (
                len(current) >= MAX_LINE
                and depth == 0
                and previous in (";", "}")
                and text not in NO_LINE_START
            ):
                out.append(current)
                current = ""
            if current and not joinable(previous, text):
                current += " "
            current += text
            previous = text
            depth += {"(": 1, ")": -1, "[": 1, "]": -1}.get(text, 0)
    if current:
        out.append(current)
    return out


def compact(text):
    """The compact form of `text` (no header), and the renaming it made."""
    lines = tokenize(text)
    mapping = renaming(lines)
    out = compact_lines(lines, mapping)
    result = "\n".join(out) + "\n"
    expected = [spelling(t, mapping, line) for line in lines for t in line]
    again = [t.text for line in tokenize(result) for t in line]
    if again != expected:
        at = next(i for i, (a, b) in enumerate(zip(again + [""], expected + [""])) if a != b)
        raise Refusal(
            "the compact form takes apart otherwise at token %d: %r, not %r"
            % (at, again[at : at + 3], expected[at : at + 3])
        )
    return result, mapping
