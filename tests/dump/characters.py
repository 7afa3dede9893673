#!/usr/bin/env python3
"""quorvel-dump --code-page and --characters against Python's own codecs and case mapping:

- each built-in code page: every byte's character, in a table's name and in texts, read back
  from all three formats (tsv unescaped here, csv through the csv module, jsonl through json),
  against bytes.decode("cpN"); a byte the code page leaves unassigned shows as Windows-1252 does;
- each built-in code page's case folding: --find of each cased letter finds exactly the bytes
  whose characters Python folds to the same letter;
- a character table file with every kind of line, several bytes that show as one letter, a byte
  that shows as two characters; Find under it;
- each kind of bad table: the message names the file and the line, nothing is printed, status 2.

    PYTHONPATH=tests/support/python tests/dump/characters.py QUORVEL_DUMP WORK_DIR
"""

import csv
import io
import json
import os
import shutil
import subprocess
import sys

from dump_output import tsv_unescape, windows1252_byte
from gxt_builder import make_gxt

CODE_PAGES = [874, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258]


def shown(code_page, b):
    """What byte b shows as under a built-in code page."""
    try:
        return bytes([b]).decode("cp%d" % code_page)
    except UnicodeDecodeError:
        return windows1252_byte(b)


def fold(ch):
    """Find's folding of one character: its case folding or lower case where either is one
    character."""
    for folded in (ch.casefold(), ch.lower()):
        if len(folded) == 1:
            return folded
    return ch


