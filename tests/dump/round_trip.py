#!/usr/bin/env python3
"""Reads quorvel-dump's csv and jsonl output back through Python's csv and json modules and jq,
and its tsv output through its own unescaping, and checks that every format gives back exactly
the texts the file holds. Then checks that the same bytes given on standard input, through a
pipe or through a named pipe give exactly what the regular file gives.

    PYTHONPATH=tests/support/python tests/dump/round_trip.py QUORVEL_DUMP SAMPLE_GXT SAMPLE_TXT WORK_DIR

(ctest sets PYTHONPATH so, for the fixture writer gxt_builder.)

Two files: one written here with every awkward character (each byte 0x01-0xFF, alone and
together, empty texts, commas, quotes, CR, LF, tabs, backslashes, names that repeat or need
quoting), whose texts are decoded here from its bytes; and the sample, whose texts are those of
samples/sample.txt (written from the sample generator's source, not from a dump).
"""

import csv
import io
import json
import os
import shutil
import subprocess
import sys
import threading

from gxt_builder import make_gxt


def windows1252(raw):
    """The reader's code page: Windows-1252, with its five unassigned bytes kept as the C1
    controls of the same value (Python's codec refuses them)."""
    out = []
    for b in raw:
        try:
            out.append(bytes([b]).decode("cp1252"))
        except UnicodeDecodeError:
            out.append(chr(b))
    return "".join(out)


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


def tsv_unescape(field):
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

    # A file cut short gives messages and errors after some output: those must match too.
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
