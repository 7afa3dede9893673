// The table directory and one table's entries, read from the loaded bytes.
#include <algorithm>
#include <cstring>
#include <optional>

#include "checked_read.h"
#include "gxt_layout.h"
#include "layout_detection.h"
#include "quorvel/state.h"
#include "table_block.h"
#include "text_search.h"

namespace quorvel {

using namespace detail;

GxtState::GxtState() : textSearch_(std::make_unique<TextSearch>()) {}

GxtState::~GxtState() = default;

void GxtState::readDirectory(ReaderOutput& out) {
    const ByteBuffer& bytes = *loadedBytes;
    const Layout layout = detectLayout(bytes);
    std::uint64_t directoryStart = kHeaderSize;
    std::uint32_t directorySize = 0;
    switch (layout) {
        case Layout::Hashed:
        case Layout::Wide:
            if (bytes.size() < kHeaderSize) {
                out.showMessage("Bad GXT file");
                return;
            }
            directorySize = readU32(bytes, kDirectorySizeField);
            if (bytes.size() < directorySize + kDirectoryCheckExtra) {
                out.showMessage("Bad Header of GXT file");
                return;
            }
            break;
        case Layout::Named:
            // Telling the layout apart has made sure that the directory lies in the bytes.
            directoryStart = kNamedDirectoryStart;
            directorySize = readU32(bytes, kNamedDirectorySizeField);
            break;
        case Layout::Bare:
        case Layout::Lettered:
            // One table, whose block is the rest of the file.
            layout_ = layout;
            tables = decltype(tables)(1);
            tables[0].name = {'M', 'A', 'I', 'N'};
            tables[0].offset = layout == Layout::Bare ? kBareBlock : kLetteredBlock;
            out.clearTableList();
            listTable(tables[0], out);
            return;
    }
    const std::size_t n = directorySize / kDirectoryRecordSize;
    layout_ = layout;
    tables = decltype(tables)(n);
    out.clearTableList();
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint64_t record = directoryStart + kDirectoryRecordSize * i;
        TableRecord& cat = tables[i];
        readBytes(bytes, record, cat.name.data(), cat.name.size());
        cat.offset = readU32(bytes, record + kTableOffsetField);
        listTable(cat, out);
    }
}

void GxtState::listTable(const TableRecord& table, ReaderOutput& out) const {
    char shown[sizeof(TableRecord::name) * Characters::kUtf8Room + Characters::kUtf8Room];
    const auto length = static_cast<std::size_t>(
        std::find(table.name.begin(), table.name.end(), '\0') - table.name.begin());
    const char* end = characters_->writeUtf8(table.name.data(), length, shown);
    out.appendTableName(std::string_view(shown, static_cast<std::size_t>(end - shown)));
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
        Layout layout;

        void keyBlock(const KeyBlock& keys) {
            entries = EntryArray();
            entries.block_ = new EntryArray::Block{{}, bytes, keys.textArea};
            entries.block_->records = keys.records;
            entries.block_->width = textWidthOf(layout);
            entries.block_->named = keysAreNames(layout);
            entries.block_->entries.reserve(keys.count);
        }
        bool record(const KeyRecordAt& at) {
            const Entry& entry = entries.block_->entries.emplace_back(Entry{at.textOffset, at.key});
            if (!at.textEnds) {
                throw RangeError();
            }
            const TextWidth width = textWidthOf(layout);
            const std::string_view text = textAt(*bytes, texts, at.textStart, width);
            std::optional<std::string_view> name;
            if (keysAreNames(layout)) {
                name = at.name;
            }
            out.appendRow(TableRow{entry, text, entries, bytes, name, width});
            return true;
        }
    } read{tables[static_cast<std::size_t>(i)].entries, shared, *textSearch_, out, layout_};

    switch (forEachKeyRecord(*shared, tables[static_cast<std::size_t>(i)].offset, layout_,
                             *textSearch_, read)) {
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
    if (block_->width == TextWidth::Bits16) {
        const std::size_t units = looked / kUnitSize;
        for (std::size_t u = 0; u < units; ++u) {
            if (from[kUnitSize * u] == 0 && from[kUnitSize * u + 1] == 0) {
                return {from, kUnitSize * u};
            }
        }
        // As below; a limit that cuts a unit in two keeps the units before it.
        return looked < rest ? std::string_view(from, kUnitSize * units) : std::string_view();
    }
    if (const void* zero = std::memchr(from, 0, looked)) {
        return {from, static_cast<std::size_t>(static_cast<const char*>(zero) - from)};
    }
    // No zero byte in the part looked at: a longer text cut at the limit, or the text without
    // an end.
    return looked < rest ? std::string_view(from, looked) : std::string_view();
}

std::optional<std::string_view> EntryArray::name(std::size_t i) const noexcept {
    if (!block_->named) {
        return std::nullopt;
    }
    // The key records lie whole in the bytes: the reader checked that before storing them.
    const auto* field = reinterpret_cast<const char*>(block_->bytes->data()) + block_->records +
                        kNamedRecordSize * i + kNameField;
    const std::string_view whole(field, kNameSize);
    return whole.substr(0, std::min(whole.find('\0'), whole.size()));
}

const SharedBytes& EntryArray::bytes() const noexcept {
    static const SharedBytes kNone;
    return block_ != nullptr ? block_->bytes : kNone;
}

}  // namespace quorvel
