// The table directory and one table's entries, read from the loaded bytes.
#include <algorithm>

#include "checked_read.h"
#include "quorvel/gxt.h"
#include "text_ends.h"

namespace quorvel {

using detail::readBytes;
using detail::readU32;

namespace {

constexpr std::uint64_t kHeaderSize = 12;
constexpr std::uint64_t kDirectoryRecordSize = 12;
constexpr std::uint64_t kKeyRecordSize = 8;
constexpr std::uint32_t kTkeyTag = 0x59454B54;  // the bytes "TKEY"

}  // namespace

GxtState::GxtState() = default;

GxtState::~GxtState() {
    textEnds_.reset();
    GxtBytes.reset();
    Cats.clear();
    Cats.shrink_to_fit();
    GxtFileName.clear();
    GxtFileName.shrink_to_fit();
}

void GxtState::ReadCats(Window& window) {
    const ByteBuffer& bytes = *GxtBytes;
    if (bytes.size() < kHeaderSize) {
        window.showMessage("Bad GXT file");
        return;
    }
    const std::uint32_t directorySize = readU32(bytes, 8);
    if (bytes.size() < std::uint64_t{directorySize} + 8) {
        window.showMessage("Bad Header of GXT file");
        return;
    }
    const std::size_t n = directorySize / kDirectoryRecordSize;
    Cats = std::vector<TCat>(n);
    window.clearTableList();
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint64_t record = kHeaderSize + kDirectoryRecordSize * i;
        TCat& cat = Cats[i];
        readBytes(bytes, record, cat.Name.data(), cat.Name.size());
        cat.Offset = readU32(bytes, record + 8);
        const auto nameEnd = std::find(cat.Name.begin(), cat.Name.end(), '\0');
        window.appendTableName(
            windows1252ToUtf8(std::string_view(cat.Name.data(), nameEnd - cat.Name.begin())));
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

    const std::uint64_t block = cat.Offset;
    if (bytes.size() < block + 12) {
        window.showMessage("Bad offset, file is too short!");
        return false;
    }
    std::uint64_t pos = readU32(bytes, block) == kTkeyTag ? block + 4 : block + 12;
    const std::uint32_t keyBlockSize = readU32(bytes, pos);
    pos += 4;
    if (bytes.size() < pos + keyBlockSize) {
        window.showMessage("Bad data_offset, file is too short!");
        return false;
    }

    const std::size_t m = keyBlockSize / kKeyRecordSize;
    const std::uint64_t keyRecords = pos;
    const std::uint64_t textArea = keyRecords + kKeyRecordSize * m + 8;
    std::vector<TData>& entries = cat.Entries;
    entries = std::vector<TData>();
    entries.reserve(m);
    cat.EntriesBytes = shared;
    // Each key record is read, then its text, then its row is appended: one pass over the key
    // block. All key records are in the buffer (checked above), so reading them all first, as the
    // layout suggests, would end the same way. When a text fails, the records after it are left
    // unread: nothing shows them, and reading them would make a file whose tables all share one
    // long key block cost tables × records to read through.
    if (!textEnds_ || textEndsBytes_.lock() != shared) {
        textEnds_ =
            std::make_unique<detail::TextEnds>(bytes.data(), bytes.size(), textBytesScanned_);
        textEndsBytes_ = shared;
    }
    detail::TextEnds& ends = *textEnds_;
    for (std::size_t e = 0; e < m; ++e) {
        const std::uint64_t record = keyRecords + kKeyRecordSize * e;
        TData& entry = entries.emplace_back();
        entry.TextOffset = readU32(bytes, record);
        entry.Key = readU32(bytes, record + 4);
        const std::uint64_t start = textArea + entry.TextOffset;
        const std::size_t end = ends.find(start);
        if (end >= bytes.size()) {
            // The text starts past the end, or no zero byte comes before it: the byte-by-byte
            // read fails at the first byte past the end.
            throw RangeError();
        }
        entry.Text = std::string_view(reinterpret_cast<const char*>(bytes.data()) + start,
                                      end - static_cast<std::size_t>(start));
        window.appendRow(entry.Key, entry.Text, shared);
    }
    return true;
}

}  // namespace quorvel
