"""geombatch-pack: problem packages for judging systems, every answer given
by the reference program itself.

    cli           the command line and the course of a run
    manifest      the programs of a build or an installation
    cases         the inputs: examples, an input folder, generated cases
    generate      the generated cases, by category
    text_rules    what a text file of a package may hold; --normalize
    layouts       the strict input layout of each program
    validator     the check of a strict layout, also the package's validator
    reference     the runs of the reference
    triage        where each input goes
    contents      what goes into a package, whatever its format
    manpage       a program's manual page, read from its roff source
    latex         the statement of a Kattis package
    kattis, cms   the two formats
    package_files the writing of a package's files
    staging       building beside the destination, moving into place
    report        the progress line, the notes and the summary
"""
