"""geombatch-compare: a student's program against the reference, every
difference grouped by the checker's diagnosis and shrunk to a small case.

    cli           the command line and the course of a run
    comparison    one input compared: both runs and the checker's verdict
    groups        every input compared, grouped, each group's first shrunk
    shrink        delta debugging over lines, tokens and digits
    text_report   the report on the terminal and the cases written out
    html_report   the report as a page, with the drawing of each case
"""
