// The layouts of the family: each told apart by its first bytes and read, the near misses that
// stay the hashed layout (and read exactly as it always has), and the damaged blocks and texts
// of the layouts keyed by names and of the 16-bit texts.
#include <gtest/gtest.h>

#include <random>

#include "gxt_builder.h"
#include "reader_fixture.h"
#include "text_search_for_tests.h"

namespace quorvel::testing {
namespace {

using Rows = std::vector<std::string>;

const std::string kRange = "error:Range check error";
const std::string kBadOffset = "message:Bad offset, file is too short!";
const std::string kBadDataOffset = "message:Bad data_offset, file is too short!";

struct LayoutCase {
    const char* name;
    std::vector<unsigned char> bytes;
    Layout layout;
    Rows directory;      // what reading the directory tells the window
    std::int64_t index;  // the table shown then
    Rows table;          // what showing it tells the window
};

const std::vector<std::pair<std::string, std::u16string>> kHelloEntries = {
    {"HELLO", u"Hi"}, {"WORLD_1", u"W\u00f6rld \u20ac"}};
const Rows kHelloRows = {"row:HELLO=Hi", "row:WORLD_1=W\xC3\xB6rld \xE2\x82\xAC"};

// A named file whose second table's block is what `block` appends at `offset` (the first
// table, MAIN, is well formed, as telling the layout apart needs it).
template <typename Block>
std::vector<unsigned char> namedSecondTable(Block&& block, std::int64_t offset = -1) {
    GxtBuilder b;
    b.namedHeader(24).dirRecord("MAIN", 32).dirRecord("BAD", 0);
    b.namedKeyBlock({{0, "A"}}).textData({u"a"});
    b.patchU32(
        28, offset < 0 ? static_cast<std::uint32_t>(b.size()) : static_cast<std::uint32_t>(offset));
    block(b);
    return b.bytes;
}

const Rows kNamedDirectory = {"clear", "name:MAIN", "name:BAD"};

// A bare file over these texts' bytes, its records' offsets given.
std::vector<unsigned char> bareOver(const std::vector<std::uint32_t>& offsets,
                                    const std::vector<unsigned char>& texts) {
    GxtBuilder b;
    std::vector<NamedRecord> records;
    for (std::size_t e = 0; e < offsets.size(); ++e) {
        records.push_back({offsets[e], "E" + std::to_string(e)});
    }
    b.namedKeyBlock(records).raw("TDAT").u32(static_cast<std::uint32_t>(texts.size()));
    b.bytes.insert(b.bytes.end(), texts.begin(), texts.end());
    return b.bytes;
}

// One byte of a well-formed file changed, for the near misses.
struct ByteChange {
    const char* name;
    std::size_t at;
    unsigned char value;
};

std::vector<LayoutCase> layoutCases() {
    std::vector<LayoutCase> cases;
    const Rows main = {"clear", "name:MAIN"};

    // ---- Each layout, well formed.
    cases.push_back({"Hashed",
                     makeGxt({{"MAIN", {{1, "Hello"}}}}),
                     Layout::Hashed,
                     main,
                     0,
                     {"row:00000001=Hello"}});
    cases.push_back({"Wide",
                     makeWideGxt({{"MAIN", {{1, u"H\u00e9"}, {0xABCD, u""}}}, {"ABCDEFGH", {}}}),
                     Layout::Wide,
                     {"clear", "name:MAIN", "name:ABCDEFGH"},
                     0,
                     {"row:00000001=H\xC3\xA9", "row:0000ABCD="}});
    {
        GxtBuilder b;
        b.wideHeader(12).dirRecord("MAIN", 24);
        b.keyBlockUntagged({{0, 7}}).wideTextArea({u"untagged"});
        cases.push_back(
            {"WideUntaggedBlock", b.bytes, Layout::Wide, main, 0, {"row:00000007=untagged"}});
    }
    cases.push_back({"Named",
                     makeNamedGxt({{"MAIN", kHelloEntries}, {"EXTRA", {}}}),
                     Layout::Named,
                     {"clear", "name:MAIN", "name:EXTRA"},
                     0,
                     kHelloRows});
    cases.push_back({"NamedSecondTable",
                     makeNamedGxt({{"MAIN", {}}, {"EXTRA", kHelloEntries}}),
                     Layout::Named,
                     {"clear", "name:MAIN", "name:EXTRA"},
                     1,
                     kHelloRows});
    cases.push_back({"NamedTableNameBeforeTag", makeNamedGxt({{"MAIN", kHelloEntries, true}}),
                     Layout::Named, main, 0, kHelloRows});
    cases.push_back({"Bare", makeBareGxt(kHelloEntries), Layout::Bare, main, 0, kHelloRows});
    cases.push_back(
        {"Lettered", makeLetteredGxt('e', kHelloEntries), Layout::Lettered, main, 0, kHelloRows});
    // An entry name of 8 letters has no zero byte; one whose first byte is zero is empty.
    cases.push_back({"EntryNamesWholeAndEmpty",
                     makeBareGxt({{"ABCDEFGH", u"x"}, {"", u"y"}}),
                     Layout::Bare,
                     main,
                     0,
                     {"row:ABCDEFGH=x", "row:=y"}});
    // K = 13 holds one record; "TDAT" stands right after all 13 bytes.
    {
        GxtBuilder b;
        b.namedKeyBlock({{0, "ONE"}}, 13).textData({u"one"});
        cases.push_back({"KeyBlockRemainder", b.bytes, Layout::Bare, main, 0, {"row:ONE=one"}});
    }
    cases.push_back({"NoKeyRecords", makeBareGxt({}), Layout::Bare, main, 0, {}});
    // A pair of surrogates is one character; an unpaired one, either half, shows as U+FFFD.
    cases.push_back({"Surrogates",
                     makeBareGxt({{"PAIR", u"\U0001F600"},
                                  {"HIGH", std::u16string(1, u'\xD83D') + u"x"},
                                  {"LOW", u"x" + std::u16string(1, u'\xDE00')},
                                  {"LOWHIGH", std::u16string{u'\xDE00', u'\xD83D'}}}),
                     Layout::Bare,
                     main,
                     0,
                     {"row:PAIR=\xF0\x9F\x98\x80", "row:HIGH=\xEF\xBF\xBDx",
                      "row:LOW=x\xEF\xBF\xBD", "row:LOWHIGH=\xEF\xBF\xBD\xEF\xBF\xBD"}});
    // A text ends at its zero unit: two zero bytes at an even distance from its start. Shared,
    // nested and odd starts are read two bytes at a time from where they start.
    cases.push_back({"ZeroUnitsAtEvenDistance",
                     bareOver({0, 3, 6, 2, 0}, {'A', 0, 0, 'B', 0, 0, 'C', 0, 0, 0}),
                     Layout::Bare,
                     main,
                     0,
                     {"row:E0=A\xE4\x88\x80", "row:E1=B\xE4\x8C\x80", "row:E2=C",
                      "row:E3=\xE4\x88\x80", "row:E4=A\xE4\x88\x80"}});

    // ---- Near misses: the hashed layout, read as it always has been.
    // "TKEY" at 0 without "TDAT" at 8 + K: K is the header's second field, S the third.
    cases.push_back({"TkeyWithoutTdat",
                     GxtBuilder().raw("TKEY").u32(0).u32(0).raw("TDAX").bytes,
                     Layout::Hashed,
                     {"clear"},
                     0,
                     {"message:Bad index in List Box"}});
    cases.push_back({"TkeyWithTdatCutOff",
                     GxtBuilder().raw("TKEY").u32(4).u32(0).raw("TDA").bytes,
                     Layout::Hashed,
                     {"clear"},
                     0,
                     {"message:Bad index in List Box"}});
    // K = 0xFFFFFFF8 puts "TDAT" past any file.
    cases.push_back({"TkeyWithTdatBeyondTop",
                     GxtBuilder().raw("TKEY").u32(0xFFFFFFF8).u32(0).raw("TDAT").bytes,
                     Layout::Hashed,
                     {"clear"},
                     0,
                     {"message:Bad index in List Box"}});
    // "TABL" at 0 whose first block has "TKEY" neither at T nor at T + 8: S at 8 is the name.
    {
        GxtBuilder b;
        b.namedHeader(12).dirRecord("MAIN", 20).raw("NAMEDXXXtkeyTKE");
        cases.push_back({"TablFirstBlockWithoutTkey",
                         b.bytes,
                         Layout::Hashed,
                         {"message:Bad Header of GXT file"},
                         0,
                         {"message:Bad index in List Box"}});
    }
    {
        GxtBuilder b;
        b.namedHeader(12).dirRecord("MAIN", 0xFFFFFFFC).raw("TKEY").u32(0).raw("TDAT").u32(0);
        cases.push_back({"TablFirstBlockAtTop",
                         b.bytes,
                         Layout::Hashed,
                         {"message:Bad Header of GXT file"},
                         0,
                         {"message:Bad index in List Box"}});
    }
    // S below one record, and a directory that runs past the end.
    {
        GxtBuilder b;
        b.namedHeader(11).dirRecord("", 20).raw("TKEY").u32(0).raw("TDAT").u32(0);
        // Read as hashed: S is the u32 at 8, the name field's first four bytes (zero).
        cases.push_back({"TablDirectoryBelowOneRecord",
                         b.bytes,
                         Layout::Hashed,
                         {"clear"},
                         0,
                         {"message:Bad index in List Box"}});
    }
    {
        GxtBuilder b;
        b.namedHeader(24).dirRecord("", 20).raw("TKEY").u32(0);
        cases.push_back({"TablDirectoryPastEnd",
                         b.bytes,
                         Layout::Hashed,
                         {"clear"},
                         0,
                         {"message:Bad index in List Box"}});
    }
    // A wide header with other bits: the 16-bit texts show as their first letter.
    const ByteChange wideChanges[] = {{"WideHeaderOtherCount", 0, 5},
                                      {"WideHeaderOtherWidth", 2, 8},
                                      {"WideHeaderLowerCaseTag", 4, 't'}};
    for (const ByteChange& change : wideChanges) {
        std::vector<unsigned char> bytes = makeWideGxt({{"MAIN", {{1, u"Hi"}}}});
        bytes.at(change.at) = change.value;
        cases.push_back({change.name, bytes, Layout::Hashed, main, 0, {"row:00000001=H"}});
    }
    // A lettered header with other bits: the hashed header's S is the u32 at 8 (the tag's last
    // two letters and K's low half), far past the end.
    const ByteChange letteredChanges[] = {
        {"LetteredDigit", 3, '1'}, {"LetteredOtherMark", 4, 99}, {"LetteredWithoutTdat", 26, 'X'}};
    for (const ByteChange& change : letteredChanges) {
        std::vector<unsigned char> bytes = makeLetteredGxt('E', {{"HELLO", u"Hi"}});
        bytes.at(change.at) = change.value;
        cases.push_back({change.name,
                         bytes,
                         Layout::Hashed,
                         {"message:Bad Header of GXT file"},
                         0,
                         {"message:Bad index in List Box"}});
    }

    // ---- Damaged blocks of the layouts keyed by names.
    // Too near the end for "TKEY" and K (8 bytes), or for a table name before them (16).
    cases.push_back({"BlockTooShortForTag",
                     namedSecondTable([](GxtBuilder& b) { b.raw("TKEY").u32(0).bytes.pop_back(); }),
                     Layout::Named,
                     kNamedDirectory,
                     1,
                     {kBadOffset}});
    cases.push_back(
        {"BlockTooShortAfterName",
         namedSecondTable([](GxtBuilder& b) { b.raw("BADXXXXX").raw("TKEY").zeros(3); }),
         Layout::Named,
         kNamedDirectory,
         1,
         {kBadOffset}});
    cases.push_back({"BlockOffsetAtTop",
                     namedSecondTable([](GxtBuilder& b) { b.zeros(64); }, 0xFFFFFFFF),
                     Layout::Named,
                     kNamedDirectory,
                     1,
                     {kBadOffset}});
    cases.push_back({"BlockOffsetNearTop",
                     namedSecondTable([](GxtBuilder& b) { b.zeros(64); }, 0xFFFFFFF8),
                     Layout::Named,
                     kNamedDirectory,
                     1,
                     {kBadOffset}});
    cases.push_back({"BlockWithoutTkey",
                     namedSecondTable([](GxtBuilder& b) { b.raw("BADXXXXXtkey").u32(0).zeros(8); }),
                     Layout::Named,
                     kNamedDirectory,
                     1,
                     {kBadDataOffset}});
    cases.push_back({"KeyBlockPastEnd",
                     namedSecondTable([](GxtBuilder& b) { b.raw("TKEY").u32(24).u32(0).raw("A"); }),
                     Layout::Named,
                     kNamedDirectory,
                     1,
                     {kBadDataOffset}});
    cases.push_back({"KeyBlockSizeAtTop",
                     namedSecondTable([](GxtBuilder& b) {
                         b.raw("TKEY").u32(0xFFFFFFFF).raw("TDAT").u32(0).zeros(64);
                     }),
                     Layout::Named,
                     kNamedDirectory,
                     1,
                     {kBadDataOffset}});
    const auto tdatSizeCutOff = [](GxtBuilder& b) {
        b.namedKeyBlock({{0, "A"}}).raw("TDAT").zeros(3);
    };
    cases.push_back({"TdatSizeCutOff",
                     namedSecondTable(tdatSizeCutOff),
                     Layout::Named,
                     kNamedDirectory,
                     1,
                     {kBadDataOffset}});
    cases.push_back({"TdatTagMissing",
                     namedSecondTable([](GxtBuilder& b) {
                         b.namedKeyBlock({{0, "A"}}).raw("TDAX").u32(4).u16('a').u16(0);
                     }),
                     Layout::Named,
                     kNamedDirectory,
                     1,
                     {kBadDataOffset}});

    // ---- 16-bit texts without their zero unit: the range error, the rows before it kept.
    cases.push_back({"TextRunsToEnd",
                     bareOver({0, 4}, {'a', 0, 0, 0, 'b', 0, 'c', 0}),
                     Layout::Bare,
                     main,
                     0,
                     {"row:E0=a", kRange}});
    // One byte left: the next two-byte read would pass the end.
    cases.push_back({"TextEndsInHalfAUnit",
                     bareOver({0, 4}, {'a', 0, 0, 0, 'b', 0, 0}),
                     Layout::Bare,
                     main,
                     0,
                     {"row:E0=a", kRange}});
    // A zero byte at an odd distance is no zero unit.
    cases.push_back({"ZeroByteAtOddDistance",
                     bareOver({0}, {'a', 0, 0, 'b'}),
                     Layout::Bare,
                     main,
                     0,
                     {kRange}});
    cases.push_back({"TextStartsPastEnd",
                     bareOver({0, 6}, {'a', 0, 0, 0}),
                     Layout::Bare,
                     main,
                     0,
                     {"row:E0=a", kRange}});
    cases.push_back({"TextOffsetAtTop",
                     bareOver({0, 0xFFFFFFFF}, {'a', 0, 0, 0}),
                     Layout::Bare,
                     main,
                     0,
                     {"row:E0=a", kRange}});
    {
        std::vector<unsigned char> bytes = makeWideGxt({{"MAIN", {{1, u"a"}, {2, u"b"}}}});
        bytes.erase(bytes.end() - 2, bytes.end());
        cases.push_back(
            {"WideTextRunsToEnd", bytes, Layout::Wide, main, 0, {"row:00000001=a", kRange}});
    }
    // The wide layout's blocks are the hashed layout's, with its messages.
    {
        GxtBuilder b;
        b.wideHeader(12).dirRecord("MAIN", 24).raw("TKEY").u32(0);
        cases.push_back(
            {"WideBlockTwelveBytesShort", b.bytes, Layout::Wide, main, 0, {kBadOffset}});
    }
    {
        GxtBuilder b;
        b.wideHeader(12).dirRecord("MAIN", 24).raw("TKEY").u32(0xFFFFFFFF).zeros(16);
        cases.push_back(
            {"WideKeyBlockSizeAtTop", b.bytes, Layout::Wide, main, 0, {kBadDataOffset}});
    }
    return cases;
}

void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name;
}

class LayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutTest, ToldApartAndRead) {
    const LayoutCase& c = GetParam();
    ReaderFixture f;
    f.load(c.bytes);
    EXPECT_EQ(f.run([&] { f.state.readDirectory(f.window); }), c.directory);
    EXPECT_EQ(f.state.layout(), c.layout);
    EXPECT_EQ(f.state.textWidth(),
              c.layout == Layout::Hashed ? TextWidth::Bits8 : TextWidth::Bits16);
    EXPECT_EQ(f.run([&] { f.state.readEntries(c.index, f.window); }), c.table);
}

