// The table directory and one table's entries, read from the loaded bytes.
#include <algorithm>
#include <cstring>
#include <optional>

#include "checked_read.h"
#include "gxt_layout.h"
#include "quorvel/state.h"
#include "table_block.h"
#include "text_search.h"

namespace quorvel {

using namespace detail;

GxtState::GxtState() : textSearch_(std::make_unique<TextSearch>()) {}

GxtState::~GxtState() = default;

void GxtState::readDirectory(ReaderOutput& out) {
    const ByteBuffer& bytes = *loadedBytes;
    if (bytes.size() < kHeaderSize) {
        out.showMessage("Bad GXT file");
        return;
    }
    const std::uint32_t directorySize = readU32(bytes, kDirectorySizeField);
    if (bytes.size() < directorySize + kDirectoryCheckExtra) {
        out.showMessage("Bad Header of GXT file");
        return;
    }
    const std::size_t n = directorySize / kDirectoryRecordSize;
    tables = decltype(tables)(n);
    out.clearTableList();
    char shown[sizeof(TableRecord::name) * Characters::kUtf8Room + Characters::kUtf8Room];
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint64_t record = kHeaderSize + kDirectoryRecordSize * i;
        TableRecord& cat = tables[i];
        readBytes(bytes, record, cat.name.data(), cat.name.size());
        cat.offset = readU32(bytes, record + kTableOffsetField);
        const auto length = static_cast<std::size_t>(
            std::find(cat.name.begin(), cat.name.end(), '\0') - cat.name.begin());
        const char* end = characters_->writeUtf8(cat.name.data(), length, shown);
        out.appendTableName(std::string_view(shown, static_cast<std::size_t>(end - shown)));
    }
}

bool GxtState::readEntries(std::int64_t i, ReaderOutput& out) {
    if (i < 0 || static_cast<std::uint64_t>(i) >= tables.size()) {
        out.showMessage("Bad index in List Box");
        return false;
    }
    // Held for the whole command: the rows handed out view these bytes.
    const SharedBytes shared = loadedBytes;
    textSearch_->searchIn(shared);

    // Once the block has passed its checks, the table's entries are replaced (an array that
    // shares the entries before keeps them); then each entry is stored, its text found and its
    // row appended, one entry after the other. A text without an end raises the range error with
    // that entry stored (its key and offset) and the rows before it appended.
    struct StoringRead {
        EntryArray& entries;
        const SharedBytes& bytes;
        TextSearch& texts;
        ReaderOutput& out;

        void keyBlock(const KeyBlock& keys) {
            entries = EntryArray();
            entries.block_ = new EntryArray::Block{{}, bytes, keys.textArea};
            entries.block_->entries.reserve(keys.count);
        }
        bool record(const KeyRecordAt& at) {
            const Entry& entry = entries.block_->entries.emplace_back(Entry{at.textOffset, at.key});
            if (!at.textEnds) {
                throw RangeError();
            }
            out.appendRow(TableRow{entry, textAt(*bytes, texts, at.textStart), entries, bytes});
            return true;
        }
    } read{tables[static_cast<std::size_t>(i)].entries, shared, *textSearch_, out};

    switch (
        forEachKeyRecord(*shared, tables[static_cast<std::size_t>(i)].offset, *textSearch_, read)) {
        case BlockFault::None:
            return true;
        case BlockFault::BadOffset:
            out.showMessage("Bad offset, file is too short!");
            return false;
        case BlockFault::SizeFieldPastEnd:
            throw RangeError();
        case BlockFault::BadDataOffset:
            out.showMessage("Bad data_offset, file is too short!");
            return false;
    }
    return false;
}

void GxtState::releaseEntries(std::int64_t i) noexcept {
    if (i < 0 || static_cast<std::uint64_t>(i) >= tables.size()) {
        return;
    }
    tables[static_cast<std::size_t>(i)].entries = EntryArray();
}

std::string_view EntryArray::textStart(std::size_t i, std::size_t limit) const noexcept {
    const ByteBuffer& bytes = *block_->bytes;
    const std::uint64_t start = block_->textArea + block_->entries[i].textOffset;
    if (start >= bytes.size()) {
        return {};
    }
    const auto* from = reinterpret_cast<const char*>(bytes.data()) + start;
    const std::size_t rest = bytes.size() - static_cast<std::size_t>(start);
    const std::size_t looked = limit < rest ? limit : rest;
    if (const void* zero = std::memchr(from, 0, looked)) {
        return {from, static_cast<std::size_t>(static_cast<const char*>(zero) - from)};
    }
    // No zero byte in the part looked at: a longer text cut at the limit, or the text without
    // an end.
    return looked < rest ? std::string_view(from, looked) : std::string_view();
}

const SharedBytes& EntryArray::bytes() const noexcept {
    static const SharedBytes kNone;
    return block_ != nullptr ? block_->bytes : kNone;
}

}  // namespace quorvel
