// The header check and the table directory.
#include <gtest/gtest.h>

#include "gxt_builder.h"
#include "reader_fixture.h"

namespace quorvel::testing {
namespace {

// One row of the parameterized test: `bytes` is loaded into a new fixture, `events` must match
// what the window received, in order, and `cats` is checked even when the read ends in an error.
// `name` also becomes part of the test's name, so it must be unique and hold only letters, digits
// or underscores.
struct DirectoryCase {
    const char* name;
    std::vector<unsigned char> bytes;
    std::vector<std::string> events;
    std::size_t cats;  // records in tables afterwards (starting from none)
};

// Takes the size field separately from the names, so a case can make the two disagree. Every
// record gets offset 0x1000, beyond the end of these small files, which does no harm because
// listing the directory does not follow offsets.
GxtBuilder withNames(std::uint32_t directorySize, std::vector<std::string> names) {
    GxtBuilder b;
    b.header(directorySize);
    for (const auto& n : names) {
        b.dirRecord(n, 0x1000);
    }
    return b;
}

std::vector<DirectoryCase> directoryCases() {
    std::vector<DirectoryCase> cases;
    cases.push_back({"EmptyFile", {}, {"message:Bad GXT file"}, 0});
    cases.push_back({"ElevenBytes", GxtBuilder().header(0).bytes, {}, 0});
    cases.back().bytes.pop_back();
    cases.back().events = {"message:Bad GXT file"};
    cases.push_back({"TwelveBytesNoTables", GxtBuilder().header(0).bytes, {"clear"}, 0});
    // 11 / 12 gives no whole record, so the list is cleared and stays empty.
    cases.push_back({"SizeBelowOneRecord", GxtBuilder().header(11).zeros(11).bytes, {"clear"}, 0});
    cases.push_back({"TwoRecords",
                     withNames(24, {"MAIN", "EXTRA"}).bytes,
                     {"clear", "name:MAIN", "name:EXTRA"},
                     2});
    // 25 / 12 gives two records with one byte over, and that byte makes no third record.
    cases.push_back({"RemainderIgnored",
                     withNames(25, {"A", "B"}).zeros(1).bytes,
                     {"clear", "name:A", "name:B"},
                     2});
    // The header check asks for S + 8 bytes only, so the last record's offset can be cut off.
    cases.push_back({"LastOffsetPastEnd", withNames(24, {"A", "B"}).bytes, {}, 2});
    // 32 is exactly 24 + 8, so the header check passes. The second record spans bytes 24 to 35:
    // its name is whole, but its offset would start at 32. B is therefore never announced, yet
    // both records count in `tables`.
    cases.back().bytes.resize(32);
    cases.back().events = {"clear", "name:A", "error:Range check error"};
    cases.push_back({"LastOffsetPartlyPastEnd", withNames(24, {"A", "B"}).bytes, {}, 2});
    cases.back().bytes.resize(34);
    cases.back().events = {"clear", "name:A", "error:Range check error"};
    // 12 header bytes and 12 zeros make 24, just the 16 + 8 required; 16 / 12 leaves one record,
    // whose name is empty.
    cases.push_back(
        {"ExactlySPlus8", GxtBuilder().header(16).zeros(12).bytes, {"clear", "name:"}, 1});
    cases.push_back({"OneShortOfSPlus8",
                     GxtBuilder().header(16).zeros(11).bytes,
                     {"message:Bad Header of GXT file"},
                     0});
    // In 32 bits, 0xFFFFFFF8 + 8 wraps to 0 and any file would seem long enough; the expected
    // message holds the check to a sum that does not wrap.
    cases.push_back({"SizeNearTop",
                     GxtBuilder().header(0xFFFFFFF8).zeros(64).bytes,
                     {"message:Bad Header of GXT file"},
                     0});
    cases.push_back({"SizeAtTop",
                     GxtBuilder().header(0xFFFFFFFF).zeros(64).bytes,
                     {"message:Bad Header of GXT file"},
                     0});
    cases.push_back(
        {"NameOfEightBytes", withNames(12, {"ABCDEFGH"}).bytes, {"clear", "name:ABCDEFGH"}, 1});
    cases.push_back({"NameStartingWithZero", withNames(12, {""}).bytes, {"clear", "name:"}, 1});
    {
        GxtBuilder b;
        // The explicit length keeps the bytes after the zero, which a plain literal would lose.
        b.header(12).raw(std::string("AB\0CDEFG", 8)).u32(0);
        cases.push_back({"NameEndsAtFirstZero", b.bytes, {"clear", "name:AB"}, 1});
    }
    {
        GxtBuilder b;
        // 0x80 and 0x9F become € and Ÿ as in Windows-1252, while 0x81, which has no character
        // there, comes through as U+0081.
        b.header(12).raw("\xC4\x80\x9F\x81 x\xFF\x7F").u32(0);
        cases.push_back({"NameConverted",
                         b.bytes,
                         {"clear", "name:\xC3\x84\xE2\x82\xAC\xC5\xB8\xC2\x81 x\xC3\xBF\x7F"},
                         1});
    }
    return cases;
}

void PrintTo(const DirectoryCase& c, std::ostream* os) {
    *os << c.name;
}

class DirectoryTest : public ::testing::TestWithParam<DirectoryCase> {};

TEST_P(DirectoryTest, ListsTheDirectory) {
    const DirectoryCase& c = GetParam();
    ReaderFixture f;
    f.load(c.bytes);
    EXPECT_EQ(f.run([&] { f.state.readDirectory(f.window); }), c.events);
    EXPECT_EQ(f.state.tables.size(), c.cats);
}

INSTANTIATE_TEST_SUITE_P(Cases, DirectoryTest, ::testing::ValuesIn(directoryCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Directory, RecordsKeepRawNamesAndOffsets) {
    GxtBuilder b;
    // The first offset lies far outside the file and is still stored as read. The second, 36, is
    // the file's length: 12 + 2 * 12.
    b.header(24).raw(std::string("MAIN\0xy\0", 8)).u32(0xFFFFFFFF).dirRecord("ABCDEFGH", 36);
    ReaderFixture f;
    f.load(b.bytes);
    f.state.readDirectory(f.window);
    ASSERT_EQ(f.state.tables.size(), 2u);
    EXPECT_EQ(std::string(f.state.tables[0].name.data(), 8), std::string("MAIN\0xy\0", 8));
    EXPECT_EQ(f.state.tables[0].offset, 0xFFFFFFFFu);
    EXPECT_EQ(std::string(f.state.tables[1].name.data(), 8), "ABCDEFGH");
    EXPECT_EQ(f.state.tables[1].offset, 36u);
    EXPECT_TRUE(f.state.tables[0].entries.empty());
}

// A load that stops at the header keeps the earlier file's tables in tables and in the list.
TEST(Directory, MessagesLeaveTheEarlierTables) {
    ReaderFixture f;
    f.load(withNames(36, {"A", "B", "C"}).bytes);
    f.state.readDirectory(f.window);
    // The empty file fails the first check; the other has 12 bytes where 40 + 8 are needed. A
    // single event each time shows that no "clear" precedes the message.
    for (const auto& bad : {std::vector<unsigned char>{}, GxtBuilder().header(40).bytes}) {
        f.window.events.clear();
        f.load(bad);
        f.state.readDirectory(f.window);
        EXPECT_EQ(f.window.events.size(), 1u);
        EXPECT_EQ(f.state.tables.size(), 3u);
        EXPECT_EQ(std::string(f.state.tables[2].name.data(), 1), "C");
    }
}

// Loading another file, or the same one again, replaces the tables; nothing is carried over.
TEST(Directory, ReloadReplacesEverything) {
    ReaderFixture f;
    f.load(makeGxt(
        {{"ONE", {{1, "a"}}}, {"TWO", {{2, "b"}}}, {"THREE", {}}, {"FOUR", {}}, {"FIVE", {}}}));
    f.state.readDirectory(f.window);
    // Fills the first table's entries, so that any left over after the reload would show up in the
    // final loop.
    f.state.readEntries(0, f.window);
    ASSERT_EQ(f.state.tables[0].entries.size(), 1u);

    f.window.events.clear();
    const auto second = makeGxt({{"X", {{7, "x"}}}, {"Y", {}}, {"Z", {}}});
    f.load(second);
    f.state.readDirectory(f.window);
    EXPECT_EQ(f.window.events, (std::vector<std::string>{"clear", "name:X", "name:Y", "name:Z"}));
    f.window.events.clear();
    f.load(second);
    f.state.readDirectory(f.window);
    EXPECT_EQ(f.window.events, (std::vector<std::string>{"clear", "name:X", "name:Y", "name:Z"}));
    for (const TableRecord& cat : f.state.tables) {
        EXPECT_TRUE(cat.entries.empty());
    }
}

}  // namespace
}  // namespace quorvel::testing