INSTANTIATE_TEST_SUITE_P(Cases, LayoutTest, ::testing::ValuesIn(layoutCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Layouts, NamesOfTheLayouts) {
    EXPECT_EQ(layoutName(Layout::Hashed), "hashed");
    EXPECT_EQ(layoutName(Layout::Wide), "wide");
    EXPECT_EQ(layoutName(Layout::Named), "named");
    EXPECT_EQ(layoutName(Layout::Bare), "bare");
    EXPECT_EQ(layoutName(Layout::Lettered), "lettered");
}

// The entries of a named table keep their texts' bytes and the key of their name's hash, as a
// hashed file's entry of the same name would have.
TEST(Layouts, NamedEntriesKeepTextAndNameHash) {
    ReaderFixture f;
    f.showTable(makeBareGxt({{"hello_1", u"Hi"}}), 0);
    const auto& entries = f.state.tables[0].entries;
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].key, keyOfName("HELLO_1"));
    EXPECT_EQ(entries.text(0), std::string("H\0i\0", 4));
    EXPECT_EQ(entries.width(), TextWidth::Bits16);
    EXPECT_EQ(entries.name(0), "hello_1");
}

// Stored 16-bit texts read on demand: whole units up to a limit, and the entry whose text raised
// the range error as empty.
TEST(Layouts, StoredSixteenBitTextsReadOnDemand) {
    ReaderFixture f;
    f.showTable(bareOver({0, 0, 8}, {'a', 0, 'b', 0, 'c', 0, 0, 0, 'd', 0}), 0);
    const auto& entries = f.state.tables[0].entries;
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries.text(0), std::string("a\0b\0c\0", 6));
    EXPECT_EQ(entries.textStart(1, 5), std::string("a\0b\0", 4));
    EXPECT_EQ(entries.textStart(1, 6), std::string("a\0b\0c\0", 6));
    EXPECT_EQ(entries.text(2), "");
    EXPECT_EQ(entries.name(2), "E2");
}

