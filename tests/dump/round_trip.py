#!/usr/bin/env python3
"""Reads quorvel-dump's csv and jsonl output back through Python's csv and json modules and jq,
and its tsv output through its own unescaping, and checks that every format gives back exactly
the texts the file holds. Then checks that the same bytes given on standard input, through a
pipe or through a named pipe give exactly what the regular file gives. Last, compares each file
with a changed copy (--compare) and checks every format's rows, read back the same ways, against
the rows worked out here from the tables the copy was made of. And --names: each row's name
column, in every format, against the names worked out here from the lists' keys.

    PYTHONPATH=tests/support/python tests/dump/round_trip.py QUORVEL_DUMP SAMPLE_GXT SAMPLE_TXT WORK_DIR

(ctest sets PYTHONPATH so, for the fixture writer gxt_builder.)

Two files: one written here with every awkward character (each byte 0x01-0xFF, alone and
together, empty texts, commas, quotes, CR, LF, tabs, backslashes, names that repeat or need
quoting), whose texts are decoded here from its bytes; and the sample, whose texts are those of
samples/sample.txt (written from the sample generator's source, not from a dump). Then a file
of each other layout of the family (wide, named, bare, lettered) over 16-bit texts with every
awkward character and surrogates paired and not, whose names and texts are decoded here.
"""

import csv
import io
import json
import os
import re
import shutil
import subprocess
import sys
import threading
import zlib

from dump_output import tsv_unescape, windows1252_byte
from gxt_builder import (make_bare_gxt, make_gxt, make_lettered_gxt, make_named_gxt,
                         make_wide_gxt, units)


def windows1252(raw):
    """The reader's code page as the tool shows it."""
    return "".join(windows1252_byte(b) for b in raw)


def awkward_tables():
    every_byte = bytes(range(1, 256))
    texts = [
        every_byte,
        every_byte[::-1],
        b"",
        b"a,b",
        b'"',
        b'""',
        b'say "hi", then go',
        b"\r",
        b"\n",
        b"\r\n",
        b"line one\r\nline two\nline three\r",
        b"\t",
        b"a\tb\tc",
        b"\\",
        b"\\n is no line feed, \\t no tab",
        b" leading and trailing spaces ",
        b",",
        b"\x80\x81\x8d\x8f\x90\x9d\xa0\xff",
        b'\x01\x1f\x7f"\\,\r\n\t' * 20,
    ] + [bytes([b]) for b in range(1, 256)]
    first = [(0x1000 + i, t) for i, t in enumerate(texts)]
    return [
        (b"AWKWARD", first),
        (b'N,"Q" \r', [(1, b"name needs quoting"), (2, b"")]),
        (b"\xe9\x80\\\t\n", [(3, b"converted name")]),
        (b"SAME", [(4, b"first of the name")]),
        (b"", [(5, b"empty name")]),
        (b"SAME", [(6, b"second of the name")]),
        (b"EMPTY", []),
    ]


def awkward_wide_texts():
    """16-bit texts with every awkward character: each ASCII one alone and together, the
    formats' specials, characters beyond the 8-bit code page and beyond the 16-bit plane, and
    surrogates that pair and that do not."""
    ascii_chars = "".join(chr(c) for c in range(1, 0x80))
    return [
        ascii_chars,
        "",
        'say "hi", then go\r\nline two\ttab \\ backslash',
        "\u20ac\u00e9\u00df\u0416\u4e2d\ufeff\uffff\u00a0",
        "\U0001F600 and \U00010400",
        "\ud800",
        "\udc00x",
        "x\ud83d",
        "\ude00\ud83d",
    ] + [chr(c) for c in range(1, 0x80)]


def utf16_shown(raw):
    """A 16-bit text's units as the tool shows them: a pair of surrogates as one character, an
    unpaired one as U+FFFD."""
    codes = [raw[i] | raw[i + 1] << 8 for i in range(0, len(raw) - 1, 2)]
    out = []
    i = 0
    while i < len(codes):
        u = codes[i]
        i += 1
        if 0xD800 <= u <= 0xDBFF and i < len(codes) and 0xDC00 <= codes[i] <= 0xDFFF:
            out.append(chr(0x10000 + ((u - 0xD800) << 10) + (codes[i] - 0xDC00)))
            i += 1
        elif 0xD800 <= u <= 0xDFFF:
            out.append("\ufffd")
        else:
            out.append(chr(u))
    return "".join(out)


