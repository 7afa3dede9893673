#!/usr/bin/env python3
"""Writes the reader's built-in character data from Python's own codecs and Unicode database:

    scripts/generate-characters.py           rewrites reader/src/code_pages.inc and case_folding.inc
    scripts/generate-characters.py --check   exits 1 when code_pages.inc differs from what it writes,
                                             or case_folding.inc folds a code point of a code page
                                             otherwise than this Python does

code_pages.inc: each built-in Windows code page's 256 code points (0xFFFF for a byte the code
page leaves unassigned). case_folding.inc: each code point whose simple case folding is another
single code point, with that code point, in code point order.
"""
import os
import re
import sys
import unicodedata

CODE_PAGES = [874, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258]
UNASSIGNED = 0xFFFF
HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.join(HERE, "..", "reader", "src")


def code_points(number):
    """The code point of each byte in code page `number`, UNASSIGNED where it has none."""
    points = []
    for b in range(256):
        try:
            text = bytes([b]).decode("cp%d" % number)
        except UnicodeDecodeError:
            points.append(UNASSIGNED)
            continue
        assert len(text) == 1
        points.append(ord(text))
    return points


def fold(c):
    """A code point's simple case folding: its full folding or lower case where either is a single
    code point, the code point itself otherwise."""
    ch = chr(c)
    for folded in (ch.casefold(), ch.lower()):
        if len(folded) == 1:
            return ord(folded)
    return c


def code_pages_text():
    lines = ["// Written by scripts/generate-characters.py from Python's codecs; do not edit.",
             "// Each code page's 256 code points, 0xFFFF for an unassigned byte.",
             ""]
    for number in CODE_PAGES:
        points = code_points(number)
        lines.append("{%d," % number)
        lines.append(" {{")
        for row in range(0, 256, 8):
            lines.append("     " + " ".join("0x%04X," % p for p in points[row:row + 8]))
        lines.append(" }}},")
    return "\n".join(lines) + "\n"


def case_folding_text():
    lines = ["// Written by scripts/generate-characters.py from Python's Unicode database (Unicode %s);"
             % unicodedata.unidata_version,
             "// do not edit. Code point, its simple case folding; in code point order.",
             ""]
    for c in range(0x110000):
        if 0xD800 <= c <= 0xDFFF:
            continue
        f = fold(c)
        if f != c:
            lines.append("{0x%04X, 0x%04X}," % (c, f))
    return "\n".join(lines) + "\n"


def folding_in(path):
    """The code point pairs of a case_folding.inc."""
    with open(path, encoding="utf-8") as f:
        return {int(a, 16): int(b, 16)
                for a, b in re.findall(r"^\{0x([0-9A-F]+), 0x([0-9A-F]+)\},$", f.read(), re.M)}


def check():
    status = 0
    path = os.path.join(SOURCE, "code_pages.inc")
    with open(path, encoding="utf-8") as f:
        if f.read() != code_pages_text():
            sys.stderr.write("%s differs from what scripts/generate-characters.py writes\n" % path)
            status = 1
    # Unicode versions add case pairs; those of the code pages' characters are long settled.
    folding = folding_in(os.path.join(SOURCE, "case_folding.inc"))
    for number in CODE_PAGES:
        for c in code_points(number):
            if c != UNASSIGNED and folding.get(c, c) != fold(c):
                sys.stderr.write("case_folding.inc folds U+%04X (code page %d) to U+%04X, "
                                 "Python to U+%04X\n" % (c, number, folding.get(c, c), fold(c)))
                status = 1
    return status


def main():
    if sys.argv[1:] == ["--check"]:
        return check()
    if sys.argv[1:]:
        sys.stderr.write("usage: generate-characters.py [--check]\n")
        return 2
    for name, text in (("code_pages.inc", code_pages_text()),
                       ("case_folding.inc", case_folding_text())):
        with open(os.path.join(SOURCE, name), "w", encoding="utf-8") as f:
            f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
