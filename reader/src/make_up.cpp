// A file's make-up: the directory read as showing the file reads it, each table's block through
// the same pass that shows its rows (forEachKeyRecord), the texts' ends through the same search,
// and what lies around the blocks. Every read is checked against the bytes' size; positions are
// 64-bit sums of 32-bit fields and cannot wrap.
#include "quorvel/make_up.h"

#include <algorithm>
#include <numeric>

#include "checked_read.h"
#include "gxt_layout.h"
#include "layout_detection.h"
#include "table_block.h"
#include "text_search.h"

namespace quorvel {

namespace {

using namespace detail;

// The view points into the buffer and copies nothing, so it is good only while the bytes live;
// FileMakeUp keeps the shared bytes beside the views made from them.
std::string_view viewOf(const ByteBuffer& bytes, std::uint64_t pos, std::uint64_t width) {
    checkRange(bytes, pos, width);
    return {reinterpret_cast<const char*>(bytes.data()) + pos, static_cast<std::size_t>(width)};
}

// A field filled to its last byte has no zero: find then gives npos, and min brings that back to
// the field's size. "MAIN" and four zeros gives 4 characters, eight letters give all 8.
std::string_view untilZero(std::string_view field) {
    return field.substr(0, std::min(field.find('\0'), field.size()));
}

// Whether every byte of [start, start + size) is zero.
bool allZero(const ByteBuffer& bytes, std::uint64_t start, std::uint64_t size) {
    // Reads without a check of its own: gapBetween's ranges end at a block already described or at
    // the end of the bytes.
    const unsigned char* p = bytes.data() + start;
    return std::all_of(p, p + size, [](unsigned char c) { return c == 0; });
}

// Hands the block's records to the make-up, with the end of each text.
struct Collector {
    const ByteBuffer& bytes;
    TextSearch& texts;
    TextWidth width;
    TableMakeUp& table;
    std::uint64_t records = 0;
    // Set instead of throwing inside the pass; describeBlock turns it into the table's error once
    // the pass is over.
    bool textWithoutEnd = false;

