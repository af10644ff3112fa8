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
  build, and every relative link of the README and of docs/*.md leads to a
  file (and, with a #fragment, to one of its headings).

The exit code is 0 when everything agrees; each difference is printed with
the file and line it concerns.
"""

import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile

SOURCE = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
README = os.path.join(SOURCE, "README.md")
INDENT = "    "
PROMPT = "$ "
TEST_COMMAND = "bash tests/run-all.sh"
LINK = re.compile(r"\]\(([^)\s]+)\)")
BUILD_PATH = re.compile(r"`(build/default/[^`\s]+)`")


def readLines(path):
    with open(path, encoding="utf-8") as f:
        return f.read().split("\n")


def section(lines, heading):
    """(first, last + 1) of the lines under the heading `heading`."""
    try:
        start = lines.index(heading) + 1
    except ValueError:
        raise SystemExit("README.md: no section %r" % heading)
    end = start
    while end < len(lines) and not lines[end].startswith("## "):
        end += 1
    return start, end


def indentedBlocks(lines, start, end):
    """[(first line number, [lines without the indent])] of the indented
    blocks between `start` and `end`."""
    found = []
    i = start
    while i < end:
        if not lines[i].startswith(INDENT):
            i += 1
            continue
        first = i
        while i < end and (lines[i].startswith(INDENT) or
                           (not lines[i].strip() and i + 1 < end and lines[i + 1].startswith(INDENT))):
            i += 1
        found.append((first + 1, [l[len(INDENT):] for l in lines[first:i]]))
    return found


def setupCommands(lines, problems):
    start, end = section(lines, "## Set-up")
    commands = [(number, block[0]) for number, block in indentedBlocks(lines, start, end)]
    if len(commands) != 2 or any(len(b) != 1 for _, b in indentedBlocks(lines, start, end)):
        problems.append("README.md:%d: Set-up should hold exactly two one-line commands, not %d" %
                        (start, len(commands)))
        return None
    (_, first), (number, second) = commands
    if second != TEST_COMMAND:
        problems.append("README.md:%d: the test command is %r, not %r" % (number, second, TEST_COMMAND))
    with open(os.path.join(SOURCE, ".ci", "run"), encoding="utf-8") as f:
        if TEST_COMMAND not in f.read():
            problems.append(".ci/run: does not run the README's test command %r" % TEST_COMMAND)
    return first


def examplesBlock(lines):
    start, end = section(lines, "## Examples")
    for number, block in indentedBlocks(lines, start, end):
        if block[0].startswith("== "):
            return number, block
    raise SystemExit("README.md:%d: no examples block in the section Examples" % start)


def checkSetup(lines, problems):
    command = setupCommands(lines, problems)
    if command is None:
        return
    done = subprocess.run(["bash", "-c", command], cwd=SOURCE, stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=3600)
    if done.returncode != 0:
        problems.append("README.md: the set-up command %r ended with %d:\n%s" %
                        (command, done.returncode, done.stdout[-2000:]))
        return
    number, block = examplesBlock(lines)
    shown = "\n".join(block).rstrip("\n")
    if not done.stdout.rstrip("\n").endswith("\n" + shown):
        problems.append("README.md:%d: the set-up command does not end with the examples block; it prints:\n%s" %
                        (number, done.stdout[-3000:]))
    else:
        print("set-up command: exit 0, the examples block as shown")


def transcript(block):
    """[(command, [the lines it prints])] of a block of "$ " lines."""
    steps = []
    for line in block:
        if line.startswith(PROMPT):
            steps.append((line[len(PROMPT):], []))
        elif steps:
            steps[-1][1].append(line)
    return steps


def runTranscript(steps, prefix, scratch):
    """What each command of `steps` prints, run in order in one shell."""
    marker = "@@geombatch-readme-%d@@"
    script = "exec 2>&1\n" + "".join("echo; echo %s\n%s\n" % (marker % i, command)
                                     for i, (command, _) in enumerate(steps))
    environment = dict(os.environ, PATH=os.path.join(prefix, "bin") + os.pathsep + os.environ["PATH"],
                       TMPDIR=scratch, HOME=scratch)
    done = subprocess.run(["bash", "-c", script], cwd=scratch, env=environment, stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, text=True, timeout=600)
    printed = []
    for i in range(len(steps)):
        after = done.stdout.split("\n" + marker % i + "\n", 1)[1]
        if i + 1 < len(steps):
            after = after.split("\n" + marker % (i + 1) + "\n", 1)[0]
            after = after[:-1] if after.endswith("\n") else after
        printed.append(after.rstrip("\n").split("\n") if after.strip() else [])
    return printed


def checkOwnInput(lines, build, problems):
    start, end = section(lines, "## Running a program on your own input")
    blocks = [(n, b) for n, b in indentedBlocks(lines, start, end) if b[0].startswith(PROMPT)]
    if len(blocks) != 1:
        problems.append("README.md:%d: the section should hold one transcript, not %d" % (start, len(blocks)))
        return
    number, block = blocks[0]
    steps = transcript(block)
    scratch = tempfile.mkdtemp(prefix="geombatch-readme-")
    try:
        prefix = os.path.join(scratch, "prefix")
        subprocess.run(["cmake", "--install", build, "--prefix", prefix], check=True,
                       stdout=subprocess.DEVNULL)
        work = os.path.join(scratch, "home")
        os.mkdir(work)
        printed = runTranscript(steps, prefix, work)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    before = len(problems)
    for (command, shown), actual in zip(steps, printed):
        if shown != actual:
            problems.append("README.md:%d: %r prints\n%s\nnot\n%s" %
                            (number, command, "\n".join(actual), "\n".join(shown)))
    if len(problems) == before:
        print("own input: %d commands with the installed programs, each printing what the README shows" %
          len(steps))


def headingAnchors(path):
    """The fragments that the headings of the Markdown file `path` give."""
    anchors = set()
    for line in readLines(path):
        if line.startswith("#"):
            text = line.lstrip("#").strip().lower()
            anchors.add(re.sub(r"[^a-z0-9 _-]", "", text).replace(" ", "-"))
    return anchors


def checkLinks(lines, build, problems):
    documents = [README] + sorted(glob.glob(os.path.join(SOURCE, "docs", "*.md"))) + \
        [os.path.join(SOURCE, "bench", "README.md")]
    count = 0
    for path in documents:
        name = os.path.relpath(path, SOURCE)
        for number, line in enumerate(readLines(path), 1):
            for target in LINK.findall(line):
                if re.match(r"^[a-z]+:", target):
                    continue
                count += 1
                file, _, fragment = target.partition("#")
                full = os.path.normpath(os.path.join(os.path.dirname(path), file)) if file else path
                if not os.path.isfile(full):
                    problems.append("%s:%d: the link %s leads to no file" % (name, number, target))
                elif fragment and fragment not in headingAnchors(full):
                    problems.append("%s:%d: the link %s leads to no heading" % (name, number, target))
    for number, line in enumerate(lines, 1):
        for path in BUILD_PATH.findall(line):
            if "NAME" in path:
                continue
            if not os.path.exists(os.path.join(build, os.path.relpath(path, "build/default"))):
                problems.append("README.md:%d: %s is not in the build" % (number, path))
    print("links: %d relative links of %d documents lead somewhere" % (count, len(documents)))


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    build = os.path.abspath(sys.argv[1])
    lines = readLines(README)
    problems = []
    checkSetup(lines, problems)
    checkOwnInput(lines, build, problems)
    checkLinks(lines, build, problems)
    for problem in problems:
        print("DIFFERS " + problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