def layout_files():
    """(label, bytes, expected tables) of each other layout of the family, over the awkward
    16-bit texts; the named ones with names that need quoting or conversion."""
    texts = awkward_wide_texts()
    named = [(b"N%d" % i, t) for i, t in enumerate(texts)] + [
        (b'N,"Q" \r\t', "name needs quoting"), (b"\xe9\x80\\", "converted name"),
        (b"ABCDEFGH", "eight letters"), (b"", "empty name")]

    def shown_named(table_name, entries):
        return (windows1252(table_name),
                [(windows1252(name), utf16_shown(units(t)[:-2])) for name, t in entries])

    wide = [(b"WIDE", [(0x2000 + i, t) for i, t in enumerate(texts)]), (b"EMPTY", [])]
    named_tables = [(b"NAMED", named), (b'T,"\t', [(b"A", "x")]), (b"EMPTY", [])]
    return [
        ("wide file", make_wide_gxt(wide),
         [(windows1252(n), [("%08X" % k, utf16_shown(units(t)[:-2])) for k, t in e])
          for n, e in wide]),
        ("named file", make_named_gxt(named_tables),
         [shown_named(n, e) for n, e in named_tables]),
        ("bare file", make_bare_gxt(named), [shown_named(b"MAIN", named)]),
        ("lettered file", make_lettered_gxt(b"e", named), [shown_named(b"MAIN", named)]),
    ]


def expected_of_tables(tables):
    """(table name, [(key, text)]) as the dump should show them."""
    return [
        (windows1252(name), [("%08X" % key, windows1252(text)) for key, text in entries])
        for name, entries in tables
    ]


def expected_of_sample(sample_txt):
    """samples/sample.txt: one TABLE<tab>KEY<tab>TEXT line an entry, escaped as tsv."""
    tables = []
    with open(sample_txt, encoding="utf-8", newline="") as f:
        for line in f.read().split("\n")[:-1]:
            name, key, text = (tsv_unescape(p) for p in line.split("\t"))
            if not tables or tables[-1][0] != name:
                tables.append((name, []))
            tables[-1][1].append((key, text))
    return tables


def tsv(text):
    return (text.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")
            .replace("\r", "\\r"))