    // Comes before the first record, so record() can rely on the record size and position set
    // here. The reserve is bounded, since describeMakeUp has already held the sum of all tables'
    // records against the file's size.
    void keyBlock(const KeyBlock& keys) {
        records = keys.records;
        table.recordSize = keys.recordSize;
        table.textArea = keys.textArea;
        table.entries.reserve(keys.count);
    }
    bool record(const KeyRecordAt& at) {
        // Must come before textAt: for a start past the end, the length it works out, end minus
        // start, would wrap.
        if (!at.textEnds) {
            textWithoutEnd = true;
            return false;
        }
        EntryMakeUp entry;
        entry.textOffset = at.textOffset;
        entry.key = at.key;
        // Only blocks keyed by names have this record size. The whole field is kept as well as the
        // name, so that bytes behind the name's first zero are not lost.
        if (table.recordSize == kNamedRecordSize) {
            const std::uint64_t record = records + kNamedRecordSize * std::uint64_t{at.row};
            entry.nameField = viewOf(bytes, record + kNameField, kNameSize);
            entry.name = untilZero(entry.nameField);
        }
        entry.textStart = at.textStart;
        entry.text = textAt(bytes, texts, at.textStart, width);
        // The end counts the terminator. Three characters at 100 end at 104 in 8-bit text (3 + 1)
        // and at 108 in 16-bit text (6 + 2).
        entry.textEnd = at.textStart + entry.text.size() + (width == TextWidth::Bits8 ? 1 : 2);
        table.entries.push_back(entry);
        return true;
    }
};

// Does not return, so the cases in describeBlock that call it need no break. The error gets its
// own copy of the name, as it may outlive the bytes the view points into.
[[noreturn]] void tableFault(std::size_t index, std::string_view name, const char* message) {
    throw MakeUpError(message, index, std::string(name));
}

// Needs the table's name and block position from describeDirectory, and fills in the rest. An
// error names the table by index and name.
void describeBlock(const FileMakeUp& file, std::size_t index, TextSearch& texts,
                   TableMakeUp& table) {
    const ByteBuffer& bytes = *file.bytes;
    const Layout layout = file.layout;
    Collector collector{bytes, texts, textWidthOf(layout), table};
    // The lead and K first, so that the records' positions are known to the collector; the
    // block's own checks come from the pass below, which refuses the block before any record.
    const KeyBlock keys = locateKeyBlock(bytes, table.block, layout);
    switch (keys.fault) {
        case BlockFault::None:
            break;
        case BlockFault::BadOffset:
            tableFault(index, table.name, "Bad offset, file is too short!");
        case BlockFault::SizeFieldPastEnd:
            tableFault(index, table.name, "Range check error.");
        case BlockFault::BadDataOffset:
            tableFault(index, table.name, "Bad data_offset, file is too short!");
    }
    // K stands directly before the first record in tagged and untagged blocks alike, so stepping
    // back from the records finds it without asking for the form again.
    const std::uint64_t sizeField = keys.records - kKeyBlockSizeField;
    table.keyBlockSize = readU32(bytes, sizeField);
    table.lead = viewOf(bytes, table.block, sizeField - table.block);
    // The distance from the block's start to K tells the form: just the tag, a name and then the
    // tag, or neither.
    table.form = sizeField - table.block == kTaggedBlockLead ? BlockForm::Tagged
                 : keysAreNames(layout)                      ? BlockForm::NameBeforeTag
                                                             : BlockForm::Untagged;
    // The size is kept as the file states it; how far the texts really reach is worked out below,
    // from the entries.
    table.textAreaLead = viewOf(bytes, keys.textArea - kTdatLead, kTdatLead);
    table.textAreaSize = readU32(bytes, keys.textArea - kTdatLead + 4);
    // The returned fault can be dropped: the same bytes, position and layout were located without
    // one above.
    forEachKeyRecord(bytes, table.block, layout, texts, collector);
    if (collector.textWithoutEnd) {
        tableFault(index, table.name, "Range check error.");
    }

    // Indices into entries, which stay in record order themselves. The sort is stable, so entries
    // sharing one text keep their record order.
    std::vector<std::size_t>& order = table.textOrder;
    order.resize(table.entries.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&table](std::size_t a, std::size_t b) {
        return table.entries[a].textStart < table.entries[b].textStart;
    });
    // Packed means that each text starts exactly where the furthest end so far lies. Texts at 0..4
    // and 4..9 of the area are packed; a second entry at 0 is not, as 4 is expected by then. A
    // table without entries counts as packed.
    std::uint64_t at = table.textArea;
    table.textsPacked = true;
    for (const std::size_t e : order) {
        const EntryMakeUp& entry = table.entries[e];
        table.textsPacked = table.textsPacked && entry.textStart == at;
        // A 16-bit text that starts at an odd distance inside another can end before it, so the
        // end must not move back.
        at = std::max(at, entry.textEnd);
    }
    table.textsEnd = at;
    table.end = std::max(at, table.textArea);
}

// Reads the header and the table list only; no block is looked at yet. A RangeError raised here is
// turned into a MakeUpError by describeMakeUp.
void describeDirectory(FileMakeUp& file) {
    const ByteBuffer& bytes = *file.bytes;
    std::uint64_t directoryStart = kHeaderSize;
    switch (file.layout) {
        case Layout::Hashed:
        case Layout::Wide:
            if (bytes.size() < kHeaderSize) {
                throw MakeUpError("Bad GXT file");
            }
            file.headerLead = viewOf(bytes, 0, kDirectorySizeField);
            file.directorySize = readU32(bytes, kDirectorySizeField);
            if (bytes.size() < file.directorySize + kDirectoryCheckExtra) {
                throw MakeUpError("Bad Header of GXT file");
            }
            break;
        case Layout::Named:
            // Needs no size checks like those above: detectLayout calls a file named only when its
            // whole directory lies in the bytes.
            directoryStart = kNamedDirectoryStart;
            file.headerLead = viewOf(bytes, 0, kNamedDirectorySizeField);
            file.directorySize = readU32(bytes, kNamedDirectorySizeField);
            break;
        case Layout::Bare:
        case Layout::Lettered: {
            // These layouts have no directory: the single table's block follows the lead at a
            // fixed position, and its name is supplied here, not read.
            const std::uint64_t block = file.layout == Layout::Bare ? kBareBlock : kLetteredBlock;
            file.headerLead = viewOf(bytes, 0, block);
            file.directoryEnd = block;
            TableMakeUp table;
            table.name = "MAIN";
            table.block = block;
            file.tables.push_back(table);
            return;
        }
    }
    // Bytes left over after the last whole record are no table. directoryEnd stops before them, so
    // they count towards the gap before the first block.
    const std::size_t n = file.directorySize / kDirectoryRecordSize;
    file.directoryEnd = directoryStart + kDirectoryRecordSize * std::uint64_t{n};
    // Checked before the resize, so the number of tables is bounded by what the bytes can hold.
    checkRange(bytes, directoryStart, kDirectoryRecordSize * std::uint64_t{n});
    file.tables.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint64_t record = directoryStart + kDirectoryRecordSize * i;
        TableMakeUp& table = file.tables[i];
        table.nameField = viewOf(bytes, record, kNameSize);
        table.name = untilZero(table.nameField);
        table.block = readU32(bytes, record + kTableOffsetField);
    }
}

