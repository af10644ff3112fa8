"""The statements of polyarea that can stop it but for the file statements that
every program makes alike, for the test of the report's address
(report_address_test.py, which describes the fields), and an input that
reads well, on which that test stops the file statements."""

READS_WELL = "1\n0 0\n"

STOPS = [
    (
        "malformed count",
        "4.0\n0 0\n1 0\n1 1\n0 1\n",
        None,
        106,
        "checkIo();",
        "vertexCount = readInteger(file);",
        "call checkIo",
    ),
    (
        "malformed coordinate",
        "1\n1,5 0\n",
        None,
        106,
        "checkIo();",
        "vertexY[i] = extToReal(readReal(file));",
        "call checkIo",
    ),
    (
        "count out of range",
        "100\n",
        None,
        201,
        "runErrorAtCaller(errorRangeCheck);",
        None,
        "call runErrorAtCaller",
    ),
    (
        "coordinate beyond Real",
        "1\n1e400 0\n",
        None,
        205,
        "vertexX[i] = extToReal(readReal(file));",
        None,
        "arithmetic extToReal fst",
    ),
    (
        "sum beyond Real",
        "3\n0 0\n1e200 0\n0 1e200\n",
        None,
        205,
        "areaSum = extToReal(extAdd(t,",
        None,
        "arithmetic extToReal fst",
    ),
    (
        "infinity times zero",
        "2\n1e5120 0\n0 0\n",
        None,
        207,
        "Extended p = extMul(",
        None,
        "arithmetic extMul fmul",
    ),
]
