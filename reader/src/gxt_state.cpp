// The table directory and one table's entries, read from the loaded bytes.
#include <algorithm>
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

    // Once the block has passed its checks, the table's entries are replaced; then each entry is
    // stored, its text read and its row appended, one entry after the other. A text without an
    // end raises the range error with that entry stored (its key and offset, no text) and the
    // rows before it appended.
    struct StoringRead {
        EntryArray& entries;
        const SharedBytes& bytes;
        TextSearch& texts;
        ReaderOutput& out;
        Layout layout;

        void keyBlock(std::size_t count) {
            entries.block_.reset(new EntryArray::Block{{}, bytes});
            entries.block_->entries.reserve(count);
        }
        bool record(const KeyRecordAt& at) {
            Entry& entry = entries.block_->entries.emplace_back(Entry{at.textOffset, at.key, {}});
            if (!at.textEnds) {
                throw RangeError();
            }
            entry.text = textAt(*bytes, texts, at.textStart, textWidthOf(layout));
            if (keysAreNames(layout)) {
                out.appendRow(TableRow{entry, bytes, at.name, TextWidth::Bits16});
            } else {
                out.appendRow(TableRow{entry, bytes, std::nullopt, textWidthOf(layout)});
            }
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
    tables[static_cast<std::size_t>(i)].entries.block_.reset();
}

}  // namespace quorvel
