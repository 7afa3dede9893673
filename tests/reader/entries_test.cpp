// One table's block: the tagged and the untagged form, the key block, the texts and the three
// table messages.
#include <gtest/gtest.h>

#include "gxt_builder.h"
#include "reader_fixture.h"

namespace quorvel::testing {
namespace {

constexpr std::uint32_t kBlock = 24;  // where oneTable() puts the table's block

// A file with one table, MAIN, whose block is what `block` appends.
template <typename Block>
std::vector<unsigned char> oneTable(Block&& block, std::uint32_t offset = kBlock) {
    GxtBuilder b;
    b.header(12).dirRecord("MAIN", offset);
    block(b);
    return b.bytes;
}

const std::vector<KeyRecord> kHelloWorldKeys = {{0, 1}, {6, 2}};
const std::vector<std::string> kHelloWorldTexts = {"Hello", "World"};
const std::vector<std::string> kHelloWorldRows = {"row:00000001=Hello", "row:00000002=World"};

struct TableCase {
    const char* name;
    std::vector<unsigned char> bytes;
    std::int64_t index;
    std::vector<std::string> events;
};

std::vector<TableCase> tableCases() {
    std::vector<TableCase> cases;
    const std::string range = "error:Range check error";
    cases.push_back({"TaggedForm", oneTable([](GxtBuilder& b) {
                         b.keyBlockTagged(kHelloWorldKeys).textArea(kHelloWorldTexts);
                     }),
                     0, kHelloWorldRows});
    cases.push_back({"UntaggedForm", oneTable([](GxtBuilder& b) {
                         b.keyBlockUntagged(kHelloWorldKeys).textArea(kHelloWorldTexts);
                     }),
                     0, kHelloWorldRows});
    cases.push_back({"UntaggedFormLeadNotExamined", oneTable([](GxtBuilder& b) {
                         b.keyBlockUntagged(kHelloWorldKeys, -1, std::string("TKE\0TKEYTKEY", 12))
                             .textArea(kHelloWorldTexts);
                     }),
                     0, kHelloWorldRows});
    cases.push_back({"LowerCaseTagIsUntaggedForm", oneTable([](GxtBuilder& b) {
                         b.keyBlockUntagged(kHelloWorldKeys, -1, "tkey").textArea(kHelloWorldTexts);
                     }),
                     0, kHelloWorldRows});
    cases.push_back({"NoKeyRecords",
                     oneTable([](GxtBuilder& b) { b.keyBlockTagged({}).textArea({"unused"}); }),
                     0,
                     {}});
    cases.push_back({"KeyBlockOfSevenBytes",
                     oneTable([](GxtBuilder& b) { b.keyBlockTagged({}, 7).textArea({"unused"}); }),
                     0,
                     {}});
    // K = 20 holds two records; the text area starts 8 bytes after the second one, so the 4
    // bytes K counts beyond the records are part of those 8.
    cases.push_back({"KeyBlockRemainder",
                     oneTable([](GxtBuilder& b) {
                         b.raw("TKEY").u32(20).u32(0).u32(1).u32(3).u32(2);
                         b.raw("XXXXYYYY").raw(std::string("ab\0cd\0", 6));
                     }),
                     0,
                     {"row:00000001=ab", "row:00000002=cd"}});
    cases.push_back(
        {"DuplicateKeysAndSharedTexts",
         oneTable([](GxtBuilder& b) {
             b.keyBlockTagged({{2, 5}, {0, 5}, {2, 5}, {3, 6}, {1, 7}}).textArea({"x", "yz"});
         }),
         0,
         {"row:00000005=yz", "row:00000005=x", "row:00000005=yz", "row:00000006=z",
          "row:00000007="}});
    cases.push_back(
        {"TextsConvertedAndShownWhole",
         oneTable([](GxtBuilder& b) {
             b.keyBlockTagged({{0, 0xFFFFFFFF}, {6, 43981}}).textArea({"\x80 \xE9\x9D=", "a=b"});
         }),
         0,
         {"row:FFFFFFFF=\xE2\x82\xAC \xC3\xA9\xC2\x9D=", "row:0000ABCD=a=b"}});

    cases.push_back({"IndexBelowZero",
                     oneTable([](GxtBuilder& b) { b.keyBlockTagged({}); }),
                     -1,
                     {"message:Bad index in List Box"}});
    cases.push_back({"IndexPastList",
                     oneTable([](GxtBuilder& b) { b.keyBlockTagged({}); }),
                     1,
                     {"message:Bad index in List Box"}});
    // Tag and size would fit, but 12 bytes are asked for whichever form the block has.
    cases.push_back({"BlockTwelveBytesShort",
                     oneTable([](GxtBuilder& b) { b.raw("TKEY").u32(0); }),
                     0,
                     {"message:Bad offset, file is too short!"}});
    cases.push_back({"BlockOffsetAtTop",
                     oneTable([](GxtBuilder& b) { b.zeros(64); }, 0xFFFFFFFF),
                     0,
                     {"message:Bad offset, file is too short!"}});
    cases.push_back({"UntaggedFormSizeFieldPastEnd",
                     oneTable([](GxtBuilder& b) { b.raw("MAINxxxxyyy"); }),
                     0,
                     {range}});
    cases.back().bytes.resize(kBlock + 14);
    cases.push_back({"KeyBlockPastEnd",
                     oneTable([](GxtBuilder& b) { b.raw("TKEY").u32(16).u32(0).u32(1).u32(0); }),
                     0,
                     {"message:Bad data_offset, file is too short!"}});
    cases.push_back({"KeyBlockSizeAtTop",
                     oneTable([](GxtBuilder& b) { b.raw("TKEY").u32(0xFFFFFFFF).zeros(64); }),
                     0,
                     {"message:Bad data_offset, file is too short!"}});
    // The key block ends exactly at the end: the records are read, the first text is not.
    cases.push_back({"KeyBlockEndsAtEnd",
                     oneTable([](GxtBuilder& b) { b.raw("TKEY").u32(8).u32(0).u32(1); }),
                     0,
                     {range}});
    cases.push_back({"LastTextRunsToEnd",
                     oneTable([](GxtBuilder& b) {
                         b.keyBlockTagged({{0, 1}, {2, 2}}).textArea({"a"}).raw("no end");
                     }),
                     0,
                     {"row:00000001=a", range}});
    cases.push_back({"TextStartsPastEnd",
                     oneTable([](GxtBuilder& b) {
                         b.keyBlockTagged({{0, 1}, {2, 2}, {0, 3}});
                         b.textArea({"a"});
                     }),
                     0,
                     {"row:00000001=a", range}});
    // Added in 32 bits this offset would wrap round to the block's start.
    cases.push_back(
        {"TextOffsetThatWouldWrap",
         oneTable([](GxtBuilder& b) {
             b.keyBlockTagged({{0, 1}, {0xFFFFFFFF - 8 - 4 - 16 + 1, 2}}).textArea({"a"});
         }),
         0,
         {"row:00000001=a", range}});
    return cases;
}

void PrintTo(const TableCase& c, std::ostream* os) {
    *os << c.name;
}

class TableTest : public ::testing::TestWithParam<TableCase> {};

TEST_P(TableTest, AppendsRowsInKeyRecordOrder) {
    const TableCase& c = GetParam();
    ReaderFixture f;
    EXPECT_EQ(f.showTable(c.bytes, c.index), c.events);
}

INSTANTIATE_TEST_SUITE_P(Cases, TableTest, ::testing::ValuesIn(tableCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Entries, ShowingATableTwiceRebuildsItsEntries) {
    ReaderFixture f;
    const auto bytes = oneTable(
        [](GxtBuilder& b) { b.keyBlockUntagged(kHelloWorldKeys).textArea(kHelloWorldTexts); });
    EXPECT_EQ(f.showTable(bytes, 0), kHelloWorldRows);
    EXPECT_EQ(f.run([&] { f.state.readEntries(0, f.window); }), kHelloWorldRows);
    const auto& entries = f.state.tables[0].entries;
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].textOffset, 6u);
    EXPECT_EQ(entries[1].key, 2u);
    EXPECT_EQ(entries.text(1), "World");
}

// The entries before a failing text carry their texts; the failing one has its key and offset;
// the key records after it are not read.
TEST(Entries, RangeErrorKeepsTheEntriesBeforeIt) {
    ReaderFixture f;
    f.showTable(oneTable([](GxtBuilder& b) {
                    b.keyBlockTagged({{0, 1}, {99, 2}, {0, 3}});
                    b.textArea({"a"});
                }),
                0);
    const auto& entries = f.state.tables[0].entries;
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries.text(0), "a");
    EXPECT_EQ(entries[1].textOffset, 99u);
    EXPECT_EQ(entries[1].key, 2u);
    EXPECT_TRUE(entries.text(1).empty());
}

