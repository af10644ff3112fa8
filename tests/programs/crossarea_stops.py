"""The statements of crossarea that can stop it but for the file statements that
every program makes alike, for the test of the report's address
(report_address_test.py, which describes the fields), and an input that
reads well, on which that test stops the file statements."""

READS_WELL = "1 1 4 1 1 5\n"

STOPS = [
    (
        "malformed number",
        "1 1 4,1 1 5\n",
        None,
        106,
        "checkIo();",
        "y3 = readInteger(file);",
        "call checkIo",
    ),
]
