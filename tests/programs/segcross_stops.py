"""The statements of segcross that can stop it but for the file statements that
every program makes alike, for the test of the report's address
(report_address_test.py, which describes the fields), and an input that
reads well, on which that test stops the file statements."""

READS_WELL = "0 0\n2 2\n0 2\n2 0\n"

STOPS = [
    (
        "malformed coordinate",
        "0 0\n1,5 2\n0 2\n2 0\n",
        None,
        106,
        "checkIo();",
        "pointY[i] = extToReal(readReal(file));",
        "call checkIo",
    ),
    (
        "coordinate beyond Real",
        "0 0\n1e400 2\n0 2\n2 0\n",
        None,
        205,
        "pointX[i] = extToReal(readReal(file));",
        None,
        "arithmetic extToReal fst",
    ),
    (
        "coefficient beyond Real",
        "1e300 0\n0 1e300\n0 0\n1 1\n",
        None,
        205,
        "lineC[k] = extToReal(",
        None,
        "arithmetic extToReal fst",
    ),
    (
        "infinity times zero",
        "1e5120 0\n0 0\n0 1\n1 0\n",
        None,
        207,
        "Extended ax = extMul(",
        None,
        "arithmetic extMul fmul",
    ),
]