// Blocks that touch or overlap give an empty gap at `from`, which counts as all zero: 120 to 100
// gives size 0 at 120, while 100 to 120 gives size 20.
GapMakeUp gapBetween(const ByteBuffer& bytes, std::uint64_t from, std::uint64_t to) {
    if (to <= from) {
        return {from, 0, true};
    }
    return {from, to - from, allZero(bytes, from, to - from)};
}

}  // namespace

FileMakeUp describeMakeUp(const SharedBytes& bytes) {
    FileMakeUp file;
    file.bytes = bytes;
    file.layout = detectLayout(*bytes);
    try {
        describeDirectory(file);
    } catch (const RangeError&) {
        throw MakeUpError("Range check error.");
    }
    // Records of blocks that lie apart take 8 bytes of the file each: more than that, and
    // blocks share their key records, which describing table by table would read once a table.
    std::uint64_t records = 0;
    for (const TableMakeUp& table : file.tables) {
        const KeyBlock keys = locateKeyBlock(*bytes, table.block, file.layout);
        // A block with a fault counts no records here; describeBlock reports it later with its
        // table's index and name.
        records += keys.fault == BlockFault::None ? keys.count : 0;
    }
    // 800 bytes hold at most 100 records of 8 bytes, so two tables that share one block of 60
    // records count 120 and are refused.
    if (records > bytes->size() / kKeyRecordSize) {
        throw MakeUpError(kSharedKeyRecords);
    }
    // One search serves all the tables, so what it has learned about the bytes carries over from
    // table to table.
    TextSearch texts;
    texts.searchIn(bytes);
    for (std::size_t i = 0; i < file.tables.size(); ++i) {
        describeBlock(file, i, texts, file.tables[i]);
    }

    // The tables stay in directory order; this lists their indices by position in the file. Tables
    // with the same block keep their directory order.
    std::vector<std::size_t>& order = file.blockOrder;
    order.resize(file.tables.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&file](std::size_t a, std::size_t b) {
        return file.tables[a].block < file.tables[b].block;
    });
    std::uint64_t at = file.directoryEnd;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const TableMakeUp& table = file.tables[order[k]];
        // `at` is the furthest end so far and begins at the directory's end, so a block that
        // starts inside the directory is an overlap too.
        if (table.block < at) {
            file.blocksOverlap = true;
        }
        const GapMakeUp gap = gapBetween(*bytes, at, table.block);
        // The gap before the first block is kept apart, so gaps[k - 1] is the one before the k-th
        // block in file order.
        if (k == 0) {
            file.beforeFirst = gap;
        } else {
            file.gaps.push_back(gap);
        }
        // A block lying wholly inside an earlier one must not pull the end back.
        at = std::max(at, table.end);
    }
    // Without tables `at` is still the directory's end, and everything behind it is the tail.
    file.tail = gapBetween(*bytes, at, bytes->size());
    return file;
}

}  // namespace quorvel
