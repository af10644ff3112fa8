"""The tools around the programs, one package with two front ends:
geombatch-pack (pack/: problem packages for judging systems) and
geombatch-compare (compare/: a student's program against the reference).
Both stand on the same house below:

    model         the exact model of the programs, from an input's bytes to
                  the exit code and the result file's bytes, and the values
                  as the programs read them
    manifest      what a build or an installation holds: the programs, their
                  pages and one-file sources, the examples, the checker and
                  its source, the page's drawing code
    programs      what the tools know of each program, one module a program:
                  its strict input layout, its generated cases by category,
                  its rounding hazards
    layouts       how a strict input layout is written, and a record's tokens
    inputs        the inputs of a run: examples, an input folder, generated cases
    generate      the generated cases, by category, and each tool's mix of them
    runs          runs of a program in a fresh directory with a time limit,
                  waited for on a pidfd with their pipes, the reference's
                  runs, many at once, and the stop of them all
    workers       the worker processes of many runs, the results in order
    sandbox       the bubblewrap sandbox of a student's run
    sandbox_users the users the sandboxes run as under root, one a process
    limits        the kernel's limits on a student's run
    private_folder the tool's own folder for its runs' directories
    stop_signals  the stop signals, and a stretch across which they are held
    staging       a destination built beside its place and moved into it whole
    progress      the progress line of a long run
    arguments     the kinds of number the command lines take
    hazards       the rounding hazards of a case and the report of a set
"""

# The floors of the package, from the bottom up: a module imports from its
# own floor and those below it only, so that no module imports its caller
# (tools/check_imports.py holds the package to it). A module is on the floor
# of its most specific entry: the front ends, pack.cli and compare.cli, above
# their own packages.
FLOORS = (
    ("model",),
    (
        "arguments",
        "manifest",
        "progress",
        "limits",
        "stop_signals",
        "private_folder",
        "workers",
        "sandbox_users",
        "sandbox",
        "staging",
        "runs",
    ),
    ("layouts", "generate", "hazards"),
    ("inputs", "programs"),
    ("pack", "compare"),
    ("pack.cli", "compare.cli"),
)
