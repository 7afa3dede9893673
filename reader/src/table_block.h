// One pass over a table's block: the block's checks, then its key records in order, each with
// where its text starts and whether it has an end. The one place that decides which rows a
// table has: showing a table stores them and appends them to the grid; a search looks at them
// and keeps nothing. Neither reports anything here: each says in its own way what went wrong.
#pragma once

#include <cstdint>

#include "checked_read.h"
#include "gxt_layout.h"
#include "quorvel/bytes.h"
#include "text_search.h"

namespace quorvel::detail {

// What stops a table before its first key record.
enum class BlockFault {
    None,
    BadOffset,         // fewer than 12 bytes at the block's position
    SizeFieldPastEnd,  // an untagged block's key-block size field lies past the end (range error)
    BadDataOffset,     // the key block runs past the end
};

// Where a table's key records and texts lie.
struct KeyBlock {
    BlockFault fault = BlockFault::None;
    std::uint64_t records = 0;   // the first key record
    std::size_t count = 0;       // how many key records there are
    std::uint64_t textArea = 0;  // what the records' text offsets count from
};

inline KeyBlock locateKeyBlock(const ByteBuffer& bytes, std::uint64_t offset) noexcept {
    if (bytes.size() < offset + kBlockCheckSize) {
        return {BlockFault::BadOffset};
    }
    const std::uint64_t sizeField =
        offset +
        (loadU32(bytes.data() + offset) == kTkeyTag ? kTaggedBlockLead : kUntaggedBlockLead);
    if (bytes.size() < sizeField + kKeyBlockSizeField) {
        return {BlockFault::SizeFieldPastEnd};
    }
    const std::uint32_t keyBlockSize = loadU32(bytes.data() + sizeField);
    const std::uint64_t records = sizeField + kKeyBlockSizeField;
    if (bytes.size() < records + keyBlockSize) {
        return {BlockFault::BadDataOffset};
    }
    const std::size_t count = keyBlockSize / kKeyRecordSize;
    return {BlockFault::None, records, count, records + kKeyRecordSize * count + kTextAreaGap};
}

// One key record, as the pass hands it on.
struct KeyRecordAt {
    std::size_t row;
    std::uint32_t textOffset;
    std::uint32_t key;
    std::uint64_t textStart;
    // False when the text starts past the end or has no zero byte before it: reading it byte by
    // byte would raise the range error at the first byte past the end. The table ends at this
    // record; the records after it are not read.
    bool textEnds;
};

// Checks the block of the table at `offset` and hands each of its key records to
// visitor.record(const KeyRecordAt&) in order, until that returns false or a record's text has
// no end (that record is still handed on). Calls visitor.keyBlock(const KeyBlock&) before the
// first record. Returns the fault that stopped the table before its records, or BlockFault::None.
// The whole key block lies in the bytes (checked first): its records need no checked reads.
// A record whose text has no end ends the table, so a file whose tables all share one long key
// block costs no more than its records up to the failing ones.
template <typename Visitor>
BlockFault forEachKeyRecord(const ByteBuffer& bytes, std::uint64_t offset, TextSearch& texts,
                            Visitor& visitor) {
    const KeyBlock keys = locateKeyBlock(bytes, offset);
    if (keys.fault != BlockFault::None) {
        return keys.fault;
    }
    visitor.keyBlock(keys);
    const std::uint64_t textsEnd = keys.count == 0 ? 0 : texts.textsEnd();
    const unsigned char* record = bytes.data() + keys.records;
    for (std::size_t e = 0; e < keys.count; ++e, record += kKeyRecordSize) {
        const std::uint32_t textOffset = loadU32(record);
        const std::uint64_t start = keys.textArea + textOffset;
        const KeyRecordAt at{e, textOffset, loadU32(record + kKeyField), start, start < textsEnd};
        if (!visitor.record(at) || !at.textEnds) {
            break;
        }
    }
    return BlockFault::None;
}

// The text at `start`, up to its zero byte, for a record whose text ends.
inline std::string_view textAt(const ByteBuffer& bytes, TextSearch& texts, std::uint64_t start) {
    const std::size_t end = texts.find(start);
    return {reinterpret_cast<const char*>(bytes.data()) + start,
            end - static_cast<std::size_t>(start)};
}

}  // namespace quorvel::detail
