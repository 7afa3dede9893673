// A file's make-up: where the parts of a small file lie, what an odd file shows (shared texts,
// bytes between blocks), each fault with the reader's message, and a hostile file that costs no
// more than its bytes.
#include <chrono>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "gxt_builder.h"
#include "quorvel/make_up.h"

namespace {

using quorvel::testing::GxtBuilder;

quorvel::SharedBytes bytesOf(const std::vector<unsigned char>& bytes) {
    auto buffer = std::make_shared<quorvel::ByteBuffer>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), buffer->data());
    return buffer;
}

TEST(MakeUp, SaysWhereEachPartLies) {
    // MAIN (tagged, texts in reverse order) at 36, OTHER (untagged) after 2 bytes that are
    // not zero, then 3 zero bytes at the end.
    GxtBuilder b;
    b.raw(std::string("\x04\x00\x08\x00TABL", 8)).u32(24).dirRecord("MAIN", 36);
    b.raw(std::string("OT\0junk!", 8)).u32(0);
    b.keyBlockTagged({{2, 7}, {0, 9}});
    b.raw("TDAT").u32(6).raw("b").zeros(1).raw("a").zeros(1).raw("x").zeros(1);
    const std::size_t mainEnd = b.size();
    b.fill(2, 0xAA);
    b.patchU32(32, static_cast<std::uint32_t>(b.size()));
    b.keyBlockUntagged({{0, 1}}, -1, "ABCDEFGHIJKL").textArea({"o"}).zeros(3);
    const quorvel::FileMakeUp m = quorvel::describeMakeUp(bytesOf(b.bytes));

    EXPECT_EQ(m.layout, quorvel::Layout::Hashed);
    EXPECT_EQ(m.headerLead, std::string_view("\x04\x00\x08\x00TABL", 8));
    EXPECT_EQ(m.directoryEnd, 36u);
    ASSERT_EQ(m.tables.size(), 2u);
    const quorvel::TableMakeUp& main = m.tables[0];
    EXPECT_EQ(main.form, quorvel::BlockForm::Tagged);
    EXPECT_EQ(main.lead, "TKEY");
    EXPECT_EQ(main.keyBlockSize, 16u);
    EXPECT_EQ(main.textAreaSize, 6u);
    EXPECT_EQ(main.textArea, 36u + 4 + 4 + 16 + 8);
    ASSERT_EQ(main.entries.size(), 2u);
    EXPECT_EQ(main.entries[0].text, "a");
    EXPECT_EQ(main.entries[1].text, "b");
    EXPECT_EQ(main.textOrder, (std::vector<std::size_t>{1, 0}));
    // The texts follow each other, but "x" is no entry's: its bytes are past the texts' end.
    EXPECT_TRUE(main.textsPacked);
    EXPECT_EQ(main.end, main.textArea + 4);
    const quorvel::TableMakeUp& other = m.tables[1];
    EXPECT_EQ(other.nameField, std::string_view("OT\0junk!", 8));
    EXPECT_EQ(other.name, "OT");
    EXPECT_EQ(other.form, quorvel::BlockForm::Untagged);
    EXPECT_EQ(other.lead, "ABCDEFGHIJKL");
    EXPECT_EQ(m.blockOrder, (std::vector<std::size_t>{0, 1}));
    ASSERT_EQ(m.gaps.size(), 1u);
    EXPECT_EQ(m.gaps[0].start, main.end);
    EXPECT_EQ(m.gaps[0].size, mainEnd + 2 - main.end);  // "x" and its zero, then the 2 bytes
    EXPECT_FALSE(m.gaps[0].zero);
    EXPECT_EQ(m.tail.size, 3u);
    EXPECT_TRUE(m.tail.zero);
    EXPECT_FALSE(m.blocksOverlap);
}

TEST(MakeUp, SharedTextsAndSharedBlocksAreSeen) {
    GxtBuilder b;
    b.raw(std::string("\x04\x00\x08\x00TABL", 8)).u32(24).dirRecord("A", 36).dirRecord("B", 36);
    b.keyBlockTagged({{0, 1}, {0, 2}}).textArea({"same"});
    const quorvel::FileMakeUp m = quorvel::describeMakeUp(bytesOf(b.bytes));
    EXPECT_FALSE(m.tables[0].textsPacked);
    EXPECT_TRUE(m.blocksOverlap);
}

TEST(MakeUp, AFaultGivesTheReadersMessage) {
    struct Fault {
        const char* label;
        std::vector<unsigned char> bytes;
        std::string message;
        std::optional<std::size_t> table;
    };
    GxtBuilder pastEnd;
    pastEnd.raw(std::string("\x04\x00\x08\x00TABL", 8)).u32(12).dirRecord("MAIN", 99);
    GxtBuilder noEnd;
    noEnd.raw(std::string("\x04\x00\x08\x00TABL", 8)).u32(12).dirRecord("MAIN", 24);
    noEnd.keyBlockTagged({{0, 1}}).raw("TDAT").u32(0).raw("no zero");
    GxtBuilder longKeys;
    longKeys.raw(std::string("\x04\x00\x08\x00TABL", 8)).u32(12).dirRecord("MAIN", 24);
    longKeys.keyBlockTagged({{0, 1}}, 800).textArea({"t"});
    longKeys.bytes.resize(longKeys.size() - 200);
    const Fault faults[] = {
        {"too short", {1, 2, 3}, "Bad GXT file", {}},
        {"directory past the end", GxtBuilder().header(96).bytes, "Bad Header of GXT file", {}},
        {"a block past the end", pastEnd.bytes, "Bad offset, file is too short!", 0},
        {"a key block past the end", longKeys.bytes, "Bad data_offset, file is too short!", 0},
        {"a text without its end", noEnd.bytes, "Range check error.", 0},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.label);
        try {
            quorvel::describeMakeUp(bytesOf(fault.bytes));
            ADD_FAILURE() << "described";
        } catch (const quorvel::MakeUpError& e) {
            EXPECT_EQ(e.what(), fault.message);
            EXPECT_EQ(e.table(), fault.table);
        }
    }
}

// Many records into one long text: the text's end is found once, not once a record. Many
// tables sharing one block of them are refused at once, not read once a table.
TEST(MakeUp, AHostileFileCostsItsBytes) {
    constexpr std::size_t kRecords = 20000;
    constexpr std::size_t kTables = 50;
    GxtBuilder b;
    b.raw(std::string("\x04\x00\x08\x00TABL", 8)).u32(12 * kTables);
    const auto block = static_cast<std::uint32_t>(12 + 12 * kTables);
    for (std::size_t t = 0; t < kTables; ++t) {
        b.dirRecord("T", block);
    }
    b.keyBlockTagged(std::vector<quorvel::testing::KeyRecord>(kRecords, {0, 1}));
    b.raw("TDAT").u32(0).fill(1 << 20, 'x').zeros(1);
    const auto start = std::chrono::steady_clock::now();
    try {
        quorvel::describeMakeUp(bytesOf(b.bytes));
        ADD_FAILURE() << "described";
    } catch (const quorvel::MakeUpError& e) {
        EXPECT_STREQ(e.what(), quorvel::kSharedKeyRecords);
    }
    b.patchU32(8, 12);  // one table of them
    const quorvel::FileMakeUp m = quorvel::describeMakeUp(bytesOf(b.bytes));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(m.tables[0].entries.size(), kRecords);
    EXPECT_FALSE(m.tables[0].textsPacked);
    // A scan a record would be 20000 times 1 MiB: far beyond this.
    EXPECT_LT(took, std::chrono::seconds(5));
}

}  // namespace
