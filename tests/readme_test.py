#!/usr/bin/env python3
"""The README as a newcomer follows it, against a build of the default preset.

    tests/readme_test.py build/default

- Set-up holds exactly two commands; the second is the test command that
  CI runs (.ci/run), and the first, run as it is written from the top of
  the source tree, ends with 0 and prints the README's examples block.
- The transcript of "Running a program on your own input" is run line by
  line in one shell, in a scratch folder, with the build installed into a
  scratch prefix and its bin/ first on PATH: each command must print what
  the README shows under it.
- Every path under build/default/ that the README names exists in the
  build, and every relative link of the tree's Markdown files leads to a
  file (and, with a #fragment, to one of its headings).

The exit code is 0 when everything agrees; each difference is printed with
the file and line it concerns.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.dont_write_bytecode = True
from documentation_test import SOURCE, Document, documents, transcript  # noqa: E402

TEST_COMMAND = "bash tests/run-all.sh"
LINK = re.compile(r"\]\(([^)\s]+)\)")
BUILD_PATH = re.compile(r"`(build/default/[^`\s]+)`")


def section_blocks(readme, heading):
    """(the heading's line number, the code blocks of the README under it)."""
    try:
        start = readme.lines.index(heading)
    except ValueError:
        raise SystemExit("README.md: no section %r" % heading)
    end = next(
        (i for i in range(start + 1, len(readme.lines)) if readme.lines[i].startswith("## ")),
        len(readme.lines),
    )
    return start + 1, [b for b in readme.blocks if start < b[0][0] < end]


def texts(block):
    return [text for _, text in block]


def setup_command(readme, problems):
    """The README's first set-up command, after the check that Set-up holds
    exactly two one-line commands, the second CI's test command."""
    number, blocks = section_blocks(readme, "## Set-up")
    if len(blocks) != 2 or any(len(b) != 1 for b in blocks):
        problems.append(
            "README.md:%d: Set-up should hold exactly two one-line commands, not %d blocks"
            % (number, len(blocks))
        )
        return None
    first, second = (texts(b)[0] for b in blocks)
    if second != TEST_COMMAND:
        problems.append(
            "%s: the test command is %r, not %r"
            % (readme.where(blocks[1][0][0]), second, TEST_COMMAND)
        )
    with open(os.path.join(SOURCE, ".ci", "run"), encoding="utf-8") as f:
        if TEST_COMMAND not in f.read():
            problems.append(".ci/run: does not run the README's test command %r" % TEST_COMMAND)
    return first


def examples_block(readme):
    number, blocks = section_blocks(readme, "## Examples")
    for block in blocks:
        if block[0][1].startswith("== "):
            return block
    raise SystemExit("README.md:%d: no examples block in the section Examples" % number)


def check_setup(readme, problems):
    command = setup_command(readme, problems)
    if command is None:
        return
    done = subprocess.run(
        ["bash", "-c", command],
        cwd=SOURCE,
        stdin=subprocess.DEVNULL,
        stdout=subprocess.PIPE,
        stderr=subprocess.STDOUT,
        text=True,
        timeout=3600,
    )
    if done.returncode != 0:
        problems.append(
            "README.md: the set-up command %r ended with %d:\n%s"
            % (command, done.returncode, done.stdout[-2000:])
        )
        return
    block = examples_block(readme)
    shown = "\n".join(texts(block)).rstrip("\n")
    if not done.stdout.rstrip("\n").endswith("\n" + shown):
        problems.append(
            "%s: the set-up command does not end with the examples block; it prints:\n%s"
            % (readme.where(block[0][0]), done.stdout[-3000:])
        )
    else:
        print("set-up command: exit 0, the examples block as shown")


def run_transcript(steps, prefix, scratch):
    """What each command of `steps` prints, run in order in one shell."""
    marker = "@@geombatch-readme-%d@@"
    script = "exec 2>&1\n" + "".join(
        "echo; echo %s\n%s\n" % (marker % i, command) for i, (command, _) in enumerate(steps)
    )
    environment = dict(
        os.environ,
        PATH=os.path.join(prefix, "bin") + os.pathsep + os.environ["PATH"],
        TMPDIR=scratch,
        HOME=scratch,
    )
    done = subprocess.run(
        ["bash", "-c", script],
        cwd=scratch,
        env=environment,
        stdin=subprocess.DEVNULL,
        stdout=subprocess.PIPE,
        text=True,
        timeout=600,
    )
    printed = []
    for i in range(len(steps)):
        after = done.stdout.split("\n" + marker % i + "\n", 1)[1]
        if i + 1 < len(steps):
            after = after.split("\n" + marker % (i + 1) + "\n", 1)[0]
            after = after[:-1] if after.endswith("\n") else after
        printed.append(after.rstrip("\n").split("\n") if after.strip() else [])
    return printed


def check_own_input(readme, build, problems):
    number, blocks = section_blocks(readme, "## Running a program on your own input")
    steps = [t for t in map(transcript, blocks) if t]
    if len(steps) != 1:
        problems.append(
            "README.md:%d: the section should hold one transcript, not %d" % (number, len(steps))
        )
        return
    steps = [(command, texts(output)) for _, command, output in steps[0]]
    scratch = tempfile.mkdtemp(prefix="geombatch-readme-")
    try:
        prefix = os.path.join(scratch, "prefix")
        subprocess.run(
            ["cmake", "--install", build, "--prefix", prefix],
            check=True,
            stdout=subprocess.DEVNULL,
        )
        work = os.path.join(scratch, "home")
        os.mkdir(work)
        printed = run_transcript(steps, prefix, work)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    before = len(problems)
    for (command, shown), actual in zip(steps, printed):
        if shown != actual:
            problems.append(
                "README.md:%d: %r prints\n%s\nnot\n%s"
                % (number, command, "\n".join(actual), "\n".join(shown))
            )
    if len(problems) == before:
        print(
            "own input: %d commands with the installed programs, "
            "each printing what the README shows" % len(steps)
        )


def heading_anchors(document):
    """The fragments that the headings of a Markdown document give."""
    return {
        re.sub(r"[^a-z0-9 _-]", "", line.lstrip("#").strip().lower()).replace(" ", "-")
        for line in document.lines
        if line.startswith("#")
    }


def check_links(readme, build, problems):
    markdown = {path: Document(path) for path in documents() if path.endswith(".md")}
    count = 0
    for path, document in markdown.items():
        for index, line in enumerate(document.lines):
            for target in LINK.findall(line):
                if re.match(r"^[a-z]+:", target):
                    continue
                count += 1
                file, _, fragment = target.partition("#")
                linked = (
                    os.path.normpath(os.path.join(os.path.dirname(path), file)) if file else path
                )
                if not os.path.isfile(os.path.join(SOURCE, linked)):
                    problems.append(
                        "%s: the link %s leads to no file" % (document.where(index), target)
                    )
                elif fragment and fragment not in heading_anchors(
                    markdown.get(linked) or Document(linked)
                ):
                    problems.append(
                        "%s: the link %s leads to no heading" % (document.where(index), target)
                    )
    for index, line in enumerate(readme.lines):
        for path in BUILD_PATH.findall(line):
            if "NAME" not in path and not os.path.exists(
                os.path.join(build, os.path.relpath(path, "build/default"))
            ):
                problems.append("%s: %s is not in the build" % (readme.where(index), path))
    print("links: %d relative links of %d documents lead somewhere" % (count, len(markdown)))


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    build = os.path.abspath(sys.argv[1])
    readme = Document("README.md")
    problems = []
    check_setup(readme, problems)
    check_own_input(readme, build, problems)
    check_links(readme, build, problems)
    for problem in problems:
        print("DIFFERS " + problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
