"""Composes GXT bytes from named parts, so that a fixture reads like the layout it exercises; the
Python twin of compose/gxt_builder.h, with the same parts under the same names:

    b = GxtBuilder()
    b.header(24).dir_record(b"MAIN", 36).dir_record(b"EXTRA", 80)
    b.key_block_tagged([(0, 1), (6, 2)]).text_area([b"Hello", b"World"])

and the other layouts of the family from parts of their own:

    b.wide_header(12).dir_record(b"MAIN", 24).key_block_tagged([(0, 1)]).wide_text_area(["Hi"])
    b.named_header(12).dir_record(b"MAIN", 20).named_key_block([(0, b"HELLO")]).text_data(["Hi"])
    b.named_key_block([(0, b"HELLO")]).text_data(["Hi"])                   # a bare file
    b.lettered_header(b"E").named_key_block([(0, b"HELLO")]).text_data(["Hi"])

make_gxt builds a whole well-formed file from a list of tables (make_wide_gxt, make_named_gxt,
make_bare_gxt and make_lettered_gxt those of the other layouts); make_file lays out a header and
a directory over blocks written by the caller. Names and 8-bit texts are bytes; 16-bit texts are
str, written as UTF-16LE (a lone surrogate as it is) with a zero unit.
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

    def u16(self, value):
        self.data += struct.pack("<H", value)
        return self

    def wide_header(self, directory_size):
        """The wide layout's 12-byte header: u16 4, u16 16, "TABL", then the directory size S."""
        return self.u16(4).u16(16).raw(b"TABL").u32(directory_size)

    def wide_text_area(self, texts):
        """The 8 bytes behind the key records, then each 16-bit text with its zero unit."""
        self.raw(b"TDAT").u32(0)
        for text in texts:
            self.raw(units(text))
        return self

    def named_header(self, directory_size):
        """The named layout's 8-byte header: "TABL", then S; the directory follows from 8."""
        return self.raw(b"TABL").u32(directory_size)

    def lettered_header(self, letter):
        """The lettered layout's 6 bytes before its key block: "GBL", the letter, u16 100."""
        return self.raw(b"GBL" + letter).u16(100)

    def named_key_block(self, records, key_block_size=None, table_name=None):
        """A named table block's start and key block: with table_name, that 8-byte name first;
        then "TKEY", K (12 per record unless given) and the (text offset, name) records."""
        if table_name is not None:
            self.raw(table_name[:8].ljust(8, b"\0"))
        self.raw(b"TKEY").u32(12 * len(records) if key_block_size is None else key_block_size)
        for text_offset, name in records:
            self.u32(text_offset).raw(name[:8].ljust(8, b"\0"))
        if key_block_size is not None and key_block_size > 12 * len(records):
            self.zeros(key_block_size - 12 * len(records))
        return self

    def text_data(self, texts, size=None):
        """"TDAT", the texts' size (their bytes unless given), then each 16-bit text with its
        zero unit."""
        data = b"".join(units(text) for text in texts)
        return self.raw(b"TDAT").u32(len(data) if size is None else size).raw(data)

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


def units(text):
    """A 16-bit text's bytes with its zero unit."""
    return text.encode("utf-16-le", "surrogatepass") + b"\0\0"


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


def make_wide_gxt(tables):
    """A well-formed file of the wide layout: (name, [(key, text)]) tables, laid out as
    make_gxt lays out its own."""
    b = GxtBuilder().wide_header(12 * len(tables))
    directory_start = b.size()
    for name, _ in tables:
        b.dir_record(name, 0)
    for i, (_, entries) in enumerate(tables):
        b.patch_u32(directory_start + 12 * i + 8, b.size())
        records = []
        offset = 0
        for key, text in entries:
            records.append((offset, key))
            offset += len(units(text))
        b.key_block_tagged(records).wide_text_area([text for _, text in entries])
    return b.bytes()


def named_block(b, entries, table_name=None):
    """One named block of (name, text) entries, each its own text in entry order."""
    records = []
    offset = 0
    for name, text in entries:
        records.append((offset, name))
        offset += len(units(text))
    return b.named_key_block(records, table_name=table_name).text_data(
        [text for _, text in entries]
    )


def make_named_gxt(tables):
    """A well-formed file of the named layout: (name, [(entry name, text)]) tables."""
    b = GxtBuilder().named_header(12 * len(tables))
    directory_start = b.size()
    for name, _ in tables:
        b.dir_record(name, 0)
    for i, (_, entries) in enumerate(tables):
        b.patch_u32(directory_start + 12 * i + 8, b.size())
        named_block(b, entries)
    return b.bytes()


def make_bare_gxt(entries):
    """A well-formed file of the bare layout: its one table's (name, text) entries."""
    return named_block(GxtBuilder(), entries).bytes()


def make_lettered_gxt(letter, entries):
    """A well-formed file of the lettered layout, its language letter a byte string."""
    return named_block(GxtBuilder().lettered_header(letter), entries).bytes()
