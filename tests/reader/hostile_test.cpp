// Key records that point anywhere into the text area, in any order: the rows must be the same
// as a byte-by-byte read gives, and the work must stay linear in the bytes plus the records.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "gxt_builder.h"
#include "reader_fixture.h"
#include "text_search_for_tests.h"

namespace quorvel::testing {
namespace {

// Where each row's text lies in the loaded bytes, without copying it.
class SpanOutput : public ReaderOutput {
public:
    struct Row {
        std::uint32_t key;
        std::size_t start;
        std::size_t length;
    };
    const unsigned char* base = nullptr;
    std::vector<Row> rows;
    void clearTableList() override {}
    void appendTableName(std::string_view) override {}
    void appendRow(const TableRow& row) override {
        const std::string_view text = row.text;
        rows.push_back(
            {row.entry.key,
             static_cast<std::size_t>(reinterpret_cast<const unsigned char*>(text.data()) - base),
             text.size()});
    }
    void showMessage(std::string_view) override {}
};

// A table MAIN whose key records carry these text offsets (keys 0, 1, 2, ...) over this text area.
std::vector<unsigned char> tableOver(const std::vector<std::uint32_t>& offsets,
                                     const std::string& area, std::size_t* textArea) {
    GxtBuilder b;
    b.header(12).dirRecord("MAIN", 24);
    std::vector<KeyRecord> records;
    for (std::size_t e = 0; e < offsets.size(); ++e) {
        records.push_back({offsets[e], static_cast<std::uint32_t>(e)});
    }
    b.keyBlockTagged(records).raw("TDAT").u32(0);
    *textArea = b.size();
    b.raw(area);
    return b.bytes;
}

struct Outcome {
    std::vector<SpanOutput::Row> rows;
    bool rangeError = false;
};

// Reads table 0 of the bytes already loaded.
Outcome readLoadedTable(GxtState& state) {
    SpanOutput output;
    output.base = state.loadedBytes->data();
    Outcome out;
    try {
        state.readEntries(0, output);
    } catch (const RangeError&) {
        out.rangeError = true;
    }
    out.rows = std::move(output.rows);
    return out;
}

// Loads the bytes, reads the directory, then table 0.
Outcome readTable(GxtState& state, const std::vector<unsigned char>& bytes) {
    state.loadedBytes = sharedBytes(bytes);
    SpanOutput directory;
    state.readDirectory(directory);
    return readLoadedTable(state);
}

// The rows a byte-by-byte read gives, stopping at the first text without an end.
Outcome byteByByte(const std::vector<unsigned char>& bytes, std::size_t textArea,
                   const std::vector<std::uint32_t>& offsets) {
    Outcome out;
    for (std::size_t e = 0; e < offsets.size(); ++e) {
        std::size_t p = textArea + offsets[e];
        while (p < bytes.size() && bytes[p] != 0) {
            ++p;
        }
        if (p >= bytes.size()) {
            out.rangeError = true;
            break;
        }
        out.rows.push_back(
            {static_cast<std::uint32_t>(e), textArea + offsets[e], p - textArea - offsets[e]});
    }
    return out;
}

void expectSameRows(const Outcome& got, const Outcome& want) {
    ASSERT_EQ(got.rows.size(), want.rows.size());
    EXPECT_EQ(got.rangeError, want.rangeError);
    for (std::size_t e = 0; e < want.rows.size(); ++e) {
        ASSERT_EQ(got.rows[e].key, want.rows[e].key) << "row " << e;
        ASSERT_EQ(got.rows[e].start, want.rows[e].start) << "row " << e;
        ASSERT_EQ(got.rows[e].length, want.rows[e].length) << "row " << e;
    }
}

// Text areas mixing short texts with long runs that cross many 4 KiB stretches, read through
// offsets in several orders, some of them past the end. The later rounds' short texts run to a
// few hundred bytes, so that texts end anywhere in the first words after their start.
TEST(HostileTexts, SameRowsAsAByteByByteRead) {
    std::mt19937 rng(20081216);
    for (int round = 0; round < 36; ++round) {
        const unsigned shortLength = round < 24 ? 12 : 400;
        std::string area;
        while (area.size() < 40000) {
            const bool longRun = rng() % 6 == 0;
            area.append(longRun ? 4000 + rng() % 9000 : rng() % shortLength, 'a' + rng() % 26);
            area.push_back('\0');
        }
        if (round % 3 == 0) {
            area.append(500, 'z');  // the last text has no end
        }
        const std::uint32_t span = static_cast<std::uint32_t>(area.size() + 3);
        std::vector<std::uint32_t> offsets(2000);
        for (auto& o : offsets) {
            o = rng() % span;
        }
        switch (round % 4) {
            case 1:
                std::sort(offsets.begin(), offsets.end());
                break;
            case 2:
                std::sort(offsets.rbegin(), offsets.rend());
                break;
            case 3:  // ascending, then a jump back that turns on the index part-way
                std::sort(offsets.begin(), offsets.begin() + 1000);
                break;
            default:
                break;
        }
        if (round % 3 == 0) {
            offsets.back() = span - 3 - 10;  // inside the text without an end, at least once
        }
        std::size_t textArea = 0;
        const auto bytes = tableOver(offsets, area, &textArea);
        GxtState state;
        SCOPED_TRACE("round " + std::to_string(round));
        const Outcome want = byteByByte(bytes, textArea, offsets);
        expectSameRows(readTable(state, bytes), want);
        // Again from the same bytes: the search goes on from what the first reading learnt.
        expectSameRows(readLoadedTable(state), want);
    }
}

struct Pattern {
    const char* name;
    std::vector<std::uint32_t> (*offsets)(std::uint32_t records, std::uint32_t textLength);
};

// 100,000 records over one text of 100,000 letters: a byte-by-byte read of each text looks at
// up to 10^10 bytes; a linear one at a small multiple of the file's 900,000.
TEST(HostileTexts, WorkStaysLinear) {
    constexpr std::uint32_t kRecords = 100000;
    constexpr std::uint32_t kLength = 100000;
    const Pattern patterns[] = {
        {"AllOnOneText",
         [](std::uint32_t m, std::uint32_t) { return std::vector<std::uint32_t>(m, 0); }},
        {"ConsecutiveInside",
         [](std::uint32_t m, std::uint32_t) {
             std::vector<std::uint32_t> v(m);
             for (std::uint32_t e = 0; e < m; ++e)
                 v[e] = e;
             return v;
         }},
        {"DescendingInside",
         [](std::uint32_t m, std::uint32_t n) {
             std::vector<std::uint32_t> v(m);
             for (std::uint32_t e = 0; e < m; ++e)
                 v[e] = n - 1 - e * (n / m);
             return v;
         }},
        {"AlternatingHalves",
         [](std::uint32_t m, std::uint32_t n) {
             std::vector<std::uint32_t> v(m);
             for (std::uint32_t e = 0; e < m; ++e)
                 v[e] = (e % 2) * (n / 2 + 1) + e / 2 % 7;
             return v;
         }},
        {"Shuffled",
         [](std::uint32_t m, std::uint32_t n) {
             std::vector<std::uint32_t> v(m);
             std::mt19937 rng(7);
             for (auto& o : v)
                 o = rng() % n;
             return v;
         }},
    };
    for (const Pattern& p : patterns) {
        SCOPED_TRACE(p.name);
        std::string area(kLength, 'q');
        area[kLength / 2] = '\0';  // two long texts
        area.push_back('\0');
        const auto offsets = p.offsets(kRecords, kLength);
        std::size_t textArea = 0;
        const auto bytes = tableOver(offsets, area, &textArea);
        GxtState state;
        const Outcome got = readTable(state, bytes);
        EXPECT_FALSE(got.rangeError);
        ASSERT_EQ(got.rows.size(), kRecords);
        EXPECT_LE(detail::textBytesScanned(state), 2 * bytes.size());
        for (std::size_t e :
             {std::size_t{0}, std::size_t{kRecords / 2}, std::size_t{kRecords - 1}}) {
            const std::size_t start = textArea + offsets[e];
            const std::size_t end =
                offsets[e] <= kLength / 2 ? textArea + kLength / 2 : textArea + kLength;
            EXPECT_EQ(got.rows[e].start, start);
            EXPECT_EQ(got.rows[e].length, end - start);
        }
    }
}

// Many tables sharing one block: a text without an end, or a key block that fails at its first
// text. Reading them all costs no more than the file, not tables × block.
TEST(HostileTexts, ManyTablesSharingABlockCostTheFileOnce) {
    constexpr std::uint32_t kTables = 2000;
    constexpr std::uint32_t kRecords = 10000;
    for (const bool endless : {true, false}) {
        SCOPED_TRACE(endless ? "one text without an end" : "first text past the end");
        GxtBuilder b;
        b.header(12 * kTables);
        const auto block = static_cast<std::uint32_t>(12 + 12 * kTables);
        for (std::uint32_t t = 0; t < kTables; ++t) {
            b.dirRecord("T", block);
        }
        std::vector<KeyRecord> records(kRecords, KeyRecord{endless ? 0u : 0xFFFFFFF0u, 1});
        b.keyBlockTagged(records).raw("TDAT").u32(0).fill(100000, 'z');
        GxtState state;
        state.loadedBytes = sharedBytes(b.bytes);
        SpanOutput output;
        state.readDirectory(output);
        for (std::uint32_t t = 0; t < kTables; ++t) {
            EXPECT_THROW(state.readEntries(t, output), RangeError);
            ASSERT_EQ(state.tables[t].entries.size(), 1u);
        }
        EXPECT_LE(detail::textBytesScanned(state), 2 * b.size());
    }
}

}  // namespace
}  // namespace quorvel::testing
