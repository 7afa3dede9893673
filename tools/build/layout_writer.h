// The bytes of a file in each layout, every one of them fixed: the header, the table directory
// (MAIN first, then by name), each table's block on a 4-byte boundary with zero bytes before it,
// the key records in key order, "TDAT" with the text area's exact size, the texts.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "build_model.h"

namespace quorvel::build {

// Where the bytes go: the output file, or memory (the tests and the fuzz target).
class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual void write(std::string_view bytes) = 0;
};

class StringSink final : public ByteSink {
public:
    void write(std::string_view bytes) override { bytes_ += bytes; }
    const std::string& bytes() const noexcept { return bytes_; }

private:
    std::string bytes_;
};

// What the position of a table's block depends on.
struct BlockSize {
    bool main = false;  // MAIN's block starts with the tag alone, the others with their name
    std::uint64_t entries = 0;
    std::uint64_t textBytes = 0;
};

// Where each block starts, or the index of the first block that would start beyond what a u32
// offset reaches.
struct BlockPlan {
    std::vector<std::uint32_t> offsets;
    std::optional<std::size_t> unreachable;
};
BlockPlan planBlocks(Layout layout, std::span<const BlockSize> blocks);

// The sizes of built tables.
std::vector<BlockSize> blockSizes(std::span<const BuiltTable> tables);

// Writes tables (in their order, as TableCollector::finish leaves them) at the offsets planned
// for them. `letter` is the lettered layout's language letter.
void writeLayout(Layout layout, char letter, std::span<const BuiltTable> tables,
                 std::span<const std::uint32_t> offsets, ByteSink& sink);

}  // namespace quorvel::build
