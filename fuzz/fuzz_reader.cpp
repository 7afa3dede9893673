// Fuzz target: each input is taken as a loaded file and read the way the viewer reads it, the
// directory first, then every table, and the positions just outside the list; a search of every
// table beforehand must find exactly the shown rows that match. A checking output aborts on
// anything the reader must never hand out.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string_view>
#include <vector>

#include "quorvel/gxt.h"

namespace {

using namespace quorvel;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

// Checks the shape of the sequences only: the high bits of the first byte give the length (0xC3 >>
// 5 is 6, so two bytes), and each later byte must have the form 10xxxxxx.
bool validUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t n = c < 0x80         ? 1
                        : (c >> 5) == 6  ? 2
                        : (c >> 4) == 14 ? 3
                        : (c >> 3) == 30 ? 4
                                         : 0;
        // A length of 0 means a byte that cannot start a sequence, such as 0x80. The second test
        // keeps the loop below inside a view that ends in mid-sequence.
        if (n == 0 || i + n > s.size()) {
            return false;
        }
        for (std::size_t k = 1; k < n; ++k) {
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += n;
    }
    return true;
}

// Checks what it is given and keeps nothing but a count.
class CheckingOutput : public ReaderOutput {
public:
    explicit CheckingOutput(const GxtState& state) : state_(state) {}

    // Must be called before readEntries for the same index, because appendRow judges each row
    // against this table and this count.
    void startTable(std::int64_t index) {
        table_ = index;
        rows_ = 0;
    }
    // How many rows the table started last has shown.
    std::size_t rows() const noexcept { return rows_; }