// A load that stops at the header leaves the earlier tables listed; choosing one reads its old
// offset from the new bytes and checks it against them, and a refused table keeps its entries.
TEST(Entries, OldTablesReadFromNewBytes) {
    ReaderFixture f;
    f.showTable(makeGxt({{"A", {{1, "first"}}}, {"B", {{2, "second"}}}}), 0);
    ASSERT_EQ(f.state.tables[0].entries.size(), 1u);

    // 40 bytes: too short for its own header, and for table A's block too.
    GxtBuilder bad;
    bad.header(64).zeros(28);
    f.load(bad.bytes);
    EXPECT_EQ(f.run([&] { f.state.readDirectory(f.window); }),
              std::vector<std::string>{"message:Bad Header of GXT file"});
    EXPECT_EQ(f.run([&] { f.state.readEntries(0, f.window); }),
              std::vector<std::string>{"message:Bad offset, file is too short!"});
    ASSERT_EQ(f.state.tables[0].entries.size(), 1u);
    EXPECT_EQ(f.state.tables[0].entries.text(0), "first");

    // New bytes in which table A's old offset holds a block of their own.
    GxtBuilder other;
    other.header(0x7FFF).zeros(f.state.tables[0].offset - 12);
    other.keyBlockTagged({{0, 9}}).textArea({"from the new bytes"});
    f.load(other.bytes);
    f.run([&] { f.state.readDirectory(f.window); });
    EXPECT_EQ(f.run([&] { f.state.readEntries(0, f.window); }),
              std::vector<std::string>{"row:00000009=from the new bytes"});
}