// A load that stops at the header keeps the tables of the file before, and their layout: the
// old tables are read from the new bytes as blocks of that layout.
TEST(Layouts, FailedLoadKeepsTheLayout) {
    ReaderFixture f;
    f.showTable(makeNamedGxt({{"MAIN", kHelloEntries}}), 0);
    GxtBuilder bad;
    bad.header(64).zeros(8);
    f.load(bad.bytes);
    EXPECT_EQ(f.run([&] { f.state.readDirectory(f.window); }),
              Rows{"message:Bad Header of GXT file"});
    EXPECT_EQ(f.state.layout(), Layout::Named);
    EXPECT_EQ(f.run([&] { f.state.readEntries(0, f.window); }), Rows{kBadOffset});

    f.load(makeGxt({{"A", {{1, "a"}}}}));
    f.run([&] { f.state.readDirectory(f.window); });
    EXPECT_EQ(f.state.layout(), Layout::Hashed);
}

// The sizes of the rows' texts as the reader hands them over.
class TextSizes : public ReaderOutput {
public:
    std::vector<std::size_t> sizes;
    void clearTableList() override {}
    void appendTableName(std::string_view) override {}
    void appendRow(const TableRow& row) override { sizes.push_back(row.text.size()); }
    void showMessage(std::string_view) override {}
};