    void clearTableList() override {}
    void appendTableName(std::string_view name) override {
        // The name field has eight bytes, and three UTF-8 bytes for each of them give the bound of
        // 24.
        if (!validUtf8(name) || name.size() > 8 * 3) {
            fail("table name is not the converted name field");
        }
    }
    void appendRow(const TableRow& row) override {
        const std::uint32_t key = row.entry.key;
        const std::string_view text = row.text;
        const SharedBytes& bytes = row.bytes;
        // The sign is tested first, so that -1 is never cast to a huge index.
        if (table_ < 0 || static_cast<std::size_t>(table_) >= state_.tables.size()) {
            fail("row for a table outside the list");
        }
        const auto& entries = state_.tables[static_cast<std::size_t>(table_)].entries;
        if (rows_ >= entries.size()) {
            fail("more rows than key records");
        }
        const std::size_t at = rows_++;
        const std::string_view stored = entries.text(at);
        // Addresses are compared, not letters: equal text from another place in the file fails
        // too, and so does a row that refers to a copy of the table's entries.
        if (entries[at].key != key || stored.data() != text.data() ||
            stored.size() != text.size() || &row.entries != &entries) {
            fail("rows out of key-record order");
        }
        const auto* begin = reinterpret_cast<const unsigned char*>(text.data());
        const unsigned char* data = bytes->data();
        // The end of the text must lie before the end of the bytes, which leaves room for the
        // terminator read below. In 10 bytes, a text at 6 may have 3 bytes, its zero then being
        // byte 9, but not 4.
        if (bytes != state_.loadedBytes || begin < data ||
            begin + text.size() >= data + bytes->size()) {
            fail("text outside the loaded bytes");
        }
        if (row.width != entries.width() || row.width != state_.textWidth() ||
            row.name != entries.name(at) || row.name.has_value() != keysAreNames(state_.layout())) {
            fail("row's width or name is not its table's");
        }
        if (row.name && (row.name->size() > 8 ||
                         std::memchr(row.name->data(), 0, row.name->size()) != nullptr)) {
            fail("entry name is not the name field up to its first zero byte");
        }
        if (row.width == TextWidth::Bits16) {
            // The size is tested before the terminator is read, as a zero unit takes two bytes
            // after the text, one more than the check above has ensured.
            if (text.size() % 2 != 0 || begin + text.size() + 1 >= data + bytes->size() ||
                begin[text.size()] != 0 || begin[text.size() + 1] != 0) {
                fail("16-bit text does not end at a zero unit");
            }
            // Steps by whole units, since two zero bytes side by side need not be a zero unit:
            // U+0065 U+0100 is stored as 65 00 00 01.
            for (std::size_t u = 0; u < text.size(); u += 2) {
                if (begin[u] == 0 && begin[u + 1] == 0) {
                    fail("16-bit text does not end at its first zero unit");
                }
            }
            if (!validUtf8(utf16LeToUtf8(text))) {
                fail("converted 16-bit text is not UTF-8");
            }
            // The byte checks below would reject 16-bit text, where a plain "e" already holds a
            // zero byte.
            return;
        }
        if (std::memchr(begin, 0, text.size()) != nullptr || begin[text.size()] != 0) {
            fail("text does not end at its first zero byte");
        }
        if (!validUtf8(windows1252ToUtf8(text))) {
            fail("converted text is not UTF-8");
        }
    }
    void showMessage(std::string_view text) override {
        if (text.empty()) {
            fail("empty message");
        }
    }

private:
    const GxtState& state_;
    // Stays -1 until startTable is called, so a row handed out while the directory is read fails.
    std::int64_t table_ = -1;
    std::size_t rows_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    GxtState state;
    auto bytes = std::make_shared<ByteBuffer>(size);
    // An empty input may come with a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (size != 0) {
        std::memcpy(bytes->data(), data, size);
    }
    state.loadedBytes = bytes;
    CheckingOutput output(state);
    try {
        // A RangeError is an accepted end of reading. Whatever tables the state then holds are
        // still searched and read below.
        state.readDirectory(output);
    } catch (const RangeError&) {
    }
    // Searched before any table is shown: the hits must be the shown rows that match.
    // Letters in either case, a letter past ASCII, a hex digit, and a character that no byte of
    // the standard characters shows (found in 16-bit texts only).
    const FindQuery queries[] = {FindQuery("e"), FindQuery("\xC3\x89t"), FindQuery("0"),
                                 FindQuery("\xD0\x96")};
    std::vector<std::vector<FindHit>> hits(std::size(queries));
    for (std::size_t q = 0; q < std::size(queries); ++q) {
        state.findAll(queries[q], [&](const FindHit& hit) {
            hits[q].push_back(hit);
            return true;
        });
    }
    // Reading the tables comes later, so entries found here would mean that the search had left
    // its work in the state and the comparison below would no longer be independent.
    for (const TableRecord& cat : state.tables) {
        if (!cat.entries.empty()) {
            fail("a search stored entries");
        }
    }
    // One position in each query's hits. It only moves forward, so the hits must come ordered by
    // table, then by row, as the loops below visit them.
    std::vector<std::size_t> next(std::size(queries), 0);
    const auto tables = static_cast<std::int64_t>(state.tables.size());
    // The index is signed for the sake of -1. With three tables it runs through -1, 0, 1, 2 and 3,
    // and any row shown for the first or the last of these fails in appendRow.
    for (std::int64_t i = -1; i <= tables; ++i) {
        output.startTable(i);
        try {
            // Rows shown before a RangeError stay counted in the output, so they still take part
            // in the comparison.
            state.readEntries(i, output);
        } catch (const RangeError&) {
        }
        if (i < 0 || i == tables) {
            continue;
        }
        const auto& entries = state.tables[static_cast<std::size_t>(i)].entries;
        for (std::size_t q = 0; q < std::size(queries); ++q) {
            // Bounded by the rows shown, not by the number of entries, because showing a table may
            // stop early and the search must then stop at the same row.
            for (std::size_t row = 0; row < output.rows(); ++row) {
                const std::string_view text = entries.text(row);
                if (!queries[q].rowMatches(entries[row].key, entries.name(row), text,
                                           entries.width())) {
                    continue;
                }
                // Each matching row uses up one hit. A null pointer means the hits ran out first,
                // that is, the search missed a row.
                const FindHit* hit = next[q] < hits[q].size() ? &hits[q][next[q]++] : nullptr;
                if (hit == nullptr || hit->table != static_cast<std::size_t>(i) ||
                    hit->row != row || hit->key != entries[row].key ||
                    hit->text.data() != text.data() || hit->text.size() != text.size() ||
                    hit->name != entries.name(row) || hit->width != entries.width()) {
                    fail("a search's hits are not the shown rows that match");
                }
            }
        }
    }
    // The loop above finds missing or differing hits, this one surplus hits: with 5 hits and 4
    // matching rows the position stops at 4.
    for (std::size_t q = 0; q < std::size(queries); ++q) {
        if (next[q] != hits[q].size()) {
            fail("a search found rows that showing the tables does not give");
        }
    }
    return 0;
}
