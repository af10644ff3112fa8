"""The exact model of the programs, from an input's bytes to the exit code
and the result file's bytes, which the tools compute with and the tests
hold the built programs to:

    program_model   what the programs share: the stops, the extended
                    arithmetic, the tokens and the reading; run() and
                    readValues() of a program by its name
    NAME_model      each program's own reading and result
    render_model    the rendering of reals
    error_numbers   the numbers the programs stop with, read from the
                    library's header (common/error_numbers.h)
"""
