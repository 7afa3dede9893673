"""Composes GXT bytes from named parts, so that a fixture reads like the layout it exercises; the
Python twin of compose/gxt_builder.h, with the same parts under the same names:

    b = GxtBuilder()
    b.header(24).dir_record(b"MAIN", 36).dir_record(b"EXTRA", 80)
    b.key_block_tagged([(0, 1), (6, 2)]).text_area([b"Hello", b"World"])

make_gxt builds a whole well-formed file from a list of tables; make_file lays out a header and
a directory over blocks written by the caller. Names and texts are bytes.
"""

import struct

# The 8 bytes of the header that nobody looks at, as the C++ builder writes them.
TABL_LEAD = b"TABL\0\0\0\0"
# The same 8 bytes all zero, as the desktop tests' files have them.
ZERO_LEAD = bytes(8)


class GxtBuilder:
    def __init__(self):
        self.data = bytearray()

    def size(self):
        return len(self.data)

    def bytes(self):
        return bytes(self.data)

    def u32(self, value):
        self.data += struct.pack("<I", value)
        return self

    def raw(self, data):
        self.data += data
        return self

    def zeros(self, n):
        return self.fill(n, 0)

    def fill(self, n, byte):
        self.data += bytes([byte]) * n
        return self

    def patch_u32(self, pos, value):
        """Overwrites the u32 at pos, which must already exist."""
        if pos + 4 > len(self.data):
            raise IndexError(f"no u32 at {pos} in {len(self.data)} bytes")
        self.data[pos : pos + 4] = struct.pack("<I", value)
        return self

    def header(self, directory_size, lead=TABL_LEAD):
        """The 12-byte header: 8 bytes nobody looks at (lead), then the directory size S."""
        if len(lead) != 8:
            raise ValueError("the header's lead is 8 bytes")
        return self.raw(lead).u32(directory_size)

    def dir_record(self, name, offset):
        """One 12-byte directory record: the name padded with zeros to 8 bytes (an 8-byte name
        has no zero), then the table's offset."""
        return self.raw(name[:8].ljust(8, b"\0")).u32(offset)

    def key_block_tagged(self, records, key_block_size=None):
        """A table block's start and key block in the tagged form: the tag "TKEY", then K, then the
        (text offset, key) records. K defaults to 8 per record."""
        return self.raw(b"TKEY")._keys(records, key_block_size)

    def key_block_untagged(self, records, key_block_size=None, lead=b"MAIN"):
        """The same in the untagged form: 12 bytes (lead) whose first four are not the tag,
        then K."""
        return self.raw(lead[:12].ljust(12, b"\0"))._keys(records, key_block_size)

    def text_area(self, texts, declared_size=0):
        """The 8 bytes behind the key records ("TDAT" and a u32 nobody reads, declared_size),
        then each text with its zero byte."""
        self.raw(b"TDAT").u32(declared_size)
        for text in texts:
            self.raw(text).zeros(1)
        return self

    def write_to(self, path):
        with open(path, "wb") as f:
            f.write(self.data)

    def _keys(self, records, key_block_size):
        self.u32(8 * len(records) if key_block_size is None else key_block_size)
        for text_offset, key in records:
            self.u32(text_offset).u32(key)
        # Whatever K counts beyond the records is part of the block too.
        if key_block_size is not None and key_block_size > 8 * len(records):
            self.zeros(key_block_size - 8 * len(records))
        return self


def make_file(tables, lead=TABL_LEAD):
    """A file of (name, write_block) tables: the header, a directory record a table, then each
    table's block as write_block(builder) writes it, where its record points."""
    b = GxtBuilder().header(12 * len(tables), lead)
    directory_start = b.size()
    for name, _ in tables:
        b.dir_record(name, 0)
    for i, (_, write_block) in enumerate(tables):
        b.patch_u32(directory_start + 12 * i + 8, b.size())
        write_block(b)
    return b.bytes()


def make_gxt(tables, lead=TABL_LEAD, sized_text_area=False):
    """A well-formed file of (name, [(key, text)]) tables, each in the tagged form with its texts
    stored in entry order (each entry its own text). sized_text_area: the u32 behind "TDAT" holds
    the texts' size, else 0."""

    def table(entries):
        def write_block(b):
            records = []
            offset = 0
            for key, text in entries:
                records.append((offset, key))
                offset += len(text) + 1
            texts = [text for _, text in entries]
            b.key_block_tagged(records).text_area(texts, offset if sized_text_area else 0)

        return write_block

    return make_file([(name, table(entries)) for name, entries in tables], lead)
