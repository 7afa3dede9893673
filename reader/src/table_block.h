// One pass over a table's block: the block's checks, then its key records in order, each with
// where its text starts and whether it has an end. The one place that decides which rows a
// table has: showing a table stores them and appends them to the grid; a search looks at them
// and keeps nothing. Neither reports anything here: each says in its own way what went wrong.
#pragma once

#include <cstdint>
#include <string_view>

#include "checked_read.h"
#include "gxt_layout.h"
#include "quorvel/bytes.h"
#include "quorvel/key_names.h"
#include "quorvel/layout.h"
#include "text_search.h"

namespace quorvel::detail {

// What stops a table before its first key record.
enum class BlockFault {
    None,
    BadOffset,         // too few bytes at the block's position for its start
    SizeFieldPastEnd,  // an untagged block's key-block size field lies past the end (range error)
    BadDataOffset,     // the key block runs past the end; with names, also: no "TKEY" where it
                       // must be, or no "TDAT" tag and size right behind the key block
};

// Where a table's key records and texts lie.
struct KeyBlock {
    BlockFault fault = BlockFault::None;
    std::uint64_t records = 0;   // the first key record
    std::size_t count = 0;       // how many key records there are
    std::uint64_t textArea = 0;  // what the records' text offsets count from
    std::uint64_t recordSize = kKeyRecordSize;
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

// The block of a layout whose entries are keyed by names. Unlike the hashed block, the text
// area follows from K itself: it starts behind "TDAT" and its size, which stand right after
// the K bytes of the key block.
inline KeyBlock locateNamedKeyBlock(const ByteBuffer& bytes, std::uint64_t offset) noexcept {
    if (bytes.size() < offset + kNamedBlockCheckSize) {
        return {BlockFault::BadOffset};
    }
    std::uint64_t sizeField = offset + kTaggedBlockLead;
    if (loadU32(bytes.data() + offset) != kTkeyTag) {
        if (bytes.size() < offset + kBlockNameSize + kNamedBlockCheckSize) {
            return {BlockFault::BadOffset};
        }
        if (loadU32(bytes.data() + offset + kBlockNameSize) != kTkeyTag) {
            return {BlockFault::BadDataOffset};
        }
        sizeField += kBlockNameSize;
    }
    const std::uint32_t keyBlockSize = loadU32(bytes.data() + sizeField);
    const std::uint64_t records = sizeField + kKeyBlockSizeField;
    const std::uint64_t tdat = records + keyBlockSize;
    if (bytes.size() < tdat + kTdatLead || loadU32(bytes.data() + tdat) != kTdatTag) {
        return {BlockFault::BadDataOffset};
    }
    return {BlockFault::None, records, keyBlockSize / kNamedRecordSize, tdat + kTdatLead,
            kNamedRecordSize};
}

inline KeyBlock locateKeyBlock(const ByteBuffer& bytes, std::uint64_t offset,
                               Layout layout) noexcept {
    return keysAreNames(layout) ? locateNamedKeyBlock(bytes, offset)
                                : locateKeyBlock(bytes, offset);
}

// One key record, as the pass hands it on.
struct KeyRecordAt {
    std::size_t row;
    std::uint32_t textOffset;
    std::uint32_t key;
    std::uint64_t textStart;
    // The entry's name (up to its first zero byte, at most 8 bytes, a view into the bytes) when
    // the layout's keys are names; the key is then the name's hash (keyOfName), as a hashed
    // file's key would be.
    std::string_view name;
    // False when the text starts past the end or has no zero byte before it: reading it byte by
    // byte would raise the range error at the first byte past the end. The table ends at this
    // record; the records after it are not read. A 16-bit text is read two bytes at a time up
    // to its zero unit.
    bool textEnds;
};

// Checks the block of the table at `offset`, laid out as `layout` has it, and hands each of its
// key records to visitor.record(const KeyRecordAt&) in order, until that returns false or a
// record's text has no end (that record is still handed on). Calls visitor.keyBlock(const
// KeyBlock&) before the first record. Returns the fault that stopped the table before its
// records, or BlockFault::None.
// The whole key block lies in the bytes (checked first): its records need no checked reads.
// A record whose text has no end ends the table, so a file whose tables all share one long key
// block costs no more than its records up to the failing ones.
template <typename Visitor>
BlockFault forEachKeyRecord(const ByteBuffer& bytes, std::uint64_t offset, Layout layout,
                            TextSearch& texts, Visitor& visitor) {
    const KeyBlock keys = locateKeyBlock(bytes, offset, layout);
    if (keys.fault != BlockFault::None) {
        return keys.fault;
    }
    visitor.keyBlock(keys);
    const unsigned char* record = bytes.data() + keys.records;
    if (textWidthOf(layout) == TextWidth::Bits16) {
        const bool named = keysAreNames(layout);
        for (std::size_t e = 0; e < keys.count; ++e, record += keys.recordSize) {
            const std::uint32_t textOffset = loadU32(record);
            const std::uint64_t start = keys.textArea + textOffset;
            std::string_view name;
            std::uint32_t key = 0;
            if (named) {
                const char* field = reinterpret_cast<const char*>(record + kNameField);
                name = std::string_view(field, kNameSize);
                name = name.substr(0, name.find('\0'));
                key = keyOfName(name);
            } else {
                key = loadU32(record + kKeyField);
            }
            const KeyRecordAt at{e,     textOffset, key,
                                 start, name,       texts.findUnit(start) < bytes.size()};
            if (!visitor.record(at) || !at.textEnds) {
                break;
            }
        }
        return BlockFault::None;
    }
    const std::uint64_t textsEnd = keys.count == 0 ? 0 : texts.textsEnd();
    for (std::size_t e = 0; e < keys.count; ++e, record += kKeyRecordSize) {
        const std::uint32_t textOffset = loadU32(record);
        const std::uint64_t start = keys.textArea + textOffset;
        const KeyRecordAt at{e,     textOffset, loadU32(record + kKeyField),
                             start, {},         start < textsEnd};
        if (!visitor.record(at) || !at.textEnds) {
            break;
        }
    }
    return BlockFault::None;
}

// The text at `start`, up to its zero byte (8-bit) or zero unit (16-bit: the view holds the
// units' bytes), for a record whose text ends.
inline std::string_view textAt(const ByteBuffer& bytes, TextSearch& texts, std::uint64_t start,
                               TextWidth width = TextWidth::Bits8) {
    const std::size_t end = width == TextWidth::Bits8 ? texts.find(start) : texts.findUnit(start);
    return {reinterpret_cast<const char*>(bytes.data()) + start,
            end - static_cast<std::size_t>(start)};
}

}  // namespace quorvel::detail
