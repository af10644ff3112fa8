"""What a text file of a judge's problem package may hold, and the rewriting
of an input that does not fit (--normalize).

Every text file of the package format ends with a line end, and a line end
is LF alone; its bytes are printable ASCII, blanks and tabs. An input that
breaks a rule is left out of the package, unless it is rewritten: the
answer is then computed from the rewritten bytes.
"""

BYTE_ORDER_MARK = b"\xef\xbb\xbf"
END_OF_INPUT = 0x1A  # the programs read nothing after it


class CannotRewrite(Exception):
    """An input whose bytes have no faithful rewriting."""


def text_problem(data):
    """Why `data` cannot be a text file of the package, or None."""
    if not data:
        return "it is empty: a text file ends with a line end"
    cr_offset = data.find(b"\r")
    if cr_offset >= 0:
        line = data.count(b"\n", 0, cr_offset) + 1
        if data[cr_offset + 1 : cr_offset + 2] == b"\n":
            return "line %d ends with CR LF: a line end is LF alone" % line
        return "line %d holds a CR: a line end is LF alone" % line
    for offset, byte in enumerate(data):
        if not (byte in (0x09, 0x0A) or 0x20 <= byte <= 0x7E):
            line = data.count(b"\n", 0, offset) + 1
            return (
                "line %d holds byte 0x%02X: a text file of the package holds printable ASCII,"
                " blanks and tabs" % (line, byte)
            )
    if not data.endswith(b"\n"):
        return "the last line has no line end"
    return None


def normalize(data):
    """(the rewritten bytes, what was changed): a byte-order mark dropped,
    everything from a byte 26 on cut (the programs read nothing after it),
    CR LF and a lone CR turned into LF, other control bytes into blanks, the
    blanks of each line tidied (one between words, none at its ends), empty
    lines dropped and a final LF added. Raises CannotRewrite for bytes that
    are no ASCII (127 and up), which a rewriting could only guess at."""
    changes = []
    if data.startswith(BYTE_ORDER_MARK):
        data = data[len(BYTE_ORDER_MARK) :]
        changes.append("dropped the byte-order mark")
    end = data.find(bytes([END_OF_INPUT]))
    if end >= 0:
        data = data[:end]
        changes.append("cut at the byte 26 that ends the input")
    for offset, byte in enumerate(data):
        if byte >= 0x7F:
            line = data.count(b"\n", 0, offset) + 1
            raise CannotRewrite("line %d holds byte 0x%02X, which is no ASCII" % (line, byte))
    if b"\r" in data:
        data = data.replace(b"\r\n", b"\n").replace(b"\r", b"\n")
        changes.append("CR line ends made LF")
    blanked = bytes(byte if byte in (0x09, 0x0A) or byte >= 0x20 else 0x20 for byte in data)
    if blanked != data:
        changes.append("control bytes made blanks")
    lines = [b" ".join(line.split()) for line in blanked.split(b"\n")]
    tidied = b"".join(line + b"\n" for line in lines if line)
    if tidied != blanked and tidied != blanked + b"\n":
        changes.append("blanks and empty lines tidied")
    if not blanked.endswith(b"\n") and tidied:
        changes.append("a line end added at the end")
    return tidied, changes