// Entries view the bytes they were read from; those bytes stay alive while the entries or the
// rows handed out hold them, also after a failed load replaced the loaded bytes.
TEST(Entries, TextsOutliveAReplacedBuffer) {
    ReaderFixture f;
    f.showTable(makeGxt({{"A", {{1, "kept text"}}}}), 0);
    std::weak_ptr<const ByteBuffer> first = f.state.loadedBytes;
    EXPECT_EQ(f.window.lastRowBytes, f.state.loadedBytes);
    f.window.lastRowBytes.reset();

    f.load({});
    f.run([&] { f.state.readDirectory(f.window); });
    ASSERT_FALSE(first.expired());
    EXPECT_EQ(f.state.tables[0].entries.text(0), "kept text");

    f.load(makeGxt({{"B", {}}}));
    f.run([&] { f.state.readDirectory(f.window); });
    EXPECT_TRUE(first.expired());
}

// Texts are read from the bytes when asked for, each up to its zero byte (a text starting inside
// another ends with it), or only its start up to a limit.
TEST(Entries, TextsAreReadFromTheBytesOnDemand) {
    ReaderFixture f;
    f.showTable(oneTable([](GxtBuilder& b) {
                    b.keyBlockTagged({{0, 1}, {2, 2}, {5, 3}, {6, 4}}).textArea({"Hello", "World"});
                }),
                0);
    const EntryArray& entries = f.state.tables[0].entries;
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries.bytes(), f.state.loadedBytes);
    // The tag, the size, four key records and the eight bytes not examined.
    const std::uint64_t textArea = kBlock + 4 + 4 + 4 * 8 + 8;
    EXPECT_EQ(entries.textArea(), textArea);
    EXPECT_EQ(static_cast<const void*>(entries.text(3).data()),
              static_cast<const void*>(f.state.loadedBytes->data() + textArea + 6));

    constexpr std::size_t kAll = ~std::size_t{0};
    struct Case {
        std::size_t row;
        std::size_t limit;
        std::string_view text;
    };
    const Case cases[] = {
        {0, kAll, "Hello"}, {1, kAll, "llo"}, {2, kAll, ""},   {3, kAll, "World"},
        {0, 3, "Hel"},      {0, 5, "Hello"},  {0, 6, "Hello"}, {0, 0, ""},
        {3, 4, "Worl"},     {3, 99, "World"}, {1, 2, "ll"},    {2, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.row) + ", limit " + std::to_string(c.limit));
        EXPECT_EQ(entries.textStart(c.row, c.limit), c.text);
        if (c.limit == kAll) {
            EXPECT_EQ(entries.text(c.row), c.text);
        }
    }
}

// A copy of a table's entries shares them: it keeps them and the bytes their texts are read from
// as they were while the table is read again and another file is loaded, and lets go of them
// when the last copy goes.
TEST(Entries, ACopySharesTheEntriesAndKeepsThemAlive) {
    ReaderFixture f;
    f.showTable(makeGxt({{"A", {{1, "kept text"}, {2, "second"}}}}), 0);
    std::weak_ptr<const ByteBuffer> first = f.state.loadedBytes;
    {
        EntryArray kept = f.state.tables[0].entries;
        EXPECT_EQ(kept.begin(), f.state.tables[0].entries.begin());

        f.run([&] { f.state.readEntries(0, f.window); });
        EXPECT_NE(kept.begin(), f.state.tables[0].entries.begin());
        f.showTable(makeGxt({{"B", {{3, "other"}}}}), 0);
        f.state.releaseEntries(0);
        ASSERT_FALSE(first.expired());

        const EntryArray moved = std::move(kept);
        EXPECT_TRUE(kept.empty());
        ASSERT_EQ(moved.size(), 2u);
        EXPECT_EQ(moved[1].key, 2u);
        EXPECT_EQ(moved.text(0), "kept text");
        EXPECT_EQ(moved.text(1), "second");
        EXPECT_EQ(moved.bytes(), first.lock());
    }
    EXPECT_TRUE(first.expired());
}

}  // namespace
}  // namespace quorvel::testing