// Records that all point into one long 16-bit text, each a unit further on, and backwards: the
// zero units are looked for once, not once a record.
TEST(Layouts, SharedSixteenBitTextsCostLinearWork) {
    constexpr std::uint32_t kUnits = 1 << 15;
    std::vector<unsigned char> texts(2 * kUnits + 2, 0);
    for (std::size_t u = 0; u < kUnits; ++u) {
        texts[2 * u] = 'q';
    }
    std::vector<std::uint32_t> offsets;
    for (std::uint32_t u = kUnits; u-- > 0;) {
        offsets.push_back(2 * u);
    }
    const auto bytes = bareOver(offsets, texts);
    GxtState state;
    state.loadedBytes = sharedBytes(bytes);
    TextSizes out;
    state.readDirectory(out);
    ASSERT_TRUE(state.readEntries(0, out));
    ASSERT_EQ(out.sizes.size(), kUnits);
    EXPECT_EQ(out.sizes.front(), 2u);
    EXPECT_EQ(out.sizes.back(), 2u * kUnits);
    EXPECT_LE(detail::textBytesScanned(state), 4 * bytes.size());
}

// Texts of either parity anywhere in bytes full of zeros, in any order: each ends where a read of
// two bytes at a time from its start meets its first zero unit.
TEST(Layouts, SixteenBitTextsEndAtTheirZeroUnit) {
    std::mt19937 random(7);
    // 5000 bytes drawn, then three zero bytes, so that every text has its end.
    std::vector<unsigned char> texts(5003, 0);
    for (std::size_t i = 0; i < 5000; ++i) {
        texts[i] = random() % 3 == 0 ? 0 : static_cast<unsigned char>('a' + random() % 26);
    }
    std::vector<std::uint32_t> offsets;
    for (int e = 0; e < 400; ++e) {
        offsets.push_back(static_cast<std::uint32_t>(random() % (texts.size() - 3)));
    }
    const auto bytes = bareOver(offsets, texts);
    GxtState state;
    state.loadedBytes = sharedBytes(bytes);
    TextSizes out;
    state.readDirectory(out);
    ASSERT_TRUE(state.readEntries(0, out));
    const auto& entries = state.tables[0].entries;
    ASSERT_EQ(out.sizes.size(), offsets.size());
    for (std::size_t e = 0; e < offsets.size(); ++e) {
        std::size_t end = offsets[e];
        while (texts[end] != 0 || texts[end + 1] != 0) {
            end += 2;
        }
        EXPECT_EQ(out.sizes[e], end - offsets[e]) << "entry " << e;
        EXPECT_EQ(entries.text(e).size(), end - offsets[e]) << "entry " << e;
    }
}

}  // namespace
}  // namespace quorvel::testing
