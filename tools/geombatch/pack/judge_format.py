"""What a judge's format is to the front end: one record, which each format's
module fills in, so that the command line, the sorting of the inputs, the
writing and the summary ask the record and never the format's name.

The options that a format may refuse are named by group (OPTION_GROUPS),
each with the message that says why."""

from typing import Callable, Dict, Iterable, List, NamedTuple, Tuple

# The options that only some formats take, each group with the attributes
# of the parsed command line that it covers.
OPTION_GROUPS = {
    "limits": ("time_limit", "memory_limit"),
    "team message": ("team_message",),
    "credits": ("license", "author", "source"),
}


class JudgeFormat(NamedTuple):
    name: str  # the value of --format
    title: str  # the summary's first line: what the package is
    help: str  # its words in the help of --format
    text_rules: bool  # an input must be a text file of the format (text_rules.py)
    strict_layout: bool  # an input must follow the strict layout (validator.py)
    keeps_invalid: bool  # the inputs that the validator must reject are kept
    samples_apart: bool  # the judged cases are secret ones beside the samples
    compiles_checker: bool  # --checker is compiled here, so a compiler must be found first
    refusals: Dict[str, str]  # option group: why the format refuses it
    # contents: [(the input's path in the package, verdict)] of every judged
    # case, in the order of the format's names
    judged_cases: Callable[..., Iterable[Tuple[str, object]]]
    # (folder, contents, options): writes the package; [(where, count)] of what it holds
    write: Callable[..., List[Tuple[str, int]]]
    # contents: the summary's lines on what the package says of the problem
    summary_notes: Callable[..., List[str]]
    mark_file: str  # the file whose first line marks a package of ours
