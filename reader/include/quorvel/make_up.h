// How a file is made up, byte by byte: where each table's block lies and in which form, the
// bytes before its key-block size, its key block's and text area's size fields, where each
// entry's text sits and in what order the texts follow each other, the raw name fields and
// texts, and what lies between the blocks and after the last one. What quorvel-build --like
// needs to build a file as another one is built; everything is read with checked reads, and the
// cost is linear in the file's size and its key records (plus sorting the texts and blocks by
// position), whatever the file holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "quorvel/bytes.h"
#include "quorvel/layout.h"

namespace quorvel {

// A file that the reader refuses: what() is the message or error it gives when the file is
// shown ("Bad GXT file", "Bad offset, file is too short!", "Range check error.", ...), and for a
// table's fault the table's position in the directory and its name's raw bytes.
class MakeUpError : public std::runtime_error {
public:
    explicit MakeUpError(const std::string& message, std::optional<std::size_t> table = {},
                         std::string tableName = {})
        : std::runtime_error(message), table_(table), tableName_(std::move(tableName)) {}
    std::optional<std::size_t> table() const noexcept { return table_; }
    const std::string& tableName() const noexcept { return tableName_; }

private:
    std::optional<std::size_t> table_;
    std::string tableName_;
};

// How a table's block starts: "TKEY" at its position; 12 bytes whose first four are not "TKEY"
// (the hashed layouts); an 8-byte table name, then "TKEY" (the name-keyed layouts).
enum class BlockForm { Tagged, Untagged, NameBeforeTag };

// One key record and its text. Views point into the described bytes.
struct EntryMakeUp {
    std::uint32_t textOffset = 0;  // as the record holds it, counted from the text area
    std::uint32_t key = 0;         // the hash key; of a named entry, its name's hash
    std::string_view nameField;    // a named entry's 8 raw bytes (empty in the hashed layouts)
    std::string_view name;         // ... up to its first zero byte
    std::uint64_t textStart = 0;   // the text's position in the file
    std::uint64_t textEnd = 0;     // just past its zero byte (8-bit) or zero unit (16-bit)
    std::string_view text;         // its raw bytes, without the zero
};

struct TableMakeUp {
    std::string_view nameField;  // the directory record's 8 raw bytes (empty without a directory)
    std::string_view name;       // ... up to its first zero byte ("MAIN" without a directory)
    std::uint64_t block = 0;     // the block's position
    BlockForm form = BlockForm::Tagged;
    std::string_view lead;           // the bytes from the block's start to its key-block size
    std::uint32_t keyBlockSize = 0;  // the size field K as it stands
    std::uint64_t recordSize = 0;    // 8, or 12 with names
    // The 8 bytes right before the text area: "TDAT" and its size (in the hashed layouts bytes
    // that nothing examines, which are "TDAT" and the size all the same in a file built so).
    std::string_view textAreaLead;
    std::uint32_t textAreaSize = 0;    // the u32 in them
    std::uint64_t textArea = 0;        // the position the text offsets count from
    std::vector<EntryMakeUp> entries;  // in key-record order
    // The entries by their texts' positions (ties in record order): the order the texts follow
    // each other in the file.
    std::vector<std::size_t> textOrder;
    // The end of the farthest text (the text area's start when the table has no entries), and
    // the block's end: the farther of that and the end of the key block and text-area lead.
    std::uint64_t textsEnd = 0;
    std::uint64_t end = 0;
    // Whether the texts, in textOrder, follow each other from the text area's start with no byte
    // between or left out, each entry its own: texts that share bytes (several records pointing
    // at one text, or into it) or leave bytes between them break this.
    bool textsPacked = true;
};

// A run of bytes between two blocks (in the order of their positions), or after the last one.
struct GapMakeUp {
    std::uint64_t start = 0;
    std::uint64_t size = 0;
    bool zero = true;  // every byte of it is zero
};

struct FileMakeUp {
    SharedBytes bytes;  // what the views point into
    Layout layout = Layout::Hashed;
    // The header's bytes before the directory size (hashed and wide: 8, named: "TABL"), or
    // before the one block (lettered: 6, bare: none).
    std::string_view headerLead;
    std::uint32_t directorySize = 0;      // as it stands (0 without a directory)
    std::uint64_t directoryEnd = 0;       // where the directory (or the header) ends
    std::vector<TableMakeUp> tables;      // in directory order
    std::vector<std::size_t> blockOrder;  // the tables by their blocks' positions
    // Whether a block starts before the one in front of it (in blockOrder) ends, or two
    // directory records name one block, or the first block starts inside the directory.
    bool blocksOverlap = false;
    // Between consecutive blocks in blockOrder (gaps[i] lies before blockOrder[i + 1]; size 0
    // where a block follows right on, or overlaps), and between the directory and the first
    // block.
    std::vector<GapMakeUp> gaps;
    GapMakeUp beforeFirst;
    GapMakeUp tail;  // after the farthest block's end, to the file's end
};

// The refusal of a file whose tables share key records, more of them than its bytes could hold
// apart: describing it would cost its tables times their records.
inline constexpr const char* kSharedKeyRecords =
    "the tables share their key records, more of them than the file could hold apart";

// Describes the loaded bytes of a file of any layout. Throws MakeUpError when the reader would
// refuse the file or one of its tables, or raise the range error reading it (a text without its
// end).
FileMakeUp describeMakeUp(const SharedBytes& bytes);

}  // namespace quorvel
