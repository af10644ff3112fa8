"""The judging tools' modules: the build's or installation's manifest, runs
of a program in a fresh directory, generated cases, rounding hazards, the
shrinking of a failing input, and the comparison of a student's program with
the reference (geombatch-compare)."""
