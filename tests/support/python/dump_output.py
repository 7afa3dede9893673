"""quorvel-dump's output read back: the tsv unescaping, and Windows-1252 as the tool shows it."""


def tsv_unescape(field):
    """A tsv field with its \\\\ \\t \\n \\r escapes undone."""
    out = []
    i = 0
    while i < len(field):
        c = field[i]
        if c == "\\":
            i += 1
            c = {"\\": "\\", "t": "\t", "n": "\n", "r": "\r"}[field[i]]
        out.append(c)
        i += 1
    return "".join(out)


def windows1252_byte(b):
    """One byte as the standard table shows it: Windows-1252, its five unassigned bytes kept as
    the C1 controls of the same value (Python's codec refuses them)."""
    try:
        return bytes([b]).decode("cp1252")
    except UnicodeDecodeError:
        return chr(b)
