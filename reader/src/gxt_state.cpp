// The table directory and one table's entries, read from the loaded bytes.
#include <algorithm>
#include <optional>

#include "checked_read.h"
#include "code_page.h"
#include "gxt_layout.h"
#include "quorvel/state.h"
#include "text_search.h"

namespace quorvel {

using namespace detail;

namespace {

// Where a table's key records and texts lie.
struct KeyBlock {
    std::uint64_t records;   // the first key record
    std::size_t count;       // how many key records there are
    std::uint64_t textArea;  // what the records' text offsets count from
};

// Checks the block of the table at `offset` and finds its key block; a block that does not fit
// in the bytes is reported with its message.
std::optional<KeyBlock> locateKeyBlock(const ByteBuffer& bytes, std::uint64_t offset,
                                       Window& window) {
    if (bytes.size() < offset + kBlockCheckSize) {
        window.showMessage("Bad offset, file is too short!");
        return std::nullopt;
    }
    const std::uint64_t sizeField =
        offset + (readU32(bytes, offset) == kTkeyTag ? kTaggedBlockLead : kUntaggedBlockLead);
    const std::uint32_t keyBlockSize = readU32(bytes, sizeField);
    const std::uint64_t records = sizeField + kKeyBlockSizeField;
    if (bytes.size() < records + keyBlockSize) {
        window.showMessage("Bad data_offset, file is too short!");
        return std::nullopt;
    }
    const std::size_t count = keyBlockSize / kKeyRecordSize;
    return KeyBlock{records, count, records + kKeyRecordSize * count + kTextAreaGap};
}

// The text at `start`, up to its zero byte. A text that starts past the end, or has no zero
// byte before it, raises the range error, as reading it byte by byte would at the first byte
// past the end.
std::string_view textAt(const ByteBuffer& bytes, TextSearch& search, std::uint64_t start) {
    const std::size_t end = search.find(start);
    if (end >= bytes.size()) {
        throw RangeError();
    }
    return {reinterpret_cast<const char*>(bytes.data()) + start,
            end - static_cast<std::size_t>(start)};
}

}  // namespace

GxtState::GxtState() : textSearch_(std::make_unique<TextSearch>()) {}

GxtState::~GxtState() = default;

void GxtState::ReadCats(Window& window) {
    const ByteBuffer& bytes = *GxtBytes;
    if (bytes.size() < kHeaderSize) {
        window.showMessage("Bad GXT file");
        return;
    }
    const std::uint32_t directorySize = readU32(bytes, kDirectorySizeField);
    if (bytes.size() < directorySize + kDirectoryCheckExtra) {
        window.showMessage("Bad Header of GXT file");
        return;
    }
    const std::size_t n = directorySize / kDirectoryRecordSize;
    Cats = decltype(Cats)(n);
    window.clearTableList();
    char name[sizeof(TCat::Name) * kMaxUtf8PerChar];
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint64_t record = kHeaderSize + kDirectoryRecordSize * i;
        TCat& cat = Cats[i];
        readBytes(bytes, record, cat.Name.data(), cat.Name.size());
        cat.Offset = readU32(bytes, record + kTableOffsetField);
        const auto length = static_cast<std::size_t>(
            std::find(cat.Name.begin(), cat.Name.end(), '\0') - cat.Name.begin());
        const char* end = writeUtf8(cat.Name.data(), length, name);
        window.appendTableName(std::string_view(name, static_cast<std::size_t>(end - name)));
    }
}

bool GxtState::ReadCatEntries(std::int64_t i, Window& window) {
    if (i < 0 || static_cast<std::uint64_t>(i) >= Cats.size()) {
        window.showMessage("Bad index in List Box");
        return false;
    }
    // Held for the whole command: the rows handed out view these bytes.
    const SharedBytes shared = GxtBytes;
    const ByteBuffer& bytes = *shared;
    TCat& cat = Cats[static_cast<std::size_t>(i)];
    const std::optional<KeyBlock> keys = locateKeyBlock(bytes, cat.Offset, window);
    if (!keys) {
        return false;
    }

    cat.Entries.block_.reset(new EntryArray::Block{{}, shared});
    auto& entries = cat.Entries.block_->entries;
    entries.reserve(keys->count);
    textSearch_->searchIn(shared);
    // Each key record is read, then its text, then its row is appended: one pass over the key
    // block. All key records are in the buffer (checked above), so reading them all first, as the
    // layout suggests, would end the same way. When a text fails, the records after it are left
    // unread: nothing shows them, and reading them would make a file whose tables all share one
    // long key block cost tables × records to read through.
    // The whole key block lies in the bytes (checked above): its records need no checked reads.
    const unsigned char* record = bytes.data() + keys->records;
    for (std::size_t e = 0; e < keys->count; ++e, record += kKeyRecordSize) {
        TData& entry =
            entries.emplace_back(TData{loadU32(record), loadU32(record + kKeyField), {}});
        entry.Text = textAt(bytes, *textSearch_, keys->textArea + entry.TextOffset);
        window.appendRow(entry.Key, entry.Text, shared);
    }
    return true;
}

void GxtState::ReleaseEntries(std::int64_t i) noexcept {
    if (i < 0 || static_cast<std::uint64_t>(i) >= Cats.size()) {
        return;
    }
    Cats[static_cast<std::size_t>(i)].Entries.block_.reset();
}

}  // namespace quorvel