def run(program, *args):
    r = subprocess.run([program, *args], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    return r.returncode, r.stdout.decode("utf-8"), r.stderr.decode("utf-8")


def rows_in(program, fmt, *args):
    """The --all rows of a dump as (table, key, text), read back from the format."""
    status, out, err = run(program, "--format=" + fmt, *args)
    if status != 0 or err:
        raise AssertionError("%s: status %d, %r" % (args, status, err))
    if fmt == "tsv":
        return [tuple(tsv_unescape(f) for f in line.split("\t")) for line in out.split("\n")[:-1]]
    if fmt == "csv":
        return [tuple(r) for r in csv.reader(io.StringIO(out, newline=""))][1:]
    return [(o["table"], o["key"], o["text"]) for o in map(json.loads, out.split("\n")[:-1])]


class Checks:
    def __init__(self):
        self.failures = []

    def equal(self, label, got, want):
        if got != want:
            self.failures.append("%s:\n  got  %r\n  want %r" % (label, got, want))


def byte_key(b):
    """The key of byte b's text: its value in decimal digits after a 1, so that no key's hex digits
    hold a letter a query could find."""
    return int("1%03d" % b, 16)


ALL_BYTES_KEY = 0x2000


def every_byte_file(work):
    """A table named with high bytes, each byte 0x01-0xFF as a text of its own, and all of them
    in one text."""
    entries = [(byte_key(b), bytes([b])) for b in range(1, 256)] + [
        (ALL_BYTES_KEY, bytes(range(1, 256)))]
    path = os.path.join(work, "every-byte.gxt")
    with open(path, "wb") as f:
        f.write(make_gxt([(b"\xc0\xe8\xf0\xa8", entries)]))
    return path, entries


def check_code_pages(program, work, checks):
    path, entries = every_byte_file(work)
    for cp in CODE_PAGES:
        name = "".join(shown(cp, b) for b in b"\xc0\xe8\xf0\xa8")
        want = [(name, "%08X" % key, "".join(shown(cp, b) for b in text)) for key, text in entries]
        for fmt in ("tsv", "csv", "jsonl"):
            checks.equal("code page %d, %s" % (cp, fmt),
                         rows_in(program, fmt, "--code-page", str(cp), "--all", path), want)


def check_case_folding(program, work, checks):
    """One --find per letter of each code page (all the bytes that fold to it found by one)."""
    path, _ = every_byte_file(work)
    for cp in CODE_PAGES:
        chars = {b: shown(cp, b) for b in range(1, 256)}
        letters = {}
        for b, ch in chars.items():
            if ch.lower() != ch.upper():
                letters.setdefault(fold(ch), b)
        for folded, b in sorted(letters.items()):
            ch = chars[b]
            other = ch.swapcase()
            # The letter in its other case, where that is one letter of the same folding
            # (the Turkish dotless ı's capital is I, which folds to i).
            query = other if len(other) == 1 and fold(other) == folded else ch
            want = sorted("%08X" % byte_key(t) for t, c in chars.items() if fold(c) == folded)
            status, out, err = run(program, "--code-page=%d" % cp, "--find", query, path)
            got = sorted(line.split("\t")[1] for line in out.split("\n")[:-1]
                         if line.split("\t")[1] != "%08X" % ALL_BYTES_KEY)
            checks.equal("code page %d, find %r (byte %02X)" % (cp, query, b), (status, got, err),
                         (0, want, ""))


# A font's own characters: Cyrillic letters on Latin look-alikes and other slots; "С" and "с"
# each on two bytes; bytes that show as several characters (two letters, four characters of four
# UTF-8 bytes each, the three characters each format escapes or quotes for).
TABLE = ("\ufeff# Cyrillic font, first edition\r\n"
         "\r\n"
         "43 = С\r\n"
         "0x8f\tС   # the second С\r\n"
         "63 с\r\n"
         "0xEC = с\n"
         "A6=т\n"
         "61 = а\n"
         "9C = U+0438\n"
         "6B = к\n"
         "B6 = ж\n"
         "D6 = Ж\n"
         "E5 = ll\n"
         "E4 = \U0001F600\U0001F600\U0001F600\U0001F600\n"
         "E3 = \"\\,\n"
         "   # an indented comment\n")


def check_table_file(program, work, checks):
    table = os.path.join(work, "cyrillic.txt")
    with open(table, "w", encoding="utf-8", newline="") as f:
        f.write(TABLE)
    texts = [(1, b"C\xa6a\xa6\x9cc\xa6\x9cka"), (2, b"\x8f\xec\xb6"), (3, b"\xd6uk"),
             (4, b"be\xe5"), (5, b"\xe9t\xe9"), (6, b"x\xe3y\xe4z"), (7, b"\xe3" * 20000)]
    path = os.path.join(work, "cyrillic.gxt")
    with open(path, "wb") as f:
        f.write(make_gxt([(b"C\xa6a", texts)]))
    want = [("Ста", "00000001", "Статистика"), ("Ста", "00000002", "Ссж"),
            ("Ста", "00000003", "Жuк"), ("Ста", "00000004", "bell"),
            ("Ста", "00000005", "été"),
            ("Ста", "00000006", 'x"\\,y' + "\U0001F600" * 4 + "z"),
            ("Ста", "00000007", '"\\,' * 20000)]
    for fmt in ("tsv", "csv", "jsonl"):
        checks.equal("table file, " + fmt, rows_in(program, fmt, "--characters", table, "--all",
                                                   path), want)
    for query, keys in (("статистика", ["00000001"]), ("СТАТ", ["00000001"]),
                        ("ж", ["00000002", "00000003"]), ("Ж", ["00000002", "00000003"]),
                        ("сс", ["00000002"]), ("ll", ["00000004"]), ("ÉT", ["00000005"]),
                        ("l", [])):
        status, out, err = run(program, "--characters=" + table, "--find", query, path)
        checks.equal("table file, find %r" % query,
                     (status, [line.split("\t")[1] for line in out.split("\n")[:-1]], err),
                     (0 if keys else 1, keys, ""))


NEITHER_FORM = ("not a byte or a code unit and a character (a line is two hex digits for a "
                "byte or four for a 16-bit code unit, either after an optional 0x, then '=', a "
                "tab or blanks, then the character)")


def check_bad_tables(program, work, checks):
    gxt, _ = every_byte_file(work)
    folder = os.path.join(work, "a-folder")
    os.makedirs(folder, exist_ok=True)
    cases = [
        ("missing", None, "%s: File not found"),
        ("folder", "", "%s: a folder, not a character table"),
        ("zero byte", b"41 = A\n\x00\x01\x02", "%s:2: a zero byte: not a text file"),
        ("not UTF-8", b"41 = A\n42 = \xe9\n", "%s:2: not UTF-8 text"),
        ("no separator", b"41A\n", "%s:1: " + NEITHER_FORM),
        ("no byte", b"= A\n", "%s:1: " + NEITHER_FORM),
        ("no character", b"# x\n41 =\n", "%s:2: no character for byte 41"),
        ("listed twice", b"41 = A\n\n0x41 = B\n", "%s:3: byte 41 listed twice (first on line 1)"),
        ("two texts", b"41 = A B\n", "%s:1: more than one text for byte 41 (a blank is written "
         "U+0020; a comment starts with '#')"),
        ("too long", b"41 = abcde\n", "%s:1: more than 4 characters for byte 41"),
        ("surrogate", b"41 = U+D800\n", "%s:1: U+D800 is not a character"),
        ("beyond Unicode", b"41 = U+110000\n", "%s:1: U+110000 is not a character"),
    ]
    for label, content, message in cases:
        path = os.path.join(work, "bad-%s.txt" % label.replace(" ", "-"))
        if content is None:
            path = os.path.join(work, "no-such-table.txt")
        elif content == "":
            path = folder
        else:
            with open(path, "wb") as f:
                f.write(content)
        checks.equal("bad table, " + label, run(program, "--characters", path, "--all", gxt),
                     (2, "", message % path + "\n"))
    status, out, err = run(program, "--code-page", "1249", gxt)
    checks.equal("unknown code page", (status, out, err.split("\n")[0]),
                 (64, "", "quorvel-dump: --code-page needs one of 874, 1250, 1251, 1252, 1253, "
                  "1254, 1255, 1256, 1257, 1258, not \"1249\""))
    status, out, err = run(program, "--code-page", "1251", "--characters", folder, gxt)
    checks.equal("two tables", (status, err.split("\n")[0]),
                 (64, "quorvel-dump: one --characters or --code-page only"))


def main():
    program, work = sys.argv[1], sys.argv[2]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    checks = Checks()
    check_code_pages(program, work, checks)
    check_case_folding(program, work, checks)
    check_table_file(program, work, checks)
    check_bad_tables(program, work, checks)
    for f in checks.failures:
        print(f, file=sys.stderr)
    if checks.failures:
        return 1
    print("code pages, their case folding, a table file and bad tables as Python has them")
    return 0


if __name__ == "__main__":
    sys.exit(main())