class Dump:
    def __init__(self, program, path):
        self.program = program
        self.path = path

    def run(self, *args):
        r = subprocess.run([self.program, *args], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        if r.returncode != 0 or r.stderr:
            raise AssertionError("%s %s: status %d, %r" % (self.program, args, r.returncode, r.stderr))
        return r.stdout

    # Each reads one mode's output in one format back into a list of records (tuples of str).
    def tsv(self, *args):
        text = self.run("--format=tsv", self.path, *args).decode("utf-8")
        assert text == "" or text.endswith("\n")
        return [tuple(tsv_unescape(f) for f in line.split("\t")) for line in text.split("\n")[:-1]]

    def csv(self, *args):
        text = self.run("--format=csv", self.path, *args).decode("utf-8")
        rows = [tuple(r) for r in csv.reader(io.StringIO(text, newline=""))]
        return rows[1:], rows[0]

    def jsonl(self, *args):
        out = self.run("--format=jsonl", self.path, *args)
        lines = out.decode("utf-8").split("\n")
        assert lines[-1] == ""
        return [json.loads(line) for line in lines[:-1]]

    def jq(self, fields, *args):
        """The same jsonl output read by jq, which writes each field raw, each after a zero."""
        out = self.run("--format=jsonl", self.path, *args)
        program = ", ".join('(.%s | tostring), "\\u0000"' % f for f in fields)
        r = subprocess.run(["jq", "-j", program], input=out, stdout=subprocess.PIPE, check=True)
        parts = r.stdout.decode("utf-8").split("\0")
        assert parts[-1] == ""
        n = len(fields)
        return [tuple(parts[i : i + n]) for i in range(0, len(parts) - 1, n)]


def check(label, got, want, failures):
    if got != want:
        for i, (g, w) in enumerate(zip(got, want)):
            if g != w:
                failures.append("%s: record %d is %r, expected %r" % (label, i, g, w))
                return
        failures.append("%s: %d records, expected %d" % (label, len(got), len(want)))


def check_file(dump, tables, failures):
    names = [name for name, _ in tables]
    name_records = [(n,) for n in names]
    check("names tsv", dump.tsv(), name_records, failures)
    rows, header = dump.csv()
    check("names csv header", [header], [("table",)], failures)
    check("names csv", rows, name_records, failures)
    objects = dump.jsonl()
    check("names jsonl", objects, [{"index": i, "table": n} for i, n in enumerate(names)], failures)
    check("names jq", dump.jq(["index", "table"]), [(str(i), n) for i, n in enumerate(names)],
          failures)

    every = [(name, key, text) for name, entries in tables for key, text in entries]
    check("--all tsv", dump.tsv("--all"), every, failures)
    rows, header = dump.csv("--all")
    check("--all csv header", [header], [("table", "key", "text")], failures)
    check("--all csv", rows, every, failures)
    check("--all jsonl", [(o["table"], o["key"], o["text"]) for o in dump.jsonl("--all")], every,
          failures)
    check("--all jsonl keys", [list(o) for o in dump.jsonl("--all")],
          [["table", "key", "text"]] * len(every), failures)
    check("--all jq", dump.jq(["table", "key", "text"], "--all"), every, failures)

    for index, (name, entries) in enumerate(tables):
        by_index = [str(index)]
        check("table %d tsv" % index, dump.tsv(*by_index), entries, failures)
        rows, header = dump.csv(*by_index)
        check("table %d csv header" % index, [header], [("key", "text")], failures)
        check("table %d csv" % index, rows, entries, failures)
        check("table %d jsonl" % index, [(o["key"], o["text"]) for o in dump.jsonl(*by_index)],
              entries, failures)
        check("table %d jq" % index, dump.jq(["key", "text"], *by_index), entries, failures)
        # By name: the first table of that name.
        first = next(e for n, e in tables if n == name)
        for fmt in ("tsv", "csv", "jsonl"):
            out = dump.run("--format=" + fmt, dump.path, "--table", name)
            want = dump.run("--format=" + fmt, dump.path, str(names.index(name)))
            if out != want:
                failures.append("--table %r in %s differs from its list position" % (name, fmt))
        check("--table %r" % name, dump.tsv("--table", name), first, failures)


def run_dump(program, args, stdin=None, data=None, pass_fds=()):
    r = subprocess.run([program, *args], stdin=stdin, input=data, stdout=subprocess.PIPE,
                       stderr=subprocess.PIPE, pass_fds=pass_fds, timeout=60)
    return r.returncode, r.stdout, r.stderr


def through_fifo(program, work, args, data):
    """The tool reads a named pipe that a thread writes the bytes into (when the tool opens it)."""
    fifo = os.path.join(work, "input.fifo")
    if os.path.exists(fifo):
        os.unlink(fifo)
    os.mkfifo(fifo)

    def feed():
        with open(fifo, "wb") as f:
            try:
                f.write(data)
            except BrokenPipeError:
                pass

    writer = threading.Thread(target=feed, daemon=True)
    writer.start()
    try:
        return run_dump(program, [a if a != "@" else fifo for a in args])
    finally:
        if writer.is_alive():  # the tool never opened it: let the writer's open return
            os.close(os.open(fifo, os.O_RDONLY | os.O_NONBLOCK))
        writer.join()
        os.unlink(fifo)


def through_pipe_fd(program, args, data):
    """The tool reads /dev/fd/N of a pipe, as a shell's <(...) passes it."""
    read_end, write_end = os.pipe()
    writer = threading.Thread(target=lambda: (os.write(write_end, data), os.close(write_end)),
                              daemon=True)
    writer.start()
    try:
        return run_dump(program, [a if a != "@" else "/dev/fd/%d" % read_end for a in args],
                        pass_fds=(read_end,))
    finally:
        os.close(read_end)
        writer.join()


def check_streams(program, work, label, path, failures):
    """Every way of giving the bytes without a regular file: the same output, messages and
    status as the file itself, in every format and mode."""
    with open(path, "rb") as f:
        data = f.read()
    for fmt in ("tsv", "csv", "jsonl"):
        for mode in ([], ["--all"], ["0"]):
            args = ["--format=" + fmt, "@", *mode]
            want = run_dump(program, [a if a != "@" else path for a in args])
            with open(path, "rb") as f:
                ways = {
                    "- with the file as standard input": run_dump(
                        program, [a if a != "@" else "-" for a in args], stdin=f),
                }
            ways["- from a pipe"] = run_dump(program, [a if a != "@" else "-" for a in args],
                                             data=data)
            ways["/dev/stdin from a pipe"] = run_dump(
                program, [a if a != "@" else "/dev/stdin" for a in args], data=data)
            ways["a named pipe"] = through_fifo(program, work, args, data)
            ways["/dev/fd/N of a pipe"] = through_pipe_fd(program, args, data)
            for way, got in ways.items():
                if got != want:
                    shown = " ".join(args).replace("@", "FILE")
                    failures.append("%s %s through %s: %r, expected %r"
                                    % (label, shown, way, got, want))


KINDS = ("missing", "added", "same", "changed", "tokens")


def changed_copy(tables):
    """The tables changed as a translation or a later version changes them: texts changed, tokens
    moved, lost and added, entries removed and added, a table dropped and one added; repeated
    keys and names kept."""
    out = []
    for t, (name, entries) in enumerate(tables):
        if name == b"EMPTY":
            continue
        changed = []
        for e, (key, text) in enumerate(entries):
            if e % 7 == 3:
                continue  # removed
            if e % 5 == 1:
                text = text + b" (changed)"
            elif e % 5 == 2:
                text = b"~k~ " + text  # a token added
            changed.append((key, text))
        if name == b"AWKWARD":
            changed += [(0x1000, b"a second entry of a key"), (0x9000, b"added ~r~")]
        out.append((name, changed))
    out.append((b"TOKENS", [(1, b"~b~ moved ~a~"), (2, b"lost"), (3, b"unbalanced ~r~x~")]))
    out.append((b"NEWTAB", [(7, b"only in the copy")]))
    return out


def tokens_file_side():
    return (b"TOKENS", [(1, b"~a~ moved ~b~"), (2, b"lost ~k~"), (3, b"unbalanced ~r~x")])


def expected_compare(file_tables, other_tables, kinds):
    """The rows of quorvel-dump --compare, worked out from the tables: (kind, table, key, text,
    other_text), the texts decoded, "" where a side has none."""
    def tokens(text):
        return sorted(re.findall(rb"~[^~]*~", text))

    def kind_of(text, other):
        if text == other:
            return "same"
        if "tokens" in kinds and (other.count(b"~") % 2 == 1 or tokens(text) != tokens(other)):
            return "tokens"
        return "changed"

    def shown(kind):
        if kind in kinds:
            return kind
        return "changed" if kind == "tokens" and "changed" in kinds else None

    by_name = {}
    for j, (name, _) in enumerate(other_tables):
        by_name.setdefault(name, []).append(j)
    seen = {}
    pairs = []
    for i, (name, _) in enumerate(file_tables):
        rank = seen.get(name, 0)
        seen[name] = rank + 1
        candidates = by_name.get(name, [])
        pairs.append((i, candidates[rank] if rank < len(candidates) else None))
    paired = {j for _, j in pairs if j is not None}
    pairs += [(None, j) for j in range(len(other_tables)) if j not in paired]

    rows = []
    for i, j in pairs:
        name = (file_tables[i] if i is not None else other_tables[j])[0]
        mine = file_tables[i][1] if i is not None else []
        theirs = other_tables[j][1] if j is not None else []
        of_key = {}
        for r, (key, _) in enumerate(theirs):
            of_key.setdefault(key, []).append(r)
        rank = {}
        partnered = set()
        found = []
        for key, text in mine:
            n = rank.get(key, 0)
            rank[key] = n + 1
            candidates = of_key.get(key, [])
            if n < len(candidates):
                other = theirs[candidates[n]][1]
                partnered.add(candidates[n])
                found.append((kind_of(text, other), key, text, other))
            else:
                found.append(("missing", key, text, None))
        found += [("added", key, None, text) for r, (key, text) in enumerate(theirs)
                  if r not in partnered]
        for kind, key, text, other in found:
            kind = shown(kind)
            if kind:
                rows.append((kind, windows1252(name), "%08X" % key,
                             windows1252(text or b""), windows1252(other or b"")))
    return rows


def run_compare(program, args):
    r = subprocess.run([program, "--compare", *args], stdout=subprocess.PIPE,
                       stderr=subprocess.PIPE)
    if r.returncode not in (0, 1) or r.stderr:
        raise AssertionError("--compare %s: status %d, %r" % (args, r.returncode, r.stderr))
    return r.returncode, r.stdout.decode("utf-8")


def check_compare(program, label, path, other_path, expected_of, failures):
    """Each format's rows read back (tsv by its unescaping, csv by the csv module, jsonl by the
    json module) against the expected rows, for the default kinds and for every kind; the
    summary's counts against the same rows; the exit status against whether a row was printed."""
    fields = ("kind", "table", "key", "text", "other_text")
    for only in ([], ["--only=" + ",".join(KINDS)], ["--only=same,tokens"]):
        kinds = only[0].split("=")[1].split(",") if only else ["missing", "added", "changed"]
        want = expected_of(kinds)
        shown = " ".join(only) or "default kinds"
        status, text = run_compare(program, [path, other_path, *only])
        got = [tuple(tsv_unescape(f) for f in line.split("\t")) for line in text.split("\n")[:-1]]
        check("%s --compare %s tsv" % (label, shown), got, want, failures)
        if status != (1 if want else 0):
            failures.append("%s --compare %s: status %d" % (label, shown, status))
        _, text = run_compare(program, [path, other_path, "--format=csv", *only])
        rows = [tuple(r) for r in csv.reader(io.StringIO(text, newline=""))]
        check("%s --compare %s csv header" % (label, shown), rows[:1], [fields], failures)
        check("%s --compare %s csv" % (label, shown), rows[1:], want, failures)
        _, text = run_compare(program, [path, other_path, "--format=jsonl", *only])
        objects = [json.loads(line) for line in text.split("\n")[:-1]]
        check("%s --compare %s jsonl fields" % (label, shown), [tuple(o) for o in objects],
              [fields] * len(want), failures)
        check("%s --compare %s jsonl" % (label, shown),
              [tuple(o[f] for f in fields) for o in objects], want, failures)

        # The summary: each kind's count, then each table's non-zero ones (tables that share a
        # name each have their lines: compared here name by name, in order).
        _, text = run_compare(program, [path, other_path, "--format=jsonl", "--summary", *only])
        objects = [json.loads(line) for line in text.split("\n")[:-1]]
        totals = [(o["kind"], o["count"]) for o in objects if "table" not in o]
        check("%s --summary %s totals" % (label, shown), totals,
              [(k, sum(1 for r in want if r[0] == k)) for k in KINDS if k in kinds]
              + [("unreadable", 0)], failures)
        per_table = sum(o["count"] for o in objects if "table" in o)
        if per_table != len(want):
            failures.append("%s --summary %s: tables count %d rows, expected %d"
                            % (label, shown, per_table, len(want)))


def ascii_upper(name):
    return "".join(chr(ord(c) - 32) if "a" <= c <= "z" else c for c in name)


def key_of_name(name):
    """A name's key, worked out here: the CRC-32 of its ASCII letters in upper case, without the
    final inversion."""
    return zlib.crc32(ascii_upper(name).encode("utf-8")) ^ 0xFFFFFFFF


# Names that need each format's escaping or quoting, in and out of the ASCII range; two of them
# share a key.
KEY_NAMES = [
    ["HELLO", "plain_1", 'say"hi"', "a,b", "back\\slash", "Sch\u00f6n", "\u20ac\u00e9",
     "K29685295"],
    ["hello", "K32060020", "'single'", "x\u00a0y"],
]


def check_names(program, work, failures):
    """--names with two lists: every format's name column read back gives each key's names."""
    paths = []
    for i, names in enumerate(KEY_NAMES):
        paths.append(os.path.join(work, "names-%d.txt" % i))
        with open(paths[-1], "w", encoding="utf-8", newline="") as f:
            f.write("# a comment\n\n" + "".join("  %s = what follows\n" % n for n in names))
    # Each key's names as first written, in the order met; a name met again in other case is one.
    named = {}
    seen = set()
    for names in KEY_NAMES:
        for n in names:
            if ascii_upper(n) not in seen:
                seen.add(ascii_upper(n))
                named.setdefault(key_of_name(n), []).append(n)
    keys = sorted(named) + [7, 0xFFFFFFFF]
    texts = [b'a,"b"\r\n\t\\', b"", b"\xe9"]
    tables = [(b"NAMED", [(k, texts[i % len(texts)]) for i, k in enumerate(keys)]),
              (b"N,\"2\"", [(keys[0], b"again")])]
    path = os.path.join(work, "named.gxt")
    with open(path, "wb") as f:
        f.write(make_gxt(tables))
    want = [(name, key, " / ".join(named.get(int(key, 16), [])), text)
            for name, entries in expected_of_tables(tables) for key, text in entries]
    if not any(" / " in w[2] for w in want):
        failures.append("names: the fixture has no key of two names")
    dump = Dump(program, path)
    lists = [a for p in paths for a in ("--names", p)]
    check("names --all tsv", dump.tsv("--all", *lists), want, failures)
    rows, header = dump.csv("--all", *lists)
    check("names --all csv header", [header], [("table", "key", "name", "text")], failures)
    check("names --all csv", rows, want, failures)
    objects = dump.jsonl("--all", *lists)
    check("names --all jsonl", [(o["table"], o["key"], o["name"], o["text"]) for o in objects],
          want, failures)
    check("names --all jsonl keys", [list(o) for o in objects],
          [["table", "key", "name", "text"]] * len(want), failures)
    first = [w[1:] for w in want if w[0] == "NAMED"]
    rows, header = dump.csv("0", *lists)
    check("names table csv header", [header], [("key", "name", "text")], failures)
    check("names table csv", rows, first, failures)
    check("names table jsonl", [(o["key"], o["name"], o["text"]) for o in dump.jsonl("0", *lists)],
          first, failures)
    # --hash agrees with the keys worked out here.
    every = [n for names in KEY_NAMES for n in names]
    lines = dump.run("--hash", *every).decode("utf-8")
    check("--hash", lines.split("\n")[:-1],
          ["%08X\t%s" % (key_of_name(n), tsv(n)) for n in every], failures)


def main():
    program, sample_gxt, sample_txt, work = sys.argv[1:5]
    if shutil.which("jq") is None:
        print("jq is not installed (scripts/setup.sh installs it)", file=sys.stderr)
        return 1
    os.makedirs(work, exist_ok=True)
    awkward_path = os.path.join(work, "awkward.gxt")
    tables = awkward_tables()
    with open(awkward_path, "wb") as f:
        f.write(make_gxt(tables, sized_text_area=True))

    failures = []
    for label, dump, expected in (
        ("generated file", Dump(program, awkward_path), expected_of_tables(tables)),
        ("sample", Dump(program, sample_gxt), expected_of_sample(sample_txt)),
    ):
        before = len(failures)
        check_file(dump, expected, failures)
        for f in failures[before:]:
            print("%s: %s" % (label, f), file=sys.stderr)
        if len(failures) == before:
            print("%s: every format gives back the exact names and texts" % label)

    for label, data, expected in layout_files():
        path = os.path.join(work, label.replace(" ", "-") + ".gxt")
        with open(path, "wb") as f:
            f.write(data)
        before = len(failures)
        check_file(Dump(program, path), expected, failures)
        for f in failures[before:]:
            print("%s: %s" % (label, f), file=sys.stderr)
        if len(failures) == before:
            print("%s: every format gives back the exact names, keys and texts" % label)

    before = len(failures)
    check_names(program, work, failures)
    for f in failures[before:]:
        print(f, file=sys.stderr)
    if len(failures) == before:
        print("--names: every format gives back each key's names")

    # A file cut short gives messages and errors after some output: those must match too.
    # A file and its changed copy, both ways round; the sample against itself.
    before = len(failures)
    file_tables = tables + [tokens_file_side()]
    other_tables = changed_copy(tables)
    pair_path = os.path.join(work, "compare-file.gxt")
    copy_path = os.path.join(work, "compare-copy.gxt")
    for p, t in ((pair_path, file_tables), (copy_path, other_tables)):
        with open(p, "wb") as f:
            f.write(make_gxt(t))
    check_compare(program, "file and copy", pair_path, copy_path,
                  lambda kinds: expected_compare(file_tables, other_tables, kinds), failures)
    check_compare(program, "copy and file", copy_path, pair_path,
                  lambda kinds: expected_compare(other_tables, file_tables, kinds), failures)
    sample_rows = [(name, [(int(key, 16), text) for key, text in entries])
                   for name, entries in expected_of_sample(sample_txt)]
    status, text = run_compare(program, [sample_gxt, sample_gxt, "--only=same"])
    want = ["same\t%s\t%08X\t%s\t%s" % (tsv(name), key, tsv(t), tsv(t))
            for name, entries in sample_rows for key, t in entries]
    check("sample against itself", text.split("\n")[:-1], want, failures)
    for f in failures[before:]:
        print(f, file=sys.stderr)
    if len(failures) == before:
        print("--compare gives back the rows of a file and its changed copy in every format")

    with open(sample_gxt, "rb") as f:
        sample = f.read()
    cut_path = os.path.join(work, "cut.gxt")
    with open(cut_path, "wb") as f:
        f.write(sample[: len(sample) * 2 // 3])
    before = len(failures)
    for label, path in (("generated file", awkward_path), ("sample", sample_gxt),
                        ("cut sample", cut_path)):
        check_streams(program, work, label, path, failures)
    for f in failures[before:]:
        print(f, file=sys.stderr)
    if len(failures) == before:
        print("standard input, pipes and named pipes give what the regular files give")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
