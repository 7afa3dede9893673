// Composes each layout's bytes in one pass, in file order.
#include "layout_writer.h"

#include <algorithm>
#include <string>

namespace quorvel::build {

namespace {

constexpr std::uint64_t kU32Max = 0xFFFFFFFFu;
constexpr std::string_view kMain = "MAIN";

// The bytes before the directory's first record: "TABL" and its u32 size make 8, and the two u16
// values that writeLayout puts before them in the Hashed and Wide layouts make 12. Asked for a
// layout with a directory.
std::uint64_t directoryStart(Layout layout) {
    return layout == Layout::Named ? 8 : 12;
}

// Where the one block of a one-table layout starts: after "GBL", the letter and the u16.
std::uint64_t loneBlockStart(Layout layout) {
    return layout == Layout::Lettered ? 6 : 0;
}

// A u32 text offset, then either the 8 bytes of a name or the 4 of a number key.
std::uint64_t recordSize(Layout layout) {
    return keyedByName(layout) ? 12 : 8;
}

// Must count exactly what writeBlock writes, since both the planned offsets and the zero bytes
// between blocks come from it. A MAIN block with two number keys and 10 bytes of text takes 4 + 4
// + 16 + 8 + 10 = 42 bytes; a named table in a directory layout has 8 more for its name.
std::uint64_t blockBytes(Layout layout, const BlockSize& block) {
    const std::uint64_t lead = block.main || holdsOneTable(layout) ? 4 : 12;
    return lead + 4 + recordSize(layout) * block.entries + 8 + block.textBytes;
}

// The next multiple of 4, or the position itself when it is one: 42 gives 44, and 44 stays 44.
std::uint64_t alignedUp(std::uint64_t at) {
    return (at + 3) & ~std::uint64_t{3};
}

// Little-endian pieces, appended to a block's bytes before they go to the sink.
void putU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
    }
}
void putU16(std::string& out, std::uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}
// An 8-byte name field: the name, then zero bytes (none for a name of 8 bytes).
void putName(std::string& out, std::string_view name) {
    // The name must have at most 8 bytes: the subtraction below is unsigned and would wrap to a
    // huge count for a longer one.
    out += name;
    out.append(8 - name.size(), '\0');
}

// One table's block: its start, key block, "TDAT", the size and the texts.
void writeBlock(Layout layout, const BuiltTable& table, ByteSink& sink) {
    std::string head;
    if (table.name != kMain && !holdsOneTable(layout)) {
        putName(head, table.name);
    }
    head += "TKEY";
    putU32(head, static_cast<std::uint32_t>(recordSize(layout) * table.entries.size()));
    // The records composed in place, a run of them at a time into the bytes' room.
    const bool byName = keyedByName(layout);
    const std::size_t size = recordSize(layout);
    constexpr std::size_t kRun = 4096;
    for (std::size_t first = 0; first < table.entries.size(); first += kRun) {
        const std::size_t count = std::min(kRun, table.entries.size() - first);
        std::size_t at = head.size();
        head.resize(at + size * count);
        // Taken after the resize, which may move the bytes.
        char* const out = head.data();
        for (std::size_t i = first; i < first + count; ++i) {
            const BuiltEntry& entry = table.entries[i];
            for (int b = 0; b < 4; ++b) {
                out[at++] = static_cast<char>((entry.textOffset >> (8 * b)) & 0xFF);
            }
            if (byName) {
                // The name's number holds its first character in the highest byte, so it goes out
                // from the top down, unlike the little-endian offset and key.
                for (int shift = 56; shift >= 0; shift -= 8) {
                    out[at++] = static_cast<char>((entry.name >> shift) & 0xFF);
                }
            } else {
                for (int b = 0; b < 4; ++b) {
                    out[at++] = static_cast<char>((entry.key >> (8 * b)) & 0xFF);
                }
            }
        }
        // Keeps the buffer small for a large table: a run is 32768 bytes of 8-byte records or
        // 49152 of 12-byte ones, so with the lead bytes counted the second run passes 64 KiB and
        // is sent on. What stays below that goes out with "TDAT".
        if (head.size() >= (std::size_t{1} << 16)) {
            sink.write(head);
            head.clear();
        }
    }
    head += "TDAT";
    putU32(head, static_cast<std::uint32_t>(table.texts.size()));
    sink.write(head);
    sink.write(table.texts);
}

}  // namespace

std::vector<BlockSize> blockSizes(std::span<const BuiltTable> tables) {
    std::vector<BlockSize> sizes;
    sizes.reserve(tables.size());
    for (const BuiltTable& table : tables) {
        sizes.push_back({table.name == kMain, table.entries.size(), table.texts.size()});
    }
    return sizes;
}

BlockPlan planBlocks(Layout layout, std::span<const BlockSize> blocks) {
    BlockPlan plan;
    std::uint64_t at = holdsOneTable(layout) ? loneBlockStart(layout)
                                             : directoryStart(layout) + 12 * blocks.size();
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        // The first block keeps its place right after the header: a lettered file's block starts
        // at 6 and must not move to 8.
        if (i != 0) {
            at = alignedUp(at);
        }
        // Tested before the cast, which would drop the high bits. A block's start is what counts
        // here, not its end; on failure the offsets of the blocks before it stay in the plan.
        if (at > kU32Max) {
            plan.unreachable = i;
            return plan;
        }
        plan.offsets.push_back(static_cast<std::uint32_t>(at));
        at += blockBytes(layout, blocks[i]);
    }
    return plan;
}

// The offsets must be those planBlocks gave for the same layout and tables in the same order: the
// gap before a block is an unsigned difference and would wrap if a block started before the end of
// the last.
void writeLayout(Layout layout, char letter, std::span<const BuiltTable> tables,
                 std::span<const std::uint32_t> offsets, ByteSink& sink) {
    std::string head;
    switch (layout) {
        case Layout::Hashed:
        case Layout::Wide:
            putU16(head, 4);
            putU16(head, layout == Layout::Wide ? 16 : 8);
            head += "TABL";
            putU32(head, static_cast<std::uint32_t>(12 * tables.size()));
            break;
        case Layout::Named:
            head += "TABL";
            putU32(head, static_cast<std::uint32_t>(12 * tables.size()));
            break;
        case Layout::Bare:
            break;
        case Layout::Lettered:
            head += "GBL";
            head += letter;
            putU16(head, 100);
            break;
    }
    if (!holdsOneTable(layout)) {
        for (std::size_t i = 0; i < tables.size(); ++i) {
            putName(head, tables[i].name);
            putU32(head, offsets[i]);
        }
    }
    sink.write(head);
    // The sink reports no position, so it is followed here: the header's length first, then each
    // block's start plus its computed size.
    std::uint64_t at = head.size();
    for (std::size_t i = 0; i < tables.size(); ++i) {
        // Zero bytes up to the block's 4-byte boundary.
        sink.write(std::string(offsets[i] - at, '\0'));
        writeBlock(layout, tables[i], sink);
        at = offsets[i] + blockBytes(layout, blockSizes(tables.subspan(i, 1)).front());
    }
}

}  // namespace quorvel::build
