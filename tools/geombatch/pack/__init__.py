"""geombatch-pack: problem packages for judging systems, every answer given
by the reference program itself (on the house of the package above: the
manifest, what is known of each program, the layouts, the inputs and
generated cases, the runs, the staging, the progress line and the hazards).

    cli           the command line and the course of a run
    text_rules    what a text file of a package may hold; --normalize
    validator     the check of a strict layout, also the package's validator
    triage        what each input is: judged, stopping, off the layout, unfit text
    fates         where each input goes, once, as the package and the notes tell
    verdict_store the verdicts of many inputs on disk, what the fates need in arrays
    contents      what goes into a package, whatever its format
    manpage       a program's manual page, read from its roff source
    statement     the statement of a Kattis package: its sections and blocks
    latex         the statement in LaTeX
    statement_roff   the statement in roff, typeset as PDF and HTML
    formats       the table of the judges' formats, which the front end reads
    judge_format  what a format is to the front end: one record
    kattis        what the two Kattis versions share
    kattis_legacy, kattis_2025, cms   the formats, one module each
    checker       geombatch-check in a package, in place of the judge's comparison
    package_files the writing of a package's files
    report        the notes and the summary
"""
